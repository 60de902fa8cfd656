#pragma once
// What the boss kind tests share: the battle's surroundings with the boss tables, projectile
// templates served by a real catalog, bosses made from object documents with a scripted
// animation graph, a captain, a navigation floor, a viewer's client, and the starts that
// the attack routines report.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame::testing {

using engine::GameObject;
using nlohmann::json;

constexpr double kBossDt = 0.033;

// Projectile templates of the bosses' skills.
inline std::string Shot(const char* type) {
  return json({{"name", type},
               {"components",
                {{{"type", std::string("XGame.") + type}},
                 {{"type", "SphereCollider"}, {"fields", {{"isTrigger", true}, {"radius", 0.5}}}},
                 {{"type", "KinematicBody"}}}}})
      .dump();
}

// An animation graph with a state per trigger (and the float "speed"); entering a state of
// `events` sends the receiver it names, as the attack animations do. With `noteEntries`
// every state also sends "Entered" with its name (TriggerLog lists them).
inline json Graph(const std::vector<std::string>& triggers, const std::map<std::string, std::string>& events,
                  bool noteEntries = false) {
  json parameters = {{{"name", "speed"}, {"type", "float"}}};
  json states = {{{"name", "Idle"}}};
  json transitions = json::array();
  for (const std::string& trigger : triggers) {
    parameters.push_back({{"name", trigger}, {"type", "trigger"}});
    json state = {{"name", trigger}};
    json clipEvents = json::array();
    if (auto e = events.find(trigger); e != events.end()) clipEvents.push_back({{"time", 0}, {"method", e->second}});
    if (noteEntries) clipEvents.push_back({{"time", 0}, {"method", "Entered"}, {"string", trigger}});
    if (!clipEvents.empty()) state["clip"] = {{"name", trigger}, {"length", 0.5}, {"events", clipEvents}};
    states.push_back(state);
    transitions.push_back({{"any", true}, {"to", trigger}, {"conditions", {{{"parameter", trigger}}}}});
    transitions.push_back({{"from", trigger}, {"to", "Idle"}, {"exitTime", 1}});
  }
  return {{"name", "Boss"},
          {"parameters", parameters},
          {"layers", {{{"name", "Base"}, {"defaultState", "Idle"}, {"states", states}, {"transitions", transitions}}}}};
}

// The states a boss's graph entered, in order (Graph with `noteEntries`).
class TriggerLog : public engine::Component {
 public:
  std::vector<std::string> entered;
  void Awake() override {
    RegisterMessage("Entered", [this](const std::string& state) { entered.push_back(state); });
  }
};

class BossFixture : public BattleTest {
 protected:
  // The projectile templates (address below "Assets/DynamicAssets/", document), the
  // behaviour rows, the animation graph and the fire-point fields of the kinds under test.
  virtual std::map<std::string, std::string> Shots() const = 0;
  virtual std::string Rows() const = 0;
  virtual json BossGraph() const = 0;
  virtual std::vector<std::string> PointFields() const { return {"FirePoint", "FirePoint1", "FirePoint2"}; }
  // Sound clips the kinds play, recorded in `sounds` as they start.
  virtual std::vector<std::string> Clips() const { return {}; }

  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    content.ServeTemplates(Shots(), Clips());
    Table<Config::settings>("records { id: 1 touch_delta: 0.5 }\n");
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 }\n");
    Table<Config::bosses>(Rows());
    std::string stats;
    for (int i = 0; i < 30; ++i) stats += "records { id: 1 max_hp: [1000] damage1: [11] damage2: [22] touch_damage: [0] }\n";
    Table<Config::bosses1>(stats);
    StartBattleStore();
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 0;
    GameData::HardMode(false);
    BossRules::ResetForTesting();
    Random::Seed(7);
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    if (!Clips().empty()) GameObject::Create("Audio")->AddComponent<AudioMgr>();
    started = BossRules::RoutineStarted.Connect([this](const Boss&, const std::string& name) { starts.push_back(name); });
  }
  void TearDown() override {
    started = {};
    user.reset();
    BossRules::ResetForTesting();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }

  // A boss of `kind` with id `cfgId` made from its template: a fire point one unit ahead at
  // height 1 ("FP", also "FP1" and "FP2"), an effect template "Fx" and a weapon, the scripted
  // animation, a capsule and a body; `fields` are the kind's own.
  template <class B>
  B* Make(const char* kind, std::int32_t cfgId, const glm::vec3& at, json fields = json::object()) {
    GameObject* go = engine::Instantiate(Doc(kind, cfgId, at, std::move(fields)));
    return go->GetComponent<B>();
  }
  // The boss template's document.
  json Doc(const char* kind, std::int32_t cfgId, const glm::vec3& at, json fields = json::object()) const {
    fields["CfgID"] = cfgId;
    for (const std::string& point : PointFields()) {
      if (!fields.contains(point)) fields[point] = {{"node", "Model/FP"}};
    }
    for (const char* fx : {"FireFx", "FireFx1", "FireFx2"}) {
      if (!fields.contains(fx)) fields[fx] = {{"node", "Fx"}};
    }
    json doc = {{"name", kind},
                {"layer", kEnemy},
                {"position", {at.x, at.y, at.z}},
                {"components",
                 {{{"type", std::string("XGame.") + kind}, {"fields", fields}},
                  {{"type", "AnimationMachine"}, {"fields", {{"graph", BossGraph()}}}},
                  {{"type", "CapsuleCollider"}},
                  {{"type", "KinematicBody"}}}},
                {"children",
                 {{{"name", "Model"}, {"children", {{{"name", "FP"}, {"position", {0, 1, 1}}}}}},
                  {{"name", "Fx"}}}}};
    return doc;
  }
  Leader* Captain(const glm::vec3& at) {
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->transform().SetPosition(at);
    go->AddComponent<Mover>();
    auto* leader = go->AddComponent<Leader>();
    leader->Init(1);
    pvp->Leader = leader;
    return leader;
  }
  static void Floor() {
    const std::vector<engine::NavGeometry> floor = {engine::BoxGeometry({-30, -1, -30}, {30, 0, 30})};
    auto mesh = engine::NavMesh::Build({}, floor);
    ASSERT_TRUE(mesh);
    engine::NavMesh::Install(engine::World::ActiveScene(), mesh);
  }
  void Viewer() {
    room.creator = 5;
    user = std::make_unique<XUserModel>();
    user->Init();
    user->UserId = 6;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::test::RunFrames(1, kBossDt);
      CollectSounds(sounds, seenSources);
    }
  }
  static std::string State(const Boss* boss) { return boss->anim->GetCurrentStateInfo(0).name; }
  // The live projectiles whose component is T.
  template <class T>
  static std::vector<T*> Live() {
    std::vector<T*> out;
    for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
      if (!root->activeInHierarchy()) continue;
      if (auto* t = root->GetComponent<T>()) out.push_back(t);
    }
    return out;
  }
  std::size_t Count(const std::string& name) const { return std::count(starts.begin(), starts.end(), name); }

  TemplateContent content;
  std::vector<std::string> sounds;
  std::vector<engine::Ref<engine::AudioSource>> seenSources;
  PVPMgr* pvp = nullptr;
  std::unique_ptr<XUserModel> user;
  std::vector<std::string> starts;
  engine::Connection started;
  engine::test::LogCapture log;
};

}  // namespace XGame::testing
