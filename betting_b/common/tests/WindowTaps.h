#pragma once
// Every window a screen opens, reached and left by taps alone. A test lists its windows (how each
// is opened, and how a player leaves it: a close button, the backdrop beside it, a notice's
// confirm); `ReachAndLeaveByTaps` opens each in turn, waits until it stands on the stage, lets it
// show, leaves it, and checks that no pop-up is left behind and that the screen's button takes a
// finger again.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "betting_b/common/BasePopup.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/UILayer.h"
#include "engine/ui/Node.h"
#include "engine/ui/TestSupport.h"

namespace betting_b::test {

struct WindowCase {
  const char* window;
  std::function<void()> open;
  std::function<bool()> leave;
};

// The window on top of `layer`, or null when none is open.
inline std::shared_ptr<BasePopup> TopPopup(UILayer& layer) {
  const auto& all = layer.popupLayer()->popups();
  return std::dynamic_pointer_cast<BasePopup>(all.empty() ? nullptr : all.back());
}

// A tap on the backdrop beside the window on top (false when none is open).
inline bool TapBeside(UILayer& layer) {
  auto top = TopPopup(layer);
  return top && engine::test::TapAt(top->backgroundHolder(), {5, 5});
}

// A tap on the confirm button of the notice on top (false when no notice is on top).
inline bool ConfirmNotice(UILayer& layer) {
  auto notice = std::dynamic_pointer_cast<NotificationPopup>(TopPopup(layer));
  return notice && engine::test::Tap(notice->confirmButton());
}

// `pump` runs frames until its condition holds (false when the deadline passes first); `run`
// plays the given seconds; `before`, when set, puts the screen back in its resting state ahead
// of each case.
inline void ReachAndLeaveByTaps(UILayer& layer, engine::ui::Node* button, const std::vector<WindowCase>& cases,
                                const std::function<bool(const std::function<bool()>&)>& pump,
                                const std::function<void(double)>& run, const std::function<void()>& before = {}) {
  ASSERT_NE(button, nullptr);
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.window);
    if (before) before();
    c.open();
    ASSERT_TRUE(pump([&] {
      auto top = TopPopup(layer);
      return top && top->onStage();
    }));
    run(0.5);  // shown
    ASSERT_TRUE(c.leave());
    ASSERT_TRUE(pump([&] { return layer.popupLayer()->popups().empty(); }));
    EXPECT_TRUE(engine::test::LandsOn(button, engine::test::Centre(*button)));
  }
}

}  // namespace betting_b::test
