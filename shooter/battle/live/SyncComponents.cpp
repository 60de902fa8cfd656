// The live-room identities' records: what the streamer's state frame says of each enemy and
// pickup.

#include "engine/core/GameObject.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/props/Prop.h"

namespace XGame {

// The child is looked up on first use and then kept. A failed lookup is not remembered, so the
// next call searches again.
XGame::Enemy* XEnemySync::GetEnemy() {
  if (!m_enemy) m_enemy = gameObject()->GetComponentInChildren<XGame::Enemy>(true);
  return m_enemy.get();
}

// Refills the one m_data record and returns a reference to it, so a later call overwrites what an
// earlier caller still holds. Without an enemy component hp goes out as 0.
const XServerData::FrameState::SceneData::EnemyData& XEnemySync::SyncData() {
  m_data.id = static_cast<std::int32_t>(id);
  m_data.cid = cid;
  m_data.pid = pid;
  m_data.oid = oid;
  m_data.pa = parameter;
  m_data.t = static_cast<std::int32_t>(type);
  m_data.SetPosition(transform().position());
  m_data.SetLocalScale(transform().localScale());
  XGame::Enemy* enemy = GetEnemy();
  m_data.hp = enemy ? enemy->CurHP() : 0;
  return m_data;
}

XGame::Prop* XPropSync::GetProp() {
  if (!m_prop) m_prop = gameObject()->GetComponentInChildren<XGame::Prop>(true);
  return m_prop.get();
}

// Reuses its record in the same way.
const XServerData::FrameState::SceneData::PropData& XPropSync::SyncData() {
  m_data.id = id;
  m_data.pid = pid;
  m_data.iid = itemId;
  m_data.SetPosition(transform().position());
  return m_data;
}

}  // namespace XGame
