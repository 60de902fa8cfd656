/*
 * Puts the race's installer in place during static initialization and fills the main module's
 * list. The installer sets the context's error table as its reporter and then runs `Install`,
 * which hands `SetUpModuleMain` the shared parts. What is stored there are factories, so the
 * modules themselves are made later.
 */
#include "betting_b/horse/Horse.h"

#include "betting_b/common/ErrorTable.h"

namespace {
// The race's hooks are put in place when its scene makes its game component: a host that never
// opens the race pays nothing.
[[maybe_unused]] const bool kHorseInstalled = (betting_b::GameInstallerOf<betting_b::HorseGame> = [] {
  betting_b::GameContext& context = betting_b::ContextOf<betting_b::HorseGame>();
  context.setErrorReporter(&context.errorTable());
  betting_b::horse::Install<betting_b::HorseGame>();
}, true);
}  // namespace

namespace betting_b::horse {

// Emptying the list first makes a repeated call rebuild it. A name added to `kModules` also needs
// a branch here, otherwise its entry gets an empty factory.
void SetUpModuleMain(ModuleMain& main, const HorseParts& parts) {
  main.moduleList.clear();
  for (const char* name : kModules) {
    ModuleFactory make;
    const std::string_view n(name);
    if (n == "Phase") {
      // Captured by value because the caller's `parts` is a local; the references inside the copy
      // still reach the same shared objects.
      make = [parts] { return std::make_unique<Phase>(parts.context, parts.data, parts.playMusic); };
    } else if (n == "Bet") {
      make = [parts] {
        // Made here because the board `Bet` makes by default has neither sound nor avatar
        // downloads.
        auto board = std::make_unique<BetView>(parts.context, parts.data, parts.config);
        board->playSound = parts.race.playSound;
        board->download = parts.download;
        return std::make_unique<Bet>(parts.context, parts.data, parts.config, parts.records, std::move(board));
      };
    } else if (n == "Background") {
      make = [] { return std::make_unique<Background>(); };
    } else if (n == "History") {
      make = [parts] { return std::make_unique<History>(parts.context, parts.data, parts.config); };
    } else if (n == "Hud") {
      make = [parts] { return std::make_unique<Hud>(parts.context, parts.data, parts.sound); };
    } else if (n == "LastReward") {
      make = [parts] { return std::make_unique<LastReward>(parts.context, parts.data); };
    } else if (n == "HorseField") {
      make = [parts] { return std::make_unique<HorseField>(parts.race); };
    } else if (n == "SysNotice") {
      make = [parts] { return std::make_unique<SysNotice>(parts.context, parts.notice); };
    }
    main.moduleList.emplace_back(name, std::move(make));
  }
  main.oldVersionKey = "greedy_old_version";
  main.logsMinVersion = false;
  // Binds to the `Data` object itself, so the value is read at call time.
  main.minForceUpdateVersion = [&data = parts.data] { return data.minForceUpdateVersion; };
}

}  // namespace betting_b::horse
