#pragma once
// The battle's enemies: the base every monster, mini boss and boss derives from, the monster
// kind and the live-room identity of an enemy. Only what the hit rule and the captain read
// is here so far: hit points (changed only on the streamer's client), the statuses, the
// damage numbers, stun and slow. Main thread only.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "shooter/core/base/GameBehaviour.h"
#include "shooter/live/frame/XFrameCmds.h"

namespace XGame {

// The kind of enemy a live-room identity names.
enum class ESyncType : std::int32_t { None = 0, Monster = 1, MiniBoss = 2, Boss = 3 };

// The lasting reward an enemy carries, dropped where it dies.
enum class DropType : std::int32_t { None = 0, Equip = 1, EquipAdd = 2, SkinFragment = 3 };

// An enemy's identity in the live room: its id, the enemy it stems from (`oid`), the template
// id of one made by value (`cid`), the viewer who sent it (`pid`, 0 for the level's own) and
// the parameter of one made from frame data.
class XEnemySync : public engine::Component {
 public:
  std::int32_t pid = 0;
  std::int64_t id = 0;
  std::int32_t oid = 0;
  std::int32_t cid = 0;
  std::int32_t parameter = 0;
  ESyncType type = ESyncType::None;
};

// A pickup's identity in the live room: its id, and for one a viewer sent, the item and the
// sender.
class XPropSync : public engine::Component {
 public:
  std::int32_t id = 0;
  std::int32_t pid = 0;
  std::int32_t itemId = 0;
};

class Enemy : public GameBehaviour {
 public:
  bool Died = false;
  // Status codes: 1 makes every hit take exactly 1 HP; 2 hides the enemy from targeting.
  std::vector<std::int32_t> stats;
  float slowPer = 100.0f;
  std::int64_t curHP = 0;
  std::int64_t MaxHP = 0;
  XPlayerFrame4Cmd::EType type = XPlayerFrame4Cmd::EType::Monster;
  // The reward this enemy carries (chosen by the drop manager at the start of a level).
  XGame::DropType DropType = XGame::DropType::None;

  std::int64_t CurHP() const { return curHP; }
  // Takes effect on the streamer's client only; with status 1 a hit takes exactly 1 HP. At 0
  // the enemy is dead (a hit on a dead enemy counts again as a kill).
  void CurHP(std::int64_t value);

  bool HasStat(std::int32_t code) const { return std::find(stats.begin(), stats.end(), code) != stats.end(); }
  bool IsHide() const { return HasStat(2); }

  // The damage and crit numbers over the enemy (0 shows nothing); shown by the enemy's
  // kinds once they exist.
  virtual void ShowDamage(std::int64_t /*amount*/) {}
  virtual void ShowCrit(std::int64_t /*amount*/) {}
  // Slowed to 100 - per percent for dur seconds; ignored once dead.
  virtual void Slow(float per, float dur);

  // The live-room identity: on the enemy's object or the nearest parent with one (the
  // template's root), added to the enemy's object when missing.
  XEnemySync* Sync();
  float slowDur = 0;  // seconds of slowing left
};

class Monster : public Enemy {
 public:
  // How the monster moves, as its layout record says.
  float PatrolRadius = 0.0f;
  bool TrackPlayer = false;
  bool FollowPlayer = false;
  bool BeatBack = false;
  bool noDizzy = false;
  bool IsMiniBoss = false;
  float dizzyDur = 0;
  // Where the monster's shots leave from.
  engine::Ref<engine::GameObject> FirePoint;
  // Stunned for dur seconds; ignored once dead, for a mini boss and for one marked noDizzy.
  virtual void Dizzy(float dur);
};

}  // namespace XGame
