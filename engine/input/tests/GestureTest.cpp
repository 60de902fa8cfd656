// Pinch and pan recognisers: their values, thresholds, touch counts, the exclusive hold and
// simultaneous pairs, and (un)registration at awkward moments.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/input/tests/InputFixture.h"

using namespace engine::input;

namespace {

// Every notice of one recogniser (registered by Watch): its state and its value then.
struct Notices {
  struct Notice {
    GestureState state;
    float scale;
    glm::vec2 delta;
  };
  engine::Connection connection;
  std::vector<Notice> seen;

  template <class R>
  void Watch(R& r) {
    connection = r.stateUpdated().Connect([this, &r](GestureRecognizer& g) {
      EXPECT_EQ(&g, &r);
      Notice n{g.state(), 1, glm::vec2(0)};
      if constexpr (std::is_same_v<R, PinchGestureRecognizer>) n.scale = r.scaleMultiplier();
      if constexpr (std::is_same_v<R, PanGestureRecognizer>) n.delta = r.delta();
      seen.push_back(n);
    });
    GestureService::Register(r);
  }
  std::vector<GestureState> states() const {
    std::vector<GestureState> out;
    for (auto& n : seen) out.push_back(n.state);
    return out;
  }
  std::vector<GestureState> Take() {
    auto s = states();
    seen.clear();
    return s;
  }
};

using S = GestureState;
using States = std::vector<GestureState>;

class GestureTest : public InputTest {
 protected:
  // Two fingers 100 px apart, seen by a frame.
  static void TwoDown() {
    Down(0, 100, 500);
    Down(1, 200, 500);
    Frame();
  }
};

TEST_F(GestureTest, APinchReportsItsMultiplierByZoomSpeedAndEndsOnceWhenAFingerLifts) {
  struct Case {
    float zoomSpeed, multiplier;
  } cases[] = {{1, 1.5f}, {0.5f, 1.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoomSpeed);
    PinchGestureRecognizer pinch;
    pinch.zoomSpeed = c.zoomSpeed;
    Notices n;
    n.Watch(pinch);
    TwoDown();
    EXPECT_TRUE(n.seen.empty());
    Move(1, 250, 500);  // 100 px apart to 150
    Frame();
    ASSERT_EQ(n.states(), (States{S::Began, S::Executing}));
    EXPECT_FLOAT_EQ(n.seen[1].scale, c.multiplier);
    EXPECT_FLOAT_EQ(pinch.distance(), 150);
    n.seen.clear();
    Frame();  // still down, not moving: a notice with no change
    ASSERT_EQ(n.states(), (States{S::Executing}));
    EXPECT_FLOAT_EQ(n.seen[0].scale, 1);
    n.seen.clear();
    Up(1, 250, 500);
    Frame(3);
    EXPECT_EQ(n.Take(), (States{S::Ended}));
    EXPECT_EQ(pinch.state(), S::Possible);
    Up(0, 100, 500);
    Frame();
    EXPECT_TRUE(n.seen.empty());
  }
}

TEST_F(GestureTest, AThresholdKeepsAGesturePossibleUntilTheMovementReachesIt) {
  PinchGestureRecognizer pinch;
  pinch.threshold = 10;
  Notices n;
  n.Watch(pinch);
  TwoDown();
  Move(1, 209, 500);  // 9 px of distance change
  Frame(2);
  EXPECT_TRUE(n.seen.empty());
  EXPECT_EQ(pinch.state(), S::Possible);
  Move(1, 218, 500);  // 18 px since the start, 9 since the last step
  Frame();
  ASSERT_EQ(n.states(), (States{S::Began, S::Executing}));
  EXPECT_FLOAT_EQ(n.seen[1].scale, 118.0f / 109.0f);

  PanGestureRecognizer pan;
  pan.threshold = 10;
  pan.maximumTouches = 1;
  Notices p;
  p.Watch(pan);
  Up(0, 100, 500);
  Up(1, 218, 500);
  Down(2, 100, 100);
  Frame(2);
  Move(2, 106, 108);  // 10 px from the start: begins
  Frame();
  ASSERT_EQ(p.states(), (States{S::Began, S::Executing}));
  EXPECT_EQ(p.seen[1].delta, glm::vec2(6, -8));
}

TEST_F(GestureTest, APanFollowsTheCentreOfItsTouchesWithinItsTouchCounts) {
  PanGestureRecognizer one;
  one.minimumTouches = one.maximumTouches = 1;
  PanGestureRecognizer two;
  two.minimumTouches = 2;
  Notices n1, n2;
  n1.Watch(one);
  n2.Watch(two);
  two.AllowSimultaneous(one);

  Down(0, 100, 500);
  Frame();
  Move(0, 150, 480);  // 50 px right and 20 px up on the screen
  Frame();
  ASSERT_EQ(n1.states(), (States{S::Began, S::Executing}));
  EXPECT_EQ(n1.seen[1].delta, glm::vec2(50, 20));
  EXPECT_TRUE(n2.seen.empty());
  n1.seen.clear();

  // A second finger: the one-finger pan ends; the two-finger pan follows the centre.
  Down(1, 300, 500);
  Frame();
  EXPECT_EQ(n1.Take(), (States{S::Ended}));
  Move(0, 190, 480);
  Frame();
  EXPECT_TRUE(n1.seen.empty());
  ASSERT_EQ(n2.states(), (States{S::Began, S::Executing}));
  EXPECT_EQ(n2.seen[1].delta, glm::vec2(20, 0));
  EXPECT_EQ(two.focus(), glm::vec2(245, 1510));
  n2.seen.clear();
  // Two fingers down never begin the one-finger pan, however far they go.
  Move(0, 400, 100);
  Move(1, 600, 100);
  Frame();
  EXPECT_EQ(n2.Take(), (States{S::Executing}));
  EXPECT_EQ(one.state(), S::Possible);
  // A third finger joins: it moves nothing in the step it lands.
  Down(2, 900, 900);
  Frame();
  ASSERT_EQ(n2.states(), (States{S::Executing}));
  EXPECT_EQ(n2.seen[0].delta, glm::vec2(0));
  n2.seen.clear();
  Up(0, 400, 100);
  Up(1, 600, 100);
  Frame();
  EXPECT_EQ(n2.Take(), (States{S::Ended}));  // one touch left: below the minimum
  EXPECT_TRUE(n1.seen.empty());              // the one left has not moved
}

// A touch the system took gives the gesture holding it no result: it is cancelled, not ended,
// and a pinch that loses one of its two fingers so is cancelled too.
TEST_F(GestureTest, ACancelledTouchCancelsTheGestureThatHoldsItInsteadOfEndingIt) {
  PanGestureRecognizer pan;
  Notices n;
  n.Watch(pan);
  Down(0, 100, 500);
  Frame();
  Move(0, 150, 480);
  Frame();
  ASSERT_EQ(n.Take(), (States{S::Began, S::Executing}));
  ASSERT_TRUE(Input::InjectTouch(0, Input::kCancel, {0, 0}));
  Frame();
  EXPECT_EQ(n.Take(), (States{S::Cancelled}));
  EXPECT_EQ(pan.state(), S::Possible);
  GestureService::Unregister(pan);

  PinchGestureRecognizer pinch;
  Notices np;
  np.Watch(pinch);
  TwoDown();
  Move(1, 250, 500);
  Frame();
  ASSERT_EQ(np.Take(), (States{S::Began, S::Executing}));
  ASSERT_TRUE(Input::InjectTouch(1, Input::kCancel, {0, 0}));
  Frame();
  EXPECT_EQ(np.Take(), (States{S::Cancelled}));
  Up(0, 100, 500);
  Frame();
  EXPECT_TRUE(np.seen.empty());
}

TEST_F(GestureTest, TheFirstToBeginHoldsTheTouchesUnlessThePairMayRunTogether) {
  auto run = [&](bool together) {
    PinchGestureRecognizer pinch;
    pinch.threshold = 30;
    PanGestureRecognizer pan;
    pan.minimumTouches = 2;
    Notices np, nq;
    np.Watch(pinch);  // registered first, but its threshold comes later
    nq.Watch(pan);
    if (together) pinch.AllowSimultaneous(pan);
    EXPECT_EQ(pan.RunsWith(pinch), together);

    TwoDown();
    Move(0, 110, 500);  // the centre moves 5 px; the distance changes 10
    Frame();
    EXPECT_EQ(nq.Take(), (States{S::Began, S::Executing}));
    Move(1, 250, 500);  // the distance changes 60 since the start
    Frame();
    if (together) {
      EXPECT_EQ(np.Take(), (States{S::Began, S::Executing}));
      EXPECT_EQ(nq.Take(), (States{S::Executing}));
    } else {
      EXPECT_EQ(np.Take(), (States{S::Failed}));
      EXPECT_EQ(nq.Take(), (States{S::Executing}));
      Move(1, 400, 500);
      Frame();
      EXPECT_TRUE(np.seen.empty());  // failed until those touches end
      EXPECT_EQ(pinch.state(), S::Failed);
    }
    Up(0, 110, 500);
    Up(1, 400, 500);
    Frame(2);
    np.Take();
    EXPECT_EQ(pinch.state(), S::Possible);
    EXPECT_EQ(pan.state(), S::Possible);
    // New touches: the pinch may begin again.
    Down(3, 100, 800);
    Down(4, 200, 800);
    Frame();
    Move(4, 300, 800);
    Frame();
    EXPECT_EQ(np.Take().front(), S::Began);
    Up(3, 0, 0);
    Up(4, 0, 0);
    Frame(2);
  };
  run(false);
  run(true);
}

TEST_F(GestureTest, RegistrationChangesAreSafeInsideNoticesAndLeaveNothingExecuting) {
  auto pan = std::make_unique<PanGestureRecognizer>();
  PanGestureRecognizer other;
  other.AllowSimultaneous(*pan);
  int notices = 0;
  auto c = pan->stateUpdated().Connect([&](GestureRecognizer& g) {
    ++notices;
    if (g.state() == S::Began) GestureService::Unregister(g);
  });
  Notices later;
  auto c2 = pan->stateUpdated().Connect([&](GestureRecognizer& g) { later.seen.push_back({g.state(), 1, {}}); });
  GestureService::Register(*pan);
  GestureService::Register(*pan);  // twice: once
  GestureService::Register(other);
  Down(0, 100, 100);
  Frame();
  Move(0, 150, 100);
  Frame(3);
  // The handlers of that notice all ran; then nothing more: no Executing.
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(later.states(), (States{S::Began}));
  EXPECT_FALSE(GestureService::IsRegistered(*pan));
  EXPECT_EQ(pan->state(), S::Possible);
  EXPECT_EQ(other.state(), S::Executing);

  // Destroyed inside its own notice: the others of that notice are not called.
  GestureService::Register(*pan);
  later.seen.clear();
  c = pan->stateUpdated().Connect([&](GestureRecognizer&) { pan.reset(); });
  c2 = pan->stateUpdated().Connect([&](GestureRecognizer& g) { later.seen.push_back({g.state(), 1, {}}); });
  Move(0, 200, 100);
  Frame();
  Move(0, 250, 100);
  Frame(2);
  EXPECT_EQ(pan, nullptr);
  EXPECT_EQ(later.seen.size(), 0u);
  // The partner forgot it.
  EXPECT_EQ(other.state(), S::Executing);

  // Cancel ends a gesture that works; a reset service leaves it Possible and unregistered.
  Notices n;
  n.Watch(other);
  other.Cancel();
  EXPECT_EQ(n.Take(), (States{S::Cancelled}));
  EXPECT_EQ(other.state(), S::Possible);
  Frame();  // the movement starts anew
  Move(0, 290, 100);
  Frame();
  EXPECT_EQ(n.Take(), (States{S::Began, S::Executing}));
  GestureService::Reset();
  EXPECT_EQ(other.state(), S::Possible);
  Frame();
  EXPECT_TRUE(n.seen.empty());
}

TEST_F(GestureTest, BadInputNeverLeavesARecogniserExecuting) {
  PanGestureRecognizer pan;
  Notices n;
  n.Watch(pan);
  Down(0, 100, 100);
  Frame();
  Move(0, 120, 100);
  Frame();
  ASSERT_EQ(n.Take(), (States{S::Began, S::Executing}));
  // Dropped steps change nothing; a new begin for the same id ends the old touch first.
  EXPECT_FALSE(Input::InjectTouch(0, 9, {0, 0}));
  EXPECT_FALSE(Input::InjectTouch(0, Input::kMove, {std::nanf(""), 0}));
  Frame();
  EXPECT_EQ(n.Take(), (States{S::Executing}));
  Down(0, 700, 700);
  Frame();
  EXPECT_EQ(n.Take(), (States{S::Ended}));
  Frame();
  EXPECT_TRUE(n.seen.empty());
  EXPECT_EQ(pan.state(), S::Possible);
  Up(0, 700, 700);
  Frame(2);
  EXPECT_TRUE(n.seen.empty());
}

// A recogniser that an object of the world holds (a camera's pinch) when the process ends
// without the module's quit is destroyed with the world, after the registry it was made after;
// the end stays clean.
class HoldsAPan : public engine::Component {
 public:
  PanGestureRecognizer pan;
};
TEST(GestureExitTest, ARecogniserTheWorldStillHoldsAtTheProcessEndLeavesTheRegistryAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the world made first
  EXPECT_EXIT(
      {
        GestureService::Register(engine::GameObject::Create("camera")->AddComponent<HoldsAPan>()->pan);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
