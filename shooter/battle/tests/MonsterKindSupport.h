#pragma once
// What the monster kind tests share: the battle's surroundings with a stage controller, the
// chapter and difficulty reset, the seeded draws, the routine starts told by the kinds, and
// units of a kind with fire points around them and a scripted animator. Frames of 0.033 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/physics/KinematicBody.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/enemies/monsters/VariantFrame.h"
#include "shooter/battle/tests/VariantTestSupport.h"
#include "shooter/core/data/DynamicDifficalData.h"
#include "shooter/core/data/GameData.h"

namespace XGame::testing {

// A projectile template document carrying the component XGame.`type`.
inline std::string BulletDoc(const char* type) {
  return nlohmann::json({{"name", type},
                         {"components",
                          {{{"type", "SphereCollider"}, {"fields", {{"isTrigger", true}, {"radius", 0.5}}}},
                           {{"type", "KinematicBody"}},
                           {{"type", std::string("XGame.") + type}}}}})
      .dump();
}

class MonsterKindTest : public VariantTest {
 protected:
  static constexpr double kFrame = 0.033;

  void SetUp() override {
    VariantTest::SetUp();
    DynamicDifficalData::ResetForTesting();
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    GameData::HardMode(false);
    engine::RuntimeHooks::Run(engine::RuntimeHooks::Phase::BeforeSceneLoad);
    engine::GameObject::Create("Battle")->AddComponent<BattleResources>();
    pvp = Controller();
    MonsterFrame::onRoutineStart = [this](Monster& m, std::string_view kind) {
      starts.push_back(std::string(kind) + "@" + std::to_string(m.CfgID));
    };
    Random::Seed(7);
  }
  void TearDown() override {
    MonsterFrame::onRoutineStart = nullptr;
    DynamicDifficalData::ResetForTesting();
    VariantTest::TearDown();
  }

  // A unit of kind T with row `cfgId` and `count` fire points 1 around it at height 1, each
  // facing outwards (the first along +z, then clockwise seen from above); the first is its
  // FirePoint. Its animator's "fire" clip calls Drink and Fire, "fire1" calls Fire1; the
  // other triggers stay set, for the test to read. Without `fireEvent` the clips call nothing.
  template <class T>
  T* Unit(std::int32_t cfgId, const glm::vec3& at = glm::vec3(0.0f), int count = 1, bool fireEvent = true) {
    auto* go = engine::GameObject::Create("Unit" + std::to_string(cfgId));
    go->layer = kEnemy;
    go->transform().SetPosition(at);
    go->AddComponent<engine::KinematicBody>();
    go->AddComponent<XEnemySync>()->id = 500 + cfgId;
    points.clear();
    for (int i = 0; i < count; ++i) {
      auto* point = engine::GameObject::Create("FirePoint" + std::to_string(i + 1));
      point->transform().SetParent(&go->transform(), false);
      const float a = glm::radians(360.0f * static_cast<float>(i) / static_cast<float>(count));
      point->transform().SetLocalPosition(glm::vec3(std::sin(a), 1, std::cos(a)));
      point->transform().SetLocalRotation(glm::angleAxis(a, glm::vec3(0, 1, 0)));
      points.push_back(point);
    }
    auto* machine = go->AddComponent<engine::AnimationMachine>();
    nlohmann::json graph = nlohmann::json::parse(R"({"name": "monster",
        "parameters": [{"name": "fire", "type": "trigger"}, {"name": "fire1", "type": "trigger"},
                       {"name": "run", "type": "trigger"}, {"name": "down", "type": "trigger"},
                       {"name": "up", "type": "trigger"}, {"name": "dizzy", "type": "trigger"}],
        "layers": [{"name": "Base", "defaultState": "Idle",
          "states": [{"name": "Idle"},
                     {"name": "Fire", "clip": {"name": "fire", "length": 0.5,
                       "events": [{"time": 0.05, "method": "Drink"}, {"time": 0.1, "method": "Fire"}]}},
                     {"name": "Fire1", "clip": {"name": "fire1", "length": 0.5,
                       "events": [{"time": 0.1, "method": "Fire1"}]}}],
          "transitions": [{"any": true, "to": "Fire", "conditions": [{"parameter": "fire"}]},
                          {"from": "Fire", "to": "Idle", "exitTime": 1}]}]})");
    if (!fireEvent) {
      for (auto& state : graph["layers"][0]["states"]) {
        if (state.contains("clip")) state["clip"]["events"] = nlohmann::json::array();
      }
    }
    machine->SetGraph(engine::StateGraph::FromDocument(graph));
    auto* unit = go->AddComponent<T>();
    unit->CfgID = cfgId;
    unit->anim = machine;
    if (count > 0) unit->FirePoint = points[0];
    return unit;
  }
  Leader* Lead(const glm::vec3& at) {
    Leader* leader = Captain(at);
    pvp->Leader = leader;
    return leader;
  }
  static void Run(int frames) { engine::test::RunFrames(frames, kFrame); }
  static void RunFor(double seconds) { Run(static_cast<int>(seconds / kFrame + 0.5)); }
  template <class T>
  static std::vector<T*> Live() {
    std::vector<T*> out;
    for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
      for (auto* c : root->GetComponentsInChildren<T>(false)) out.push_back(c);
    }
    return out;
  }
  // Every instance of T live at the end of any of the next `frames` frames, first seen first
  // (the sounds started are recorded too).
  template <class T>
  std::vector<T*> Collect(int frames) {
    std::vector<T*> seen;
    for (int i = 0; i < frames; ++i) {
      Run(1);
      Step(0);
      for (T* t : Live<T>()) {
        if (std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
      }
    }
    return seen;
  }
  static std::string State(Monster& m) { return m.anim->GetCurrentStateInfo(0).name; }
  int Started(const std::string& routine) const { return static_cast<int>(std::count(starts.begin(), starts.end(), routine)); }
  int Played(const std::string& clip) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), clip)); }

  PVPMgr* pvp = nullptr;
  std::vector<std::string> starts;
  std::vector<engine::GameObject*> points;
  engine::test::LogCapture log;
};

}  // namespace XGame::testing
