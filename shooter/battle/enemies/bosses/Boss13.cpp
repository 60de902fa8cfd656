/*
 * Runs a boss with a splitting shot (skill 1) and a leap that ends in an explosion (skill 2).
 * Update brings it into range, sets attacking and starts the cooldown; attacking then blocks a new
 * attack until Skill1 or ISkill2 clears it. Skill1 runs on a message after the animation is
 * triggered, while ISkill2 is a routine that moves the boss itself over many frames. On the anchor
 * client the leap is computed, and elsewhere it follows the frame positions.
 */
#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

void ShowHeld(const engine::Ref<engine::GameObject>& wp, bool on) {
  if (engine::GameObject* go = wp.get()) go->SetActive(on);
}

}  // namespace

void Boss13::Start() {
  RegisterMessage("Skill1", [this] { Skill1(); });
  RegisterMessage("Skill2", [this] { Skill2(); });
  ShowHeld(Wp, false);
  if (!StartBoss()) return;
  BossRules::AddAgent(*this, nma);
}

void Boss13::Update() {
  // Comes before the Alive test, which can end the frame; lastDie limits the sound to one play.
  if (Died && !lastDie) {
    lastDie = true;
    BossRules::Sound("BOSS金刚：死亡音效~1");
  }
  if (!BossRules::Alive(*this, nma.get())) return;
  UpdateBoss();
  const auto& row = CfgRd();
  if (!row) return;
  if (nowSkill == 2) {
    // During the leap no orders go to the agent from here, since ISkill2 sets the position
    // directly.
    if (!Target || attacking) return;
    if (BossRules::InRangeOf(*this, "Boss13", "attack_range1", row->attack_range1())) {
      BossRules::Stand(*this, nma.get());
      BossRules::Turn(*this);
      if (curCD2 == 0.0f && !attacking) {
        attacking = true;
        curCD2 = MaxCD2();
        StartCoroutine(ISkill2());
      }
    } else {
      BossRules::Walk(*this, nma.get(), Target->transform().position());
    }
  } else if (nowSkill == 1) {
    if (!Target) return;
    BossRules::Turn(*this);
    if (BossRules::InRangeOf(*this, "Boss13", "attack_range1", row->attack_range1())) {
      BossRules::Stand(*this, nma.get());
      if (curCD1 == 0.0f && !attacking) {
        attacking = true;
        curCD1 = MaxCD1();
        if (anim) anim->SetTrigger("skill1");
        // The held object stays visible until the Skill1 message hides it again.
        ShowHeld(Wp, true);
      }
    } else {
      BossRules::Walk(*this, nma.get(), Target->transform().position());
    }
  }
}

void Boss13::Skill1() {
  engine::GameObject* point = CfgRd() ? BossRules::Receive(*this, "Boss13", "FirePoint", FirePoint) : nullptr;
  if (point) {
    const auto& row = *CfgRd();
    BossRules::Sound(Sound1);
    BossRules::Flash(FireFx1, point);
    if (auto* shot = BossRules::Projectile<Bullet2N>(*this, 1)) {
      const glm::vec3 from = point->transform().position();
      const glm::vec3 to = Target->transform().position();
      const float flat = glm::length(glm::vec2(to.x - from.x, to.z - from.z));
      // The shot lives just long enough to cover the horizontal distance: 12 units at speed 6 give
      // 2 s. A speed of 0 or less gives 0 and avoids the division.
      shot->DeadDur = row.bullet_speed1() > 0.0f ? flat / row.bullet_speed1() : 0.0f;
      shot->N = row.bullet_split_num1();
      // A percentage in integers: damage1 of 200 at 30 gives 60.
      shot->CDamage = damage1 * static_cast<std::int64_t>(row.bullet_split_damage1()) / 100;
      shot->CSpeed = static_cast<float>(row.bullet_split_speed1());
      shot->Init(gameObject(), from, glm::vec3(to.x, 1.0f, to.z), damage1, row.bullet_speed1(), BossRules::kTeam);
    }
  }
  // Reached even when no shot was made, so the boss can attack again.
  attacking = false;
  ShowHeld(Wp, false);
}

// Stops the agent, follows the target with a warning circle, then flies to the last point marked
// and explodes there. Every early exit must clear attacking, and drop the warning once it exists.
// The agent is released only where the boss lives on; the exits on death during the charge and the
// flight leave it stopped.
engine::Routine Boss13::ISkill2() {
  engine::NavAgent* agent = nma.get();
  if (agent) agent->stopped = true;
  auto resume = [this] {
    if (engine::NavAgent* a = nma.get()) a->stopped = false;
  };
  if (!Target || Died || !CfgRd()) {
    attacking = false;
    resume();
    co_return;
  }
  // A copy, not a reference as in Update, because it is used across many waits.
  const auto row = CfgRd();
  glm::vec3 p = Target->transform().position();
  BattleResources* resources = BattleResources::Ins();
  engine::Ref<engine::GameObject> warning = resources ? resources->CircleIns() : nullptr;
  if (engine::GameObject* w = warning.get()) {
    w->transform().SetPosition(p);
    // The circle is scaled by the same boom_range2 that the bomb gets on landing.
    w->transform().SetLocalScale(glm::vec3(1.0f) * row->boom_range2());
  }
  float t = 0.0f;
  while (t < row->charge_delay2() && Target) {
    if (Died) {
      BossRules::Drop(warning);
      attacking = false;
      co_return;
    }
    // p follows the target only in this loop. Once the charge ends the landing point is fixed, so
    // the target can move away from it during the short wait and the flight.
    p = Target->transform().position();
    transform().LookAt(p);
    if (engine::GameObject* w = warning.get()) w->transform().SetPosition(p);
    t += static_cast<float>(engine::Time::deltaTime());
    co_await engine::NextFrame{};
  }
  if (!Target || Died) {
    BossRules::Drop(warning);
    attacking = false;
    resume();
    co_return;
  }
  if (anim) anim->SetTrigger("skill2");
  BossRules::Sound(Sound2);
  co_await engine::WaitForSeconds{0.1f};
  if (Died) {
    BossRules::Drop(warning);
    attacking = false;
    co_return;
  }
  engine::Ref<engine::GameObject> charge = BossRules::Follow(ChargeFx, *this, 1.0f);
  const glm::vec3 s = transform().position();
  // A flight speed of 0 or less lands at once.
  const float d = row->charge_speed2() > 0.0f ? glm::length(p - s) / row->charge_speed2() : 0.0f;
  t = 0.0f;
  bool landing = false;
  const bool streamer = XUserModel::IsAnchorClient();
  while (t < d) {
    if (Died) {
      BossRules::Drop(warning);
      BossRules::Drop(charge);
      attacking = false;
      co_return;
    }
    t += static_cast<float>(engine::Time::deltaTime());
    if (streamer) {
      // t was advanced just above and may pass d in the last step; the clamp makes the leap end
      // exactly on p.
      transform().SetPosition(s + (p - s) * std::clamp(t / d, 0.0f, 1.0f));
    } else if (const auto at = BossRules::FramePosition(*this)) {
      transform().SetPosition(*at);
    }
    // The landing animation starts once, with under 0.3 s left: in a 0.5 s flight, after 0.2 s.
    if (!landing && d - t < 0.3f) {
      landing = true;
      if (anim) anim->SetTrigger("skill2d");
    }
    co_await engine::NextFrame{};
  }
  BossRules::Drop(charge);
  BossRules::Drop(warning);
  BossRules::Sound("BOSS金刚：起跳后落地音效~1");
  if (auto* bomb = BossRules::Projectile<BulletBomb>(*this, 2)) {
    // The blast is centred on where the boss actually stands, which on a client following frames
    // may differ from p.
    const glm::vec3 here = transform().position();
    bomb->Init(gameObject(), here, here, damage2, BossRules::kTeam, row->boom_range2());
  }
  attacking = false;
  resume();
  BossRules::Stand(*this, nma.get());
}

TREVIK_REGISTER_COMPONENT(Boss13, "XGame.Boss13",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("FireFx1", &Boss13::FireFx1)
                              .Field("ChargeFx", &Boss13::ChargeFx)
                              .Field("FirePoint", &Boss13::FirePoint)
                              .Field("Sound1", &Boss13::Sound1)
                              .Field("Sound2", &Boss13::Sound2)
                              .Field("Wp", &Boss13::Wp));

}  // namespace XGame
