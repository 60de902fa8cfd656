// The battle's overhead labels (the HP bar and the damage numbers), the beam listener, the
// HUD's edge markers over a test UI package with the engine's main camera, and the canvas
// steering component.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Camera.h"
#include "engine/ui/Design.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/AnimStateOb.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/FakeHudHooks.h"
#include "shooter/battle/ui/EnemyTargetControl.h"
#include "shooter/battle/ui/OverheadLabels.h"
#include "shooter/battle/ui/RoleIdxUI.h"
#include "shooter/battle/ui/TouchMove.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

namespace ui = engine::ui;
using engine::GameObject;

// Fixture for the overhead labels and the beam listener. Its one settings row sets split_hp to
// 100, the divisor behind the split marks, so a bar with 2000 HP expects a tiling of 20. The row
// is handed over before StartBattleStore starts the store.
class BattleLabelsTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Table<Config::settings>("records { id: 1 split_hp: 100 }\n");
    StartBattleStore();
  }
  // A bar with its four fills, split marks and text.
  HPUI* Bar() {
    // The bar is wired by hand, and every field is set before a frame has run. HPTxt and Split are
    // components, while the fills are plain objects that show their share through their scale.
    auto* go = GameObject::Create("HPUI");
    auto* bar = go->AddComponent<HPUI>();
    bar->HPBackImg = GameObject::Create("back", go);
    bar->HPCutImg = GameObject::Create("cut", go);
    bar->HPGImg = GameObject::Create("green", go);
    bar->HPRImg = GameObject::Create("red", go);
    bar->Split = GameObject::Create("split", go)->AddComponent<engine::CanvasImage>();
    bar->HPTxt = GameObject::Create("text", go)->AddComponent<engine::CanvasText>();
    bar->ShakeDur = 0.2f;
    bar->ShowSplit = true;
    return bar;
  }
  // A fill is the x scale of its object: 1 is a full bar, 0.5 half of it.
  static float Fill(const engine::Ref<GameObject>& img) { return img->transform().localScale().x; }
  // With the default step of 0.1 s, a frame count reads as tenths of a second: Frames(5) is half a
  // second. The timing checks in this fixture's tests depend on that step.
  static void Frames(int n, double dt = 0.1) { engine::test::RunFrames(n, dt); }
};

// Follows one loss through time: the red and green fills jump to the new share at once, while the
// cut fill waits for ShakeDur (0.2 s, two frames) and then takes one second to reach them.
TEST_F(BattleLabelsTest, ALossShakesAndTheCutFillDrainsAfterTheDelay) {
  HPUI* bar = Bar();
  bar->Init(1.0f);
  EXPECT_FLOAT_EQ(bar->showHPDur, 300.0f);
  Frames(1);
  // The loss also shortens showHPDur from the 300 that Init sets to 5.
  bar->SetHPPer(0.5f);
  EXPECT_FLOAT_EQ(bar->showHPDur, 5.0f);
  EXPECT_FLOAT_EQ(Fill(bar->HPRImg), 0.5f);
  EXPECT_FLOAT_EQ(Fill(bar->HPGImg), 0.5f);
  EXPECT_FLOAT_EQ(Fill(bar->HPCutImg), 1.0f);
  Frames(2);  // the delay of 0.2 s
  EXPECT_FLOAT_EQ(Fill(bar->HPCutImg), 1.0f);
  Frames(5);  // half of the second
  // Half of the way from 1.0 to 0.5 is 0.75. One frame moves the fill by 0.05, so the tolerance of
  // 0.06 lets the routine be one frame early or late.
  EXPECT_NEAR(Fill(bar->HPCutImg), 0.75f, 0.06f);
  // Together with the five frames before, this makes 1.1 s, one frame more than the drain needs,
  // so the fill has landed exactly on 0.5 and the routine has ended.
  Frames(6);
  EXPECT_FLOAT_EQ(Fill(bar->HPCutImg), 0.5f);
  EXPECT_FALSE(bar->pc.IsRunning());

  // A second loss in the middle starts over from where the cut fill stood.
  bar->SetHPPer(0.4f);
  // Two frames of delay and two of draining, so the next loss arrives while the cut fill is still
  // on its way from 0.5 to 0.4.
  Frames(4);
  bar->SetHPPer(0.2f);
  // Read after the second loss. The value must hold through the two frames of the new delay, which
  // shows that the delay starts again and that the fill does not jump to the old target.
  const float stood = Fill(bar->HPCutImg);
  Frames(2);
  EXPECT_FLOAT_EQ(Fill(bar->HPCutImg), stood);
  Frames(12);
  EXPECT_FLOAT_EQ(Fill(bar->HPCutImg), 0.2f);

  // A gain moves every fill at once.
  bar->SetHPPer(0.9f);
  Frames(1);
  EXPECT_FLOAT_EQ(Fill(bar->HPRImg), 0.9f);
  EXPECT_FLOAT_EQ(Fill(bar->HPCutImg), 0.9f);
  EXPECT_TRUE(bar->HPBackImg->activeSelf());
}

// The two cases in which SetHPPer starts no routine: the share is the same as before, or the bar's
// object is inactive. An empty pc handle means that none was ever started, not that one has
// finished.
TEST_F(BattleLabelsTest, AnUnchangedOrHiddenBarStartsNoRoutine) {
  HPUI* bar = Bar();
  bar->Init(1.0f);
  bar->SetHPPer(1.0f);
  EXPECT_FALSE(static_cast<bool>(bar->pc));
  EXPECT_FLOAT_EQ(bar->showHPDur, 300.0f);
  bar->gameObject()->SetActive(false);
  // A hidden bar still stores the new share in curPer, but its fills are not moved: the red one
  // stays at 1.0.
  bar->SetHPPer(0.3f);
  EXPECT_FLOAT_EQ(bar->curPer, 0.3f);
  EXPECT_FALSE(static_cast<bool>(bar->pc));
  EXPECT_FLOAT_EQ(Fill(bar->HPRImg), 1.0f);
}

TEST_F(BattleLabelsTest, SplitMarksAndTheHPText) {
  // The tiling is the maximum HP divided by split_hp. 2000 gives 20 marks and they show; 2500
  // gives 25 and they are hidden, so the limit lies somewhere from 20 up to 25.
  struct Case {
    std::int64_t max;
    bool shown;
  } cases[] = {{2000, true}, {2500, false}, {100, true}};
  for (const auto& c : cases) {
    HPUI* bar = Bar();
    Frames(1);
    bar->SetHP(c.max, c.max);
    EXPECT_FLOAT_EQ(bar->Split->GetMaterialFloat("_TilingX"), static_cast<float>(c.max) / 100.0f);
    EXPECT_EQ(bar->Split->gameObject()->activeSelf(), c.shown) << c.max;
  }
  HPUI* bar = Bar();
  // Only the current HP reaches the text, in thousands once it is large: 12345 reads "12k", and
  // zero is written as a plain "0".
  bar->SetHP(12345, 20000);
  EXPECT_EQ(bar->HPTxt->text, "12k");
  bar->SetHP(0, 20000);
  EXPECT_EQ(bar->HPTxt->text, "0");
  bar->ShowSplit = false;
  HPUI* plain = Bar();
  plain->ShowSplit = false;
  // SetHP is never called on this bar, so it is the first frame alone that hides the marks when
  // ShowSplit is off.
  Frames(1);
  EXPECT_FALSE(plain->Split->gameObject()->activeSelf());
}

TEST_F(BattleLabelsTest, DamageNumbersAppearAtAPointAndTheLabelOutlivesItsUnit) {
  auto* unit = GameObject::Create("unit");
  unit->transform().SetPosition(glm::vec3(1, 0, 0));
  auto* go = GameObject::Create("DamageUI");
  go->transform().SetPosition(glm::vec3(1, 3, 0));
  auto* label = go->AddComponent<DamageUI>();
  auto* normal = GameObject::Create("normal", go);
  // The scale of 2 is there to be recognised later: the shown number has to take it over from this
  // template.
  normal->transform().SetLocalScale(glm::vec3(2.0f));
  normal->AddComponent<engine::CanvasText>();
  label->NormalText = normal;
  label->CritText = GameObject::Create("crit", go);
  label->Points = {glm::vec3(0, 1, 0), glm::vec3(0, 2, 0)};
  label->Follow = unit;
  // The first frame hides the template. What appears later are copies of it, added as further
  // children of the label.
  Frames(1);
  EXPECT_FALSE(normal->activeSelf());

  label->ShowDamage(1234567);
  // The smallest 64-bit value has no positive counterpart, so simply negating it would overflow.
  // The call must get through and still add its child.
  label->ShowCrit(std::numeric_limits<std::int64_t>::min());
  const auto& children = go->children();
  // Two templates and two copies. The copies follow in the order of the calls, so index 2 is the
  // normal damage number.
  ASSERT_EQ(children.size(), 4u);
  GameObject* shown = children[2].get();
  EXPECT_TRUE(shown->activeSelf());
  // Thousands are cut off, not rounded: 1234567 gives "1234k", where rounding would give "1235k".
  EXPECT_EQ(shown->GetComponent<engine::CanvasText>()->text, "1234k");
  EXPECT_EQ(shown->transform().localScale(), glm::vec3(2.0f));
  const glm::vec3 at = shown->transform().localPosition();
  // Either entry of Points is accepted, so the test does not depend on which one was picked.
  EXPECT_TRUE(at == glm::vec3(0, 1, 0) || at == glm::vec3(0, 2, 0));

  // The label began 3 above the unit and keeps that offset: the unit at (5, 0, 0) puts the label
  // at (5, 3, 0).
  unit->transform().SetPosition(glm::vec3(5, 0, 0));
  Frames(1);
  EXPECT_EQ(go->transform().position(), glm::vec3(5, 3, 0));
  // Held through a Ref because the label may be destroyed during the frames below, and a raw
  // pointer could not be tested after that.
  engine::Ref<GameObject> kept = go;
  engine::World::Destroy(unit);
  // At 0.9 s after losing its unit the label is still there; at 1.2 s it is gone. The last check
  // accepts both a destroyed and a deactivated label.
  Frames(9);
  EXPECT_TRUE(kept && kept->activeInHierarchy());
  Frames(3);
  EXPECT_FALSE(kept && kept->activeInHierarchy());
}

// Walks needCheck through its steps: 0 before the beam, 1 once the light is on, 2 once it is off
// again. The time compared is the normalized time of the state, not seconds.
TEST_F(BattleLabelsTest, TheBeamListenerFiresAndEnds) {
  engine::StateInfo fireRight;
  fireRight.name = "FireRight";
  engine::StateInfo idle;
  idle.name = "Idle";
  auto* machineObject = GameObject::Create("machine");
  auto* machine = machineObject->AddComponent<engine::AnimationMachine>();
  AnimStateOb ob;
  // Nothing without the boss's beam control.
  fireRight.normalizedTime = 0.5f;
  // 0.5 is already past the firing point, so it is the absent beam control that keeps needCheck at
  // 0.
  ob.OnStateUpdate(*machine, fireRight, 0);
  EXPECT_EQ(ob.needCheck, 0);

  // The boss is not related to the machine's object in the hierarchy, so the listener has to find
  // the beam control by itself.
  auto* boss = GameObject::Create("Boss14");
  auto* beam = boss->AddComponent<Boss14AnimControl>();
  beam->Light = GameObject::Create("Light", boss);
  beam->RightPos = GameObject::Create("Right");
  beam->LeftPos = GameObject::Create("Left");
  beam->Light->SetActive(false);
  fireRight.normalizedTime = 0.37f;
  ob.OnStateUpdate(*machine, fireRight, 0);
  EXPECT_EQ(ob.needCheck, 0);
  fireRight.normalizedTime = 0.381f;  // (0.38f lies below 0.38 in double precision)
  ob.OnStateUpdate(*machine, fireRight, 0);
  EXPECT_EQ(ob.needCheck, 1);
  EXPECT_TRUE(beam->Light->activeSelf());
  fireRight.normalizedTime = 0.8f;
  ob.OnStateUpdate(*machine, fireRight, 0);
  EXPECT_EQ(ob.needCheck, 2);
  EXPECT_FALSE(beam->Light->activeSelf());

  // Entering the firing state sets needCheck back to 0, so that the next shot can pass through the
  // same steps.
  ob.OnStateEnter(*machine, fireRight, 0);
  EXPECT_EQ(ob.needCheck, 0);
  ob.needCheck = 1;
  beam->Light->SetActive(true);
  // Entering another state turns the light off but leaves needCheck as it was. This covers a shot
  // broken off while the beam is lit.
  ob.OnStateEnter(*machine, idle, 0);
  EXPECT_EQ(ob.needCheck, 1);
  EXPECT_FALSE(beam->Light->activeSelf());
}

// Viewport coordinates run from 0 to 1 with y up, while the marker's position has y down: viewport
// (0.5, 0) lands at (100, 100), the bottom edge. A point exactly on 0 or 1 already counts as
// outside.
TEST(EdgeMarkerTest, PlacementOnARootOf200By100) {
  struct Case {
    glm::vec2 viewport;
    bool shown;
    glm::vec2 position;
    float rotation;
  } cases[] = {
      {{0.5f, 0.5f}, false, {}, 0},
      {{0.999f, 0.001f}, false, {}, 0},
      {{1.0f, 0.5f}, true, {200, 50}, 90},
      {{0.5f, 0.0f}, true, {100, 100}, 180},
      {{0.5f, 1.0f}, true, {100, 0}, 0},
      {{0.0f, 0.5f}, true, {0, 50}, 270},
      {{1.7f, -3.0f}, true, {200, 100}, static_cast<float>(std::atan2(50.0, 100.0) * 180 / M_PI + 90)},
  };
  // In the last case (1.7, -3) is clamped to the corner (200, 100). Seen from the centre (100, 50)
  // that is (100, 50) away, so the rotation is atan2(50, 100), about 26.6 degrees, plus 90, or
  // 116.6.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.viewport.x) + "," + std::to_string(c.viewport.y));
    const auto p = EnemyTargetControl::Place(c.viewport, {200, 100});
    EXPECT_EQ(p.shown, c.shown);
    if (!c.shown) continue;
    EXPECT_FLOAT_EQ(p.position.x, c.position.x);
    EXPECT_FLOAT_EQ(p.position.y, c.position.y);
    EXPECT_NEAR(p.rotation, c.rotation, 1e-4);
  }
}

// Fixture for the marker pool: a 200 by 100 screen, a package holding the marker item, and a main
// camera at z = -10 that has the origin in view. The pool is created last, on a root made after
// the toolkit's reset.
class EdgeMarkerPoolTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    ui::Toolkit::Reset();
    engine::Settings::screen().width = 200;
    engine::Settings::screen().height = 100;
    ui::PackageDesign package;
    package.id = "bt01";
    package.name = "Battle";
    ui::ItemDesign target;
    target.id = "c4";
    target.name = "EnemyTargetItem";
    ui::ChildDesign icon;
    icon.kind = ui::Kind::Image;
    icon.name = "n2";
    target.children = {icon};
    package.items = {target};
    ui::Package::Add(package);
    auto* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<engine::Camera>();
    camera->transform().SetPosition(glm::vec3(0, 0, -10));
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    hud.markers = std::make_unique<EnemyTargetPool>(*ui::Root::Instance());
  }
  void TearDown() override {
    // The pool was built on the UI root, so it goes first, before the reset takes the toolkit
    // down.
    hud.markers.reset();
    ui::Toolkit::Reset();
    BattleTest::TearDown();
  }
  PVPMgr* pvp = nullptr;
  testing::RecordingBattleHud hud;
};

TEST_F(EdgeMarkerPoolTest, ListedEnemiesTakeMarkersThatPointOffScreenAndReturnToThePool) {
  auto* far = GameObject::Create("far")->AddComponent<testing::TestMonster>();
  far->gameObject()->transform().SetPosition(glm::vec3(500, 0, 0));
  auto* near = GameObject::Create("near")->AddComponent<testing::TestMonster>();
  // No frame has run yet: an enemy takes its marker as soon as its component is added, and the
  // following frame only places it.
  EXPECT_EQ(hud.markers->InUse(), 2u);
  engine::test::RunFrames(1, 0.02);
  const auto& markers = ui::Root::Instance()->children();
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_TRUE(markers[0]->visible());  // off to the right
  EXPECT_FLOAT_EQ(markers[0]->rotation(), 90.0f);
  auto icon = std::dynamic_pointer_cast<ui::Component>(markers[0])->GetChild("n2");
  // The icon turns back by the angle of its marker, 90 and -90, so it stays upright while the
  // marker points outwards.
  EXPECT_FLOAT_EQ(icon->rotation(), -90.0f);
  EXPECT_FALSE(markers[1]->visible());  // in view

  // A root that takes no touches hides even the marker of an enemy that is off screen.
  ui::Root::Instance()->SetTouchable(false);
  engine::test::RunFrames(1, 0.02);
  EXPECT_FALSE(markers[0]->visible());
  ui::Root::Instance()->SetTouchable(true);

  far->CurHP(0);  // killed: out of the list
  EXPECT_EQ(hud.markers->InUse(), 1u);
  EXPECT_EQ(hud.markers->Waiting(), 1u);
  EXPECT_FALSE(markers[0]->visible());
  // The new enemy empties the waiting list instead of adding a third child to the root.
  auto* next = GameObject::Create("next")->AddComponent<testing::TestMonster>();
  EXPECT_EQ(hud.markers->Waiting(), 0u);
  EXPECT_EQ(ui::Root::Instance()->children().size(), 2u);  // the disposed marker again
  (void)near;
  (void)next;
}

// Angles are in degrees, counter-clockwise from up, so right is -90 and left is 90. The length of
// the drag plays no part, except that a zero or vanishingly short one gives 0 instead of a
// direction.
TEST(TouchMoveTest, TheArrowAngleFromUp) {
  const std::pair<glm::vec2, float> table[] = {
      {{0, 1}, 0.0f}, {{1, 0}, -90.0f}, {{-1, 0}, 90.0f}, {{0, -5}, 180.0f},
      {{1, 1}, -45.0f}, {{0, 0}, 0.0f}, {{1e-20f, 0}, 0.0f},
  };
  for (const auto& [d, angle] : table) EXPECT_NEAR(TouchMove::ArrowAngle(d), angle, 1e-4) << d.x << "," << d.y;
}

// Fixture with the steering component on Pad and the holder, ring and arrow below it. Only lm is
// set by hand; the frame at the end of SetUp lets the component find its arrow and canvas, which
// the test asserts before it goes on.
class TouchMoveSteeringTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    engine::Settings::screen().width = 200;
    engine::Settings::screen().height = 100;
    auto* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<engine::Camera>();
    // Looking straight down: screen up is the world's +z.
    camera->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    canvas = GameObject::Create("Canvas")->AddComponent<engine::CanvasRoot>();
    canvas->scaleMode = engine::CanvasScaleMode::ScaleWithScreen;
    canvas->SetReferenceResolution({100, 50});  // 2 pixels a unit
    auto* pad = GameObject::Create("Pad", canvas->gameObject());
    pad->AddComponent<engine::CanvasPlacement>();
    auto* holder = GameObject::Create("Holder", pad);
    holder->AddComponent<engine::CanvasPlacement>();
    GameObject::Create("Ring", holder)->AddComponent<engine::CanvasPlacement>();
    arrow = GameObject::Create("Arrow", holder)->AddComponent<engine::CanvasPlacement>();
    mover = GameObject::Create("Captain")->AddComponent<Mover>();
    steer = pad->AddComponent<TouchMove>();
    steer->lm = mover;
    engine::test::RunFrames(1, 0.02);
  }
  // A drag is measured from the press position to the current one, so `from` stays the same
  // through a whole gesture.
  static engine::PointerData Pointer(glm::vec2 at, glm::vec2 from) {
    engine::PointerData data;
    data.position = at;
    data.pressPosition = from;
    return data;
  }
  engine::CanvasRoot* canvas = nullptr;
  engine::CanvasPlacement* arrow = nullptr;
  Mover* mover = nullptr;
  TouchMove* steer = nullptr;
};

TEST_F(TouchMoveSteeringTest, PressPlacesTheArrowDragSteersReleaseStops) {
  ASSERT_EQ(steer->arrow.get(), arrow);
  ASSERT_EQ(steer->cs.get(), canvas);
  GameObject* holder = arrow->gameObject()->transform().parent()->gameObject();
  // Pixels become canvas units: (60, 40) at 2 pixels a unit is (30, 20).
  steer->OnPointerPress(Pointer({60, 40}, {60, 40}));
  EXPECT_EQ(holder->GetComponent<engine::CanvasPlacement>()->anchoredPosition(), glm::vec2(30, 20));

  // Switched off by hand to show that a drag brings the holder back without a new press.
  holder->SetActive(false);
  steer->OnDrag(Pointer({80, 40}, {60, 40}));  // to the right
  EXPECT_TRUE(holder->activeSelf());
  const glm::vec3 euler = glm::degrees(glm::eulerAngles(arrow->gameObject()->transform().localRotation()));
  EXPECT_NEAR(euler.z, -90.0f, 1e-3);
  EXPECT_NEAR(mover->moveDir.x, 1.0f, 1e-5);
  EXPECT_NEAR(mover->moveDir.z, 0.0f, 1e-5);
  // The drag is (0, 30) on the screen. With the camera looking down, screen up becomes +z, and the
  // direction has length 1 whatever the length of the drag.
  steer->OnDrag(Pointer({60, 70}, {60, 40}));  // up the screen: away from the camera
  EXPECT_NEAR(mover->moveDir.z, 1.0f, 1e-5);

  steer->OnPointerRelease(Pointer({60, 70}, {60, 40}));
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_EQ(mover->moveDir, glm::vec3(0.0f));

  // A canvas of constant size takes the pixels as they are.
  canvas->scaleMode = engine::CanvasScaleMode::ConstantSize;
  steer->OnPointerPress(Pointer({60, 40}, {60, 40}));
  EXPECT_EQ(holder->GetComponent<engine::CanvasPlacement>()->anchoredPosition(), glm::vec2(60, 40));
}

}  // namespace
}  // namespace XGame

namespace XGame {
namespace {

// Fixture for the marker that points to caged roles. The camera stands at z = -10 and sees the
// origin, so a cage there is in view and one at x = 500 is beyond the right edge.
class RoleIdxUITest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    engine::Settings::screen().width = 200;
    engine::Settings::screen().height = 100;
    auto* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<engine::Camera>();
    camera->transform().SetPosition(glm::vec3(0, 0, -10));
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    // (Not named "Canvas": the controller's start removes that one.)
    auto* canvas = GameObject::Create("HudCanvas")->AddComponent<engine::CanvasRoot>();
    auto* go = GameObject::Create("RoleIdx", canvas->gameObject());
    go->AddComponent<engine::CanvasPlacement>();
    longArrow = GameObject::Create("Long", go);
    marker = go->AddComponent<RoleIdxUI>();
    marker->Long = longArrow;
  }
  // Adds the cage to the manager's list itself, with the index already set, so the cage counts
  // without waiting for a frame.
  PropRole* Cage(int findIdx, const glm::vec3& at) {
    auto* go = GameObject::Create("Cage");
    go->transform().SetPosition(at);
    auto* cage = go->AddComponent<PropRole>();
    cage->FindIdx = findIdx;
    pvp->AddPropRole(cage);
    return cage;
  }
  PVPMgr* pvp = nullptr;
  RoleIdxUI* marker = nullptr;
  GameObject* longArrow = nullptr;
};

TEST_F(RoleIdxUITest, PointsAtTheLowestFindIdxOffScreen) {
  engine::test::RunFrames(2, 0.02);
  EXPECT_FALSE(longArrow->activeSelf());  // no cage
  Cage(2, glm::vec3(0, 0, 0));            // in view
  // Index 1 wins over index 2 although it was added later and is out of view.
  PropRole* next = Cage(1, glm::vec3(500, 0, 0));
  engine::test::RunFrames(1, 0.02);
  ASSERT_EQ(pvp->PRS.size(), 2u);
  EXPECT_TRUE(longArrow->activeSelf());
  // The right edge at half height. The arrow's own up has to turn by -90 to point there.
  EXPECT_EQ(marker->ct->anchoredPosition(), glm::vec2(200, 50));
  const glm::vec3 euler = glm::degrees(glm::eulerAngles(marker->ct->gameObject()->transform().localRotation()));
  EXPECT_NEAR(euler.z, -90.0f, 1e-3);
  // The long arrow is a child of the turned marker, yet its world rotation stays the identity (w
  // comes first in this constructor).
  EXPECT_EQ(longArrow->transform().rotation(), glm::quat(1, 0, 0, 0));

  engine::World::Destroy(next->gameObject());
  // With index 1 gone the marker turns to the cage at the origin, which needs no arrow because it
  // is on the screen.
  engine::test::RunFrames(2, 0.02);
  EXPECT_FALSE(longArrow->activeSelf());  // the next cage is in view
}

}  // namespace
}  // namespace XGame
