/*
 * Drives a boss with two skills, picked each frame by nowSkill. Update only decides when an attack
 * begins and raises attacking. Skill 2 starts its coroutine at once, while skill 1 sets an
 * animation trigger and leaves the rest to the "Skill1" message, whose handler plays the effects
 * and starts the coroutine.
 */
#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/config/config.pb.h"

namespace XGame {

void Boss2::Start() {
  RegisterMessage("Skill1", [this] { Skill1(); });
  // When StartBoss returns false the boss gets no agent, but the message handler is already
  // registered.
  if (!StartBoss()) return;
  BossRules::AddAgent(*this, nma);  // never given a destination: the charge moves the boss itself
}

void Boss2::Update() {
  if (Died) return;
  UpdateBoss();
  const auto& row = CfgRd();
  if (!row) return;
  if (nowSkill == 2) {
    // The charge sets no cooldown: it starts again whenever one has ended.
    if (Target && !attacking) {
      attacking = true;
      StartCoroutine(ISkill2());
      engine::Log::Info("技能2攻击");
    }
  } else if (nowSkill == 1) {
    if (Target && !attacking) BossRules::Turn(*this);
    if (BossRules::Ready(*this, curCD1, "Boss2", "attack_range1", row->attack_range1())) {
      attacking = true;
      if (anim) anim->SetTrigger("skill1");
      engine::Log::Info("技能1攻击");
    }
  }
}

void Boss2::Skill1() {
  // Receive lowers attacking when it returns null. No coroutine starts on that path, so a raised
  // flag would keep both skills from starting again.
  engine::GameObject* point = BossRules::Receive(*this, "Boss2", "FirePoint1", FirePoint1);
  if (!point) return;
  BossRules::Sound(Sound1);
  BossRules::Flash(FireFx1, point);
  StartCoroutine(ISkill1());
}


TREVIK_REGISTER_COMPONENT(Boss2, "XGame.Boss2",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("FireFx1", &Boss2::FireFx1)
                              .Field("FireFx2", &Boss2::FireFx2)
                              .Field("FirePoint1", &Boss2::FirePoint1)
                              .Field("Sound1", &Boss2::Sound1)
                              .Field("Sound2", &Boss2::Sound2));

}  // namespace XGame
