// The HUD's off-screen pickup pointers over a test UI package "Battle" (a screen of 1000 x
// 2000 units) and the engine's main camera at the origin looking along +z.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Camera.h"
#include "engine/ui/Design.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/team/TargetControl.h"
#include "shooter/battle/tests/BattleTestSupport.h"

namespace XGame {
namespace {

namespace ui = engine::ui;
using engine::GameObject;

ui::ChildDesign Child(ui::Kind kind, std::string name, float w, float h, std::string url = {}) {
  ui::ChildDesign c;
  c.kind = kind;
  c.name = std::move(name);
  c.width = w, c.height = h;
  c.url = std::move(url);
  return c;
}

ui::PackageDesign BattlePackage() {
  ui::PackageDesign package;
  package.id = "bt02";
  package.name = "Battle";
  ui::ItemDesign pointer;
  pointer.id = "p1";
  pointer.name = "Pointer";
  pointer.width = pointer.height = 40;
  pointer.children = {Child(ui::Kind::Image, "n0", 20, 20)};
  ui::ItemDesign hud;
  hud.id = "p2";
  hud.name = "Hud";
  hud.width = 1000;
  hud.height = 2000;
  hud.children = {Child(ui::Kind::Component, "Target", 40, 40, "ui://bt02p1")};
  ui::ItemDesign food = pointer;
  food.id = "p3";
  food.name = "FoodTargetItem";
  package.items = {pointer, hud, food};
  return package;
}

class TargetControlTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    ui::Toolkit::Reset();
    engine::Settings::screen().width = 1000;
    engine::Settings::screen().height = 2000;
    StartBattleStore();
    ui::Package::Add(BattlePackage());
    auto* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<engine::Camera>();
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    hud = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", "Hud"));
    ASSERT_TRUE(hud);
    ui::Root::Instance()->AddChild(hud);
  }
  void TearDown() override {
    hud.reset();
    ui::Toolkit::Reset();
    BattleTest::TearDown();
  }
  template <class T>
  T* Pickup(const glm::vec3& at) {
    auto* go = GameObject::Create("pickup");
    go->transform().SetPosition(at);
    return go->AddComponent<T>();
  }

  PVPMgr* pvp = nullptr;
  std::shared_ptr<ui::Component> hud;
};

TEST_F(TargetControlTest, ThePointerSitsOnTheEdgeTowardTheFirstPickupThatIsNotACage) {
  TargetControl pointer(hud);
  ASSERT_TRUE(pointer.mCom);
  ASSERT_TRUE(pointer.mIcon);
  pointer.mCom->SetVisible(true);
  pointer.Update();
  EXPECT_FALSE(pointer.mCom->visible());  // no pickups

  Pickup<PropRole>({-1000, 0, 10});  // a cage: never pointed at
  pointer.mCom->SetVisible(true);
  pointer.Update();
  EXPECT_FALSE(pointer.mCom->visible());

  auto* drop = Pickup<PropEquipment>({-1000, 0, 10});  // far off the left edge, mid height
  engine::test::RunFrames(1, 1.0 / 30);  // the stage's update runs it
  EXPECT_TRUE(pointer.mCom->visible());
  EXPECT_NEAR(pointer.mCom->x(), 0, 1e-2);
  EXPECT_NEAR(pointer.mCom->y(), 1000, 1e-1);
  EXPECT_NEAR(pointer.mCom->rotation(), 270, 1e-2);
  EXPECT_NEAR(pointer.mIcon->rotation(), -270, 1e-2);

  drop->transform().SetPosition({0, 0, 10});  // on screen
  pointer.Update();
  EXPECT_FALSE(pointer.mCom->visible());

  // A null entry ends the scan.
  drop->transform().SetPosition({-1000, 0, 10});
  pvp->Props.insert(pvp->Props.begin(), engine::Ref<Prop>());
  pointer.Update();
  EXPECT_FALSE(pointer.mCom->visible());

  // Once disposed, the stage no longer runs it.
  pvp->Props.erase(pvp->Props.begin());
  pointer.Dispose();
  pointer.mCom->SetVisible(false);
  engine::test::RunFrames(1, 1.0 / 30);
  EXPECT_FALSE(pointer.mCom->visible());
}

TEST_F(TargetControlTest, TheCagePointerFollowsItsCageAndHidesWhenTheCageGoes) {
  XChickTargetControl pointer(hud);
  ASSERT_TRUE(pointer.mCom);
  EXPECT_EQ(pointer.mCom->parent(), hud.get());
  auto* cage = Pickup<PropRole>({1000, 0, 10});  // off the right edge
  pointer.Init(cage);
  pointer.Update();
  EXPECT_TRUE(pointer.mCom->visible());
  EXPECT_NEAR(pointer.mCom->x(), 1000, 1e-2);
  EXPECT_NEAR(pointer.mCom->rotation(), 90, 1e-2);
  EXPECT_NEAR(pointer.mIcon->rotation(), -90, 1e-2);

  ui::Root::Instance()->SetTouchable(false);  // the root takes no touches: hidden
  pointer.Update();
  EXPECT_FALSE(pointer.mCom->visible());
  ui::Root::Instance()->SetTouchable(true);
  pointer.Update();
  EXPECT_TRUE(pointer.mCom->visible());

  cage->gameObject()->SetActive(false);
  pointer.Update();
  EXPECT_FALSE(pointer.mCom->visible());
  cage->gameObject()->SetActive(true);
  pointer.Update();
  EXPECT_TRUE(pointer.mCom->visible());
  engine::World::DestroyImmediate(cage->gameObject());
  pointer.Update();
  EXPECT_FALSE(pointer.mCom->visible());
}

}  // namespace
}  // namespace XGame
