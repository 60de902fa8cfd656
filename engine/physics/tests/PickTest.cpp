// Taps on scene objects through the touch routing's scene pick, which the physics world
// answers with its colliders.
#include <gtest/gtest.h>

#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/input/TouchRouting.h"
#include "engine/physics/tests/PhysicsFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Root.h"

using namespace engine;
using namespace engine::test;
using engine::input::Input;

namespace {

std::vector<std::string> g_events;

class Clicky : public Component, public input::IPressHandler, public input::ITapHandler {
 public:
  void OnPress(const input::PointerEvent&) override { g_events.push_back(gameObject()->name() + " press"); }
  void OnTap(const input::PointerEvent&) override { g_events.push_back(gameObject()->name() + " tap"); }
};

class PickTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ui::Toolkit::Reset();
    Input::Reset();
    input::GestureService::Reset();
    Settings::screen().width = 1000;
    Settings::screen().height = 2000;
    g_events.clear();
    GameObject* eye = Object("Eye", {0, 1, -10});  // looking along +z
    eye->tag = "MainCamera";
    camera = eye->AddComponent<Camera>();
  }
  void TearDown() override {
    Input::Reset();
    input::GestureService::Reset();
    ui::Toolkit::Reset();
    PhysicsTest::TearDown();
  }

  // A tap at the host point where the camera shows `world`.
  void TapAt(const glm::vec3& world) {
    glm::vec2 at = Input::ScreenToHost(glm::vec2(camera->WorldToScreenPoint(world)));
    ASSERT_TRUE(Input::InjectTouch(0, Input::kBegin, at));
    ASSERT_TRUE(Input::InjectTouch(0, Input::kEnd, at));
  }
  std::vector<std::string> Take() {
    auto out = std::move(g_events);
    g_events.clear();
    return out;
  }

  Camera* camera = nullptr;
};

TEST_F(PickTest, ATapOnABoxColliderReachesItsObject) {
  BoxCollider* box = Box("Box", {1, 2, 0});
  box->gameObject()->AddComponent<Clicky>();
  TapAt({1, 2, 0});
  EXPECT_EQ(Take(), (std::vector<std::string>{"Box press", "Box tap"}));
  TapAt({3, 2, 0});  // beside it
  EXPECT_TRUE(Take().empty());

  // The avatar's pick volume, its centre and size set at run time.
  box->SetCenter({2, 0, 0});
  box->SetSize({1, 3, 1});
  TapAt({3, 3.2f, 0});
  EXPECT_EQ(Take(), (std::vector<std::string>{"Box press", "Box tap"}));

  box->SetEnabled(false);
  TapAt({3, 3.2f, 0});
  EXPECT_TRUE(Take().empty());
}

TEST_F(PickTest, TheNearestColliderUnderTheCullingMaskIsPicked) {
  Box("Front", {0, 1, -3})->gameObject()->AddComponent<Clicky>();
  Box("Back", {0, 1, 3})->gameObject()->AddComponent<Clicky>();
  TapAt({0, 1, 0});
  EXPECT_EQ(Take(), (std::vector<std::string>{"Front press", "Front tap"}));

  // On a layer the camera does not show, the front box lets the pick through to the back one.
  GameObject::Find("Front")->layer = 9;
  camera->cullingMask = ~(1u << 9);
  TapAt({0, 1, 0});
  EXPECT_EQ(Take(), (std::vector<std::string>{"Back press", "Back tap"}));
  camera->cullingMask = 1u << 4;
  TapAt({0, 1, 0});
  EXPECT_TRUE(Take().empty());
}

}  // namespace
