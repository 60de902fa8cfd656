// The stage builder against templates (object documents with enemy components) from the
// content system: containers, placement, the waves and their variant groups, opened pickups,
// cages, traps, and the single-object spawners.

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/content/tests/ContentFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/battle/tests/FakeHudHooks.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;
using engine::LogType;

using Content = testing::TemplateContent;

// The stage code keeps its state in statics of SceneMgr, XFrameModel and GameBehaviour, so the
// fixture clears them both before and after each test; otherwise one test's wave or opened pickups
// would leak into the next.
class StageBuilderTest : public testing::BattleTest {
 protected:
  // Content is set up before the base fixture and torn down after it, so the templates are
  // available for the whole life of the battle environment.
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    // Keys are a folder plus the record's path or cfgId: path "Gem" is Props/Gem and cfgId 1001 is
    // Monsters/1001. Cages and traps come from Props as well. The Monster of m1001 sits on the
    // child "body", while mb2001 and b3001 carry their component on the root, which decides how
    // the tests look them up.
    const std::map<std::string, std::string> templates = {
        {"Obts/rock", R"({"name": "rock"})"},
        {"Monsters/1001", R"({"name": "m1001", "children": [{"name": "body", "components": [{"type": "XGame.Monster"}]}]})"},
        {"MiniBoss/2001", R"({"name": "mb2001", "components": [{"type": "XGame.Monster", "fields": {"IsMiniBoss": true}}]})"},
        {"Bosses/3001", R"({"name": "b3001", "components": [{"type": "XGame.Enemy"}]})"},
        {"Props/Gem", R"({"name": "gem"})"},
        {"Props/cage", R"({"name": "cage"})"},
        {"Props/chicks", R"({"name": "chicks", "children": [{"name": "lock", "components": [
                              {"type": "XGame.PropRole", "fields": {"RoleID": 9, "FixedRoleID": true}}],
                              "children": [{"name": "idle"}, {"name": "pick"}, {"name": "unpick"}]}]})"},
        {"Props/saw", R"({"name": "saw", "children": [{"name": "liefeng", "scale": [1, 2, 3]}]})"},
        {"Props/spike", R"({"name": "spike"})"},
        {"NPC/merchant", R"({"name": "merchant"})"},
        {"Grass/tall", R"({"name": "tall"})"},
        {"UIS/PlayerUI", R"({"name": "PlayerUI"})"},
    };
    content.ServeTemplates(templates);
    GameBehaviour::Clear();
    // The wave is a zero-based index, while wave containers are named from "1": index 0 is
    // container "1".
    XFrameModel::Wave = 0;
    XFrameModel::syncPropIds.clear();
    XFrameModel::ReadyFrameState.reset();
    SceneMgr::ResetForTesting();
    resources = GameObject::Create("Battle")->AddComponent<BattleResources>();
  }
  void TearDown() override {
    XFrameModel::Wave = -1;
    XFrameModel::syncPropIds.clear();
    XFrameModel::ReadyFrameState.reset();
    SceneMgr::ResetForTesting();
    user.reset();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }

  // Like the parser itself this can return null, after recording a failure. The caller owns the
  // result, so a setting passed on with .get() from a temporary lives only until the end of that
  // statement.
  static std::unique_ptr<SceneSetting> Setting(const std::string& text) {
    auto setting = SceneSetting::Parse(text);
    EXPECT_NE(setting, nullptr);
    return setting;
  }
  // The names of an object's children, in order.
  static std::string Children(const GameObject* go) {
    // Names are joined with single spaces, as in "m1001(Clone) 1 2"; an object without children
    // gives an empty string.
    std::string out;
    for (const auto& child : go->children()) out += (out.empty() ? "" : " ") + child->name();
    return out;
  }
  static std::size_t Count(const GameObject* parent, const std::string& name) {
    std::size_t n = 0;
    for (const auto& child : parent->children()) n += child->name() == name ? 1 : 0;
    return n;
  }
  // Turns this client into a viewer: the room's creator is 5 and the user is 6. Tests that skip
  // this have no user model from the fixture and build the stage as the streamer.
  void Viewer() {
    room.creator = 5;
    user = std::make_unique<XUserModel>();
    user->Init();
    user->UserId = 6;
  }

  Content content;
  // Not owned here: the component belongs to its game object, so the pointer must be set again
  // after the world is destroyed.
  BattleResources* resources = nullptr;
  std::unique_ptr<XUserModel> user;
  testing::RecordingBattleHud hud;
};

TEST_F(StageBuilderTest, AStageIsBuiltIntoItsContainersWithEachRecordPlaced) {
  // These ids mark pickups as already opened. 51 matches a gem and 62 a cage in the layout below;
  // they have to be set before the stage is generated.
  XFrameModel::syncPropIds = {51, 62};
  // Top-level enemies spell out a scale of 1, because an absent scale reads as zero.
  const auto setting = Setting(R"({
    "Obts": [{"path": "rock", "position": {"x": 1, "y": 2, "z": 3}, "rotation": {"y": 90}, "scale": {"x": 2, "y": 2, "z": 2}}],
    "Monsters": [{"id": 11, "cfgId": 1001, "patrolRadios": 4, "trackPlayer": true, "followPlayer": true, "beatBack": true,
                  "position": {"x": 5}, "scale": {"x": 1, "y": 1, "z": 1}}],
    "MiniBosses": [{"id": 12, "cfgId": 2001, "scale": {"x": 1, "y": 1, "z": 1}}],
    "Bosses": [{"id": 13, "cfgId": 3001, "scale": {"x": 1, "y": 1, "z": 1}}],
    "Props": [{"id": 50, "path": "Gem"}, {"id": 51, "path": "Gem"}],
    "XianJing": [{"path": "saw", "type": 1, "args": [1.5, 2, 90, 0.2, 3.1, 0.8]}, {"path": "spike", "type": 0, "args": [1, 2, 3]}],
    "NPC": [{"path": "merchant"}],
    "Grasses": [{"path": "tall"}],
    "RoleJs": [{"id": 60, "path": "cage", "roleType": 0}, {"id": 61, "path": "cage", "roleType": 3}, {"id": 62, "path": "cage"}],
    "Waves": [{"Monsters": [{"id": 21, "cfgId": 1001}], "Props": [{"id": 70, "path": "Gem"}],
               "RoleJs": [{"id": 71, "path": "cage"}]},
              {"Monsters": [{"id": 22, "cfgId": 1001}]}]
  })");
  SceneMgr::GenerateSceneObjects(setting.get());
  // Three containers are not named after their layout lists: XianJing goes under "XJs", Grasses
  // under "Grass" and RoleJs under "Cages".
  for (const char* name : {"Obts", "Monsters", "MiniBosses", "Bosses", "Props", "XJs", "NPC", "Grass", "Cages"}) {
    EXPECT_NE(GameObject::Find(name), nullptr) << name;
  }
  GameObject* rock = GameObject::Find("Obts")->children()[0].get();
  EXPECT_EQ(rock->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_NEAR(rock->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(rock->transform().localScale(), glm::vec3(2.0f));

  // The top-level monster and the waves "1", "2" side by side; only the current wave active.
  GameObject* monsters = GameObject::Find("Monsters");
  EXPECT_EQ(Children(monsters), "m1001(Clone) 1 2");
  // The top-level monster takes child 0, which shifts the waves by one: child 1 is container "1",
  // the current wave at index 0, and child 2 is container "2".
  EXPECT_TRUE(monsters->children()[1]->activeSelf());
  EXPECT_FALSE(monsters->children()[2]->activeSelf());
  // The component is on the template's child "body", so asking the root alone would find nothing.
  auto* monster = monsters->children()[0]->GetComponentInChildren<Monster>(true);
  ASSERT_NE(monster, nullptr);
  EXPECT_EQ(monster->PatrolRadius, 4.0f);
  EXPECT_TRUE(monster->TrackPlayer && monster->FollowPlayer && monster->BeatBack);
  EXPECT_EQ(monster->type, XPlayerFrame4Cmd::EType::Monster);
  EXPECT_EQ(monster->Sync()->id, 11);
  EXPECT_EQ(monster->Sync()->type, ESyncType::Monster);
  // A mini boss uses the same Monster component as a monster; its template sets IsMiniBoss, and
  // both the enemy type and the sync type must come out as MiniBoss.
  auto* miniBoss = GameObject::Find("MiniBosses")->children()[0]->GetComponent<Monster>();
  EXPECT_EQ(miniBoss->type, XPlayerFrame4Cmd::EType::MiniBoss);
  EXPECT_EQ(miniBoss->Sync()->type, ESyncType::MiniBoss);
  auto* boss = GameObject::Find("Bosses")->children()[0]->GetComponent<Enemy>();
  EXPECT_EQ(boss->type, XPlayerFrame4Cmd::EType::Boss);
  EXPECT_EQ(boss->Sync()->id, 13);

  // Opened pickups are left out; a gold cage gets no identity.
  GameObject* props = GameObject::Find("Props");
  // Of gems 50 and 51 the opened 51 is missing. Gem 70 belongs to a wave, so it is not counted
  // here either.
  ASSERT_EQ(props->children().size(), 1u);
  EXPECT_EQ(props->children()[0]->GetComponent<XPropSync>()->id, 50);
  GameObject* cages = GameObject::Find("Cages");
  // Cages 60 and 61 remain, since 62 was opened. 61 has roleType 3, Gold, and therefore carries no
  // XPropSync.
  ASSERT_EQ(cages->children().size(), 2u);
  EXPECT_EQ(cages->children()[0]->GetComponent<XPropSync>()->id, 60);
  EXPECT_EQ(cages->children()[1]->GetComponent<XPropSync>(), nullptr);
  // Wave 1 holds its monster, pickup and cage.
  EXPECT_EQ(monsters->children()[1]->children().size(), 3u);

  GameObject* saw = GameObject::Find("XJs")->children()[0].get();
  // The saw's sixth argument, 0.8, replaces only the z scale of "liefeng"; x and y keep the
  // template's 1 and 2.
  EXPECT_EQ(saw->FindInChildren("liefeng")->transform().localScale(), glm::vec3(1.0f, 2.0f, 0.8f));
  EXPECT_EQ(Children(GameObject::Find("XJs")), "saw(Clone) spike(Clone)");
  EXPECT_EQ(Children(GameObject::Find("NPC")), "merchant(Clone)");
  EXPECT_EQ(Children(GameObject::Find("Grass")), "tall(Clone)");
}

// Caged chicks list themselves with the scene controller while active, with the chick id of
// the layout; a gold cage keeps its template's settings.
TEST_F(StageBuilderTest, CagesCarryTheLayoutsSettingsAndRegisterWithTheController) {
  // The controller has to exist before the frame is run below, because the cages register with it
  // then.
  auto* pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
  // The record id '1-1' matches the chapter and level set on the next two lines.
  Table<Config::scenes>("records { id: '1-1' jiuxiaoji: 1 }\n");
  GameData::Chapter() = 1;
  GameData::ChapterLv() = 1;
  // The second cage is gold and asks for role 5, while its template says 9 and fixed; the
  // differing values show which source was used.
  const auto setting = Setting(R"({"RoleJs": [
      {"id": 60, "path": "chicks", "roleType": 2, "roleID": 4, "fixedRoleId": false},
      {"id": 61, "path": "chicks", "roleType": 3, "roleID": 5}]})");
  SceneMgr::GenerateSceneObjects(setting.get());
  engine::test::RunFrames(1);  // the cages decide at their first frame
  GameObject* cages = GameObject::Find("Cages");
  ASSERT_EQ(cages->children().size(), 2u);
  auto* plain = cages->children()[0]->GetComponentInChildren<PropRole>();
  auto* gold = cages->children()[1]->GetComponentInChildren<PropRole>();
  EXPECT_EQ(plain->RoleType, PropRoleType::Random);
  // The plain cage takes both values from the layout: 4 replaces the template's 9, and false
  // replaces its true.
  EXPECT_EQ(plain->RoleID, 4);
  EXPECT_FALSE(plain->FixedRoleID);
  EXPECT_EQ(gold->RoleID, 9);
  EXPECT_TRUE(gold->FixedRoleID);
  EXPECT_EQ(pvp->PRS.size(), 2u);
  // The ids follow cage order: 4 from the layout, then the gold cage's 9 from its template.
  EXPECT_EQ(pvp->PRIds, (std::vector<std::int32_t>{4, 9}));
  EXPECT_EQ(pvp->Props.size(), 2u);
  EXPECT_TRUE(GameMgr::HasAnyPropRole());
  // The id searched is the layout's, and the component found is the one on the cage's root, not on
  // the child "lock" that holds the PropRole.
  EXPECT_EQ(pvp->GetPropSync(60), cages->children()[0]->GetComponent<XPropSync>());
  EXPECT_EQ(pvp->GetPropSync(99), nullptr);

  // Leaving the scene raises the removal with the cage's position; the ids stay.
  std::vector<glm::vec3> removed;
  // The connection is declared after the vector, so it is destroyed first and the callback's
  // reference to the vector stays valid for as long as the connection object exists.
  auto c = PVPMgr::OnPropRoleRemoved.Connect([&](const glm::vec3& at) { removed.push_back(at); });
  // Moved before it is switched off, because the removal reports the position at that moment. The
  // gold cage is never moved, so it reports the origin.
  cages->children()[0]->transform().SetPosition(glm::vec3(3, 0, 1));
  // Switching off the root is enough, although the PropRole sits on a child.
  cages->children()[0]->SetActive(false);
  cages->children()[1]->SetActive(false);
  EXPECT_EQ(removed, (std::vector<glm::vec3>{glm::vec3(3, 0, 1), glm::vec3(0.0f)}));
  EXPECT_TRUE(pvp->PRS.empty());
  EXPECT_TRUE(pvp->Props.empty());
  EXPECT_FALSE(GameMgr::HasAnyPropRole());
  EXPECT_EQ(pvp->PRIds, (std::vector<std::int32_t>{4, 9}));
}

// Empty lists make no container; waves then go under a new "Monsters".
TEST_F(StageBuilderTest, WavesGoUnderANewMonstersObjectWithoutTopLevelMonsters) {
  // The temporary setting is destroyed at the end of this statement, so the checks below look at
  // objects that must not depend on it.
  SceneMgr::GenerateSceneObjects(Setting(R"({"Waves": [{"Monsters": [{"id": 1, "cfgId": 1001}]}]})").get());
  for (const char* name : {"Obts", "MiniBosses", "Bosses", "Props", "XJs", "NPC", "Grass", "Cages"}) {
    EXPECT_EQ(GameObject::Find(name), nullptr) << name;
  }
  ASSERT_NE(GameObject::Find("Monsters"), nullptr);
  EXPECT_EQ(Children(GameObject::Find("Monsters")), "1");
  // A null setting is tolerated: the builder returns after logging a single line.
  SceneMgr::GenerateSceneObjects(nullptr);
  EXPECT_EQ(log.CountContaining("空的场景配置"), 1u);
}

// A record whose template is missing, whose placement is not finite or whose trap args are
// short is skipped with one error line; the rest is built.
TEST_F(StageBuilderTest, ABadRecordIsSkippedAndTheRestBuilt) {
  auto setting = Setting(R"({
    "Obts": [{"path": "nowhere"}, {"path": "rock"}],
    "Monsters": [{"id": 1, "cfgId": 1001}, {"id": 2, "cfgId": 1001}],
    "XianJing": [{"path": "saw", "type": 1, "args": [1, 2, 3]}, {"path": "spike", "type": 0, "args": [1, 2, 3]}]
  })");
  // JSON has no way to write infinity, so the position is spoilt after parsing, which is also why
  // this setting is not const.
  setting->Monsters[0].position.x = std::numeric_limits<float>::infinity();
  const std::size_t before = log.Count(LogType::Error);
  SceneMgr::GenerateSceneObjects(setting.get());
  // One error for each bad record: the template "nowhere", monster 1 with its infinite x, and the
  // saw with three values where six are needed.
  EXPECT_EQ(log.Count(LogType::Error), before + 3);
  EXPECT_EQ(Children(GameObject::Find("Obts")), "rock(Clone)");
  ASSERT_EQ(GameObject::Find("Monsters")->children().size(), 1u);
  // Id 2 shows that the survivor is the monster with the finite position, which the count alone
  // would not tell.
  EXPECT_EQ(GameObject::Find("Monsters")->children()[0]->GetComponentInChildren<Monster>(true)->Sync()->id, 2);
  EXPECT_EQ(Children(GameObject::Find("XJs")), "spike(Clone)");
}

TEST_F(StageBuilderTest, AWaveMakesOneVariantGroupOnTheStreamersClientOnly) {
  // The draw is from [0, r - 1). For r of 0 or 1 that range is empty and the group is 0; for 4 it
  // yields 0, 1 or 2, never 3.
  for (int r : {0, 1}) EXPECT_EQ(SceneMgr::DrawVariantGroup(r), 0);
  // The result is random, so the loop can check only its bounds; ASSERT stops at the first value
  // outside them.
  for (int i = 0; i < 200; ++i) {
    const int g = SceneMgr::DrawVariantGroup(4);
    ASSERT_GE(g, 0);
    ASSERT_LT(g, 3);
  }
  // Wave 1 has one monster for each of the tags 0, 1 and 2, and two gems of which 8 will be marked
  // as opened. Wave 3 adds a mini boss, so that both enemy lists are covered.
  const std::string waves = R"({"Waves": [
      {"Monsters": [{"id": 1, "cfgId": 1001, "tag": 0}, {"id": 2, "cfgId": 1001, "tag": 1}, {"id": 3, "cfgId": 1001, "tag": 2}],
       "Props": [{"id": 9, "path": "Gem"}, {"id": 8, "path": "Gem"}]},
      {"Monsters": [{"id": 4, "cfgId": 1001}]},
      {"Monsters": [{"id": 5, "cfgId": 1001}], "MiniBosses": [{"id": 6, "cfgId": 2001}]}]})";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::size_t> madePerWave;  // objects in each wave container
  };
  const Case cases[] = {
      // Tags 0, 1, 2: r = 2, the draw is from [0, 1): only tag 0.
      {"streamer", [] {}, {2, 1, 2}},
      {"viewer", [this] { Viewer(); }, {1, 0, 0}},
      {"streamer resuming at wave 1",
       [] {
         XFrameModel::ReadyFrameState = std::make_shared<XServerData::FrameState>();
         // The resumed wave is zero-based too, so waves "1" and "2" get no enemies from the
         // layout, though gem 9 is still placed, and wave "3" is built in full.
         XFrameModel::ReadyFrameState->Scene().Wave() = 1;
       },
       {1, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, so each case resets the world itself; otherwise Find
    // could return the previous case's "Monsters". This also destroys the BattleResources object,
    // which is why it is created again.
    engine::World::DestroyAll();
    GameBehaviour::Clear();
    resources = GameObject::Create("Battle")->AddComponent<BattleResources>();
    XFrameModel::syncPropIds = {8};
    // Runs after the clean-up and before generation, since the builder reads the user and the
    // ready frame while it works.
    c.arrange();
    SceneMgr::GenerateSceneObjects(Setting(waves).get());
    GameObject* monsters = GameObject::Find("Monsters");
    ASSERT_NE(monsters, nullptr);
    // The three containers are made even where a wave stays empty, as for the viewer, so child
    // indexes still correspond to waves.
    ASSERT_EQ(monsters->children().size(), 3u);
    for (std::size_t w = 0; w < 3; ++w) EXPECT_EQ(monsters->children()[w]->children().size(), c.madePerWave[w]) << w;
    if (c.madePerWave[0] == 2) {
      // Child 0 is the monster with tag 0, which shows that the drawn group was used and not
      // merely that one monster was made.
      EXPECT_EQ(monsters->children()[0]->children()[0]->GetComponentInChildren<Monster>(true)->Sync()->id, 1);
    }
    // Without this the next case would still be a viewer: the room's creator stays 5, and dropping
    // the user model is what makes the client count as the streamer again.
    user.reset();
    XFrameModel::ReadyFrameState.reset();
  }
}

TEST_F(StageBuilderTest, TheSpawnersMakeEnemiesAndPickupsByValueAndFromFrames) {
  GameObject* parent = GameObject::Create("Parent");
  // A monster by value with cfgId 0: nothing, silently.
  const std::size_t lines = log.lines.size();
  EXPECT_EQ(SceneMgr::CreateMonster(7, 0, 3, 1, 2, 3, parent), nullptr);
  EXPECT_EQ(log.lines.size(), lines);

  // A viewer's monster from a frame: made from its cid, named after its id, at its position.
  XServerData::FrameState::SceneData::EnemyData data;
  data.id = 100000001;
  data.cid = 1001;
  data.pid = 42;
  data.pa = 5;
  data.SetPosition(glm::vec3(1.5f, 0.0f, -2.0f));
  XEnemySync* sync = SceneMgr::CreateMonster(data, parent);
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->gameObject()->name(), "100000001");
  EXPECT_EQ(sync->gameObject()->parent(), parent);
  EXPECT_EQ(sync->gameObject()->transform().position(), glm::vec3(1.5f, 0.0f, -2.0f));
  EXPECT_EQ(sync->cid, 1001);
  EXPECT_EQ(sync->pid, 42);
  EXPECT_EQ(sync->parameter, 5);
  EXPECT_EQ(sync->type, ESyncType::Monster);
  EXPECT_TRUE(log.Contains("create monster 100000001"));

  // Frame enemies named by the document; a mini boss the document lacks is made by value under
  // the current wave object; a monster it lacks is not made.
  SceneMgr::BattleSceneSetting = Setting(R"({"Monsters": [{"id": 30, "cfgId": 1001, "patrolRadios": 3}],
                                             "Waves": [{}, {}]})");
  SceneMgr::GenerateSceneObjects(SceneMgr::BattleSceneSetting.get());
  // Child 0 of "Monsters" is the top-level monster 30, so index 1 lands on container "1". Without
  // top-level monsters the same index would be container "2".
  XFrameModel::Wave = 1;
  // Clears the cid, pid and position of the previous enemy, so that this one can be made only
  // through its oid.
  data = {};
  data.id = 10000005;
  data.oid = 30;
  data.pa = 2;
  sync = SceneMgr::CreateMonster(data, parent);
  ASSERT_NE(sync, nullptr);
  // The identity comes from the frame, 10000005 and not the record's 30, as does the parameter 2;
  // the patrol radius 3 comes from the layout record.
  EXPECT_EQ(sync->id, 10000005);
  EXPECT_EQ(sync->parameter, 2);
  EXPECT_EQ(sync->gameObject()->GetComponentInChildren<Monster>(true)->PatrolRadius, 3.0f);
  data.oid = 31;
  EXPECT_EQ(SceneMgr::CreateMonster(data, parent), nullptr);
  EXPECT_TRUE(log.Contains("GetMonsterById 31 = null"));
  // No oid this time: the mini boss has just a cid, which is not in the layout, so the template is
  // chosen by that value.
  data = {};
  data.id = 10000006;
  data.cid = 2001;
  data.pid = 7;
  sync = SceneMgr::CreateMiniBoss(data, parent);
  ASSERT_NE(sync, nullptr);
  // Child 1 of "Monsters" (the frame model's wave), here the container "1".
  EXPECT_EQ(sync->gameObject()->parent(), GameObject::Find("Monsters")->children()[1].get());
  EXPECT_EQ(sync->type, ESyncType::MiniBoss);
  EXPECT_EQ(sync->cid, 2001);
  // Only the cid changes; the id and pid of the mini boss are reused for the boss.
  data.cid = 3001;
  sync = SceneMgr::CreateBoss(data, parent);
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->type, ESyncType::Boss);

  // A pickup by value: its sender's label 3 units up; a missing template logs its error.
  XPropSync* prop = SceneMgr::CreateProp(200000001, 12, "Gem", 42, glm::vec3(1, 1, 1), parent);
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->gameObject()->name(), "200000001");
  EXPECT_EQ(prop->itemId, 12);
  EXPECT_EQ(prop->pid, 42);
  ASSERT_EQ(prop->gameObject()->children().size(), 1u);
  GameObject* label = prop->gameObject()->children()[0].get();
  EXPECT_EQ(label->name(), "PlayerUI(Clone)");
  EXPECT_EQ(label->transform().position(), glm::vec3(1, 4, 1));
  // The whole list is compared, so this also shows that none of the enemies made above asked for a
  // player label.
  EXPECT_EQ(hud.calls, std::vector<std::string>{"player PlayerUI(Clone) 42"});
  EXPECT_TRUE(log.Contains("create prop 200000001"));
  EXPECT_EQ(SceneMgr::CreateProp(200000002, 12, "Nowhere", 42, glm::vec3(0), parent), nullptr);
  EXPECT_TRUE(log.Contains("create prop 200000002 err"));
}

TEST_F(StageBuilderTest, TheKillModePlacesNamedTemplatesAtSpawnPoints) {
  // "Bat" is found by its cfgId and "Gem" by its path, depending on the type; "Odd" has type 7,
  // which matches no known kind.
  const auto setting = Setting(R"({
    "MonsterPoints": [{"position": {"x": 4, "z": 4}, "rotation": {"y": 180}}],
    "MonsterPrefabInfos": [{"name": "Bat", "type": 0, "cfgId": 1001, "trackPlayer": true},
                           {"name": "Gem", "type": 3, "path": "Gem"}, {"name": "Odd", "type": 7}]
  })");
  GameObject* bat = SceneMgr::CreateHuoDongWaveMonsters(setting.get(), 0, "Bat");
  ASSERT_NE(bat, nullptr);
  // The point leaves y out, so it reads 0.
  EXPECT_EQ(bat->transform().position(), glm::vec3(4, 0, 4));
  // 180 and -180 degrees are the same rotation, so the sign is dropped before comparing.
  EXPECT_NEAR(std::fabs(bat->transform().eulerAngles().y), 180.0f, 1e-3f);
  // The monster component sits on a child of this template, so the root has none to set.
  EXPECT_EQ(bat->GetComponent<XEnemySync>(), nullptr);
  EXPECT_NE(SceneMgr::CreateHuoDongWaveMonsters(setting.get(), 0, "Gem"), nullptr);
  const std::size_t lines = log.lines.size();
  // Four silent misses: index 1 with a single point, a negative index, a name in the wrong case,
  // and a type with no template. Only a null setting, below, is logged.
  EXPECT_EQ(SceneMgr::CreateHuoDongWaveMonsters(setting.get(), 1, "Bat"), nullptr);
  EXPECT_EQ(SceneMgr::CreateHuoDongWaveMonsters(setting.get(), -1, "Bat"), nullptr);
  EXPECT_EQ(SceneMgr::CreateHuoDongWaveMonsters(setting.get(), 0, "bat"), nullptr);
  EXPECT_EQ(SceneMgr::CreateHuoDongWaveMonsters(setting.get(), 0, "Odd"), nullptr);
  EXPECT_EQ(log.lines.size(), lines);
  EXPECT_EQ(SceneMgr::CreateHuoDongWaveMonsters(nullptr, 0, "Bat"), nullptr);
  EXPECT_TRUE(log.Contains("场景设置信息不存在！"));
}

}  // namespace
}  // namespace XGame
