// The frame's touches: phases, movement, start time, several touches, and bad input.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/input/tests/InputFixture.h"

using namespace engine::input;

namespace {

using TouchTest = InputTest;

TEST_F(TouchTest, AFrameShowsEachTouchWithItsPhaseAndMovementInScreenPixelsFromTheBottomLeft) {
  Frame(3);  // some time has passed: the start time is the time of the touch
  const double began = engine::Time::realtimeSinceStartup();
  Down(4, 100, 200);
  EXPECT_EQ(Input::activeTouchCount(), 1);
  EXPECT_EQ(Input::touchCount(), 0);  // not before the next frame
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 4);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, glm::vec2(100, 1800));
  EXPECT_EQ(t.startPosition, glm::vec2(100, 1800));
  EXPECT_EQ(t.deltaPosition, glm::vec2(0));
  EXPECT_DOUBLE_EQ(t.startTime, began);

  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // Two moves between frames add up; a second touch joins after the first.
  Move(4, 130, 190);
  Move(4, 150, 150);
  Down(7, 600, 600);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, glm::vec2(150, 1850));
  EXPECT_EQ(t.deltaPosition, glm::vec2(50, 50));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

  // An end moves the touch there; the frame after, it is gone.
  Up(4, 160, 150);
  EXPECT_EQ(Input::activeTouchCount(), 1);
  Frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.deltaPosition, glm::vec2(10, 0));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
  EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

TEST_F(TouchTest, ATouchThatBeginsAndEndsBetweenTwoFramesIsSeenInBoth) {
  std::vector<std::string> seen;
  auto record = [&] {
    std::string line;
    for (const Touch& t : Input::touches()) {
      line += std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + " ";
    }
    seen.push_back(line);
  };
  Down(0, 10, 10);
  Up(0, 12, 10);
  // The same id begins again at once: it waits for the old touch to go.
  Down(0, 50, 50);
  Up(0, 50, 50);
  EXPECT_EQ(Input::activeTouchCount(), 0);
  for (int i = 0; i < 5; ++i) {
    Frame();
    record();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"0:0 ", "0:3 ", "0:0 ", "0:3 ", ""}));
}

TEST_F(TouchTest, ABeginForATouchThatIsDownEndsItWhereItIs) {
  Down(1, 100, 100);
  Frame();
  Move(1, 140, 100);
  Down(1, 500, 500);
  EXPECT_EQ(Input::activeTouchCount(), 1);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(140, 1900));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(500, 1500));
}

TEST_F(TouchTest, BadInputIsLoggedAndDropped) {
  Down(3, 100, 100);
  for (int id = 10; id < 19; ++id) Down(id, 10.0f * static_cast<float>(id), 50);
  ASSERT_EQ(Input::activeTouchCount(), Input::kMaxTouches);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    int id, phase;
    float x, y;
    const char* logged;
  } cases[] = {
      {3, 4, 1, 1, "test: unknown phase 4"},
      {3, -1, 1, 1, "test: unknown phase -1"},
      {5, Input::kMove, 1, 1, "test: touch 5 moves but is not down; dropped"},
      {5, Input::kEnd, 1, 1, "test: touch 5 ends but is not down; dropped"},
      {5, Input::kCancel, 1, 1, "test: touch 5 is cancelled but is not down; dropped"},
      {3, Input::kMove, nan, 1, "test: touch 3 at a point that is not finite; dropped"},
      {3, Input::kEnd, 1, inf, "test: touch 3 at a point that is not finite; dropped"},
      {20, Input::kBegin, 1, 1, "test: touch 20 begins while 10 touches are down; dropped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    EXPECT_FALSE(Input::InjectTouch(c.id, c.phase, {c.x, c.y}, "test"));
    EXPECT_TRUE(log.Contains(c.logged));
  }
  Frame();
  EXPECT_EQ(Input::touchCount(), Input::kMaxTouches);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 1900));  // untouched by the dropped steps
  // Once one is up, another may begin; ids that were dropped are not down.
  Up(10, 0, 0);
  Down(20, 1, 1);
  EXPECT_FALSE(Input::InjectTouch(21, Input::kEnd, {1, 1}));
  EXPECT_EQ(Input::activeTouchCount(), Input::kMaxTouches);
}

// A cancel ends the touch where it is (it reads no point); the frame shows it Canceled once.
// What the host still tells of it (moves, its end) is dropped without a line; its end or a
// begin with its id forgets it, so that the id is any touch's again.
TEST_F(TouchTest, ACancelledTouchShowsOnceAndWhatTheHostStillTellsOfItDoesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Down(1, 100, 100);
  Down(2, 300, 300);
  Frame();
  Move(1, 120, 100);
  EXPECT_TRUE(Input::InjectTouch(1, Input::kCancel, {nan, nan}));
  EXPECT_EQ(Input::activeTouchCount(), 1);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(120, 1900));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);

  EXPECT_FALSE(Input::InjectTouch(1, Input::kMove, {130, 100}));
  EXPECT_FALSE(Input::InjectTouch(1, Input::kEnd, {130, 100}));
  EXPECT_EQ(log.Count(engine::LogType::Warning) + log.Count(engine::LogType::Error), 0u);
  EXPECT_FALSE(Input::InjectTouch(1, Input::kEnd, {130, 100}));  // forgotten at its end
  EXPECT_TRUE(log.Contains("touch: touch 1 ends but is not down; dropped"));

  // A begin with a cancelled id is a new touch; so is one that began and was cancelled
  // between two frames, seen Began then Canceled.
  EXPECT_TRUE(Input::InjectTouch(2, Input::kCancel, {0, 0}));
  Down(2, 500, 500);
  EXPECT_TRUE(Input::InjectTouch(2, Input::kCancel, {0, 0}));
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 3; ++i) {
    Frame();
    for (const Touch& t : Input::touches()) phases.push_back(t.phase);
  }
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Canceled, TouchPhase::Began, TouchPhase::Canceled}));
  EXPECT_EQ(Input::activeTouchCount(), 0);
}

// A pause cancels every touch that is down, those multi-touch off left out too, before the
// components hear of the pause.
TEST_F(TouchTest, APauseCancelsEveryTouchDownBeforeTheComponentsHearOfIt) {
  struct Pausing : engine::Component {
    int down = -1;
    void OnApplicationPause(bool paused) override {
      if (paused) down = engine::input::Input::activeTouchCount();
    }
  };
  auto* watcher = engine::GameObject::Create("Watcher")->AddComponent<Pausing>();
  Frame();
  Input::SetMultiTouchEnabled(false);
  Down(1, 100, 100);
  EXPECT_FALSE(Input::InjectTouch(2, Input::kBegin, {200, 200}));  // left out
  engine::PlayerLoop::SetPaused(true);
  EXPECT_EQ(watcher->down, 0);
  EXPECT_EQ(Input::activeTouchCount(), 0);
  engine::PlayerLoop::SetPaused(false);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);  // a frame shows one change of life
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(Input::InjectTouch(1, Input::kEnd, {100, 100}));
  EXPECT_FALSE(Input::InjectTouch(2, Input::kMove, {200, 200}));
  EXPECT_FALSE(Input::InjectTouch(2, Input::kEnd, {200, 200}));
  EXPECT_EQ(log.Count(engine::LogType::Warning) + log.Count(engine::LogType::Error), 0u);
  Input::SetMultiTouchEnabled(true);
  EXPECT_EQ(Input::CancelAll(), 0);
}

}  // namespace

namespace engine::input {

TEST_F(TouchTest, WithMultiTouchOffOnlyTheFirstTouchIsSeen) {
  Input::SetMultiTouchEnabled(false);
  Down(1, 100, 100);
  EXPECT_FALSE(Input::InjectTouch(2, Input::kBegin, {200, 200}));
  EXPECT_FALSE(Input::InjectTouch(2, Input::kMove, {210, 200}));
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_FALSE(Input::InjectTouch(2, Input::kEnd, {210, 200}));
  Up(1, 100, 100);
  // Nothing is down: the next touch is seen, whatever its id.
  Down(2, 50, 50);
  EXPECT_EQ(Input::activeTouchCount(), 1);
  EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0u);
  Input::SetMultiTouchEnabled(true);
  Down(3, 60, 60);
  EXPECT_EQ(Input::activeTouchCount(), 2);
}

}  // namespace engine::input
