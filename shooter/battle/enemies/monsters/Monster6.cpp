/*
 * Runs a charge in two phases. IAttack first winds up for cast_dur, turning toward the target
 * during lock_dur, and then moves the unit with ChargeStep for the computed travel time. Update
 * sets the attacking flag, and the routine clears it when the charge ends.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/enemies/monsters/Monsters.h"
#include "shooter/config/config.pb.h"

namespace XGame {

// No cooldown: the next charge may start as soon as this one ends.
void Monster6::Update() {
  if (Died || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, true, false)) return;
  attacking = true;
  StartCoroutine(IAttack());
}

engine::Routine Monster6::IAttack() {
  if (MonsterFrame::Aborted(*this)) co_return;
  const auto row = CfgRd();
  MonsterFrame::Play(ChargeSound);
  MonsterFrame::ChargeFx(*this);
  float t = 0;
  // Losing the target ends the wind-up early, but the charge still follows.
  while (t < row->cast_dur() && Target) {
    // After lock_dur the heading stays fixed, so the target can step aside.
    if (t < row->lock_dur()) MonsterFrame::Face(*this, Target->transform().position());
    co_await engine::NextFrame{};
    if (MonsterFrame::Aborted(*this)) co_return;
    t += static_cast<float>(engine::Time::deltaTime());
  }
  engine::Ref<engine::GameObject> trail = MonsterFrame::StartTrail(*this, Trail.get());
  if (anim) anim->SetTrigger("fire");
  const float speed = row->charge_speed();
  const float dur = MonsterFrame::TravelSeconds(*this, "charge_speed", row->charge_dis(), speed);
  // Whole frames are moved: with dur 0.5 and frames of 0.2 s, steps start at 0, 0.2 and 0.4, so
  // three of them cover 0.6 s.
  for (float c = 0; c < dur;) {
    const float dt = static_cast<float>(engine::Time::deltaTime());
    MonsterFrame::ChargeStep(*this, speed, dt);
    c += dt;
    co_await engine::NextFrame{};
    if (Died || dizzyDur > 0.0f) {
      MonsterFrame::ReleaseTrail(trail);
      attacking = false;
      co_return;
    }
  }
  if (anim && !Died && dizzyDur <= 0.0f) anim->SetTrigger("run");
  MonsterFrame::ReleaseTrail(trail);
  attacking = false;
}

TREVIK_REGISTER_COMPONENT(Monster6, "XGame.Monster6",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("ChargeSound", &Monster6::ChargeSound)
                              .Field("Trail", &Monster6::Trail));

}  // namespace XGame
