// The captain's squad and effects with templates from the content system: chicks joining the
// trail, the subscription's wing model (a built-in resource), bonds, the shield's effect.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/content/tests/ContentFixture.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/RuntimeHooks.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/projectiles/Bullet.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/team/Role.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ServerTime.h"

namespace XGame {
namespace {

using engine::GameObject;

// The content system's fixture, run inside the battle's.
using Content = testing::TemplateContent;

// Battle fixture with a small template catalog around it. SetUp brings the content system up
// before the battle, serves the templates, registers the built-in resources, fills the config
// tables and then creates BattleResources; TearDown goes back in reverse, the content system last.
class TeamContentTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    const std::map<std::string, std::string> templates = {
        {"Roles/3-0", R"({"name": "chick3", "components": [{"type": "XGame.Role", "fields": {"CfgID": 3}},
                                                          {"type": "XGame.Mover"}]})"},
        {"Roles/4-0", R"({"name": "chick4", "components": [{"type": "XGame.Role", "fields": {"CfgID": 4}},
                                                          {"type": "XGame.Mover"}]})"},
        {"Effects/RoleAppear", R"({"name": "appear"})"},
        {"Effects/羁绊2", R"({"name": "bond3"})"},
        {"Effects/shield_hitted", R"({"name": "shield_hitted"})"},
        {"Props/shield", R"({"name": "shield", "children": [{"name": "f0"}, {"name": "f1"}, {"name": "f2"}, {"name": "f3"}]})"},
    };
    // A key becomes the address "Assets/DynamicAssets/" + key + ".vorm", so "Roles/3-0" is the
    // template of the chick that AddRole(3, ...) makes.
    content.ServeTemplates(templates);
    GameBehaviour::Clear();
    // The start-up hooks register the battle's shipped built-in resources.
    engine::BuiltinResources::Clear();
    // Runs after the Clear above; in the other order the registrations, and with them the wing
    // model, would be wiped again.
    engine::RuntimeHooks::Run(engine::RuntimeHooks::Phase::BeforeSceneLoad);
    // team_interval 1.5 is the distance a chick is expected to keep from the one in front of it.
    Table<Config::leaders>("records { id: 1 max_hp: [0, 100] team_interval: 1.5 }\n");
    Table<Config::unlock_sys>("records { id: 9 unlock_condition: 0 }\n");
    Table<Config::subscription>("records { id: 1 buff_id: 31 }\n");
    StartBattleStore();
    resources = GameObject::Create("Battle")->AddComponent<BattleResources>();
  }
  void TearDown() override {
    engine::BuiltinResources::Clear();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }
  // Init(1) takes row 1 of the leaders table and comes last, once the object has its position and
  // its Mover. The trail then holds the captain and an end marker named "last".
  Leader* MakeLeader(const glm::vec3& at) {
    auto* go = GameObject::Create("Leader");
    go->transform().SetPosition(at);
    go->AddComponent<Mover>();
    auto* leader = go->AddComponent<Leader>();
    leader->Init(1);
    return leader;
  }
  // The trail's object names from the head.
  static std::string Trail(Leader* leader) {
    std::string out;
    // Follows the Behind links until one is null and joins the names with single spaces.
    for (Mover* m = leader->GetMover(); m; m = m->Behind.get()) out += (out.empty() ? "" : " ") + m->gameObject()->name();
    return out;
  }

  Content content;
  BattleResources* resources = nullptr;
};

TEST_F(TeamContentTest, ChicksJoinInFrontOfTheTailMarker) {
  Leader* leader = MakeLeader({2, 0, 3});
  EXPECT_EQ(Trail(leader), "Leader last");
  // The marker is moved away from the captain so that the joining place can be told from the
  // captain's own position.
  leader->lst->transform().SetPosition({2, 0, 1});
  // One chick of id 3 without the entrance flicker; the next call passes true and its chick
  // carries a Flicker.
  leader->AddRole(3, false, 1);
  leader->AddRole(4, true, 1);
  EXPECT_EQ(Trail(leader), "Leader chick3(Clone) chick4(Clone) last");
  ASSERT_EQ(leader->NowRoles.size(), 2u);
  Role* second = leader->NowRoles[1].get();
  // The newcomer stands where the marker was, and the marker stays at the end of the trail.
  EXPECT_EQ(second->transform().position(), glm::vec3(2, 0, 1));
  EXPECT_FLOAT_EQ(second->mover->FrontDis, 1.5f);
  EXPECT_NE(second->gameObject()->GetComponent<Flicker>(), nullptr);
  EXPECT_EQ(leader->NowRoles[0]->gameObject()->GetComponent<Flicker>(), nullptr);
  EXPECT_EQ(second->gameObject()->FindInChildren("chicken_wing"), nullptr);  // no subscription

  // Removing the chicks also brings the marker back from (2, 0, 1) to the captain at (2, 0, 3).
  leader->RemoveAllRole();
  EXPECT_EQ(Trail(leader), "Leader last");
  EXPECT_EQ(leader->lst->transform().position(), glm::vec3(2, 0, 3));
}

TEST_F(TeamContentTest, ThreeOfAKindWithBondsAndTheSubscriptionsWings) {
  // An end time one hour ahead makes the subscription active; the test above leaves it alone and
  // finds no wing.
  ModelHelper::GetUserData()->subscriptionEndTime = ServerTime::Now() + std::chrono::hours(1);
  Leader* leader = MakeLeader({0, 0, 0});
  // One call brings all three chicks, which is what completes the bond of id 3.
  leader->AddRole(3, true, 3);
  for (const auto& r : leader->NowRoles) {
    auto* wing = r->gameObject()->FindInChildren("chicken_wing(Clone)");
    ASSERT_NE(wing, nullptr);  // the shipped model
    EXPECT_EQ(wing->parent(), r->gameObject());
    ASSERT_NE(wing->FindInChildren("wing_l"), nullptr);
    EXPECT_FLOAT_EQ(wing->FindInChildren("wing_l")->transform().localPosition().x, -0.35f);
  }
  // The bond is announced on the first frame, but the chicks' level rises only after the wait.
  engine::test::RunFrames(1, 0.02);
  EXPECT_EQ(log.CountContaining("ShowJiBanFx: id = 3; count = 3"), 1u);
  EXPECT_EQ(leader->NowRoles[0]->jiBanLv(), 0);
  // 30 frames of 0.02 s are 0.6 s.
  engine::test::RunFrames(30, 0.02);  // past the 0.5 s wait
  for (const auto& r : leader->NowRoles) EXPECT_EQ(r->jiBanLv(), 1);
  int bursts = 0;
  for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
    // Only active clones count, and one burst is expected for each of the three chicks.
    if (root->name() == "bond3(Clone)" && root->activeSelf()) {
      ++bursts;
      EXPECT_FLOAT_EQ(root->GetComponent<AutoDestroy>()->Duration, 3);
    }
  }
  EXPECT_EQ(bursts, 3);
}

TEST_F(TeamContentTest, TheShieldRidesOnTheCaptainAndStopsEnemyShots) {
  Leader* leader = MakeLeader({4, 0, 0});
  // Init already provides the shield object; AddShield below switches its first face on.
  ASSERT_TRUE(leader->shield);
  engine::test::RunFrames(1, 0.02);
  // The shield follows one unit above the captain: (4, 0, 0) gives (4, 1, 0).
  EXPECT_EQ(leader->shield->transform().position(), glm::vec3(4, 1, 0));
  leader->AddShield();
  auto* face = leader->shield->gameObject()->children()[0].get();
  EXPECT_TRUE(face->activeSelf());
  auto* collider = face->AddComponent<engine::BoxCollider>();

  auto* shot = GameObject::Create("Shot")->AddComponent<Bullet>();
  shot->team = 1;
  int callbacks = 0;
  shot->OnHit = [&] { ++callbacks; };
  // The hit is delivered by hand, so the test needs no flight and no physics contact.
  shot->Hit(*collider);
  EXPECT_EQ(callbacks, 1);
  GameObject* fx = nullptr;
  for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
    if (root->name() == "shield_hitted(Clone)") fx = root;
  }
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->transform().position(), face->transform().position());
  EXPECT_FLOAT_EQ(fx->GetComponent<AutoDestroy>()->Duration, 3);
  // The effect starts at the face and keeps following it.
  EXPECT_EQ(fx->GetComponent<FxFollow>()->Target.get(), face);

  leader->gameObject()->SetActive(false);
  engine::test::RunFrames(1, 0.02);
  // activeSelf is the shield's own flag, so it must be switched off itself and not merely sit
  // under an inactive parent.
  EXPECT_FALSE(leader->shield->gameObject()->activeSelf());
}

}  // namespace
}  // namespace XGame
