#pragma once
// The battle's surroundings for the projectile and captain tests: the player data and table
// store (rows encoded by protoc), the battle layers, the frame-command hooks recording what
// the streamer's client queues, and a few stand-in battle objects.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/enemies/LayerMask.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/tests/DataTestSupport.h"
#include "shooter/live/tests/FakeLiveHooks.h"
#include "shooter/messages/msg.pb.h"

namespace XGame::testing {

// An enemy that keeps the numbers it was told to show. It runs the enemy base alone, without
// the monster's rows and stats.
class TestMonster : public Monster {
 public:
  void Start() override { StartEnemy(); }
  void Update() override { UpdateEnemy(); }
  void ShowDamage(std::int64_t amount) override {
    if (amount != 0) shown.push_back("damage " + std::to_string(amount));
  }
  void ShowCrit(std::int64_t amount) override {
    if (amount != 0) shown.push_back("crit " + std::to_string(amount));
  }
  std::vector<std::string> shown;
};

class TestBoss : public Enemy {};

class BattleTest : public DataTest {
 protected:
  static constexpr int kLeader = 12, kEnemy = 13, kObt = 10, kWall = 14, kShield = 15, kRole = 8;

  void SetUp() override {
    DataTest::SetUp();
    ModelHelper::ResetForTesting();
    Random::ResetForTesting();
    LayerMask::Install();
  }
  void TearDown() override {
    engine::World::DestroyAll();
    engine::Layers::Reset();
    ModelHelper::ResetForTesting();
    DataTest::TearDown();
  }

  // The store with the equipment rows that give a worn piece the bonus kinds 2 (miss) and
  // 5 and 6 (crit, crit damage) of `miss`, `crit` and `critDamage`, plus the tables given.
  void StartBattleStore() {
    StartStore();
    GameData::AllEquipment().clear();
    auto& user = *ModelHelper::GetUserData();
    user.curEquipment = {0, 0, 0, 0};
  }
  // Wears piece `id` (of equipment row `cfgId`, quality 1, level 0) in slot `slot`.
  static void Wear(std::int64_t id, int cfgId, int slot) {
    Msg::Equipment record;
    record.set_id(id);
    record.set_cfgid(cfgId);
    record.set_quality(1);
    record.set_lv(0);
    GameData::AllEquipment()[id] = ExEquipment(record);
    ModelHelper::GetUserData()->curEquipment[slot - 1] = id;
    GameData::EquipmentChanged();
  }

  // An object on `layer` with a box collider.
  template <class T = engine::Component>
  static T* Thing(const char* name, int layer, const glm::vec3& at = glm::vec3(0.0f)) {
    auto* go = engine::GameObject::Create(name);
    go->layer = layer;
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>();
    if constexpr (std::is_same_v<T, engine::Component>) {
      return nullptr;
    } else {
      return go->AddComponent<T>();
    }
  }

  // The draw that the next Random::Range(0, 100) gives after Seed(seed).
  static int DrawAfter(int seed) {
    Random::Seed(seed);
    const int r = Random::Range(0, 100);
    Random::Seed(seed);
    return r;
  }

  FakeFrame frame;
  FakeRoom room;
};

}  // namespace XGame::testing
