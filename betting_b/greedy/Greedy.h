#pragma once
// The greedy wheel's own part of a launch, for both editions: `Install<Game>()` makes the
// round data the game's data model, gives the main module the edition's module list (the
// Phase module; the other feature modules are added by name with `SetModule`) and its
// version-check settings, registers the UI classes of the edition's packages (the wheel's
// views over the package's own) and builds the main view of the layout, and hooks the main
// module into the game component's start and tear-down.
//
//   betting_b::greedy::Install<betting_b::GreedyGame>();
//   betting_b::greedy::SetModule<betting_b::GreedyGame>("Hud", [] { return std::make_unique<Hud>(...); });

#include <memory>
#include <string>
#include <string_view>

#include "betting_b/common/Game.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/HttpDownload.h"
#include "betting_b/common/ModuleMain.h"
#include "betting_b/greedy/Edition.h"
#include "betting_b/greedy/model/Data.h"
#include "betting_b/greedy/model/LocalConfigModel.h"
#include "betting_b/greedy/mods/FerrisGridView.h"
#include "betting_b/greedy/mods/Notices.h"
#include "betting_b/greedy/mods/Phase.h"
#include "betting_b/greedy/ui/GreedyPackages.h"

namespace betting_b::greedy {

// Sets up `main` for `data`'s edition: every module of the edition's list, those of the game
// made here (`notice`: the game's waiting system notice; `sound`: its sound manager), the
// others empty until SetModule fills them.
void SetUpModuleMain(GameContext& context, ModuleMain& main, Data& data, std::string* notice,
                     SoundManager* (*sound)(), HttpDownload& (*download)() = nullptr);

template <class Game>
void Install() {
  GameContext& context = ContextOf<Game>();
  Data& data = DataOf<Game>::Ins();
  ModuleMain& main = ModuleMainOf<Game>::Ins();
  context.setDataModel(&data);
  SetUpModuleMain(context, main, data, &SysNoticeOf<Game>(), &GameSoundManager<Game>::getInstance,
                  &HttpDownloadOf<Game>::ins);
  GameHooks& hooks = context.hooks();
  // The standard edition binds once its package is added; the carnival edition each time it
  // builds the main view of a layout.
  hooks.bindAll = [] {
    GreedyBinderOf<Game>::BindAll();
    RegisterWheel<Game>(false);
  };
  hooks.bindLayout = [](ScreenType type) {
    if (type == ScreenType::FullScreen) {
      Greedy2Binder::BindAll();
      RegisterWheel<Game>(true);
    } else {
      GreedyBinderOf<Game>::BindAll();
      RegisterWheel<Game>(false);
    }
  };
  hooks.createMainView = [](ScreenType type) {
    const bool full = Game::profile.hasScreenType && type == ScreenType::FullScreen;
    return CreateInstance(full ? "Greedy2" : "Greedy", "Main");
  };
  hooks.startMain = [&main](const engine::ui::NodePtr& view, const std::string& codeVersion) {
    main.init(view, codeVersion);
  };
  hooks.cleanMain = [&main] { main.clean(); };
  hooks.clearNotice = [] { SysNoticeOf<Game>().clear(); };
}

using betting_b::SetModule;

}  // namespace betting_b::greedy

// The names the two editions give these classes.
namespace qel::greedy::mod {
TREVIK_FAMB_MOD_NAMES(GreedyGame)
using Data = betting_b::greedy::DataOf<betting_b::GreedyGame>;
}  // namespace qel::greedy::mod
namespace qel::greedy::mods {
using Phase = betting_b::greedy::Phase;
using PhaseModel = betting_b::greedy::PhaseModel;
using PhaseView = betting_b::greedy::PhaseView;
}  // namespace qel::greedy::mods
namespace qel::greedy::model {
using LocalConfigModel = betting_b::greedy::LocalConfigModelOf<betting_b::GreedyGame>;
}  // namespace qel::greedy::model
namespace lu::casino::greedy::model {
TREVIK_FAMB_MOD_NAMES(CarnivalGame)
using Data = betting_b::greedy::DataOf<betting_b::CarnivalGame>;
using LocalConfigModel = betting_b::greedy::LocalConfigModelOf<betting_b::CarnivalGame>;
}  // namespace lu::casino::greedy::model
namespace lu::casino::greedy::models {
using Phase = betting_b::greedy::Phase;
using PhaseModel = betting_b::greedy::PhaseModel;
using PhaseView = betting_b::greedy::PhaseView;
using PhaseViewFullScreen = betting_b::greedy::PhaseViewFullScreen;
}  // namespace lu::casino::greedy::models
