/*
 * Connects the slot to its host through hooks. Install<Game>() creates no views and loads no
 * sheets; it stores functions in the hooks of the context belonging to the Game type, to be called
 * later for binding, making the view, starting it and dropping its movies. State is found by type,
 * through ContextOf<Game>, SwfPlayerOf<Game> and SlotViewMainOf<Game>, so the functions need no
 * pointers handed to them. The qel::phoenix names below are aliases, not new types. Those built
 * from templates are fixed to betting_b::PhoenixGame, so they share state with
 * Install<betting_b::PhoenixGame>() and would not follow an Install for another Game.
 */
#pragma once
// The phoenix slot's own part of a launch: `Install<Game>()` installs the game's error table,
// gives the game component the package bindings (with the game's reel, counter and line
// classes over theirs), the main view, the swf preloading and the tear-down of the movie
// players, and names the game's classes in its namespaces.
//
//   betting_b::phoenix::Install<betting_b::PhoenixGame>();

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/Game.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/Games.h"
#include "betting_b/common/SwfAssets.h"
#include "betting_b/phoenix/anim/SwfPlayer.h"
#include "betting_b/phoenix/battle/BattleUnits.h"
#include "betting_b/phoenix/battle/SlotGameControl.h"
#include "betting_b/phoenix/model/LocalConfigModel.h"
#include "betting_b/phoenix/model/Records.h"
#include "betting_b/phoenix/model/SlotRecords.h"
#include "betting_b/phoenix/model/UserModel.h"
#include "betting_b/phoenix/network/HttpManager.h"
#include "betting_b/phoenix/ui/PhoenixBinder.h"
#include "betting_b/phoenix/view/SlotCollect.h"
#include "betting_b/phoenix/view/SlotLogic.h"
#include "betting_b/phoenix/view/SlotControls.h"
#include "betting_b/phoenix/view/SlotViewMain.h"
#include "betting_b/phoenix/view/SlotViews.h"

namespace betting_b::phoenix {

// The package's bindings, then the game's own classes over the reel, counter and line items.
void BindPhoenixClasses(GameContext& context, SwfPlayerCaches& swf);

// Game serves only as a key that selects the context, the movie caches and the main view object;
// no object of that type is made here. Running it again for the same Game assigns the same
// functions to the same hooks. The lambdas capture nothing, so they hold no reference to the
// locals of this function and can be run long after it returns.
template <class Game>
void Install() {
  // This must stay a reference, as must hooks below: a copy would take the assignments and the
  // context found later by ContextOf<Game>() would not have them.
  GameContext& context = ContextOf<Game>();
  // The reporter is passed by address, and the table is the one reached through this same context,
  // so no separate object has to be kept alive for it here.
  context.setErrorReporter(&context.errorTable());
  GameHooks& hooks = context.hooks();
  // The context and the caches are looked up when the hook runs. BindPhoenixClasses keeps
  // references to both inside the class factories it registers, so both must outlive the bindings;
  // the caches do, because SwfPlayerOf<Game> allocates them once and does not free them.
  hooks.bindAll = [] { BindPhoenixClasses(ContextOf<Game>(), SwfPlayerOf<Game>::caches()); };
  // The screen type is ignored: the same "Main" component is made whichever one is asked for.
  hooks.createMainView = [](ScreenType) -> engine::ui::NodePtr { return CreateInstance("Main"); };
  UseSwfAssets<Game>(hooks);
  // Empties the caches but keeps the functions that load sheets and give sizes, so a movie can be
  // requested again afterwards and its sheet is then loaded anew.
  hooks.clearSwfPlayer = [] { SwfPlayerOf<Game>::ClearAll(); };
  // The view and the version string go to the one SlotViewMainOf<Game> that Ins() gives, the same
  // object the qel::phoenix::view::SlotViewMain alias names for betting_b::PhoenixGame.
  hooks.startMain = [](const engine::ui::NodePtr& view, const std::string& codeVersion) {
    SlotViewMainOf<Game>::Ins().init(view, codeVersion);
  };
}

}  // namespace betting_b::phoenix

namespace qel::phoenix::network {
using HttpManager = betting_b::phoenix::HttpManagerFor<betting_b::PhoenixGame>;
using HttpRequest = betting_b::phoenix::HttpRequest;
using RequestData = betting_b::phoenix::RequestData;
using HttpRespInfo = betting_b::phoenix::HttpRespInfo;
}  // namespace qel::phoenix::network
namespace qel::phoenix::model {
using UserModel = betting_b::phoenix::UserModelOf<betting_b::PhoenixGame>;
using LocalConfigModel = betting_b::phoenix::LocalConfigModelOf<betting_b::PhoenixGame>;
using LoginInfo = betting_b::phoenix::LoginInfo;
using UserProfile = betting_b::phoenix::UserProfile;
using UserRoomInfo = betting_b::phoenix::UserRoomInfo;
using MonsterInfo = betting_b::phoenix::MonsterInfo;
using RoomInfo = betting_b::phoenix::RoomInfo;
using LineInfo = betting_b::phoenix::LineInfo;
using UnitInfo = betting_b::phoenix::UnitInfo;
using GetSlotElementInfo = betting_b::phoenix::GetSlotElementInfo;
using SlotResponseInfo = betting_b::phoenix::SlotResponseInfo;
using RewardInfo = betting_b::phoenix::RewardInfo;
using QueryMonsterInfo = betting_b::phoenix::QueryMonsterInfo;
using QueryHistoryInfo = betting_b::phoenix::QueryHistoryInfo;
using TotalHistoryInfo = betting_b::phoenix::TotalHistoryInfo;
using HistoryItemInfo = betting_b::phoenix::HistoryItemInfo;
using HistorySettlementInfo = betting_b::phoenix::HistorySettlementInfo;
using TotalMyHistoryInfo = betting_b::phoenix::TotalMyHistoryInfo;
using SyncInfo = betting_b::phoenix::SyncInfo;
using ServerMsg = betting_b::phoenix::ServerMsg;
using HeroAttackInfo = betting_b::phoenix::HeroAttackInfo;
using StateInfo = betting_b::phoenix::StateInfo;
using PirateSwfInfo = betting_b::phoenix::PirateSwfInfo;
using EnemySwfInfo = betting_b::phoenix::EnemySwfInfo;
}  // namespace qel::phoenix::model
namespace qel::phoenix::game {
using UIEvent = betting_b::phoenix::UIEventOf<betting_b::PhoenixGame>;
using LiveType = betting_b::phoenix::LiveType;
using ISlotUnitConfig = betting_b::phoenix::ISlotUnitConfig;
using SlotLineInfo = betting_b::phoenix::SlotLineInfo;
using CollectUnitInfo = betting_b::phoenix::CollectUnitInfo;
}  // namespace qel::phoenix::game
namespace qel::phoenix::utils {
using TimeUtil = betting_b::phoenix::TimeUtil;
}  // namespace qel::phoenix::utils
namespace qel::phoenix::ui {
using SwfPlayer = betting_b::phoenix::SwfPlayerOf<betting_b::PhoenixGame>;
}  // namespace qel::phoenix::ui
namespace qel::phoenix::view {
using SlotWheel = betting_b::phoenix::SlotWheelOf<betting_b::PhoenixGame>;
using SlotControls = betting_b::phoenix::SlotControlsOf<betting_b::PhoenixGame>;
using SlotGameControl = betting_b::phoenix::SlotGameControlOf<betting_b::PhoenixGame>;
using SlotCollect = betting_b::phoenix::SlotCollectOf<betting_b::PhoenixGame>;
using CollectEffect = betting_b::phoenix::CollectEffectOf<betting_b::PhoenixGame>;
using SlotLogic = betting_b::phoenix::SlotLogicOf<betting_b::PhoenixGame>;
using UnitData = betting_b::phoenix::UnitData;
using SlotViewMain = betting_b::phoenix::SlotViewMainOf<betting_b::PhoenixGame>;
using SlotHud = betting_b::phoenix::SlotHudOf<betting_b::PhoenixGame>;
using SlotHistoryBtn = betting_b::phoenix::SlotHistoryBtnOf<betting_b::PhoenixGame>;
using RateBar = betting_b::phoenix::RateBarOf<betting_b::PhoenixGame>;
using RateScreenEffect = betting_b::phoenix::RateScreenEffectOf<betting_b::PhoenixGame>;
}  // namespace qel::phoenix::view
namespace qel::phoenix::popup {
using HistoryPopup = betting_b::phoenix::HistoryPopup;
}  // namespace qel::phoenix::popup
namespace qel::phoenix::unit {
using UNIT_STATUS = betting_b::phoenix::UNIT_STATUS;
using BaseUnit = betting_b::phoenix::BaseUnit;
using Hero = betting_b::phoenix::Hero;
using Enemy = betting_b::phoenix::Enemy;
}  // namespace qel::phoenix::unit
namespace qel::phoenix::state {
using BaseState = betting_b::phoenix::BaseState;
}  // namespace qel::phoenix::state
namespace qel::phoenix::ui {
using SlotScroller = betting_b::phoenix::SlotScroller;
using SlotNumberScroller = betting_b::phoenix::SlotNumberScroller;
using SlotRewardLine = betting_b::phoenix::SlotRewardLine;
}  // namespace qel::phoenix::ui
namespace qel::phoenix::ui::Phoenix {
using PhoenixBinder = betting_b::phoenix::PhoenixBinder;
}  // namespace qel::phoenix::ui::Phoenix
