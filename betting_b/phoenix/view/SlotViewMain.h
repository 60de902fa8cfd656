#pragma once
// Where the phoenix game proper begins: the game component hands the main view and the code
// version to `init`, which signs the player in, hides the loading cover, refuses to go on
// when the server asks for a newer client ("phoenix_old_version"), and otherwise sets the
// main view's parts up in their fixed order (the parts set up before the room selector hear
// its first UIEvent.BET; those after it do not).
//
//   SlotViewMainOf<PhoenixGame>::Ins().init(mainView, "0.0.6");
//
// A minimum version that is empty passes; a piece that is not a decimal number counts as 0
// and is logged. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "betting_b/phoenix/view/RateViews.h"
#include "betting_b/phoenix/view/SlotHistory.h"
#include "betting_b/phoenix/view/SlotHud.h"
#include "betting_b/phoenix/view/SlotLogic.h"

namespace betting_b::phoenix {

class SlotViewMain {
 public:
  using Part = std::function<void(const engine::ui::Ptr<engine::ui::Component>& main)>;
  // The parts in set-up order, each with its name for the log.
  using Parts = std::vector<std::pair<const char*, Part>>;

  SlotViewMain(GameContext& context, UserModel& user, Parts parts)
      : context_(context), user_(user), parts_(std::move(parts)) {}

  void init(const engine::ui::NodePtr& mainView, std::string codeVersion);
  void login();
  void hideLoading();
  // Whether the client is new enough; otherwise the notice is open.
  bool checkVersion();
  void onViewAdded();

  static const DynValue& UNIT_NAMES() { return UnitNames(); }
  const std::string& codeVersion() const { return codeVersion_; }
  const engine::ui::Ptr<engine::ui::Component>& mainView() const { return _slot; }

 private:
  GameContext& context_;
  UserModel& user_;
  Parts parts_;
  std::string codeVersion_;
  engine::ui::Ptr<engine::ui::Component> _slot;
  Lifetime life_;
};

template <class Game>
struct SlotViewMainOf {
  static SlotViewMain& Ins() {
    static SlotViewMain& c = *std::make_unique<SlotViewMain>(ContextOf<Game>(), UserModelOf<Game>::Ins(), PartsOf()).release();
    return c;
  }
  static SlotViewMain::Parts PartsOf() {
    using Main = engine::ui::Ptr<engine::ui::Component>;
    return {
        {"SlotLogic", [](const Main&) { SlotLogicOf<Game>::Ins().doLogic(); }},
        {"SlotResult", [](const Main& m) { SlotControlsOf<Game>::Ins().result.init(m); }},
        {"SlotHud", [](const Main& m) { SlotHudOf<Game>::Ins().init(m); }},
        {"SlotWheel", [](const Main& m) { SlotWheelOf<Game>::Ins().init(m); }},
        {"SlotHistoryBtn", [](const Main& m) { SlotHistoryBtnOf<Game>::Ins().init(m); }},
        {"SlotCost", [](const Main& m) { SlotControlsOf<Game>::Ins().cost.init(m); }},
        {"SlotBtn", [](const Main& m) { SlotControlsOf<Game>::Ins().button.init(m); }},
        {"SlotBet", [](const Main& m) { SlotControlsOf<Game>::Ins().bet.init(m); }},
        {"SlotCollect", [](const Main& m) { SlotCollectOf<Game>::Ins().init(m); }},
        {"CollectEffect", [](const Main& m) { CollectEffectOf<Game>::Ins().init(m); }},
        {"RateBar", [](const Main& m) { RateBarOf<Game>::Ins().init(m); }},
        {"RateScreenEffect", [](const Main& m) { RateScreenEffectOf<Game>::Ins().init(m); }},
        {"SlotGameControl", [](const Main& m) { SlotGameControlOf<Game>::Ins().init(m); }},
    };
  }
};

}  // namespace betting_b::phoenix
