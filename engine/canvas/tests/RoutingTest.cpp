// The canvas in the engine's touch routing: after the UI toolkit, before the scene pick.
// Touches are injected as the host sends them (pixels from the top-left corner).

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/CanvasPointerTrigger.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/canvas/TestSupport.h"
#include "engine/canvas/tests/CanvasFixture.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/input/TouchRouting.h"
#include "engine/render/Camera.h"

namespace canvas_test {
namespace {

using engine::input::Input;

std::vector<std::string> g_scene;

class ScenePress : public Component, public input::IPressHandler, public input::ITapHandler {
 public:
  void OnPress(const input::PointerEvent&) override { g_scene.push_back("scene press"); }
  void OnTap(const input::PointerEvent&) override { g_scene.push_back("scene tap"); }
};

class RoutingTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    Input::Reset();
    input::GestureService::Reset();
    g_scene.clear();
    GameObject* eye = GameObject::Create("Eye");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    // The scene pick finds the ground wherever it is asked.
    ground = GameObject::Create("Ground");
    ground->AddComponent<ScenePress>();
    input::TouchRouting::SetScenePick([this](const Ray&, uint32_t) {
      ++picks;
      return std::optional<input::PickHit>(input::PickHit{ground, 5});
    });
    GameObject::Create("Input")->AddComponent<CanvasInput>();
    canvas = Canvas("Canvas");
    image = Graphic(canvas->gameObject(), "Image", {0, 0}, {200, 200})->gameObject();
    auto* trigger = image->AddComponent<CanvasPointerTrigger>();
    for (int k = 0; k < kPointerEventKinds; ++k) {
      trigger->AddEntry(static_cast<PointerEventKind>(k), [this](const PointerData& d) { canvasEvents.push_back(static_cast<int>(d.kind)); });
    }
  }
  void TearDown() override {
    Input::Reset();
    input::GestureService::Reset();
    input::TouchRouting::SetScenePick({});
    CanvasTest::TearDown();
  }

  // Host points: the canvas's origin is the screen's centre (540, 960).
  static void Down(float x, float y) { ASSERT_TRUE(Input::InjectTouch(0, Input::kBegin, {x, y})); }
  static void Move(float x, float y) { ASSERT_TRUE(Input::InjectTouch(0, Input::kMove, {x, y})); }
  static void Up(float x, float y) { ASSERT_TRUE(Input::InjectTouch(0, Input::kEnd, {x, y})); }

  CanvasRoot* canvas = nullptr;
  GameObject* image = nullptr;
  GameObject* ground = nullptr;
  int picks = 0;
  std::vector<int> canvasEvents;
};

TEST_F(RoutingTest, TheCanvasComesAfterTheUiToolkitAndBeforeTheScene) {
  // A tap on the image: the canvas's, in its order; the host's y runs downwards.
  Down(540, 940);
  Up(540, 940);
  EXPECT_EQ(canvasEvents, (std::vector<int>{0, 2, 3, 4, 1}));
  EXPECT_EQ(picks, 0);
  EXPECT_TRUE(g_scene.empty());

  // Begun on the canvas, the touch stays there until it ends, wherever it goes.
  canvasEvents.clear();
  Down(540, 960);
  Move(540, 1500);
  test::RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).owner, input::TouchOwner::Canvas);
  Up(540, 1500);
  // The finger leaves the image (exit) on the move that begins the drag.
  EXPECT_EQ(canvasEvents, (std::vector<int>{0, 2, 1, 5, 6, 3, 7}));
  EXPECT_EQ(picks, 0);
  EXPECT_TRUE(g_scene.empty());

  // On empty canvas space, the touch goes on to the scene pick.
  canvasEvents.clear();
  Down(100, 100);
  Up(100, 100);
  EXPECT_TRUE(canvasEvents.empty());
  EXPECT_EQ(g_scene, (std::vector<std::string>{"scene press", "scene tap"}));

  // A UI toolkit object over the image takes the touch: the canvas never hears of it.
  auto cover = std::make_shared<ui::Component>();
  cover->SetXY(500, 900);
  cover->SetSize(100, 100);
  cover->SetOpaque(true);
  ui::Root::Instance()->AddChild(cover);
  int clicks = 0;
  cover->onClick().Add([&] { ++clicks; });
  g_scene.clear();
  Down(540, 960);
  Move(560, 960);
  Up(560, 960);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(canvasEvents.empty());
  EXPECT_TRUE(g_scene.empty());
  cover->RemoveFromParent();

  // Without a current input the canvas takes nothing.
  CanvasInput::current()->SetEnabled(false);
  Down(540, 960);
  Up(540, 960);
  EXPECT_TRUE(canvasEvents.empty());
  EXPECT_EQ(g_scene, (std::vector<std::string>{"scene press", "scene tap"}));
}

TEST_F(RoutingTest, ATouchStaysWithTheInputThatTookIt) {
  CanvasInput* first = CanvasInput::current();
  Down(540, 960);
  auto* second = GameObject::Create("Second")->AddComponent<CanvasInput>();  // current from now on
  Move(600, 960);
  Up(600, 960);
  EXPECT_EQ(canvasEvents, (std::vector<int>{0, 2, 5, 6, 3, 7, 1}));
  EXPECT_FALSE(first->HasPointer(0));
  EXPECT_FALSE(second->HasPointer(0));
  // A touch whose input goes away mid-drag is cancelled there (released and its drag ended,
  // marked cancelled), and is heard of no more.
  canvasEvents.clear();
  Down(540, 960);
  Move(600, 960);
  World::DestroyImmediate(second->gameObject());
  Move(620, 960);
  Up(620, 960);
  EXPECT_EQ(canvasEvents, (std::vector<int>{0, 2, 5, 6, 3, 7, 1}));
  EXPECT_EQ(picks, 0);
}

// The tests' finger: it taps an object where it lies on the screen when nothing lies over it,
// and otherwise touches nothing and names what lies there.
TEST_F(RoutingTest, TheTestsFingerTapsAnObjectOnlyWhereNothingLiesOverIt) {
  auto* button = Graphic(canvas->gameObject(), "Button", {300, 0}, {100, 60})->gameObject();
  auto* label = Graphic(button, "Label", {0, 0}, {40, 20})->gameObject();
  int clicks = 0;
  auto clicked = button->AddComponent<CanvasButton>()->onClick.Connect([&] { ++clicks; });
  EXPECT_TRUE(test::TapCanvas(button));  // its centre is its label's: inside it
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(CanvasInput::current()->selectedObject(), button);
  EXPECT_TRUE(test::LandsOnCanvas(button, Screen({340, 0})));
  EXPECT_FALSE(test::LandsOnCanvas(label, Screen({340, 0})));
  // Without a current input nothing is touched.
  CanvasInput* input = CanvasInput::current();
  input->SetEnabled(false);
  EXPECT_FALSE(test::TapCanvas(button));
  EXPECT_EQ(Input::activeTouchCount(), 0);
  input->SetEnabled(true);

  // A later sibling over the button takes the touch: the finger fails naming it.
  Graphic(canvas->gameObject(), "Mask", {0, 0}, {1080, 1920});
  canvasEvents.clear();
  const ::testing::AssertionResult covered = test::TapCanvas(button);
  EXPECT_FALSE(covered);
  EXPECT_NE(std::string(covered.message()).find("'Canvas/Mask'"), std::string::npos) << covered.message();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Input::activeTouchCount(), 0);
  // An object that is not on a canvas, and none.
  EXPECT_FALSE(test::TapCanvas(GameObject::Create("Loose")));
  EXPECT_FALSE(test::TapCanvas(nullptr));
}

}  // namespace
}  // namespace canvas_test
