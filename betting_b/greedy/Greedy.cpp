/*
 * Turns an edition's list of module names into factories on the main module, and registers one
 * installer per game during static initialisation. No module is constructed here: the factories
 * hold references to the context and the data, which must still exist when a factory runs. The
 * order of the edition's list becomes the order of the module list.
 */
#include "betting_b/greedy/Greedy.h"

#include <string>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/greedy/bet/Bet.h"
#include "betting_b/greedy/mods/History.h"
#include "betting_b/greedy/mods/Hud.h"
#include "betting_b/greedy/mods/Notices.h"
#include "betting_b/greedy/mods/Rank.h"

namespace betting_b::greedy {

void SetUpModuleMain(GameContext& context, ModuleMain& main, Data& data, std::string* notice, SoundManager* (*sound)(),
                     HttpDownload& (*download)()) {
  const Edition& edition = data.edition();
  main.moduleList.clear();
  for (const char* name : edition.modules) {
    // A name matched by none of the lines below goes into the list with an empty factory.
    ModuleFactory make;
    const std::string_view n = name;
    if (n == "Phase") make = [&context, &data] { return std::make_unique<Phase>(context, data); };
    if (n == "History") make = [&context, &data] { return std::make_unique<History>(context, data); };
    if (n == "Hud") make = [&context, &data, sound] { return std::make_unique<Hud>(context, data, sound); };
    if (n == "Bet") make = [&context, &data, sound, download] { return std::make_unique<Bet>(context, data, sound, download); };
    // The pointer is dereferenced only when the factory runs, so it must be non-null by then.
    if (n == "SysNotice") make = [&context, notice] { return std::make_unique<SysNotice>(context, *notice); };
    if (n == "Rank") make = [&context, &data] { return std::make_unique<Rank>(context, data); };
    if (n == "LastReward") make = [&context, &data] { return std::make_unique<LastReward>(context, data); };
    main.moduleList.emplace_back(name, std::move(make));
  }
  main.oldVersionKey = edition.oldVersionKey;
  main.logsMinVersion = edition.logsMinVersion;
  // Reads the data at each call, so a version that arrives after set-up is still seen.
  main.minForceUpdateVersion = [&data] { return data.minForceUpdateVersion; };
}

namespace {

// An edition as its scene makes its game component: its error table, its data model, its
// modules and its hooks.
template <class Game>
void InstallEdition() {
  GameContext& context = ContextOf<Game>();
  context.setErrorReporter(&context.errorTable());
  Install<Game>();
}

// The comma expression stores the installer as a side effect and leaves true in the flag.
[[maybe_unused]] const bool kStandardInstalled = (GameInstallerOf<GreedyGame> = &InstallEdition<GreedyGame>, true);
[[maybe_unused]] const bool kCarnivalInstalled = (GameInstallerOf<CarnivalGame> = &InstallEdition<CarnivalGame>, true);

}  // namespace

}  // namespace betting_b::greedy
