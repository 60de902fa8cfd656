#pragma once
// The horse race's own part of a launch: `Install<Game>()` makes the round data the game's
// data model, gives the main module the race's eight feature modules (any of them can be
// replaced by name with `SetModule`) and hooks the main module, the swf preloading, the
// package bindings, the main view and the race's tear-down into the game component.
//
//   betting_b::horse::Install<betting_b::HorseGame>();
//   betting_b::horse::SetModule<betting_b::HorseGame>("Hud", [] { return std::make_unique<Hud>(...); });

#include <memory>
#include <string>
#include <string_view>

#include "betting_b/common/Easing.h"
#include "betting_b/common/Game.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameSoundManager.h"
#include "betting_b/common/HttpDownload.h"
#include "betting_b/common/ModuleMain.h"
#include "betting_b/common/SwfAssets.h"
#include "betting_b/horse/bet/Bet.h"
#include "betting_b/horse/bet/LastReward.h"
#include "betting_b/horse/hud/History.h"
#include "betting_b/horse/hud/RulePopup.h"
#include "betting_b/horse/hud/Hud.h"
#include "betting_b/horse/model/Data.h"
#include "betting_b/horse/model/LocalConfigModel.h"
#include "betting_b/horse/model/Phase.h"
#include "betting_b/horse/race/BaseLayer.h"
#include "betting_b/horse/race/HorseField.h"
#include "betting_b/horse/race/HorseModel.h"
#include "betting_b/horse/race/PopupWin.h"
#include "betting_b/horse/ui/WheelPackage.h"

namespace betting_b::horse {

// The feature modules of the race, in the order the main module makes them.
inline constexpr const char* kModules[] = {"Background", "History", "Hud",     "LastReward",
                                           "Phase",      "Bet",     "HorseField", "SysNotice"};

// What the race's modules share.
struct HorseParts {
  GameContext& context;
  Data& data;
  LocalConfigModel& config;
  BetRecords& records;
  MusicPlayer playMusic;
  RaceParts race;
  SoundManager* (*sound)();
  std::string& notice;  // the waiting system notice
  HttpDownload& (*download)();
};

// Sets up `main` for the race: every module of the list.
void SetUpModuleMain(ModuleMain& main, const HorseParts& parts);

template <class Game>
HorseParts PartsOf() {
  RaceParts race{ContextOf<Game>(),
                 DataOf<Game>::Ins(),
                 HorseModelOf<Game>::Ins(),
                 LocalConfigModelOf<Game>::Ins(),
                 HorseEventOf<Game>::Ins(),
                 Ticker<Game>::ticks(),
                 [](const std::string& name, int fps) { return AssetManagerOf<Game>().getSwf(name, fps); },
                 [](const std::string& name) {
                   if (SoundManager* sound = GameSoundManager<Game>::getInstance()) sound->playSound(name, "", false);
                 },
                 Game::profile.swf.tweenMovesY};
  return {ContextOf<Game>(),
          DataOf<Game>::Ins(),
          LocalConfigModelOf<Game>::Ins(),
          BetRecordsOf<Game>(),
          [](const std::string& name, bool loop) {
            if (SoundManager* sound = GameSoundManager<Game>::getInstance()) sound->playMusic(name, "", loop);
          },
          std::move(race),
          &GameSoundManager<Game>::getInstance,
          SysNoticeOf<Game>(),
          &HttpDownloadOf<Game>::ins};
}

template <class Game>
void Install() {
  const HorseParts parts = PartsOf<Game>();
  ModuleMain& main = ModuleMainOf<Game>::Ins();
  parts.context.setDataModel(&parts.data);
  SetUpModuleMain(main, parts);
  GameHooks& hooks = parts.context.hooks();
  UseSwfAssets<Game>(hooks);
  hooks.bindAll = [] { WheelBinder::BindAll(); };
  hooks.createMainView = [](ScreenType) { return CreateInstance(kWheelPackage, "UI_horse"); };
  hooks.startMain = [&main](const engine::ui::NodePtr& view, const std::string& codeVersion) {
    main.init(view, codeVersion);
  };
  hooks.cleanMain = [&main] { main.clean(); };
  hooks.clearNotice = [] { SysNoticeOf<Game>().clear(); };
  hooks.afterServicesCleared = [] {
    HorseModelOf<Game>::Ins().isRaceing = false;
    HorseEventOf<Game>::Ins().removeAll();
  };
}

using betting_b::SetModule;

}  // namespace betting_b::horse

// The names the horse race gives these classes.
namespace qel::horse::mod {
TREVIK_FAMB_MOD_NAMES(HorseGame)
using Data = betting_b::horse::DataOf<betting_b::HorseGame>;
}  // namespace qel::horse::mod
namespace qel::horse::mods {
using Phase = betting_b::horse::Phase;
using PhaseModel = betting_b::horse::PhaseModel;
using PhaseView = betting_b::horse::PhaseView;
using Bet = betting_b::horse::Bet;
using BetModel = betting_b::horse::BetModel;
using BetView = betting_b::horse::BetView;
using Background = betting_b::horse::Background;
using BackgroundView = betting_b::horse::BackgroundView;
using History = betting_b::horse::History;
using HistoryModel = betting_b::horse::HistoryModel;
using HistoryView = betting_b::horse::HistoryView;
using HistoryPopup = betting_b::horse::HistoryPopup;
using Hud = betting_b::horse::Hud;
using HudModel = betting_b::horse::HudModel;
using HudView = betting_b::horse::HudView;
using LastReward = betting_b::horse::LastReward;
using LastRewardModel = betting_b::horse::LastRewardModel;
using LastRewardView = betting_b::horse::LastRewardView;
using HorseField = betting_b::horse::HorseField;
using HorseFieldModel = betting_b::horse::HorseFieldModel;
using HorseFieldView = betting_b::horse::HorseFieldView;
using SysNotice = betting_b::SysNotice;
using SysNoticeModel = betting_b::SysNoticeModel;
using SysNoticeView = betting_b::SysNoticeView;
using RulePopup = betting_b::horse::RulePopup;
}  // namespace qel::horse::mods
namespace qel::horse::model {
using LocalConfigModel = betting_b::horse::LocalConfigModelOf<betting_b::HorseGame>;
}  // namespace qel::horse::model
namespace qel::horse::ui::horse {
using HorseModel = betting_b::horse::HorseModelOf<betting_b::HorseGame>;
using Easing = betting_b::Easing;
using BaseLayer = betting_b::horse::BaseLayer;
using HorseField = betting_b::horse::race::HorseField;
using HorseLayer = betting_b::horse::race::HorseLayer;
using Horse = betting_b::horse::race::Horse;
using HorseEvent = betting_b::horse::HorseEventOf<betting_b::HorseGame>;
}  // namespace qel::horse::ui::horse
namespace qel::horse::ui {
using PopupWin = betting_b::horse::PopupWin;
}  // namespace qel::horse::ui::horse
