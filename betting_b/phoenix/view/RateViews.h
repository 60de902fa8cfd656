#pragma once
// The raised-rate display of the phoenix main view: `RateBar` shows the room's multiplier on
// `n223` while the rate is above 1; `RateScreenEffect` runs the looping frame
// "mc_beilv_kuang" around the screen in `chushuzi02` while it is raised (each start adds a
// movie, a stop empties the holder).
//
//   RateBarOf<PhoenixGame>::Ins().init(mainView);
//   RateScreenEffectOf<PhoenixGame>::Ins().init(mainView);
//
// Main thread only.

#include <memory>

#include "betting_b/phoenix/view/SlotCollect.h"

namespace betting_b::phoenix {

class RateBar {
 public:
  explicit RateBar(SlotViewParts parts) : p_(parts) {}
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView) {
    _slot = mainView;
    doLogic();
  }
  void doLogic();
  void update();

 private:
  SlotViewParts p_;
  engine::ui::Ptr<engine::ui::Component> _slot;
  bool _listening = false;
  Lifetime life_;
};

class RateScreenEffect {
 public:
  explicit RateScreenEffect(SlotViewParts parts) : p_(parts) {}
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView) {
    _slot = mainView;
    doLogic();
  }
  void doLogic();
  void onStart();
  void onStop();
  void onTypeChange();
  const std::shared_ptr<SwfPlayer>& animation() const { return _animation; }

 private:
  engine::ui::Ptr<engine::ui::Component> holder() const;

  SlotViewParts p_;
  engine::ui::Ptr<engine::ui::Component> _slot;
  std::shared_ptr<SwfPlayer> _animation;
  std::vector<std::shared_ptr<SwfPlayer>> running_;  // every frame started since the last stop
  bool _listening = false;
  Lifetime life_;
};

template <class Game>
struct RateBarOf {
  static RateBar& Ins() {
    static RateBar& c = *std::make_unique<RateBar>(SlotPartsOf<Game>()).release();
    return c;
  }
};
template <class Game>
struct RateScreenEffectOf {
  static RateScreenEffect& Ins() {
    static RateScreenEffect& c = *std::make_unique<RateScreenEffect>(SlotPartsOf<Game>()).release();
    return c;
  }
};

}  // namespace betting_b::phoenix
