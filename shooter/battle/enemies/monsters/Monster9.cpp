/*
 * Runs a charge with a rest after it, and leaves a blast when the unit dies. Update starts
 * IAttack, which winds up, charges with kArmour in stats, then rests for MaxCD before it clears
 * attacking. Touching something on the "Leader" layer drops the armour and sets the hit points to
 * zero. Die leaves the blast and gives the unit back.
 */
#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/enemies/monsters/Monsters.h"
#include "shooter/config/config.pb.h"

namespace XGame {

namespace {
constexpr std::int32_t kArmour = 1;  // every hit costs one hit point
}

void Monster9::Update() {
  if (Died) return;
  const bool awake = UpdateMonster();
  if (awake) {
    // lt is the target of the frame before, so the run trigger is set when a target appears after
    // none, not when one replaces another.
    if (Target && !lt && anim) anim->SetTrigger("run");
    if (MonsterFrame::CanAttack(*this, true)) {
      attacking = true;
      StartCoroutine(IAttack());
    }
  }
  lt = Target;
}

engine::Routine Monster9::IAttack() {
  if (MonsterFrame::Aborted(*this)) co_return;
  const auto row = CfgRd();
  if (anim) anim->SetTrigger("attack_ready");
  MonsterFrame::Play(ChargeSound);
  MonsterFrame::ChargeFx(*this);
  float t = 0;
  while (t < row->cast_dur() && Target) {
    if (t < row->lock_dur()) MonsterFrame::Face(*this, Target->transform().position());
    co_await engine::NextFrame{};
    if (MonsterFrame::Aborted(*this)) co_return;
    t += static_cast<float>(engine::Time::deltaTime());
  }
  // Added only now, so the wind-up has no armour; both ways out below must erase it again.
  stats.push_back(kArmour);
  engine::Ref<engine::GameObject> trail = MonsterFrame::StartTrail(*this, Trail.get());
  if (anim && !Died) anim->SetTrigger("attack");
  const float speed = row->charge_speed();
  const float dur = MonsterFrame::TravelSeconds(*this, "charge_speed", row->charge_dis(), speed);
  for (float c = 0; c < dur;) {
    const float dt = static_cast<float>(engine::Time::deltaTime());
    MonsterFrame::ChargeStep(*this, speed, dt);
    c += dt;
    co_await engine::NextFrame{};
    if (Died || dizzyDur > 0.0f) {
      // std::erase removes each match and does nothing on none, so it also works when
      // OnTriggerEnter has already taken the armour.
      std::erase(stats, kArmour);
      MonsterFrame::ReleaseTrail(trail);
      attacking = false;
      co_return;
    }
  }
  if (anim && !Died) anim->SetTrigger("attack_over");
  // Counted from the end of the charge, alongside the wait of the same length below.
  curCD = MaxCD();
  std::erase(stats, kArmour);
  MonsterFrame::ReleaseTrail(trail);
  engine::Ref<engine::GameObject> rest;
  if (DizzyFx) {
    rest = engine::Instantiate(DizzyFx.get(), gameObject());
    rest->transform().SetLocalPosition(glm::vec3(0.0f));
    // glm::quat takes w first, so this is the identity rotation.
    rest->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  co_await engine::WaitForSeconds{MaxCD()};
  if (rest) engine::World::Destroy(rest.get());
  attacking = false;
  if (anim) anim->SetTrigger("run");
}

void Monster9::OnTriggerEnter(engine::Collider& other) {
  if (Died) return;
  Enemy::OnTriggerEnter(other);
  if (other.gameObject()->layer != engine::Layers::NameToLayer("Leader")) return;
  // The armour goes first, since with it a hit would cost only one hit point.
  std::erase(stats, kArmour);
  CurHP(0);
}

void Monster9::Die() {
  const glm::vec3 at = gameObject()->transform().position();
  MonsterFrame::Effect("EnemyDie", at);
  MonsterFrame::Play(BoomSound);
  // The blast lies at height 0 whatever height the unit died at.
  MonsterFrame::LeaveBlast(*this, glm::vec3(at.x, 0.0f, at.z), true);
  MonsterFrame::GiveBack(*this);
}

TREVIK_REGISTER_COMPONENT(Monster9, "XGame.Monster9",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("ChargeSound", &Monster9::ChargeSound)
                              .Field("Trail", &Monster9::Trail)
                              .Field("DizzyFx", &Monster9::DizzyFx)
                              .Field("BoomSound", &Monster9::BoomSound));

}  // namespace XGame
