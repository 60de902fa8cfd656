#pragma once
// A recording battle HUD for the battle's tests: every call it receives, in order, as text.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/battle/ui/EnemyTargetControl.h"

namespace XGame::testing {

struct RecordingBattleHud : IBattleHud {
  RecordingBattleHud() { HudHooks::Set(this); }
  ~RecordingBattleHud() override { HudHooks::Set(nullptr); }
  bool HasFUI() const override { return fui; }
  void UpdateBuffTime() override { ++buffTimeUpdates; }
  void AddRebirthTime() override { calls.push_back("rebirth"); }
  void SetPlayer(engine::GameObject* label, std::int32_t playerId) override {
    calls.push_back("player " + label->name() + " " + std::to_string(playerId));
  }
  bool LeaderGuide() const override { return leaderGuide; }
  void SetLanguage(engine::ui::Component*) override { calls.push_back("language"); }
  void ShowFirstGuideTip() override { calls.push_back("first guide tip"); }
  // With a marker pool, every listed enemy takes a marker and gives it back when unlisted.
  void EnemyListed(Enemy* enemy) override {
    if (markers) markers->Take(enemy);
  }
  void EnemyUnlisted(Enemy* enemy) override {
    if (markers) markers->Release(enemy);
  }
  std::unique_ptr<EnemyTargetPool> markers;
  bool fui = true;
  bool leaderGuide = false;
  int buffTimeUpdates = 0;
  std::vector<std::string> calls;
};

}  // namespace XGame::testing
