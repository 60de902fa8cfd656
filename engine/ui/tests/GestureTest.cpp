// The long-press gesture: fires once after the hold time, is cancelled by the end of the touch
// or the finger leaving the object, follows the toolkit's hold-time setting.

#include <memory>

#include "engine/ui/Gestures.h"
#include "engine/ui/tests/UiFixture.h"

namespace {

class GestureTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    button = Box("button", 100, 100, 200, 100);
    icon = Box("icon", 10, 10, 50, 50);
    button->AddChild(icon);
    root->AddChild(button);
    press = std::make_unique<ui::LongPressGesture>(button);
    press->onAction().Add([this] { ++fired; });
  }
  static void Run(double seconds) { engine::test::RunFrames(static_cast<int>(seconds / 0.1 + 0.5), 0.1); }

  ui::Ptr<ui::Component> button, icon;
  std::unique_ptr<ui::LongPressGesture> press;
  int fired = 0;
};

TEST_F(GestureTest, FiresOnceWhenTheTouchStaysForTheHoldTime) {
  ASSERT_TRUE(stage().TouchBegin(button.get()));
  Run(1.4);
  EXPECT_EQ(fired, 0);
  Run(0.1);
  EXPECT_EQ(fired, 1);
  Run(3);
  EXPECT_EQ(fired, 1) << "once per touch";
  stage().TouchEnd();

  // A touch that begins on a child counts for the object.
  ASSERT_TRUE(stage().TouchBegin(icon.get()));
  Run(1.5);
  EXPECT_EQ(fired, 2);
  stage().TouchEnd();
}

TEST_F(GestureTest, ACancelledTouchStopsAPendingPress) {
  ASSERT_TRUE(stage().TouchBegin(button.get()));
  Run(1.0);
  EXPECT_TRUE(press->pending());
  stage().TouchCancel();
  EXPECT_FALSE(press->pending());
  Run(2);
  EXPECT_EQ(fired, 0);
}

TEST_F(GestureTest, TheEndOfTheTouchOrLeavingTheObjectCancelsIt) {
  ASSERT_TRUE(stage().TouchBegin(button.get()));
  Run(1.0);
  stage().TouchEnd();
  Run(2);
  EXPECT_EQ(fired, 0);

  // A new touch starts the count again.
  ASSERT_TRUE(stage().TouchBegin(button.get()));
  Run(1.0);
  stage().TouchMove({400, 400});  // off the object
  stage().TouchMove({150, 150});  // and back: the press stays cancelled
  Run(2);
  EXPECT_EQ(fired, 0);
  stage().TouchEnd();

  // Leaving from a child (its roll-out is not the object's).
  ASSERT_TRUE(stage().TouchBegin(icon.get()));
  Run(0.5);
  stage().TouchMove({600, 600});
  Run(0.1);
  stage().TouchMove({150, 150});
  Run(2);
  EXPECT_EQ(fired, 0);
  stage().TouchEnd();

  // Destroyed while pending: nothing fires later.
  ASSERT_TRUE(stage().TouchBegin(button.get()));
  press.reset();
  Run(2);
  stage().TouchEnd();
  EXPECT_EQ(fired, 0);
}

TEST_F(GestureTest, TheHoldTimeIsAToolkitSettingOrTheGesturesOwn) {
  ui::Toolkit::config().longPressHoldTime = 0.5f;
  ASSERT_TRUE(stage().TouchBegin(button.get()));
  Run(0.5);
  EXPECT_EQ(fired, 1);
  stage().TouchEnd();

  press->holdTime = 3.0f;
  ASSERT_TRUE(stage().TouchBegin(button.get()));
  Run(2.9);
  EXPECT_EQ(fired, 1);
  Run(0.1);
  EXPECT_EQ(fired, 2);
  stage().TouchEnd();
}

}  // namespace
