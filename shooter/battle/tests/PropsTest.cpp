// The battle's pickups in a headless battle scene with a scripted captain: the fly-in, the
// pick on contact on the streamer's and on a viewer's client, bread, gem, stopwatch and the
// reward drops, the chick cages with their choice and freeing, the golden cage's chances and
// the special-skill book.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/KinematicBody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/live/XWorldMgr.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/team/TargetControl.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;

// SetUp writes the config rows, resets the static battle state, starts the store on stage 1-1 and
// creates the controller and both frame models. Tests then place a pickup with Pickup or Cage,
// touch it, and run frames until its delayed effects have happened. By default the client acts as
// the streamer; Viewer switches it before the pickup is made. Progress lives in GameData statics,
// so tests that depend on a chance, a counter or the last freed stage set it themselves first.
class PropsTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    content.ServeTemplates({
        {"Roles/3-0", R"({"name": "chick3", "components": [{"type": "XGame.Role", "fields": {"CfgID": 3}}]})"},
        {"Roles/4-0", R"({"name": "chick4", "components": [{"type": "XGame.Role", "fields": {"CfgID": 4}}]})"},
        {"Effects/AddHP", R"({"name": "AddHP"})"},
    });
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 }\n");
    Table<Config::roles>("records { id: 3 } records { id: 4 } records { id: 5 }\n");
    Table<Config::settings>("records { id: 1 bread_hp: 25 }\n");
    // A stage is looked up as "chapter-level", so Stage(1, 3) reads row "1-3". Stage 1-1 has bread
    // and chicks, 1-2 has neither, and 1-3 and 3-1 carry the chances. Stage 1-9 has no row on
    // purpose: the bread test uses it for the missing-row case.
    Table<Config::scenes>(R"(
      records { id: "1-1" mianbao: 1 jiuxiaoji: 1 }
      records { id: "1-2" mianbao: 0 }
      records { id: "1-3" gold_cages_rate: 0.5 teji_rate: 0.5 }
      records { id: "2-1" jiuxiaoji: 1 }
      records { id: "3-1" gold_cages_rate: 0.5 }
    )");
    // LuaPool is called from SetUp, when the fixture is fully constructed, so an override in a
    // derived fixture takes effect. The list [100, 0] has two entries, which also limits how often
    // a new chick is offered as new.
    Table<Config::lua>("records { id: 1 XinJiChuXianGaiLv: [100, 0] teji_unlock_ad: 5 " + LuaPool() + " }\n");
    // The two golden counts belong to the fairy egg and the blind box, in that order. Chapter 3
    // has only one entry, which the refusal test needs, and only chapter 1 switches the ad cage
    // on.
    Table<Config::level_config>("records { chapter: 1 gold_cages_count: [2, 1] first_chicken_ad: 1 }\n"
                                "records { chapter: 3 gold_cages_count: [2] }\n");
    Table<Config::teji>("records { id: 1 effect_count: 3 } records { id: 2 effect_count: 4 }\n");
    GameMgr::ResetForTesting();
    StartBattleStore();
    Stage(1, 1);
    GameBehaviour::Clear();
    XFrameModel::ResetForTesting();
    XWorldMgr::InstallHooks();
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    anchor.Init();
    viewer.Init();
  }
  // The hooks, frame models, user and tweens are cleared while the battle scene still exists, and
  // the content goes last because SetUp brought it up first.
  void TearDown() override {
    HudHooks::Set(nullptr);
    XFrameModel::ResetForTesting();
    user.reset();
    GameBehaviour::Clear();
    engine::Tweens::Reset();
    BattleTest::TearDown();
    content.TearDown();
  }

  // The chick-pool settings of the lua row.
  virtual std::string LuaPool() const { return ""; }
  static void Stage(int chapter, int level) {
    GameData::Chapter() = chapter;
    GameData::ChapterLv() = level;
  }
  static void Frames(int n, double dt = 0.02) { engine::test::RunFrames(n, dt); }
  // The user's id (6) differs from the room's creator (5), which makes this client a viewer. The
  // pickup then shows its local effects but does not decide their outcome.
  void Viewer() {
    room.creator = 5;
    user = std::make_unique<XUserModel>();
    user->Init();
    user->UserId = 6;
  }
  // The Mover and the collider are added before the Leader component, and the captain is handed to
  // the controller, through which the pickups find him. A test that wants no fly-in or real
  // contact places him 30 units away.
  Leader* Captain(const glm::vec3& at = glm::vec3(0.0f)) {
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>();
    go->AddComponent<engine::KinematicBody>();
    go->AddComponent<Mover>();
    auto* leader = go->AddComponent<Leader>();
    leader->Init(1);
    pvp->Leader = leader;
    return leader;
  }
  // A pickup with a trigger and its identity (none for id -1), children made first.
  template <class T>
  T* Pickup(const glm::vec3& at, std::int32_t id = 7, int children = 0) {
    // The pickup component is added last, so its collider, identity and child parts are already
    // there when it starts. A cage takes its parts from these children.
    auto* go = GameObject::Create("pickup");
    go->transform().SetPosition(at);
    for (int i = 0; i < children; ++i) GameObject::Create("part" + std::to_string(i), go);
    go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    if (id >= 0) go->AddComponent<XPropSync>()->id = id;
    return go->AddComponent<T>();
  }
  // The settings and golden models must be in place before the frame at the end, because in that
  // frame the cage decides whether it shows. A returned cage may therefore be inactive already,
  // which is what many tests check.
  PropRole* Cage(PropRoleType type, bool fixed = false, std::int32_t roleId = 1, int parts = 3) {
    auto* cage = Pickup<PropRole>(glm::vec3(50, 0, 0), 60, parts);
    cage->SetCageSettings(type, fixed, roleId);
    if (type == PropRoleType::Gold) {
      cage->XianDanGos = {GameObject::Create("egg", cage->gameObject())};
      cage->MangHeGos = {GameObject::Create("box", cage->gameObject())};
    }
    Frames(1);
    return cage;
  }
  // The contact is reported by a direct call, so it happens exactly once and at once, wherever the
  // objects stand. Only the toucher's layer tells the pickup who touched it.
  static void Touch(Prop* prop, int layer) {
    auto* go = GameObject::Create("toucher");
    go->layer = layer;
    prop->OnTriggerEnter(*go->AddComponent<engine::BoxCollider>());
  }
  static void Own(std::vector<std::int32_t> ids) { ModelHelper::GetUserData()->chickenIds = std::move(ids); }

  testing::TemplateContent content;
  PVPMgr* pvp = nullptr;
  XAnchorFrameModel anchor;
  XPlayerFrameModel viewer;
  std::unique_ptr<XUserModel> user;
};

// ----- Fly-in and contact

TEST_F(PropsTest, AGemStaysStillTwoSecondsThenFliesOntoTheMovingCaptain) {
  auto* gem = Pickup<PropGem>(glm::vec3(0, 0, 8));
  Frames(50, 0.02);  // 1 s: still, no captain yet and within the stillness
  EXPECT_FALSE(gem->flying);
  Leader* leader = Captain(glm::vec3(0.0f));
  Frames(49, 0.02);  // 1.98 s
  EXPECT_FALSE(gem->flying);
  EXPECT_EQ(gem->transform().position(), glm::vec3(0, 0, 8));
  Frames(2, 0.02);
  ASSERT_TRUE(gem->flying);
  // The flight time is the distance divided by the speed: 8 units at 20 units a second give 0.4 s.
  EXPECT_NEAR(gem->dur, 8.0f / 20.0f, 1e-5);
  // The captain moves: the gem follows him until it touches him and is picked.
  leader->transform().SetPosition(glm::vec3(4, 0, 0));
  engine::Ref<PropGem> alive(gem);
  const auto gems = VideoSettings::Gem;
  glm::vec3 last = gem->transform().position();
  // The position is read before each frame because the gem is destroyed in the frame in which it
  // is picked. The limit of 100 frames ends the loop if that never happens, and the check after it
  // then fails.
  for (int i = 0; i < 100 && alive; ++i) {
    last = alive->transform().position();
    Frames(1, 0.02);
  }
  EXPECT_FALSE(alive);
  EXPECT_EQ(VideoSettings::Gem, gems + 1);
  // The gem started at x = 0, so a last position past 1 shows that it followed the captain to x =
  // 4 instead of flying to where he stood at take-off.
  EXPECT_GT(last.x, 1.0f);
  EXPECT_LT(glm::distance(last, glm::vec3(4, 0, 0)), 1.5f);

  // Without a controller nothing flies.
  auto* far = Pickup<PropGem>(glm::vec3(0, 0, 3));
  pvp->gameObject()->SetActive(false);
  engine::World::Destroy(pvp->gameObject());
  // Three seconds are longer than the gem's two seconds of stillness, so it is the absent
  // controller that keeps it down.
  Frames(150, 0.02);
  EXPECT_FALSE(far->flying);
}

TEST_F(PropsTest, BreadFliesInAtOnceButOnlyFromWithinOneUnit) {
  Captain(glm::vec3(0.0f));
  auto* near = Pickup<PropHP>(glm::vec3(0, 0, 0.9f));
  auto* far = Pickup<PropHP>(glm::vec3(0, 0, 1.1f));
  // Two frames are only 0.04 s, so unlike the gem the bread has no waiting time. The pair at 0.9
  // and 1.1 brackets the limit of 1.
  Frames(2);
  EXPECT_TRUE(near->flying);
  EXPECT_FALSE(far->flying);
  EXPECT_EQ(near->PickDis(), 1.0f);
}

TEST_F(PropsTest, OnlyTheCaptainAndChicksPickAndOnlyOnce) {
  // The captain stands far off so that neither a fly-in nor a physics contact can pick the gem
  // before the test touches it.
  Captain(glm::vec3(0, 0, 30));
  auto fx = engine::Ref<GameObject>(GameObject::Create("spark"));
  for (const int layer : {kLeader, kRole}) {
    auto* gem = Pickup<PropGem>(glm::vec3(0.0f), 40 + layer);
    engine::Ref<PropGem> alive(gem);
    gem->Fx = fx;
    Frames(1);
    Touch(gem, kEnemy);
    EXPECT_FALSE(gem->picked);
    const auto gems = VideoSettings::Gem;
    Touch(gem, layer);
    // The second touch comes before a frame has removed the gem, so only the picked flag keeps the
    // count from rising twice.
    Touch(gem, layer);
    EXPECT_EQ(VideoSettings::Gem, gems + 1) << layer;
    EXPECT_EQ(XFrameModel::syncPropIds.back(), 40 + layer);
    Frames(1);
    EXPECT_FALSE(alive);
  }
  ASSERT_EQ(anchor.m_cmds.size(), 2u);
  EXPECT_EQ(anchor.m_cmds[0]->c, "p2");
  // The streamer reports each pick with the pickup's own id, which is why the two gems get
  // different ones.
  EXPECT_EQ(anchor.m_cmds[0]->p.p2, (std::vector<std::int64_t>{0, 1, 40 + kLeader}));
  EXPECT_EQ(engine::World::FindObjectsOfType<AutoDestroy>().size(), 2u);  // the pick effects
  Frames(150, 0.02);
  EXPECT_TRUE(engine::World::FindObjectsOfType<AutoDestroy>().empty());  // gone after 3 s
}

TEST_F(PropsTest, ThePhysicsContactOfTheCaptainPicks) {
  Captain(glm::vec3(0.0f));
  Pickup<PropTimer>(glm::vec3(0.0f));
  std::vector<float> added;
  auto c = GameMgr::OnTimeChange.Connect([&](float s) { added.push_back(s); });
  // The overlap lasts over several frames, yet the list must hold exactly one entry of 10 seconds.
  Frames(3);
  EXPECT_EQ(added, std::vector<float>{10.0f});
}

TEST_F(PropsTest, APickupWithoutIdentityGetsOneOnceWithId0) {
  engine::test::LogCapture log;
  auto* gem = Pickup<PropGem>(glm::vec3(0.0f), -1);
  XPropSync* sync = gem->Sync();
  EXPECT_EQ(gem->Sync(), sync);
  EXPECT_EQ(sync->id, 0);
  EXPECT_EQ(log.CountContaining("PropSync = null"), 1u);
}

// ----- Bread

TEST_F(PropsTest, BreadHealsThroughTheControllerOneFrameAfterThePick) {
  Leader* leader = Captain(glm::vec3(0, 0, 30));
  leader->CurHP(100);
  auto* bread = Pickup<PropHP>(glm::vec3(0.0f), 201000000);
  engine::Ref<PropHP> alive(bread);
  // A pid marks the bread as sent by a viewer. Picking such a bread lowers the count of pending
  // viewer pickups, here from 1 to 0.
  bread->Sync()->pid = 9;
  XFrameModel::PPropNum = 1;
  Frames(1);
  EXPECT_EQ(bread->Per, 25);
  Touch(bread, kLeader);
  EXPECT_EQ(leader->CurHP(), 100);  // the heal waits a frame
  EXPECT_NE(GameObject::Find("AddHP(Clone)"), nullptr);
  Frames(60);
  EXPECT_EQ(leader->CurHP(), 100 + 250);  // 25 % of 1000, no talent
  EXPECT_EQ(XFrameModel::PPropNum, 0);
  EXPECT_FALSE(alive);

  // A second viewer bread never takes the pending count below 0.
  auto* again = Pickup<PropHP>(glm::vec3(0.0f), 201000001);
  again->Sync()->pid = 9;
  Frames(1);
  Touch(again, kLeader);
  Frames(2);
  EXPECT_EQ(XFrameModel::PPropNum, 0);
}

TEST_F(PropsTest, BreadHidesWithoutBreadOnTheStage) {
  engine::test::LogCapture log;
  for (const int level : {2, 9}) {  // mianbao 0; no scenes row
    Stage(1, level);
    auto* bread = Pickup<PropHP>(glm::vec3(0.0f));
    Frames(1);
    EXPECT_FALSE(bread->gameObject()->activeSelf()) << level;
  }
  EXPECT_EQ(log.CountContaining("1-9"), 1u);
}

// On a viewer's client the touch marks the bread as picked and hides its model after a short wait.
// The object itself stays active, the captain's health does not change, and no pick is reported.
TEST_F(PropsTest, AViewersTouchHidesTheBreadsModelWithoutHealing) {
  Viewer();
  Leader* leader = Captain(glm::vec3(0, 0, 30));
  leader->CurHP(100);
  auto* bread = Pickup<PropHP>(glm::vec3(0.0f), 8, 1);
  Frames(1);
  Touch(bread, kLeader);
  EXPECT_TRUE(bread->picked);
  EXPECT_TRUE(bread->gameObject()->children()[0]->activeSelf());
  Frames(2);
  EXPECT_FALSE(bread->gameObject()->children()[0]->activeSelf());
  Frames(60);
  EXPECT_EQ(leader->CurHP(), 100);
  EXPECT_TRUE(bread->gameObject()->activeSelf());
  EXPECT_TRUE(XFrameModel::syncPropIds.empty());
}

TEST_F(PropsTest, AutoPickHealsAtOnceWithTheStatusBonusAndNoReport) {
  Leader* leader = Captain(glm::vec3(0, 0, 30));
  leader->CurHP(100);
  auto* buffs = GameObject::Create("BuffMgr")->AddComponent<BuffMgr>();
  buffs->GetOrCreateStatus(EStatusType::面包回血).ValueList() = {5};
  auto* bread = Pickup<PropHP>(glm::vec3(0.0f));
  Frames(1);
  // AutoPick skips the contact, so the health is checked without running a frame; a touched bread
  // heals one frame later.
  bread->AutoPick();
  EXPECT_EQ(leader->CurHP(), 100 + 300);  // (25 + 5) % of 1000
  EXPECT_TRUE(XFrameModel::syncPropIds.empty());
  EXPECT_TRUE(anchor.m_cmds.empty());
}

// ----- Gem, stopwatch, reward drops

TEST_F(PropsTest, TheStopwatchAddsItsSecondsToTheWaveTimer) {
  GameData::Chapter() = 0;
  GameMgr::StartNewGame(false, GameType::XianShi_JiSha);
  Stage(1, 1);
  engine::test::LogCapture log;
  engine::Ref<PropTimer> timer(Pickup<PropTimer>(glm::vec3(0.0f)));
  Frames(1);
  GameMgr::Ins()->NextWaveTime = 5.0f;
  Touch(timer.get(), kLeader);
  EXPECT_EQ(GameMgr::Ins()->NextWaveTime, 15.0f);
  EXPECT_EQ(log.CountContaining("拾取秒表"), 1u);
  Frames(1);
  EXPECT_FALSE(timer);
  // The running game is held behind a static accessor, so it is ended here and does not reach into
  // the next test.
  GameMgr::FinishCurrentGame();
}

TEST_F(PropsTest, AnEquipmentDropFloatsFacesTheCameraAndShowsItsQuality) {
  auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
  camera->gameObject()->tag = "MainCamera";
  camera->transform().SetEulerAngles(glm::vec3(30, 0, 0));
  auto* go = GameObject::Create("drop_equip");
  auto* icon = GameObject::Create("icon", go)->AddComponent<engine::SpriteRenderer>();
  std::vector<engine::Ref<GameObject>> fx;
  for (int i = 0; i < 3; ++i) fx.emplace_back(GameObject::Create("q" + std::to_string(i), go));
  auto* drop = go->AddComponent<PropEquipment>();
  drop->mIcon = icon;
  drop->mIconStartHeight = 1.0f;
  drop->mMaxIconHeight = 2.0f;
  drop->mQualityFx = fx;
  // The very short frame starts the float motion but barely moves it, so the icon can still be
  // seen at its start height.
  Frames(1, 0.001);
  EXPECT_NEAR(icon->transform().localPosition().y, 1.0f, 0.01);
  float highest = 0, lowestAfter = 3;
  for (int i = 0; i < 150; ++i) {  // three seconds: up, down, up again
    Frames(1, 0.02);
    highest = std::max(highest, icon->transform().localPosition().y);
    // The lowest point is taken only after frame 80, when the icon has been up. Counting from the
    // start would find the starting height of 1 even if the icon never came down.
    if (i > 80) lowestAfter = std::min(lowestAfter, icon->transform().localPosition().y);
  }
  EXPECT_NEAR(highest, 2.0f, 0.03);
  EXPECT_NEAR(lowestAfter, 1.0f, 0.03);
  if (engine::Camera::main() == camera) {
    const glm::quat want = camera->transform().rotation();
    EXPECT_NEAR(glm::dot(icon->transform().rotation(), want), 1.0f, 1e-4);
  }

  const auto shown = [&] {
    std::string s;
    for (auto& f : fx) s += f->activeSelf() ? '1' : '0';
    return s;
  };
  const struct {
    int quality;
    const char* expected;
  } cases[] = {{1, "100"}, {3, "001"}, {0, "100"}, {4, "100"}, {2, "010"}, {9, "010"}};
  engine::test::LogCapture log;
  for (const auto& c : cases) {
    drop->SetIcon(501, c.quality);
    EXPECT_EQ(shown(), c.expected) << c.quality;
  }
  EXPECT_TRUE(log.Contains("3DModels/card_res/equipment501"));

  // The upgrade item and the fragment show their own sprites and leave the effects alone.
  auto* token = Pickup<PropEquipAdd>(glm::vec3(0.0f));
  token->mIcon = icon;
  token->SetIcon(4, 1);
  auto* fragment = Pickup<PropSkinFragment>(glm::vec3(0.0f));
  fragment->mIcon = icon;
  fragment->SetIcon(71, 1);
  EXPECT_EQ(shown(), "010");
  EXPECT_TRUE(log.Contains("3DModels/card_res/equipment_token4"));
  EXPECT_TRUE(log.Contains("3DModels/card_res/skin_icon"));

  // The test keeps its own pointer to the sequence, so it can still ask whether the motion is
  // active after the drop is destroyed.
  const engine::SequencePtr floating = drop->mAnim;
  ASSERT_TRUE(floating && floating->isActive());
  engine::World::Destroy(go);
  Frames(1);
  EXPECT_FALSE(floating->isActive());  // the float motion stopped
}

// ----- Chick cages: creation

TEST_F(PropsTest, CagesShowByTheStageAndWhereTheLastChickWasFreed) {
  // A default cage shows on a stage that frees chicks until one was freed there. With an empty
  // squad list it shows even on a stage that frees none, and the ad cage follows its own rule. The
  // recorded chapter and level together name the stage of the last freeing.
  struct Case {
    const char* name;
    int level;
    std::vector<std::int32_t> roles;  // the squad list
    bool freedHere;
    PropRoleType type;
    bool shows;
  };
  const Case cases[] = {
      {"stage frees chicks", 1, {3}, false, PropRoleType::Default, true},
      {"random cage", 1, {3}, false, PropRoleType::Random, true},
      {"golden cage while chicks are due", 1, {3}, false, PropRoleType::Gold, false},
      {"freed here", 1, {3}, true, PropRoleType::Default, false},
      {"stage frees none", 2, {3}, false, PropRoleType::Default, false},
      {"empty squad list", 2, {}, false, PropRoleType::Default, true},
      {"ad cage", 2, {3}, false, PropRoleType::GuangGao, true},
  };
  for (const Case& c : cases) {
    Stage(1, c.level);
    GameData::Roles() = c.roles;
    GameData::LastPickRoleChapter(c.freedHere ? 1 : 0);
    GameData::LastPickRoleChapterLv(c.freedHere ? c.level : 0);
    PropRole* cage = Cage(c.type);
    EXPECT_EQ(cage->gameObject()->activeSelf(), c.shows) << c.name;
    EXPECT_EQ(cage->awaken, c.shows) << c.name;
    engine::World::Destroy(cage->gameObject());
    Frames(1);
  }

  // The ad cage: not on the stage of the last ad chick, nor without the chapter's ad switch.
  Stage(1, 2);
  GameData::LastMovieRoleChapter(1);
  GameData::LastMovieRoleChapterLv(2);
  EXPECT_FALSE(Cage(PropRoleType::GuangGao)->gameObject()->activeSelf());
  Stage(2, 1);  // a chapter without the ad switch
  EXPECT_FALSE(Cage(PropRoleType::GuangGao)->gameObject()->activeSelf());
}

TEST_F(PropsTest, AShownCageRegistersWhileEnabledAndStartsItsIdleLater) {
  Own({4});
  auto* cage = Pickup<PropRole>(glm::vec3(50, 0, 0), 60, 3);
  auto* animator = cage->gameObject()->children()[0]->AddComponent<engine::AnimationMachine>();
  Frames(1);
  EXPECT_FALSE(animator->enabled());  // the idle animation waits for its random start
  EXPECT_EQ(cage->Speed(), 20.0f);
  EXPECT_EQ(cage->PickDis(), 1.0f);
  EXPECT_EQ(pvp->PRS.size(), 1u);
  EXPECT_EQ(pvp->PRIds, std::vector<std::int32_t>{4});  // a random owned chick
  EXPECT_TRUE(cage->idle->activeSelf());
  EXPECT_FALSE(cage->pick->activeSelf());
  EXPECT_FALSE(cage->unpick->activeSelf());
  // An enabled cage is listed with the controller and leaves the list when disabled, which also
  // raises the removal event. Enabling it again lists it again.
  Captain(glm::vec3(0.5f, 0, 50));
  Frames(200);  // past the longest idle delay; a cage never flies in
  EXPECT_TRUE(animator->enabled());
  EXPECT_FALSE(cage->flying);
  std::vector<glm::vec3> removed;
  auto c = PVPMgr::OnPropRoleRemoved.Connect([&](const glm::vec3& at) { removed.push_back(at); });
  cage->gameObject()->SetActive(false);
  EXPECT_EQ(removed.size(), 1u);
  EXPECT_TRUE(pvp->PRS.empty());
  cage->gameObject()->SetActive(true);
  EXPECT_EQ(pvp->PRS.size(), 1u);

  // An ad cage, and a cage on a stage that frees no chicks, do not hold the stage.
  pvp->PRS.clear();
  Stage(1, 2);
  Cage(PropRoleType::GuangGao);
  // An empty squad makes the default cage show on stage 1-2, but since that stage frees no chicks
  // the cage is not listed with the controller.
  GameData::Roles().clear();
  Cage(PropRoleType::Default);
  EXPECT_TRUE(pvp->PRS.empty());
}

TEST_F(PropsTest, ACageWithoutItsPartsHidesWithOneError) {
  engine::test::LogCapture log;
  // A cage needs three children for its idle, pick and unpick parts. With two it reports one
  // error, hides and never reaches the controller's list.
  PropRole* cage = Cage(PropRoleType::Default, false, 1, 2);
  EXPECT_FALSE(cage->gameObject()->activeSelf());
  EXPECT_EQ(log.CountContaining("PropRole: the cage"), 1u);
  EXPECT_TRUE(pvp->PRS.empty());
}

// ----- Golden cage

TEST_F(PropsTest, TheGoldenChanceAccumulatesPerCageAndDecidesTheKind) {
  Stage(1, 3);
  GameData::Roles() = {3};
  GameData::GoldRate(0.0f);
  std::map<InteractableObjectType, int> kinds;
  constexpr int kDraws = 3000;
  Random::Seed(11);
  for (int i = 0; i < kDraws; ++i) {
    // The stage adds its own 0.5 to this value, so the chance is 1 and every pass draws a kind.
    // Clearing the group flag and both counters keeps the counts at 2 and 1, hence the expected
    // share of two thirds for the egg.
    GameData::GoldRate(0.5f);  // one cage adds 0.5: a sure draw
    GameData::CurrentGoldGroupShown(false);
    GameData::GoldXianDanCount(0);
    GameData::GoldMangHeCount(0);
    auto* go = GameObject::Create("gold");
    auto* cage = go->AddComponent<PropRole>();
    cage->RoleType = PropRoleType::Gold;
    // The draw is called directly and the object is destroyed before a frame runs, so the cage
    // needs no parts and does not start by itself.
    cage->RandomGoldNPC();
    ++kinds[cage->interactType];
    engine::World::Destroy(go);
  }
  Frames(1);
  EXPECT_NEAR(kinds[InteractableObjectType::NPC_XianDan] / static_cast<double>(kDraws), 2.0 / 3.0, 0.03);

  // Shown once, the group shows no further golden cage; the fairy egg's counter rose.
  GameData::GoldRate(0.5f);
  GameData::CurrentGoldGroupShown(false);
  GameData::GoldXianDanCount(0);
  GameData::GoldMangHeCount(0);
  PropRole* cage = Cage(PropRoleType::Gold);
  ASSERT_TRUE(cage->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(GameData::GoldRate(), 1.0f);
  EXPECT_TRUE(GameData::CurrentGoldGroupShown());
  EXPECT_EQ(pvp->PRS.size(), 1u);
  EXPECT_FALSE(Cage(PropRoleType::Gold)->gameObject()->activeSelf());

  // Once the fairy egg was taken, only blind boxes; none when none is left.
  GameData::CurrentGoldGroupShown(false);
  GameData::XianDanActivated(true);
  // The cage shown before may have been a box, so the counter is cleared to leave the chapter's
  // single box available.
  GameData::GoldMangHeCount(0);
  PropRole* box = Cage(PropRoleType::Gold);
  ASSERT_TRUE(box->gameObject()->activeSelf());
  EXPECT_EQ(box->InteractType(), InteractableObjectType::NPC_MangHe);
  EXPECT_TRUE(box->MangHeGos[0]->activeSelf());
  EXPECT_FALSE(box->XianDanGos[0]->activeSelf());
  // The group flag is cleared so that only the counts can refuse this cage: the egg was taken and
  // the one box was used.
  GameData::CurrentGoldGroupShown(false);
  EXPECT_FALSE(Cage(PropRoleType::Gold)->gameObject()->activeSelf());

  // A stage without the chance resets it and the group.
  Stage(1, 2);
  Cage(PropRoleType::Gold);
  EXPECT_EQ(GameData::GoldRate(), 0.0f);
  EXPECT_FALSE(GameData::CurrentGoldGroupShown());
}

TEST_F(PropsTest, TheGoldenChanceLogsAndRefusesBadCounts) {
  engine::test::LogCapture log;
  GameData::GoldRate(1.0f);
  GameData::CurrentGoldGroupShown(false);
  Stage(3, 1);  // one entry only
  // The logged chance is the stored 1, so this check does not add the stage's share itself. The
  // draw succeeds, and it is the short count list that refuses the cage.
  EXPECT_FALSE(PropRole::CanShowGold());
  EXPECT_TRUE(log.Contains("判断是否显示黄金笼子! 当前几率: 1"));
  EXPECT_EQ(log.CountContaining("gold_cages_count"), 1u);
  GameData::GoldRate(0.0f);
  EXPECT_FALSE(PropRole::CanShowGold());
}

TEST_F(PropsTest, TheGoldenCageOpensThroughTheHud) {
  Stage(1, 3);
  GameData::Roles() = {3};
  GameData::GoldRate(0.5f);
  GameData::CurrentGoldGroupShown(false);
  Random::Seed(1);
  PropRole* cage = Cage(PropRoleType::Gold);
  ASSERT_TRUE(cage->gameObject()->activeSelf());
  // The drawn kind depends on the seed, so the egg is set by hand to make the checks below hold
  // either way.
  cage->interactType = InteractableObjectType::NPC_XianDan;
  IInteractableObject* opened = nullptr;
  auto sub = MainContainer::Instance().Bus().Subscribe<IInteractableObject>([&](IInteractableObject& o) { opened = &o; });
  // A touch does not open a golden cage. It publishes the cage on the bus, and the cage opens only
  // when the receiver answers with FinishInteract.
  Touch(cage, kLeader);
  EXPECT_EQ(opened, static_cast<IInteractableObject*>(cage));
  engine::test::LogCapture log;
  cage->FinishInteract(1);
  EXPECT_TRUE(log.Contains("FinishInteract 1"));
  EXPECT_TRUE(log.Contains("黄金笼子开！1"));
  EXPECT_TRUE(GameData::IsXianDanActive());
  EXPECT_TRUE(cage->pick->activeSelf());
  engine::Ref<PropRole> alive(cage);
  Frames(30);
  EXPECT_FALSE(alive);
}

// ----- Chick cages: the pick and the freeing

TEST_F(PropsTest, AChoosingCageOffersThreeChicks) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> owned;
    std::vector<std::pair<int, int>> newChicks;
    std::size_t distinct;  // at least
    std::int32_t first;    // 0: any
  };
  const Case cases[] = {
      {"enough candidates", {3, 4, 5, 6}, {}, 3, 0},
      {"two candidates", {3, 4}, {}, 1, 0},
      {"a new chick first", {3, 4, 5}, {{5, 0}}, 3, 5},
      {"only the new chick, its last offer", {5}, {{5, 1}}, 1, 5},
  };
  for (const Case& c : cases) {
    Own(c.owned);
    GameData::NewChick() = {};
    for (auto [id, n] : c.newChicks) GameData::NewChick().Add(id, n);
    std::vector<std::vector<std::int32_t>> offers;
    auto conn = GameMgr::OnChooseXiaoJi.Connect([&](const std::vector<std::int32_t>& ids) { offers.push_back(ids); });
    PropRole* cage = Cage(PropRoleType::Default);
    Touch(cage, kLeader);
    ASSERT_EQ(offers.size(), 1u) << c.name;
    ASSERT_EQ(offers[0].size(), 3u) << c.name;
    std::vector<std::int32_t> sorted = offers[0];
    std::sort(sorted.begin(), sorted.end());
    EXPECT_GE(static_cast<std::size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin()), c.distinct) << c.name;
    if (c.owned.size() == 2) {
      EXPECT_LT(std::unique(sorted.begin(), sorted.end()) - sorted.begin(), 3) << c.name;
    }
    if (c.first) {
      EXPECT_EQ(offers[0][0], c.first) << c.name;
    }
    EXPECT_TRUE(cage->waitForChoose);
    engine::World::Destroy(cage->gameObject());
    Frames(1);
  }
  // The new chick was offered as often as the chance list is long: it left the table.
  EXPECT_FALSE(GameData::NewChick().Contains(5));
}

TEST_F(PropsTest, TheChosenChickIsFreedAndJoinsTheTrail) {
  Leader* leader = Captain(glm::vec3(0, 0, 30));
  Own({3, 4});
  GameData::Roles().clear();
  PropRole* cage = Cage(PropRoleType::Default);
  // The pick part is moved out to the cage's parent when the cage opens, so the test keeps its own
  // pointer to follow it.
  GameObject* picked = cage->pick.get();
  Touch(cage, kLeader);
  engine::test::LogCapture log;
  // The choice names the chick and how many join, so Roles holds 4 twice at once. The chicks
  // themselves join the captain's trail only after the opening, which is why NowRoles is still
  // empty before the frames run.
  GameMgr::OnChooseXiaoJiOk.Raise(4, 2);
  GameMgr::OnChooseXiaoJiOk.Raise(3, 1);  // a cage frees once
  EXPECT_TRUE(log.Contains("PropRole 4"));
  EXPECT_FALSE(cage->idle->activeSelf());
  EXPECT_TRUE(picked->activeSelf());
  EXPECT_EQ(picked->parent(), cage->gameObject()->parent());
  EXPECT_EQ(GameData::Roles(), (std::vector<int>{4, 4}));
  EXPECT_TRUE(leader->NowRoles.empty());
  // The id is read now because the log names it while the cage is being removed, after which the
  // object can no longer be asked.
  const int instance = cage->gameObject()->GetInstanceID();
  engine::Ref<PropRole> alive(cage);
  engine::Ref<GameObject> part(picked);
  Frames(25);
  EXPECT_EQ(leader->NowRoles.size(), 2u);
  EXPECT_EQ(anchor.m_roleIds, std::vector<std::int32_t>{4});
  // The stage is recorded as the last one where a chick was freed, which keeps a default cage from
  // showing there again.
  EXPECT_EQ(GameData::LastPickRoleChapter(), 1);
  EXPECT_EQ(GameData::LastPickRoleChapterLv(), 1);
  EXPECT_TRUE(log.Contains("隐藏小鸡1：" + std::to_string(instance)));
  EXPECT_FALSE(alive);
  EXPECT_FALSE(part);
}

TEST_F(PropsTest, EachKindOfCageFindsItsChick) {
  struct Case {
    const char* name;
    PropRoleType type;
    bool fixed;
    std::vector<std::int32_t> owned;
    std::int32_t freed;  // -1: none freed, waits for the HUD
  };
  const Case cases[] = {
      {"fixed", PropRoleType::Default, true, {3}, 5},
      {"no chicks", PropRoleType::Default, false, {}, 5},
      {"random", PropRoleType::Random, false, {3}, 3},
      {"ad", PropRoleType::GuangGao, false, {3}, -1},
  };
  for (const Case& c : cases) {
    Own(c.owned);
    // All cases play on the same stage, so the marks left by an earlier freeing must be cleared or
    // the next cage would hide.
    GameData::LastMovieRoleChapter(0);
    GameData::LastPickRoleChapter(0);
    int ads = 0;
    auto conn = GameMgr::OnFirstAddRole.Connect([&] { ++ads; });
    engine::test::LogCapture log;
    PropRole* cage = Cage(c.type, c.fixed, 5);
    ASSERT_TRUE(cage->gameObject()->activeSelf()) << c.name;
    // RoleID is written after the cage has started, so the case without owned chicks has a known
    // chick to fall back on, whatever the start chose.
    cage->RoleID = 5;
    engine::Ref<PropRole> alive(cage);
    Touch(cage, kLeader);
    if (c.freed < 0) {
      EXPECT_EQ(ads, 1) << c.name;
      GameMgr::OnChooseXiaoJiOk.Raise(3, 1);
      Frames(25);
      EXPECT_EQ(GameData::LastMovieRoleChapter(), 1) << c.name;
    } else {
      EXPECT_TRUE(log.Contains("PropRole " + std::to_string(c.freed))) << c.name;
    }
    if (c.owned.empty()) {
      EXPECT_EQ(log.CountContaining("没有可选择的小鸡!!!"), 1u) << c.name;
    }
    Frames(25);
    EXPECT_FALSE(alive) << c.name;
  }
}

// This fixture switches the chick pool on with chick 4 as its single entry, so the draw from it
// has only one possible result.
class PropsPoolTest : public PropsTest {
 protected:
  std::string LuaPool() const override { return "jilongkaiguan: 1 jilongsuiji: [4]"; }
};
// Here the pool is switched on without entries, which makes the cage fall back to its usual rule.
class PropsEmptyPoolTest : public PropsTest {
 protected:
  std::string LuaPool() const override { return "jilongkaiguan: 1"; }
};

// With the chick pool switched on, a default cage frees a pool entry, even a fixed one; an
// empty pool is reported and the cage goes on as without the pool.
TEST_F(PropsPoolTest, ADefaultCageFreesAPoolEntry) {
  Own({3});
  engine::test::LogCapture log;
  // The player owns only chick 3 and the cage is fixed to 5, so a freed 4 can have come only from
  // the pool.
  Touch(Cage(PropRoleType::Default, true, 5), kLeader);
  EXPECT_TRUE(log.Contains("PropRole 4"));
}

TEST_F(PropsEmptyPoolTest, AnEmptyPoolIsReportedOnce) {
  Own({3});
  engine::test::LogCapture log;
  Touch(Cage(PropRoleType::Default, true, 5), kLeader);
  EXPECT_TRUE(log.Contains("PropRole 5"));
  EXPECT_EQ(log.CountContaining("jilongsuiji"), 1u);
}

TEST_F(PropsTest, AViewerFreesOnlyOnceTheStreamersFrameListsMoreChicks) {
  Viewer();
  Own({3});
  PropRole* cage = Cage(PropRoleType::Random);
  Touch(cage, kLeader);  // a viewer's touch does nothing here
  EXPECT_FALSE(cage->waitForChoose);
  // Even the call that follows the streamer's pick does nothing yet, because no frame has listed a
  // freed chick.
  cage->SyncPick();
  EXPECT_FALSE(cage->waitForChoose);  // no frame yet
  NotifyFrameSync notice;
  // The frame names the picked cage by its id, 60, and lists chick 4 in the squad. The viewer owns
  // only chick 3, so the 4 logged below shows that the chick is taken from the frame and not drawn
  // locally.
  ASSERT_TRUE(notice.Unpack(R"({"idx": 1, "f": {"s": {"e": {"a": 10000000}, "s": {"lv": 1, "w": 0, "wt": 0.5, "b": [],
      "t": 0, "pn": 0, "ql": 0, "id": 0, "p": [], "i": [], "o": [60]}, "c": {"hp": 900, "p": "0:0:0", "r": [4]}}, "f": []}})"));
  viewer.OnResp(notice);
  engine::test::LogCapture log;
  engine::Ref<PropRole> alive(cage);
  // The received frame takes effect in Update, not on arrival, and the cage then needs further
  // frames to open and go.
  viewer.Update();
  Frames(25);
  EXPECT_TRUE(log.Contains("PropRole 4"));
  EXPECT_FALSE(alive);
}

// ----- Special-skill book

TEST_F(PropsTest, TheBookShowsWithTheAccumulatedChanceAndGrantsItsSkill) {
  Stage(1, 3);
  GameData::TeJiRate(0.0f);
  GameData::CurrentTeJiGroupShown(false);
  // The models are assigned before the frame in which the book draws its skill. Each new book adds
  // the stage's 0.5 to the stored chance, so a second one is certain to show if the first did not.
  const auto book = [&] {
    auto* go = GameObject::Create("book");
    go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* teji = go->AddComponent<PropTeJi>();
    teji->gos = {GameObject::Create("skill1", go), GameObject::Create("skill2", go)};
    Frames(1);
    return teji;
  };
  PropTeJi* first = book();  // 0.5 accumulated
  PropTeJi* second = first->gameObject()->activeSelf() ? nullptr : book();  // 1.0: a sure show
  PropTeJi* shown = second ? second : first;
  ASSERT_TRUE(shown->gameObject()->activeSelf());
  EXPECT_TRUE(GameData::CurrentTeJiGroupShown());
  EXPECT_TRUE(shown->CfgId == 1 || shown->CfgId == 2);
  EXPECT_TRUE(shown->gos[static_cast<std::size_t>(shown->CfgId - 1)]->activeSelf());
  // With two models the other index is 2 - CfgId: for skill 1 that is index 1, for skill 2 index
  // 0.
  EXPECT_FALSE(shown->gos[static_cast<std::size_t>(2 - shown->CfgId)]->activeSelf());
  EXPECT_FALSE(book()->gameObject()->activeSelf());  // the group was shown

  // A bread beside a book that may show hides.
  GameData::CurrentTeJiGroupShown(false);
  GameData::TeJiRate(1.0f);
  // Stage 1-1 has bread, so the bread hides only because the stored chance of 1 lets a book show.
  Stage(1, 1);
  auto* bread = Pickup<PropHP>(glm::vec3(0.0f));
  Frames(1);
  EXPECT_FALSE(bread->gameObject()->activeSelf());
  Stage(1, 3);

  // The pick grants the skill after the opening, in count mode.
  std::vector<ShowSpecialSkillUIEvent> offers;
  auto sub = MainContainer::Instance().Bus().Subscribe<ShowSpecialSkillUIEvent>(
      [&](ShowSpecialSkillUIEvent& e) { offers.push_back(e); });
  engine::Ref<PropTeJi> alive(shown);
  // The id is copied because the book is destroyed before it is compared. After 0.8 s the opening
  // is still running, and after 1.2 s the book is gone.
  const std::int32_t granted = shown->CfgId;
  Touch(shown, kLeader);
  Frames(40);
  EXPECT_TRUE(alive);
  Frames(20);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(offers.empty());
  EXPECT_EQ(TeJiMgr::GetCurrentID(), granted);

  // Far enough on, the skill is offered for an advertisement instead.
  ModelHelper::GetUserData()->curLevelIndex = 5;
  GameData::CurrentTeJiGroupShown(false);
  GameData::TeJiRate(1.0f);
  PropTeJi* ad = book();
  ASSERT_TRUE(ad->gameObject()->activeSelf());
  ad->Picked();
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].Id, ad->CfgId);
  EXPECT_FALSE(offers[0].IsTimeMode);
}

TEST_F(PropsTest, ABookWithoutTheDrawnModelHidesWithOneError) {
  Stage(1, 3);
  // The full chance makes sure that the book would show, so it is the empty model list that hides
  // it.
  GameData::TeJiRate(1.0f);
  GameData::CurrentTeJiGroupShown(false);
  engine::test::LogCapture log;
  auto* go = GameObject::Create("book");
  auto* teji = go->AddComponent<PropTeJi>();
  Frames(1);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(log.CountContaining("PropTeJi: no model"), 1u);
  (void)teji;
}

}  // namespace
}  // namespace XGame
