// Where touches go: the UI toolkit first, then the canvas, then the scene pick with press and
// tap on the picked object and its parents; and what the gesture recognisers see of them.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/input/tests/InputFixture.h"
#include "engine/render/Camera.h"

using namespace engine;
using namespace engine::input;

namespace {

std::vector<std::string> g_events;

// Records what reaches it as "NAME press|tap COUNT".
class Clicky : public Component, public IPressHandler, public ITapHandler {
 public:
  void OnPress(const PointerEvent& e) override { Record("press", e); }
  void OnTap(const PointerEvent& e) override { Record("tap", e); }

 private:
  void Record(const char* what, const PointerEvent& e) {
    g_events.push_back(gameObject()->name() + " " + what + " " + std::to_string(e.touchCount) +
                       (e.target ? " on " + e.target->name() : ""));
  }
};

// A pick against spheres, remembering what it was asked.
struct SpherePick {
  struct Ball {
    GameObject* object;
    float radius;
  };
  std::vector<Ball> balls;
  std::vector<Ray> rays;
  std::vector<uint32_t> masks;

  std::optional<PickHit> operator()(const Ray& ray, uint32_t mask) {
    rays.push_back(ray);
    masks.push_back(mask);
    std::optional<PickHit> best;
    for (const Ball& b : balls) {
      if ((mask >> b.object->layer & 1u) == 0) continue;
      const glm::vec3 oc = b.object->transform().position() - ray.origin;
      const float along = glm::dot(oc, ray.direction);
      const float miss2 = glm::dot(oc, oc) - along * along;
      if (along < 0 || miss2 > b.radius * b.radius) continue;
      const float d = along - std::sqrt(b.radius * b.radius - miss2);
      if (!best || d < best->distance) best = PickHit{b.object, d};
    }
    return best;
  }
};

// Takes touches that begin in the left tenth of the screen.
struct StripReceiver : TouchReceiver {
  std::vector<std::string> seen;
  bool TouchBegan(const Touch& t) override {
    if (t.position.x >= 100) return false;
    seen.push_back("began " + std::to_string(t.fingerId));
    return true;
  }
  void TouchMoved(const Touch& t) override { seen.push_back("moved " + std::to_string(t.fingerId)); }
  void TouchEnded(const Touch& t) override { seen.push_back("ended " + std::to_string(t.fingerId)); }
  void TouchCancelled(const Touch& t) override { seen.push_back("cancelled " + std::to_string(t.fingerId)); }
};

class RoutingTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    g_events.clear();
    GameObject* eye = GameObject::Create("Eye");
    eye->tag = "MainCamera";
    eye->transform().SetPosition({1, 2, -3});
    eye->transform().SetEulerAngles({10, 20, 0});
    camera = eye->AddComponent<Camera>();
    camera->cullingMask = 0b1011;  // layers 0, 1, 3
    holder = GameObject::Create("Holder");
    holder->AddComponent<Clicky>();
    ball = GameObject::Create("Ball", holder);
    ball->AddComponent<Clicky>();
    ball->layer = 3;
    ball->transform().SetPosition(camera->ViewportToWorldPoint({0.3f, 0.6f, 10}));
    pick->balls.push_back({ball, 1});
    TouchRouting::SetScenePick([p = pick](const Ray& r, uint32_t m) { return (*p)(r, m); });
  }

  // The host point of the ball's centre, and one beside it.
  glm::vec2 OnBall() const { return Input::ScreenToHost(glm::vec2(camera->WorldToScreenPoint(ball->transform().position()))); }
  glm::vec2 Beside() const { return OnBall() + glm::vec2(400, 0); }

  void Tap(int id, glm::vec2 at, glm::vec2 end) {
    Down(id, at.x, at.y);
    Up(id, end.x, end.y);
  }

  Camera* camera = nullptr;
  GameObject* holder = nullptr;
  GameObject* ball = nullptr;
  std::shared_ptr<SpherePick> pick = std::make_shared<SpherePick>();
};

TEST_F(RoutingTest, ATapOnAPickedObjectPressesThenTapsItAndItsParentsThroughTheMainCamera) {
  Tap(0, OnBall(), OnBall() + glm::vec2(3, 4));
  EXPECT_EQ(g_events, (std::vector<std::string>{"Ball press 1 on Ball", "Holder press 1 on Ball",
                                                "Ball tap 1 on Ball", "Holder tap 1 on Ball"}));
  // The pick was asked along the camera's ray through the touch point, under its culling mask.
  ASSERT_EQ(pick->rays.size(), 2u);
  const glm::vec2 screen = Input::HostToScreen(OnBall());
  const Ray expected = camera->ViewportPointToRay(screen / glm::vec2(1000, 2000));
  EXPECT_NEAR(glm::distance(pick->rays[0].origin, expected.origin), 0, 1e-4);
  EXPECT_NEAR(glm::distance(pick->rays[0].direction, expected.direction), 0, 1e-5);
  EXPECT_EQ(pick->masks[0], 0b1011u);

  // Ending off the object, or too far from the start, presses without a tap.
  g_events.clear();
  Tap(1, OnBall(), Beside());
  Tap(2, OnBall(), OnBall() + glm::vec2(0, kTapDistance + 1));
  EXPECT_EQ(g_events, (std::vector<std::string>{"Ball press 1 on Ball", "Holder press 1 on Ball",
                                                "Ball press 1 on Ball", "Holder press 1 on Ball"}));
  // A layer the camera does not show is not picked; a disabled handler hears nothing.
  g_events.clear();
  camera->cullingMask = 0b0011;
  Tap(3, OnBall(), OnBall());
  camera->cullingMask = ~0u;
  ball->GetComponent<Clicky>()->SetEnabled(false);
  Tap(3, OnBall(), OnBall());
  EXPECT_EQ(g_events, (std::vector<std::string>{"Holder press 1 on Ball", "Holder tap 1 on Ball"}));
}

TEST_F(RoutingTest, ATapCarriesTheNumberOfTouchesDownWhenItEnds) {
  Down(5, Beside().x, Beside().y);  // on nothing
  Tap(0, OnBall(), OnBall());
  Up(5, Beside().x, Beside().y);
  // Pressed alone, tapped with the other finger still down.
  EXPECT_EQ(g_events, (std::vector<std::string>{"Ball press 2 on Ball", "Holder press 2 on Ball",
                                                "Ball tap 2 on Ball", "Holder tap 2 on Ball"}));
  g_events.clear();
  Tap(0, OnBall(), OnBall());
  EXPECT_EQ(g_events.back(), "Holder tap 1 on Ball");
  // With the pick left empty, nothing is picked.
  g_events.clear();
  TouchRouting::SetScenePick({});
  Tap(0, OnBall(), OnBall());
  EXPECT_TRUE(g_events.empty());
}

TEST_F(RoutingTest, TheUiToolkitThenTheCanvasTakeTouchesBeforeTheSceneAndTheGestures) {
  namespace ui = engine::ui;
  auto cover = std::make_shared<ui::Component>();
  cover->SetXY(OnBall().x - 50, OnBall().y - 50);
  cover->SetSize(100, 100);
  cover->SetOpaque(true);
  ui::Root::Instance()->AddChild(cover);
  int clicks = 0;
  cover->onClick().Add([&] { ++clicks; });
  StripReceiver strip;
  TouchRouting::SetCanvasReceiver(&strip);
  PanGestureRecognizer pan;
  GestureService::Register(pan);

  // On the UI object: a click, no press, no pick, and the gestures do not see it move.
  Down(0, OnBall().x, OnBall().y);
  Frame();
  Move(0, OnBall().x + 5, OnBall().y);
  Frame();
  Up(0, OnBall().x + 5, OnBall().y);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(g_events.empty());
  EXPECT_TRUE(pick->rays.empty());
  EXPECT_EQ(pan.state(), GestureState::Possible);
  EXPECT_TRUE(strip.seen.empty());

  // A second finger on the UI object while the toolkit follows another is still the toolkit's.
  Down(1, 500, 1000);
  Tap(2, OnBall(), OnBall());
  Up(1, 500, 1000);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(clicks, 1);

  // In the canvas's strip: the canvas keeps it to its end, even when it moves onto the ball.
  Down(3, 50, 300);
  Move(3, OnBall().x, OnBall().y);
  Up(3, OnBall().x, OnBall().y);
  EXPECT_EQ(strip.seen, (std::vector<std::string>{"began 3", "moved 3", "ended 3"}));
  EXPECT_TRUE(g_events.empty());
  // A removed receiver hears nothing more of the touch it held, and the touch stays taken.
  Down(4, 50, 300);
  Frame();
  TouchRouting::SetCanvasReceiver(nullptr);
  Move(4, 90, 300);
  Frame();
  EXPECT_EQ(pan.state(), GestureState::Possible);
  Up(4, 90, 300);
  EXPECT_EQ(strip.seen.back(), "began 4");

  // Elsewhere, the touch reaches the scene and the gestures alike.
  cover->RemoveFromParent();
  Down(6, OnBall().x, OnBall().y);
  Frame();
  Move(6, OnBall().x + 8, OnBall().y);
  Frame();
  EXPECT_EQ(pan.state(), GestureState::Executing);
  EXPECT_EQ(g_events, (std::vector<std::string>{"Ball press 1 on Ball", "Holder press 1 on Ball"}));
  Up(6, OnBall().x + 8, OnBall().y);
  EXPECT_EQ(g_events.back(), "Holder tap 1 on Ball");
}

// A pause with a finger on each receiver: the toolkit's touch ends cancelled (no click), the
// canvas hears of a cancel, the scene's object is pressed but never tapped, and the gesture
// holding a touch is cancelled; the host's ends after the resume do nothing.
TEST_F(RoutingTest, APauseCancelsTheTouchOfEachReceiverWithoutItsAction) {
  namespace ui = engine::ui;
  auto cover = std::make_shared<ui::Component>();
  cover->SetXY(600, 1500);
  cover->SetSize(100, 100);
  cover->SetOpaque(true);
  ui::Root::Instance()->AddChild(cover);
  int clicks = 0;
  std::vector<bool> ends;
  cover->onClick().Add([&] { ++clicks; });
  cover->onTouchEnd().Add([&](ui::EventContext& e) { ends.push_back(e.cancelled); });
  StripReceiver strip;
  TouchRouting::SetCanvasReceiver(&strip);
  PanGestureRecognizer pan;
  std::vector<GestureState> states;
  auto c = pan.stateUpdated().Connect([&](GestureRecognizer& g) { states.push_back(g.state()); });
  GestureService::Register(pan);

  Down(0, 650, 1550);  // the toolkit's
  Down(1, 50, 300);    // the canvas's
  Down(2, OnBall().x, OnBall().y);
  Frame();
  Move(2, OnBall().x + 3, OnBall().y);
  Frame();
  ASSERT_EQ(pan.state(), GestureState::Executing);
  engine::PlayerLoop::SetPaused(true);
  EXPECT_EQ(Input::activeTouchCount(), 0);
  EXPECT_FALSE(ui::Stage::Instance().touching());
  EXPECT_EQ(ends, std::vector<bool>{true});
  EXPECT_EQ(strip.seen, (std::vector<std::string>{"began 1", "cancelled 1"}));
  engine::PlayerLoop::SetPaused(false);
  Frame();
  EXPECT_EQ(states.back(), GestureState::Cancelled);
  EXPECT_EQ(pan.state(), GestureState::Possible);
  for (int id : {0, 1, 2}) {
    const glm::vec2 at = id == 0 ? glm::vec2(650, 1550) : id == 1 ? glm::vec2(50, 300) : OnBall();
    EXPECT_FALSE(Input::InjectTouch(id, Input::kEnd, at));
  }
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(g_events, (std::vector<std::string>{"Ball press 3 on Ball", "Holder press 3 on Ball"}));
  EXPECT_EQ(strip.seen.size(), 2u);
  EXPECT_EQ(std::count(states.begin(), states.end(), GestureState::Ended), 0);

  // The player goes on: a new touch on each works as before.
  Tap(0, {650, 1550}, {650, 1550});
  Tap(2, OnBall(), OnBall());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(g_events.back(), "Holder tap 1 on Ball");
}

}  // namespace
