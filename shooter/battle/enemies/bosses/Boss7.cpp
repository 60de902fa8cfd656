/*
 * Drives a boss that stands to throw in skill 2 and walks into range to strike in skill 1. For
 * both skills Update raises attacking and sets an animation trigger; the "Skill1" and "Skill2"
 * messages then lead to the handlers, which play a sound and start the coroutine.
 */
#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/config/config.pb.h"

namespace XGame {

void Boss7::Start() {
  RegisterMessage("Skill1", [this] { Skill1(); });
  RegisterMessage("Skill2", [this] { Skill2(); });
  if (!StartBoss()) return;
  BossRules::AddAgent(*this, nma);
}

void Boss7::Update() {
  if (!BossRules::Alive(*this, nma.get())) return;
  UpdateBoss();
  const auto& row = CfgRd();
  if (!row) return;
  if (nowSkill == 2) {
    // No cooldown: it throws again as soon as the circling projectile is back.
    if (Target && !attacking) {
      attacking = true;
      if (anim) anim->SetTrigger("skill2");
      engine::Log::Info("技能2攻击");
    }
    BossRules::Stand(*this, nma.get());
  } else if (nowSkill == 1) {
    if (Target && !attacking) BossRules::Turn(*this);
    // Evaluated before the other conditions, so a missing range is logged even while the cooldown
    // runs. It holds back only the attack: with a range of 0 InRange is false, and the boss goes
    // on walking to its target.
    const bool ranged = BossRules::Columns(*this, "Boss7", "attack_range1", row->attack_range1());
    if (curCD1 == 0.0f && !attacking && Target && ranged && BossRules::InRange(*this, row->attack_range1())) {
      attacking = true;
      if (anim) anim->SetTrigger("skill1");
      BossRules::Sound(LaughSound);
    }
    // An attack begun just above has already raised attacking, so the boss stops in the same
    // frame. It also stops in range while the cooldown runs.
    if (attacking || !Target || BossRules::InRange(*this, row->attack_range1())) {
      // FrameDestination moves only the agent, so the walking animation is set separately on the
      // next line.
      BossRules::FrameDestination(*this, nma.get(), transform().position());
      BossRules::Speed(*this, 0.0f);
    } else {
      BossRules::FrameDestination(*this, nma.get(), Target->transform().position());
      BossRules::Speed(*this, 1.0f);
    }
  }
}

void Boss7::Skill1() {
  // On null, Receive has already lowered attacking, so returning here leaves the boss able to
  // attack again.
  if (!BossRules::Receive(*this, "Boss7", "FirePoint1", FirePoint1)) return;
  BossRules::Sound(LightingSound);
  StartCoroutine(ISkill1());
}

void Boss7::Skill2() {
  if (!BossRules::Receive(*this, "Boss7", "FirePoint2", FirePoint2)) return;
  BossRules::Sound(ShoutSound);
  StartCoroutine(ISkill2());
}


TREVIK_REGISTER_COMPONENT(Boss7, "XGame.Boss7",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("FireFx1", &Boss7::FireFx1)
                              .Field("FireFx2", &Boss7::FireFx2)
                              .Field("FirePoint1", &Boss7::FirePoint1)
                              .Field("FirePoint2", &Boss7::FirePoint2)
                              .Field("LaughSound", &Boss7::LaughSound)
                              .Field("LightingSound", &Boss7::LightingSound)
                              .Field("Skill1Sound", &Boss7::Skill1Sound)
                              .Field("ShoutSound", &Boss7::ShoutSound)
                              .Field("Weapon", &Boss7::Weapon));

}  // namespace XGame
