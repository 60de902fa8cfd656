/*
 * Sets a boss up from its behaviour row and chapter stats, then advances its cooldowns, target
 * choice and skill phases each frame. StartBoss runs the base set-up first and returns false once
 * the unit has been taken out of play, so a caller must stop there. UpdateBoss only publishes the
 * current phase in nowSkill and its clocks; acting on it, and holding a skill open through the
 * attacking flag, is left to other code.
 */
#include <algorithm>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/ui/OverheadLabels.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/bosses/BossTables.h"
#include "shooter/core/data/DynamicDifficalData.h"
#include "shooter/core/data/GameData.h"

namespace XGame {

void Boss::Start() { StartBoss(); }
void Boss::Update() { UpdateBoss(); }

bool Boss::StartBoss() {
  StartEnemy();
  const bool hard = GameData::HardMode();
  cfgRd = BossTables::BehaviourRow(CfgID, hard);
  if (!cfgRd) {
    const std::string kind = std::string(hard ? "bosses_hard " : "bosses ") + std::to_string(CfgID);
    LeaveOutOfPlay("row " + kind, objectName() + ": no behaviour row " + kind);
    return false;
  }
  maxCD1 = curCD1 = cfgRd->max_cd1();
  maxCD2 = curCD2 = cfgRd->max_cd2();
  SkillDur1 = cfgRd->skill_dur1();
  SkillDur2 = cfgRd->skill_dur2();
  SkillInterval1 = cfgRd->skill_interval1();
  SkillInterval2 = cfgRd->skill_interval2();
  nextSkill = 1;
  moveSpeed = cfgRd->move_speed();
  nowSkill = 0;
  nowSkillDur = nowSkillInterval = 0.0f;

  const std::int32_t chapter = GameData::Chapter().Value();
  // Used as the log key for both failures below, so several bosses failing on one chapter's table
  // produce a single error line.
  const std::string table = "Config.bosses" + std::to_string(chapter);
  try {
    const auto stats = BossTables::StatsFor(chapter, CfgID, GameData::ChapterLv().Value(),
                                            DynamicDifficalData::HPParam(), DynamicDifficalData::DamageParam());
    MaxHP = stats.maxHp;
    damage1 = stats.damage1;
    damage2 = stats.damage2;
    touchDamage = stats.touchDamage;
  } catch (const NoConfigTableError& e) {
    LeaveOutOfPlay(table, e.what());
    return false;
  } catch (const StatRangeError& e) {
    LeaveOutOfPlay(table, objectName() + ": " + e.what());
    return false;
  }
  curHP = EnemyStats::HitPointsAfterSetUp(curHP, MaxHP);
  if (engine::GameObject* fx = PlaceMoveFx(MoveFx.get())) MoveFx = fx;
  return true;
}

void Boss::UpdateBoss() {
  UpdateEnemy();
  const float dt = static_cast<float>(engine::Time::deltaTime());
  curCD1 = std::max(0.0f, curCD1 - dt);
  curCD2 = std::max(0.0f, curCD2 - dt);
  // The zero test avoids a division by zero, and the casts keep the fraction: 50 of 200 gives 0.25
  // where integer division would give 0.
  if (hpui && MaxHP != 0) hpui->SetHPPer(static_cast<float>(curHP) / static_cast<float>(MaxHP));
  engine::GameObject* captain = nullptr;
  const float d2 = CaptainDistance2(&captain);
  // A negative distance means there is no captain. Target and the skill clocks then stay as they
  // are, while the two cooldowns above have already advanced.
  if (d2 < 0.0f) return;
  const float range = cfgRd ? cfgRd->view_range() : 0.0f;
  if (!Target) {
    if (d2 < range * range) Target = captain;
  } else if (d2 > range * range) {
    Target = nullptr;
  }
  // The clocks run with or without a target; only the change of phase waits for one.
  nowSkillDur = std::max(0.0f, nowSkillDur - dt);
  nowSkillInterval = std::max(0.0f, nowSkillInterval - dt);
  if (!Target) return;
  if (nowSkill != 0) {
    // A skill ends only when its time is up and the attack has finished. With SkillDur1 = 3 and
    // SkillInterval1 = 2, skill 1 lasts at least 3 s, then 2 s pass with nowSkill at 0 before
    // skill 2 starts. Exact comparison with 0 works because std::max clamps the clocks to it.
    if (nowSkillDur == 0.0f && !attacking) {
      nowSkillInterval = nowSkill == 1 ? SkillInterval1 : SkillInterval2;
      nowSkill = 0;
    }
  } else if (nowSkillInterval == 0.0f) {
    nowSkill = nextSkill;
    if (nowSkill == 1) {
      nowSkillDur = SkillDur1;
      nextSkill = 2;
    } else {
      nowSkillDur = SkillDur2;
      nextSkill = 1;
    }
  }
}

TREVIK_REGISTER_COMPONENT(Boss, "XGame.Boss",
                          .Field("HPOff", &Boss::HPOff)
                              .Field("waitDie", &Boss::waitDie)
                              .Field("CfgID", &Boss::CfgID)
                              .Field("MoveFx", &Boss::MoveFx));

}  // namespace XGame
