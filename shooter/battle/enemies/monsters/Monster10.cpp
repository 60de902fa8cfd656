/*
 * Each frame handles the death sound first, then the base step, and starts the attack routine once
 * the check passes.
 */
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/monsters/Monsters.h"

namespace XGame {

void Monster10::Update() {
  if (MonsterFrame::DeathSound(*this, lastDied, DieSound) || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, true)) return;
  // Set before the routine starts, so the flag already holds when its first step runs.
  attacking = true;
  StartCoroutine(IAttack());
}

TREVIK_REGISTER_COMPONENT(Monster10, "XGame.Monster10",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("FireSound", &Monster10::FireSound)
                              .Field("DieSound", &Monster10::DieSound));

}  // namespace XGame
