// The battle's template loader against the content system: test templates (object documents
// named after their path) built by mkcontent and served on loopback.

#include <functional>
#include <string>
#include <vector>

#include "engine/content/tests/ContentFixture.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"

namespace {

using engine::LogType;
using engine::test::WriteText;
using XGame::BattleResources;
using XGame::GameBehaviour;

// The paths that the operations are expected to build. "Roles/5-2" is chick 5 with skin 2, and
// "Bullets/Role/5-3-2" adds rank 3 between them; both depend on the member and the hook that SetUp
// prepares, so the values must change together.
const std::vector<std::string> kTemplates = {
    "Leaders/3",      "Roles/5-2",          "Monsters/7",   "MiniBoss/8",     "Bosses/9",
    "Bullets/Role/5-3-2", "Bullets/Monster/4", "Bullets/Boss/12_2", "Bullets/Buff/fire", "Common/circle",
    "Common/line",    "UIS/HPUI",           "Props/Gem",    "Effects/Die",    "Effects/关斩",
    "Obts/rock",      "NPC/merchant",       "Grass/tall",   "Props/spike"};

// Fixture that turns kTemplates into served content. The steps build on each other: the documents
// and content.json are written, then built, served and loaded as a catalog, and only then is the
// loader created.
class BattleResourcesTest : public engine::test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    std::string entries;
    for (std::size_t i = 0; i < kTemplates.size(); ++i) {
      // Files are numbered because the paths contain slashes and characters outside ASCII. The
      // path itself lives in the address.
      const std::string file = "t" + std::to_string(i) + ".json";
      if (!entries.empty()) entries += ",";
      entries += R"({ "address": "Assets/DynamicAssets/)" + kTemplates[i] + R"(.vorm", "file": ")" + file +
                 R"(", "type": "template" })";
      // Each document carries its path as its name, so a copy shows which template it was made
      // from.
      WriteText(assets / "battle" / file, R"({ "name": ")" + kTemplates[i] + R"(" })");
    }
    WriteText(assets / "content.json",
              R"({ "id": "demo", "bundles": [ { "name": "battle", "assets": [ )" + entries + " ] } ] }");
    Build();
    Serve();
    LoadCatalog();
    GameBehaviour::Clear();
    // Gives chick 5 the rank 3; the hook below gives it skin 2 and every other id skin 0.
    XGame::GameData::AllMember()[5].Quality = 3;
    XGame::CoreHooks::skinIndex = [](std::int32_t id) { return id == 5 ? 2 : 0; };
    res = engine::GameObject::Create("Battle")->AddComponent<BattleResources>();
  }
  void TearDown() override {
    // The hook is static and would otherwise stay in force for the tests that run later.
    XGame::CoreHooks::skinIndex = nullptr;
    XGame::GameData::AllMember().clear();
    GameBehaviour::Clear();
    ContentFixture::TearDown();
  }
  BattleResources* res = nullptr;
};

// Every operation builds its path (numbers in decimal, rank and skin of the chick) and makes
// a copy of the template stored there; the projectiles and effects (but "关斩") are pooled.
TEST_F(BattleResourcesTest, EachOperationCopiesTheTemplateAtItsPath) {
  // `pooled` tells whether a copy that was given back is handed out again. Among the projectiles
  // the buff ones are the exception: they are made anew each time.
  struct Case {
    std::function<engine::GameObject*()> make;
    const char* path;
    bool pooled;
  };
  const Case cases[] = {
      {[&] { return res->LeaderIns(3); }, "Leaders/3", false},
      {[&] { return res->RoleIns(5); }, "Roles/5-2", false},
      {[&] { return res->MonsterIns(7); }, "Monsters/7", false},
      {[&] { return res->MiniBossIns(8); }, "MiniBoss/8", false},
      {[&] { return res->BossIns(9); }, "Bosses/9", false},
      {[&] { return res->BulletInsRole(5); }, "Bullets/Role/5-3-2", true},
      {[&] { return res->BulletInsMonster(4); }, "Bullets/Monster/4", true},
      {[&] { return res->BulletInsBoss(12, 2); }, "Bullets/Boss/12_2", true},
      {[&] { return res->BulletInsBuff("fire"); }, "Bullets/Buff/fire", false},
      {[&] { return res->CircleIns(); }, "Common/circle", false},
      {[&] { return res->LineIns(); }, "Common/line", false},
      {[&] { return res->UIIns("HPUI"); }, "UIS/HPUI", false},
      {[&] { return res->PropIns("Gem"); }, "Props/Gem", false},
      {[&] { return res->EffectIns("Die"); }, "Effects/Die", true},
      {[&] { return res->EffectIns("关斩"); }, "Effects/关斩", false},
      {[&] { return res->XianJingIns("spike"); }, "Props/spike", false},
      {[&] { return res->ObtIns("rock"); }, "Obts/rock", false},
      {[&] { return res->NPCIns("merchant"); }, "NPC/merchant", false},
      {[&] { return res->GrassIns("tall"); }, "Grass/tall", false},
  };
  engine::test::LogCapture log;
  for (const Case& c : cases) {
    engine::GameObject* copy = c.make();
    ASSERT_NE(copy, nullptr) << c.path;
    // rfind with position 0 tests for a prefix, so a copy may carry something after the path in
    // its name.
    EXPECT_EQ(copy->name().rfind(c.path, 0), 0u) << copy->name();
    EXPECT_TRUE(copy->activeInHierarchy()) << c.path;
    EXPECT_TRUE(res->IsLoaded(c.path));
    // Given back and asked again: the same object exactly when the template is pooled.
    const int id = copy->GetInstanceID();
    GameBehaviour::Destroy(copy);
    // Destruction is deferred, so it is run here before the second request. The id was read
    // beforehand because an object that is not pooled is gone after this.
    engine::World::RunDestroys();
    engine::GameObject* again = c.make();
    ASSERT_NE(again, nullptr) << c.path;
    // Ids are compared and not pointers, since a new object could be placed at the address of the
    // destroyed one.
    EXPECT_EQ(again->GetInstanceID() == id, c.pooled) << c.path;
  }
  // Every case asks twice for its own path, yet each path is loaded once.
  EXPECT_EQ(res->LoadCount(), std::size(cases));
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  EXPECT_EQ(log.CountContaining("Roles/5-2"), 2u);  // logged at every call
  EXPECT_TRUE(log.Contains("load bullet Bullets/Role/5-3-2"));
}

// LoadEffect alone loads and registers, so that later copies load nothing.
TEST_F(BattleResourcesTest, LoadEffectPreloads) {
  res->LoadEffect("Die");
  res->LoadEffect("关斩");
  // Both loads are counted before any copy exists. The count at the end is still 2, so the copies
  // came from the registered templates.
  EXPECT_EQ(res->LoadCount(), 2u);
  engine::GameObject* die = res->EffectIns("Die");
  engine::GameObject* cut = res->EffectIns("关斩");
  ASSERT_NE(die, nullptr);
  ASSERT_NE(cut, nullptr);
  engine::Ref<engine::GameObject> cutRef(cut);
  GameBehaviour::Destroy(die);
  GameBehaviour::Destroy(cut);
  engine::World::RunDestroys();
  EXPECT_FALSE(cutRef);  // destroyed, not pooled
  // The pooled effect comes back as the very same object, so comparing pointers is enough here.
  EXPECT_EQ(res->EffectIns("Die"), die);
  EXPECT_EQ(res->LoadCount(), 2u);
}

// One template per path, shared by the operations with the same prefix.
TEST_F(BattleResourcesTest, LoadsEachPathOnce) {
  engine::GameObject* a = res->PropIns("Gem");
  engine::GameObject* b = res->PropIns("Gem");
  // DropIns builds the same "Props/" path as PropIns, so it finds the template already loaded and
  // adds only a third copy.
  engine::GameObject* c = res->DropIns("Gem");
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(res->LoadCount(), 1u);
}

// Three ways to fail, told apart by the load count and the log: monsters remember the failure and
// log each time, bosses remember it silently, and chick projectiles try to load again on every
// call.
TEST_F(BattleResourcesTest, FailedLoadsAreKeptExceptForChickProjectiles) {
  engine::test::LogCapture log;
  EXPECT_EQ(res->MonsterIns(99), nullptr);
  EXPECT_EQ(res->MonsterIns(99), nullptr);
  EXPECT_EQ(log.CountContaining("传入的obj为空"), 2u);
  EXPECT_EQ(res->LoadCount(), 1u);

  EXPECT_EQ(res->BossIns(99), nullptr);
  EXPECT_EQ(res->BossIns(99), nullptr);
  // Still the two messages from the monster calls; the boss calls added none.
  EXPECT_EQ(log.CountContaining("传入的obj为空"), 2u);  // none silently
  EXPECT_EQ(res->LoadCount(), 2u);

  EXPECT_EQ(res->BulletInsRole(6), nullptr);  // no member 6: rank 0, skin 0
  EXPECT_EQ(res->BulletInsRole(6), nullptr);
  EXPECT_EQ(log.CountContaining("load bullet Bullets/Role/6-0-0"), 2u);
  EXPECT_EQ(log.CountContaining("Bullets/Role/6-0-0 加载的子弹为空"), 2u);
  EXPECT_FALSE(res->IsLoaded("Bullets/Role/6-0-0"));
  // One load for the monster, one for the boss and two for the projectile, whose failure is not
  // remembered.
  EXPECT_EQ(res->LoadCount(), 4u);
}

// Names from tables and layouts never reach outside the template folders.
TEST_F(BattleResourcesTest, RefusesUnsafeNamesBeforeAnyLoad) {
  engine::test::LogCapture log;
  // Covers parent steps at the start, in the middle and alone, absolute paths, backslashes, a
  // drive letter and the empty name.
  const char* names[] = {"../Bosses/9", "a/../../b", "..", "/etc/passwd", "\\x", "C:x", "", "x\\..\\y"};
  for (const char* name : names) {
    EXPECT_EQ(res->PropIns(name), nullptr) << name;
    EXPECT_EQ(res->GrassIns(name), nullptr) << name;
    res->LoadEffect(name);
  }
  EXPECT_EQ(res->LoadCount(), 0u);
  // One error for each of the three calls per name, so a refusal is reported every time.
  EXPECT_EQ(log.Count(LogType::Error), 3 * std::size(names));
  // Two dots are refused only as a whole path step; inside or at the end of a longer name they are
  // allowed.
  EXPECT_TRUE(BattleResources::IsSafeName("a..b/c.."));
  EXPECT_NE(res->PropIns("Gem"), nullptr);
}

// The newest instance becomes the current one. Destroying it leaves Ins() null: the first instance
// still exists but does not move back into its place.
TEST_F(BattleResourcesTest, ASecondInstanceLogsAndTakesOver) {
  engine::test::LogCapture log;
  EXPECT_EQ(BattleResources::Ins(), res);
  auto* second = engine::GameObject::Create("Battle2")->AddComponent<BattleResources>();
  EXPECT_TRUE(log.Contains("BattleResources 单例已经存在"));
  EXPECT_EQ(BattleResources::Ins(), second);
  engine::World::Destroy(second->gameObject());
  engine::World::RunDestroys();
  EXPECT_EQ(BattleResources::Ins(), nullptr);
}

// Without the progression rules' hook the skin comes from the roster: 0 for a chick that is
// not there, not owned, or wears no skin.
TEST_F(BattleResourcesTest, SkinIndexFromTheRosterWithoutTheHook) {
  XGame::CoreHooks::skinIndex = nullptr;
  auto& members = XGame::GameData::AllMember();
  // Chick 5 has skin 7 set but is not owned, so the answer must still be 0. Chick 4 has no entry
  // at all, and chick 6 is owned but wears no skin.
  members[5].Owned = false;
  members[5].SkinId = 7;
  members[6].Owned = true;
  members[6].SkinId = 0;
  EXPECT_EQ(XGame::CoreHooks::SkinIndex(4), 0);
  EXPECT_EQ(XGame::CoreHooks::SkinIndex(5), 0);
  EXPECT_EQ(XGame::CoreHooks::SkinIndex(6), 0);
}

}  // namespace
