#pragma once
// What the projectile variant tests share: the battle's surroundings (BattleTest), sound
// clips served by the content system to a live sound manager (every sound started is
// recorded in order by Step), projectiles built from object documents, and enemies, walls
// and a captain with real colliders on the battle layers.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/core/tests/CoreTestSupport.h"

namespace XGame::testing {

using ClipContent = TemplateContent;  // its catalog written by the fixture itself

class VariantTest : public BattleTest {
 protected:
  static constexpr double kDt = 0.02;

  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    std::string entries;
    for (const char* clip : {"split", "boom", "down", "show", "loop", "hide", "hit", "bomb"}) {
      if (!entries.empty()) entries += ",";
      entries += std::string(R"({ "address": "audio/)") + clip + R"(", "file": ")" + clip + R"(.wav", "type": "bytes" })";
      engine::test::WriteText(content.assets / "audio" / (std::string(clip) + ".wav"), Wav(0.05));
    }
    int extra = 0;
    for (const std::string& clip : Clips()) {
      const std::string file = "x" + std::to_string(extra++) + ".wav";
      entries += R"(, { "address": "audio/)" + clip + R"(", "file": ")" + file + R"(", "type": "bytes" })";
      engine::test::WriteText(content.assets / "audio" / file, Wav(0.05));
    }
    std::string battle;
    int n = 0;
    for (const auto& [path, doc] : Templates()) {
      const std::string file = "t" + std::to_string(n++) + ".json";
      if (!battle.empty()) battle += ",";
      battle += R"({ "address": "Assets/DynamicAssets/)" + path + R"(.vorm", "file": ")" + file + R"(", "type": "template" })";
      engine::test::WriteText(content.assets / "battle" / file, doc);
    }
    if (!battle.empty()) battle = R"(, { "name": "battle", "assets": [ )" + battle + " ] }";
    engine::test::WriteText(content.assets / "content.json", R"({ "id": "demo", "bundles": [ { "name": "audio", "assets": [ )" +
                                                                 entries + " ] }" + battle + " ] }");
    content.Build();
    content.Serve();
    content.LoadCatalog();
    GameBehaviour::Clear();
    Table<Config::settings>("records { id: 1 crit_rate: 0 crit_damage: 100 touch_delta: 0.5 }\n");
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1.5 }\n");
    Tables();
    StartBattleStore();
    engine::GameObject::Create("Audio")->AddComponent<AudioMgr>();
    Step(0);
  }
  void TearDown() override {
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }

  // Battle templates (address below "Assets/DynamicAssets/" without ".vorm", document) served
  // beside the clips, and further tables, for the fixtures that need them.
  virtual std::map<std::string, std::string> Templates() const { return {}; }
  virtual void Tables() {}
  // Further sound clips, by name, for the fixtures that play fixed clips.
  virtual std::vector<std::string> Clips() const { return {}; }

  // Frames of kDt, one at a time, recording the sounds started in each.
  void Step(int frames) {
    for (int i = 0; i <= frames; ++i) {
      if (i > 0) engine::test::RunFrames(1, kDt);
      CollectSounds(sounds, seenSources);
    }
  }
  void StepFor(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5)); }

  // A projectile from its document (a trigger sphere and a body are added unless it says
  // "bare"), as the first instance of a pooled template: given back, it waits deactivated,
  // so the test may still look at it.
  template <class T>
  T* Make(nlohmann::json doc) {
    if (!doc.contains("components")) doc["components"] = nlohmann::json::array();
    if (!doc.value("bare", false)) {
      doc["components"].push_back({{"type", "SphereCollider"}, {"fields", {{"isTrigger", true}, {"radius", 0.5}}}});
      doc["components"].push_back({{"type", "KinematicBody"}});
    }
    doc.erase("bare");
    engine::Ref<engine::GameObject> templ = engine::Instantiate(doc, Holder());
    GameBehaviour::PoolInit(templ, 10);
    templates.push_back(templ);
    return GameBehaviour::Instantiate(templ)->GetComponent<T>();
  }
  // The next instance of the last pooled template made.
  template <class T>
  T* Again() {
    return GameBehaviour::Instantiate(templates.back())->GetComponent<T>();
  }
  // An object under the inactive holder, to be copied by the code under test.
  engine::GameObject* Template(nlohmann::json doc) {
    doc.erase("bare");
    return engine::Instantiate(doc, Holder());
  }
  engine::GameObject* Holder() {
    if (!holder) {
      holder = engine::GameObject::Create("Templates");
      holder->SetActive(false);
    }
    return holder.get();
  }

  // A monster with a box collider of `size` on the enemy layer, listed with the controller
  // when there is one.
  TestMonster* Foe(const glm::vec3& at, std::int64_t hp = 1000, const glm::vec3& size = {1, 3, 1}) {
    auto* go = engine::GameObject::Create("Foe");
    go->layer = kEnemy;
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    go->AddComponent<XEnemySync>();
    auto* m = go->AddComponent<TestMonster>();
    m->curHP = hp;
    m->MaxHP = hp;
    if (auto* mgr = PVPMgr::Ins()) mgr->Enemys.emplace_back(m);
    return m;
  }
  static engine::GameObject* Block(const char* name, int layer, const glm::vec3& at, const glm::vec3& size) {
    auto* go = engine::GameObject::Create(name);
    go->layer = layer;
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
  }
  Leader* Captain(const glm::vec3& at) {
    auto* go = engine::GameObject::Create("Leader");
    go->layer = kLeader;
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>()->SetSize({1, 3, 1});
    auto* leader = go->AddComponent<Leader>();
    leader->Init(1);
    leader->curHP = 1000;
    return leader;
  }
  PVPMgr* Controller() { return engine::GameObject::Create("PVPMgr")->AddComponent<PVPMgr>(); }

  // Whether the projectile went back (to its pool or destroyed).
  static bool Gone(const engine::Ref<engine::GameObject>& go) {
    return !go || go->IsDestroyPending() || !go->activeInHierarchy();
  }

  static nlohmann::json Python(const std::string& script, const nlohmann::json& input) {
    return nlohmann::json::parse(trevik::test::RunTool({TREVIK_PYTHON, "-c", script}, input.dump()));
  }

  ClipContent content;
  std::vector<std::string> sounds;
  std::vector<engine::Ref<engine::AudioSource>> seenSources;
  engine::Ref<engine::GameObject> holder;
  std::vector<engine::Ref<engine::GameObject>> templates;
};

}  // namespace XGame::testing
