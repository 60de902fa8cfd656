// The special skills: the manager's life, the stored skill in the protected preferences, adding
// and removing with their events, both countdowns and the stages that pause them, the restore
// of a continued battle, and what the bless and curse assets show, served by the content
// system to a live loader and sound manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/CameraCenter.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/TeJi.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/team/Role.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/core/tests/CoreTestSupport.h"

namespace XGame {
namespace {

using engine::GameObject;

constexpr double kDt = 0.125;

// A boss that runs the enemy base alone.
class PlainBoss : public Boss {
 public:
  void Start() override { StartEnemy(); }
  void Update() override { UpdateEnemy(); }
};

class TeJiMgrTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    std::string entries;
    auto add = [&](const std::string& address, const std::string& file, const char* type, const std::string& body) {
      if (!entries.empty()) entries += ",";
      entries += R"({ "address": ")" + address + R"(", "file": ")" + file + R"(", "type": ")" + type + R"(" })";
      engine::test::WriteText(content.assets / "battle" / file, body);
    };
    for (const char* fx : {"TeJi1_Burst", "TeJi1_Aura", "TeJi2_Burst", "TeJi2_Mark"}) {
      add(std::string("Assets/DynamicAssets/Effects/") + fx + ".vorm", std::string(fx) + ".json", "template",
          std::string(R"({"name": ")") + fx + R"("})");
    }
    add("Assets/DynamicAssets/TeJi/TeJi1.asset", "teji1.json", "json",
        R"({"kind": "XGame.TeJi1", "CfgId": 1, "Effects": ["TeJi1_Burst", "TeJi1_Aura"], "Audio": "TeJi1"})");
    add("Assets/DynamicAssets/TeJi/TeJi2.asset", "teji2.json", "json",
        R"({"kind": "XGame.TeJi2", "CfgId": 2, "Effects": ["TeJi2_Burst", "TeJi2_Mark"], "Audio": "TeJi2"})");
    add("Assets/DynamicAssets/TeJi/TeJi4.asset", "teji4.json", "json",
        R"({"kind": "XGame.TeJi1", "CfgId": 4, "Effects": ["Nothing_A", "Nothing_B"]})");
    add("audio/teji1", "teji1.wav", "bytes", testing::Wav(0.05));
    add("audio/teji2", "teji2.wav", "bytes", testing::Wav(0.05));
    engine::test::WriteText(content.assets / "content.json",
                            R"({ "id": "demo", "bundles": [ { "name": "battle", "assets": [ )" + entries + " ] } ] }");
    content.Build();
    content.Serve();
    content.LoadCatalog();
    GameBehaviour::Clear();
    Table<Config::settings>("records { id: 1 touch_delta: 0.5 }\n");
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 }\n");
    Table<Config::teji>(
        "records { id: 1 add_value: [30, 20, 10] effect_count: 3 }\n"
        "records { id: 2 add_value: [50] art_value: [2] }\n"
        "records { id: 3 }\n"
        "records { id: 4 }\n");
    Table<Config::roles>("records { id: 1 max_cd: [1, 1, 1, 1, 1, 1] }\n");
    Table<Config::scenes>("records { id: \"1-2\" path: \"B\" group: 1 tianshiguan: 1 }\n");
    StartBattleStore();
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    ExPrefs::DeleteAll();
    GameObject::Create("Audio")->AddComponent<AudioMgr>();
    resources = GameObject::Create("Battle")->AddComponent<BattleResources>();
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    GameMgr::StartNewGame(false, GameType::Default);
    Frames(1);  // the controller's first frame (it finds no captain template)
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->transform().SetPosition(glm::vec3(3.0f, 0.0f, 4.0f));
    go->AddComponent<Mover>();
    pvp->Leader = go->AddComponent<Leader>();
    pvp->Leader->Init(1);
    auto& bus = MainContainer::Instance().Bus();
    subscriptions.push_back(bus.Subscribe<AddSpecialSkillEvent>(
        [this](AddSpecialSkillEvent& e) { events.push_back(e.IsTimeMode ? "removed timer" : "removed count"); }));
    subscriptions.push_back(bus.Subscribe<SpecialSkillChangeEvent>([this](SpecialSkillChangeEvent&) { events.push_back("changed"); }));
  }
  void TearDown() override {
    subscriptions.clear();
    GameMgr::FinishCurrentGame();
    TeJiMgr::Release();
    ExPrefs::DeleteAll();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }

  static void Frames(int n) { engine::test::RunFrames(n, kDt); }
  // A chick in the squad, on its own trail link.
  Role* Chick(const glm::vec3& at) {
    auto* go = GameObject::Create("chick");
    go->transform().SetPosition(at);
    go->AddComponent<Mover>();
    auto* role = go->AddComponent<Role>();
    role->CfgID = 1;
    pvp->Leader->NowRoles.emplace_back(role);
    return role;
  }
  // The active objects of the scene named `name` (copies of a template of that name too).
  static std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> out;
    std::vector<GameObject*> open;
    for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) open.push_back(root);
    while (!open.empty()) {
      GameObject* go = open.back();
      open.pop_back();
      if (!go->activeInHierarchy()) continue;
      if (go->name() == name || go->name() == name + "(Clone)") out.push_back(go);
      for (const auto& child : go->children()) open.push_back(child.get());
    }
    return out;
  }
  // The objects the lasting effects follow.
  static std::vector<GameObject*> Followed(const std::string& name) {
    std::vector<GameObject*> out;
    for (auto* fx : Named(name)) {
      auto* follow = fx->GetComponent<FxFollow>();
      out.push_back(follow ? follow->Target.get() : nullptr);
    }
    return out;
  }
  static bool Sounded(const std::string& clip) {
    for (auto* go : Named(clip)) {
      if (go->GetComponent<engine::AudioSource>()) return true;
    }
    return false;
  }

  testing::TemplateContent content;
  BattleResources* resources = nullptr;
  PVPMgr* pvp = nullptr;
  std::vector<engine::Connection> subscriptions;
  std::vector<std::string> events;
  engine::test::LogCapture log;
};

TEST_F(TeJiMgrTest, TheManagerLivesOnItsOwnKeptObjectUntilReleased) {
  TeJiMgr::Release();
  log.lines.clear();
  TeJiMgr* mgr = TeJiMgr::Ins();
  EXPECT_EQ(TeJiMgr::Ins(), mgr);
  EXPECT_EQ(log.CountContaining("new TeJiMgr"), 1u);
  EXPECT_EQ(mgr->gameObject()->name(), "TeJiMgr");
  EXPECT_EQ(mgr->gameObject()->scene(), engine::World::DontDestroyOnLoadScene());
  engine::Ref<GameObject> first(mgr->gameObject());
  TeJiMgr::Release();
  Frames(1);
  EXPECT_FALSE(first);
  TeJiMgr::Ins();
  EXPECT_EQ(log.CountContaining("new TeJiMgr"), 2u);

  TeJiMgr::AddTeJi(1, 3.0f, true);
  ASSERT_TRUE(TeJiMgr::Ins()->teji());
  TeJiMgr::Reset();
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 0);
  EXPECT_FLOAT_EQ(TeJiMgr::GetCurrentDuration(), 0.0f);
  EXPECT_FALSE(TeJiMgr::IsTimer());
  EXPECT_FALSE(TeJiMgr::Ins()->teji());
  EXPECT_TRUE(events.empty());
}

TEST_F(TeJiMgrTest, AddingReplacesTheCurrentSkillAndRemovingSendsTheStoredMode) {
  TeJiMgr::AddTeJi(0, 3.0f, false);
  TeJiMgr::AddTeJi(9, 3.0f, false);  // no row
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 0);
  EXPECT_FALSE(TeJiMgr::Ins()->teji());

  TeJiMgr::AddTeJi(1, 3.0f, false);
  EXPECT_EQ(ExPrefs::GetInt("CurrentTeJi"), 1);
  EXPECT_FLOAT_EQ(ExPrefs::GetFloat("CurrentTeJiDuration"), 3.0f);
  EXPECT_EQ(ExPrefs::GetInt("CurrentTeJiIsTimer", 9), 0);
  auto* bless = dynamic_cast<TeJi1*>(TeJiMgr::Ins()->teji().get());
  ASSERT_TRUE(bless);
  EXPECT_EQ(bless->CfgId, 1);
  EXPECT_TRUE(events.empty());

  TeJiMgr::AddTeJi(1, 20.0f, true);  // the same id: removed (with its count mode), then again
  EXPECT_EQ(events, (std::vector<std::string>{"removed count"}));
  EXPECT_FLOAT_EQ(TeJiMgr::GetCurrentDuration(), 20.0f);
  EXPECT_TRUE(TeJiMgr::IsTimer());
  EXPECT_EQ(ExPrefs::GetInt("CurrentTeJiIsTimer"), 1);

  TeJiMgr::RemoveTeJi(2);
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 1);
  EXPECT_EQ(events.size(), 1u);
  TeJiMgr::RemoveTeJi(1);
  EXPECT_EQ(events, (std::vector<std::string>{"removed count", "removed timer"}));
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 0);
  EXPECT_FLOAT_EQ(TeJiMgr::GetCurrentDuration(), 0.0f);
  EXPECT_TRUE(TeJiMgr::IsTimer());  // the mode stays stored
  EXPECT_FALSE(TeJiMgr::Ins()->teji());
}

TEST_F(TeJiMgrTest, BothCountdownsRunOnlyOnBattleStages) {
  TeJiMgr::AddTeJi(2, 1.0f, false);
  TeJiMgr::UpdateTeJiSeconds(5.0f);  // not a timed skill
  EXPECT_FLOAT_EQ(TeJiMgr::GetCurrentDuration(), 1.0f);
  GameData::ChapterLv() = 2;  // an angel stage
  TeJiMgr::UpdateTeJiDuration();
  EXPECT_FLOAT_EQ(TeJiMgr::GetCurrentDuration(), 1.0f);
  EXPECT_TRUE(events.empty());
  GameData::ChapterLv() = 1;
  TeJiMgr::UpdateTeJiDuration();
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"removed count", "changed"}));

  events.clear();
  TeJiMgr::AddTeJi(1, 3.0f, false);
  TeJiMgr::UpdateTeJiDuration();
  EXPECT_FLOAT_EQ(TeJiMgr::GetCurrentDuration(), 2.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"changed"}));

  events.clear();
  TeJiMgr::AddTeJi(1, 0.5f, true);
  events.clear();
  TeJiMgr::UpdateTeJiDuration();  // not a counted skill
  TeJiMgr::UpdateTeJiSeconds(0.25f);
  EXPECT_FLOAT_EQ(ExPrefs::GetFloat("CurrentTeJiDuration"), 0.25f);  // written each time
  GameData::ChapterLv() = 2;
  TeJiMgr::UpdateTeJiSeconds(0.25f);
  EXPECT_FLOAT_EQ(TeJiMgr::GetCurrentDuration(), 0.25f);
  GameData::ChapterLv() = 1;
  EXPECT_TRUE(events.empty());
  TeJiMgr::UpdateTeJiSeconds(0.25f);
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"removed timer"}));

  // Without a running battle nothing counts.
  TeJiMgr::AddTeJi(1, 2.0f, true);
  GameMgr::FinishCurrentGame();
  TeJiMgr::UpdateTeJiSeconds(1.0f);
  EXPECT_FLOAT_EQ(TeJiMgr::GetCurrentDuration(), 2.0f);
}

TEST_F(TeJiMgrTest, AContinuedBattleRestoresTheStoredSkill) {
  ExPrefs::SetInt("CurrentTeJi", 1);
  ExPrefs::SetFloat("CurrentTeJiDuration", 2.5f);
  ExPrefs::SetInt("CurrentTeJiIsTimer", 1);
  TeJiMgr::ReAddTeJi();
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 1);
  EXPECT_FLOAT_EQ(TeJiMgr::GetCurrentDuration(), 2.5f);
  EXPECT_TRUE(TeJiMgr::IsTimer());
  EXPECT_TRUE(TeJiMgr::Ins()->teji());

  log.lines.clear();
  ExPrefs::SetFloat("CurrentTeJiDuration", std::numeric_limits<float>::quiet_NaN());
  TeJiMgr::ReAddTeJi();
  EXPECT_EQ(log.CountContaining("not a number"), 1u);
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 0);
  EXPECT_FALSE(TeJiMgr::Ins()->teji());
}

TEST_F(TeJiMgrTest, TheBlessMarksTheCaptainAndEveryChickAfterItsBurst) {
  Role* a = Chick(glm::vec3(1.0f, 0.0f, 0.0f));
  Role* b = Chick(glm::vec3(2.0f, 0.0f, 0.0f));
  TeJiMgr::AddTeJi(1, 3.0f, false);
  const auto bursts = Named("TeJi1_Burst");
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(bursts[0]->transform().position(), pvp->Leader->transform().position());
  Frames(3);  // 0.375 s
  EXPECT_TRUE(Named("TeJi1_Aura").empty());
  EXPECT_FALSE(Sounded("TeJi1"));
  Frames(1);
  const std::vector<GameObject*> bearers = {pvp->Leader->gameObject(), a->gameObject(), b->gameObject()};
  auto followed = Followed("TeJi1_Aura");
  std::sort(followed.begin(), followed.end());
  auto want = bearers;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(followed, want);
  EXPECT_TRUE(Sounded("TeJi1"));

  Role* late = Chick(glm::vec3(3.0f, 0.0f, 0.0f));
  TeJiMgr::AddNewChickEffects(late);
  const auto now = Followed("TeJi1_Aura");
  EXPECT_NE(std::find(now.begin(), now.end(), late->gameObject()), now.end());

  TeJiMgr::RemoveTeJi(1);
  Frames(1);
  EXPECT_TRUE(Named("TeJi1_Aura").empty());
  TeJiMgr::AddNewChickEffects(late);  // no skill: nothing
  EXPECT_TRUE(Named("TeJi1_Aura").empty());
}

TEST_F(TeJiMgrTest, ASkillRemovedBeforeItsLastingEffectLeavesNothingBehind) {
  TeJiMgr::AddTeJi(1, 3.0f, false);
  Frames(2);
  TeJiMgr::RemoveTeJi(1);
  Frames(4);
  EXPECT_TRUE(Named("TeJi1_Aura").empty());
  TeJiMgr::AddTeJi(1, 3.0f, false);
  TeJiMgr::AddTeJi(2, 1.0f, false);  // replaced before its lasting effect
  Frames(6);
  EXPECT_TRUE(Named("TeJi1_Aura").empty());
  EXPECT_FALSE(Named("TeJi2_Burst").empty());
}

TEST_F(TeJiMgrTest, TheCurseMarksOrdinaryEnemiesForItsTime) {
  auto* camera = GameObject::Create("Camera")->AddComponent<CameraCenter>();
  auto enemy = [](const char* name, const glm::vec3& at) {
    auto* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    return go;
  };
  auto* m1 = enemy("m1", {5, 0, 0})->AddComponent<testing::TestMonster>();
  auto* m2 = enemy("m2", {6, 0, 0})->AddComponent<testing::TestMonster>();
  auto* mini = enemy("mini", {7, 0, 0})->AddComponent<testing::TestMonster>();
  mini->IsMiniBoss = true;
  enemy("boss", {8, 0, 0})->AddComponent<PlainBoss>();
  Frames(1);
  ASSERT_EQ(pvp->Enemys.size(), 4u);

  TeJiMgr::AddTeJi(2, 5.0f, false);
  EXPECT_EQ(Named("TeJi2_Burst").size(), 1u);
  EXPECT_EQ(camera->shakeCnt, 2);
  Frames(4);
  auto marked = Followed("TeJi2_Mark");
  std::sort(marked.begin(), marked.end());
  std::vector<GameObject*> want = {m1->gameObject(), m2->gameObject()};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(marked, want);
  EXPECT_TRUE(Sounded("TeJi2"));
  Frames(15);  // 1.875 s of the 2
  EXPECT_EQ(Named("TeJi2_Mark").size(), 2u);
  Frames(2);
  EXPECT_TRUE(Named("TeJi2_Mark").empty());
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 2);  // the skill lasts on
}

TEST_F(TeJiMgrTest, MissingAssetsAndUnknownEffectsShowNothingButTheSkillCounts) {
  log.lines.clear();
  TeJiMgr::AddTeJi(3, 2.0f, false);  // a row without an asset
  EXPECT_FALSE(TeJiMgr::Ins()->teji());
  Frames(5);
  TeJiMgr::UpdateTeJiDuration();
  EXPECT_FLOAT_EQ(TeJiMgr::GetCurrentDuration(), 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"changed"}));

  TeJiMgr::AddTeJi(4, 2.0f, false);  // names effects that do not exist
  ASSERT_TRUE(TeJiMgr::Ins()->teji());
  Frames(5);
  EXPECT_TRUE(Named("Nothing_B").empty());
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 4);

  // The preload takes the shipped assets and skips rows without one.
  engine::RuntimeHooks::Run(engine::RuntimeHooks::Phase::BeforeSceneLoad);
  log.lines.clear();
  TeJiMgr::LoadTeJiEffects();
  for (const char* fx : {"Effects/TeJi1_Burst", "Effects/TeJi1_Aura", "Effects/TeJi2_Burst", "Effects/TeJi2_Mark"}) {
    EXPECT_TRUE(resources->IsLoaded(fx)) << fx;
  }
  EXPECT_EQ(log.CountContaining("special skill asset"), 0u);
}

}  // namespace
}  // namespace XGame
