/*
 * Has no attack of its own: Update either handles the death mark or runs the base step, and Die
 * leaves an effect, a sound and a blast before giving the unit back.
 */
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/monsters/Monsters.h"

namespace XGame {

void Monster13::Start() {
  if (!StartMonster()) return;
  // Start clears the latch and hides the circle, so a unit started again can mark its next death.
  lastDie = false;
  if (Circle) Circle->SetActive(false);
}

void Monster13::Update() {
  if (MonsterFrame::DeathMark(*this, lastDie, DieSound, Circle.get())) return;
  UpdateMonster();
}

void Monster13::Die() {
  const glm::vec3 at = gameObject()->transform().position();
  MonsterFrame::Effect("EnemyDie", at);
  MonsterFrame::Play(BoomSound);
  MonsterFrame::LeaveBlast(*this, at, false);
  MonsterFrame::GiveBack(*this);
}

TREVIK_REGISTER_COMPONENT(Monster13, "XGame.Monster13",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("BoomSound", &Monster13::BoomSound)
                              .Field("DieSound", &Monster13::DieSound)
                              .Field("Circle", &Monster13::Circle));

}  // namespace XGame
