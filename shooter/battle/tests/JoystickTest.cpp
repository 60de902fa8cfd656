// The battle HUD's joystick over a test UI package "Battle", with touches injected as the host
// sends them (screen pixels from the top-left; this screen is 1000 x 2000 pixels, one UI unit
// each), the real captain from a template and the engine's main camera.

#include <cmath>
#include <map>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/tests/ContentFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Design.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/input/JoystickControl.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/battle/tests/FakeHudHooks.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::input::Input;

using Content = testing::TemplateContent;

ui::ChildDesign Child(ui::Kind kind, std::string name, float x, float y, float w, float h, std::string url = {}) {
  ui::ChildDesign c;
  c.kind = kind;
  c.name = std::move(name);
  c.x = x, c.y = y, c.width = w, c.height = h;
  c.url = std::move(url);
  return c;
}

// The package "Battle": the HUD with the joystick "Control" at (400, 1500) and a full-screen
// "TouchArea", and the guide arrow with its hint "n4".
ui::PackageDesign BattlePackage() {
  ui::PackageDesign package;
  package.id = "bt01";
  package.name = "Battle";
  ui::ItemDesign control;
  control.id = "c1";
  control.name = "Control";
  control.width = control.height = 154;
  // Page 0 is idle and page 1 pressed; the tests read these as the controller's selected index.
  control.controllers.push_back({"state", {"idle", "pressed"}, 0});
  // The knob parts sit at (77, 77), half of 154, which is the centre of the joystick and the
  // knob's place of rest.
  control.children = {Child(ui::Kind::Image, "Light", 0, 0, 154, 154), Child(ui::Kind::Image, "n1", 77, 77, 20, 20),
                      Child(ui::Kind::Image, "n3", 77, 77, 20, 20)};
  ui::ItemDesign hud;
  hud.id = "c2";
  hud.name = "Hud";
  hud.width = 1000;
  hud.height = 2000;
  auto area = Child(ui::Kind::Graph, "TouchArea", 0, 0, 1000, 2000);
  hud.children = {area, Child(ui::Kind::Component, "Control", 400, 1500, 154, 154, "ui://bt01c1")};
  // Control lies above the touch area in the list. Were it touchable, a finger on it would not
  // reach TouchArea. The index relies on Control being the second child.
  hud.children[1].touchable = false;
  ui::ItemDesign guide;
  guide.id = "c3";
  guide.name = "BattleGuildArrowAnim";
  guide.width = guide.height = 100;
  guide.children = {Child(ui::Kind::Image, "n4", 0, 0, 10, 10)};
  ui::ItemDesign target;
  target.id = "c4";
  target.name = "EnemyTargetItem";
  // "PadHud": the same HUD whose touch area is a component showing a touchable pad picture.
  ui::ItemDesign pad;
  pad.id = "c5";
  pad.name = "Pad";
  pad.width = 1000;
  pad.height = 2000;
  pad.children = {Child(ui::Kind::Image, "picture", 0, 0, 1000, 2000)};
  // The copy keeps the joystick and the sizes; only the first child is replaced. The replacement
  // is still named TouchArea, so the same joystick code can work with either HUD.
  ui::ItemDesign padHud = hud;
  padHud.id = "c6";
  padHud.name = "PadHud";
  padHud.children[0] = Child(ui::Kind::Component, "TouchArea", 0, 0, 1000, 2000, "ui://bt01c5");
  package.items = {control, hud, guide, target, pad, padHud};
  return package;
}

// The fixture loads a real captain through the content system, builds the UI package and a main
// camera, and starts the scene controller. A test then makes the joystick itself, after it has set
// the state that the constructor reads.
class JoystickTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    ui::Toolkit::Reset();
    Input::Reset();
    // The screen has the same size as the HUD design, so a pixel equals a UI unit and the touch
    // coordinates can be compared with positions directly.
    engine::Settings::screen().width = 1000;
    engine::Settings::screen().height = 2000;
    // The files must be written before Build packs them, and the catalog must be loaded before the
    // captain is asked for.
    engine::test::WriteText(content.assets / "battle" / "captain.json",
                            R"({"name": "captain", "components": [{"type": "XGame.Mover"}, {"type": "XGame.Leader"}]})");
    engine::test::WriteText(content.assets / "content.json",
                            R"({ "id": "demo", "bundles": [ { "name": "battle", "assets": [
                                 { "address": "Assets/DynamicAssets/Leaders/1.vorm", "file": "captain.json",
                                   "type": "template" } ] } ] })");
    content.Build();
    content.Serve();
    content.LoadCatalog();
    GameBehaviour::Clear();
    engine::RuntimeHooks::Run(engine::RuntimeHooks::Phase::BeforeSceneLoad);
    Table<Config::leaders>("records { id: 1 max_hp: [0, 100] team_interval: 1 move_speed: 5 }\n");
    StartBattleStore();
    GameData::Leader() = 1;
    GameData::Chapter() = 1;
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    ui::Package::Add(BattlePackage());
    camera = GameObject::Create("Main Camera");
    // The tag, not the object's name, is what marks the main camera.
    camera->tag = "MainCamera";
    camera->AddComponent<engine::Camera>();
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    // A frame without elapsed time lets the controller start and bring in the captain. Without a
    // captain no drag could steer anything, so the setup stops there.
    engine::test::RunFrames(1, 0.0);
    ASSERT_TRUE(pvp->Leader);
  }
  void TearDown() override {
    // The joystick goes before the HUD it was built on, and both go before the toolkit is reset.
    joystick.reset();
    hudRoot.reset();
    Input::Reset();
    ui::Toolkit::Reset();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }
  void MakeJoystick(const char* hudName = "Hud") {
    hudRoot = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", hudName));
    ASSERT_NE(hudRoot, nullptr);
    // The HUD has to hang under the root, or injected touches would not find its touch area.
    ui::Root::Instance()->AddChild(hudRoot);
    joystick = std::make_unique<JoystickControl>(hudRoot);
  }
  static void Touch(int id, int phase, float x, float y) {
    // Injecting only queues the touch; the frame after it delivers it to the UI. Its length is
    // zero, so the squad does not move meanwhile.
    ASSERT_TRUE(Input::InjectTouch(id, phase, {x, y}));
    engine::test::RunFrames(1, 0.0);
  }
  glm::vec3 Dir() const { return pvp->Leader->GetMover()->moveDir; }
  // The position is relative to the joystick, not to the screen, so it reads (77, 77) at rest
  // wherever the joystick stands.
  glm::vec2 Knob() const { return {joystick->mMidPressed->x(), joystick->mMidPressed->y()}; }

  Content content;
  GameObject* camera = nullptr;
  PVPMgr* pvp = nullptr;
  std::shared_ptr<ui::Component> hudRoot;
  std::unique_ptr<JoystickControl> joystick;
  testing::RecordingBattleHud hud;
};

TEST_F(JoystickTest, TheKnobFollowsTheFingerWithinItsRingAndTheDragSteersTheSquad) {
  MakeJoystick();
  EXPECT_EQ(joystick->mOPos, glm::vec2(400, 1500));
  EXPECT_TRUE(joystick->mCom->visible());
  Touch(0, Input::kBegin, 300, 600);
  EXPECT_EQ(joystick->mTouchId, 0);
  EXPECT_EQ(joystick->mState->selectedIndex(), 1);
  // The joystick jumps to the point where the finger lands, and later offsets are measured from
  // there.
  EXPECT_EQ(glm::vec2(joystick->mCom->x(), joystick->mCom->y()), glm::vec2(300, 600));

  // The camera looks straight down: screen up is forward (+z), screen right is +x.
  camera->transform().SetRotation(glm::quat(glm::radians(glm::vec3(90.0f, 0.0f, 0.0f))));
  // 15 units: knob and arrow move, the direction stays; 25 units turn it.
  Touch(0, Input::kMove, 315, 600);
  // 15 units to the right move the knob from 77 to 92. The arrow's angle runs clockwise from up,
  // so right is 90 and down 180.
  EXPECT_EQ(Knob(), glm::vec2(92, 77));
  EXPECT_NEAR(joystick->mArrow->rotation(), 90.0f, 1e-3f);
  EXPECT_EQ(Dir(), glm::vec3(0.0f));
  Touch(0, Input::kMove, 300, 625);  // down the screen
  EXPECT_NEAR(joystick->mArrow->rotation(), 180.0f, 1e-3f);
  EXPECT_NEAR(Dir().x, 0.0f, 1e-4f);
  EXPECT_NEAR(Dir().z, -1.0f, 1e-4f);
  // 300 units: the knob stays on the ring.
  Touch(0, Input::kMove, 600, 600);
  // The ring has a radius of 100, so an offset of 300 is cut to 100 and the knob stops at 77 + 100
  // = 177. The direction has length 1 however far the finger goes.
  EXPECT_NEAR(Knob().x, 177.0f, 1e-3f);
  EXPECT_NEAR(Knob().y, 77.0f, 1e-3f);
  EXPECT_NEAR(Dir().x, 1.0f, 1e-4f);
  Touch(0, Input::kMove, 300, 300);
  EXPECT_NEAR(Dir().x, 0.0f, 1e-3f);
  EXPECT_NEAR(Dir().z, 1.0f, 1e-3f);

  // A point outside the screen is held to its edge, with one log line.
  Touch(0, Input::kMove, 300, 2600);
  // Both points lie below the 2000 pixel edge, yet the log line comes once, so a finger that stays
  // outside does not fill the log.
  Touch(0, Input::kMove, 300, 2700);
  EXPECT_EQ(log.CountContaining("outside the screen"), 1u);
  EXPECT_NEAR(Knob().y, 177.0f, 1e-3f);
  EXPECT_NEAR(Dir().z, -1.0f, 1e-3f);

  // A second finger neither moves nor resets the joystick.
  Touch(1, Input::kBegin, 800, 800);
  // The joystick answers to the touch id it took at the start, so the end of another finger must
  // not release it.
  Touch(1, Input::kMove, 900, 900);
  Touch(1, Input::kEnd, 900, 900);
  EXPECT_EQ(joystick->mTouchId, 0);
  EXPECT_EQ(glm::vec2(joystick->mCom->x(), joystick->mCom->y()), glm::vec2(300, 600));

  // The end: all back at rest, the squad stops.
  Touch(0, Input::kEnd, 300, 300);
  EXPECT_EQ(joystick->mTouchId, -1);
  EXPECT_EQ(joystick->mArrow->rotation(), 0.0f);
  EXPECT_EQ(glm::vec2(joystick->mCom->x(), joystick->mCom->y()), glm::vec2(400, 1500));
  EXPECT_EQ(joystick->mState->selectedIndex(), 0);
  EXPECT_EQ(Knob(), JoystickControl::kKnobRest);
  EXPECT_EQ(glm::vec2(joystick->mMid->x(), joystick->mMid->y()), JoystickControl::kKnobRest);
  EXPECT_EQ(Dir(), glm::vec3(0.0f));
}

// A touch that lands on a picture inside the touch area is the joystick's until it ends.
TEST_F(JoystickTest, TheJoystickKeepsItsTouchUntilTheTouchEnds) {
  MakeJoystick("PadHud");
  camera->transform().SetRotation(glm::quat(glm::radians(glm::vec3(90.0f, 0.0f, 0.0f))));
  Touch(0, Input::kBegin, 300, 600);
  ASSERT_EQ(joystick->mTouchId, 0);
  Touch(0, Input::kMove, 600, 600);
  // The finger begins on the picture, not on the touch area itself, and still has to give the same
  // result as on the plain HUD.
  EXPECT_NEAR(Knob().x, 177.0f, 1e-3f);
  EXPECT_NEAR(Dir().x, 1.0f, 1e-4f);
  Touch(0, Input::kEnd, 600, 600);
  EXPECT_EQ(joystick->mTouchId, -1);
  EXPECT_EQ(Dir(), glm::vec3(0.0f));
}

TEST_F(JoystickTest, LosingTheMainCameraStopsTheSquadAndReleasesTheTouch) {
  MakeJoystick();
  Touch(0, Input::kBegin, 300, 600);
  // The squad must be moving first, or the zero direction at the end would prove nothing.
  Touch(0, Input::kMove, 400, 600);
  ASSERT_NE(Dir(), glm::vec3(0.0f));
  engine::World::Destroy(camera);
  // The frame lets the destruction take effect before the next move looks for the camera.
  engine::test::RunFrames(1, 0.0);
  Touch(0, Input::kMove, 300, 400);
  EXPECT_EQ(joystick->mTouchId, -1);
  EXPECT_EQ(Dir(), glm::vec3(0.0f));
  EXPECT_FALSE(ui::Stage::Instance().touching());
  // The finger is lifted after its touch was already given up, and this late end must leave the
  // joystick at rest.
  Touch(0, Input::kEnd, 300, 400);
  EXPECT_EQ(joystick->mTouchId, -1);
}

TEST_F(JoystickTest, TheFirstBattleShowsTheGuideUntilTheFirstDrag) {
  // Chapter 0 is the first battle. It has to be set before the joystick is made, because the
  // constructor decides whether the guide shows.
  GameData::Chapter() = 0;
  MakeJoystick();
  ASSERT_NE(joystick->mGuildArrow, nullptr);
  EXPECT_EQ(joystick->mGuildArrow->parent(), hudRoot.get());
  EXPECT_EQ(glm::vec2(joystick->mGuildArrow->x(), joystick->mGuildArrow->y()), glm::vec2(400, 1500));
  EXPECT_FALSE(joystick->mGuildArrow->touchable());
  // The guide stands in the joystick's resting place, so the joystick stays hidden until a finger
  // lands.
  EXPECT_FALSE(joystick->mCom->visible());
  EXPECT_EQ(hud.calls, std::vector<std::string>{"language"});
  Touch(0, Input::kBegin, 300, 600);
  EXPECT_TRUE(joystick->mCom->visible());
  EXPECT_FALSE(joystick->mGuildArrow->GetChild("n4")->visible());
  // 10 units are still inside the dead zone, which the steering test places between 15 and 25
  // units. The 30 units that follow leave it and end the guide.
  Touch(0, Input::kMove, 310, 600);
  EXPECT_NE(joystick->mGuildArrow, nullptr);  // within the dead zone
  Touch(0, Input::kMove, 330, 600);
  EXPECT_EQ(joystick->mGuildArrow, nullptr);
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"language", "first guide tip"}));
  // The arrow must be gone from the HUD as well, not only from the joystick's own pointer.
  EXPECT_EQ(hudRoot->GetChild("BattleGuildArrowAnim"), nullptr);

  // Later battles: no guide unless the HUD flags a new captain.
  GameData::Chapter() = 1;
  // The old joystick is released first, since MakeJoystick replaces the HUD it belongs to before
  // it builds the new one.
  joystick.reset();
  MakeJoystick();
  EXPECT_EQ(joystick->mGuildArrow, nullptr);
  EXPECT_TRUE(joystick->mCom->visible());
}

}  // namespace
}  // namespace XGame
