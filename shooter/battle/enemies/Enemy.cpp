#include "shooter/battle/enemies/Enemy.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {

void Enemy::CurHP(std::int64_t value) {
  if (!XUserModel::IsAnchorClient()) return;
  if (HasStat(1) && value < curHP) value = curHP - 1;
  if (value <= 0) {
    curHP = 0;
    Died = true;
    return;
  }
  curHP = value;
}

void Enemy::Slow(float per, float dur) {
  if (Died) return;
  slowPer = 100.0f - per;
  slowDur = dur;
}

XEnemySync* Enemy::Sync() {
  if (auto* sync = gameObject()->GetComponentInParent<XEnemySync>()) return sync;
  engine::Log::Warning("EnemySync = null");
  return gameObject()->AddComponent<XEnemySync>();
}

void Monster::Dizzy(float dur) {
  if (Died || IsMiniBoss || noDizzy) return;
  dizzyDur = dur;
}

}  // namespace XGame

namespace XGame {

TREVIK_REGISTER_COMPONENT(Enemy, "XGame.Enemy");
TREVIK_REGISTER_COMPONENT(Monster, "XGame.Monster", .Field("IsMiniBoss", &Monster::IsMiniBoss)
                          .Field("FirePoint", &Monster::FirePoint));
TREVIK_REGISTER_COMPONENT(XEnemySync, "XGame.XEnemySync");
TREVIK_REGISTER_COMPONENT(XPropSync, "XGame.XPropSync");

}  // namespace XGame
