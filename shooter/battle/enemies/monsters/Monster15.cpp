#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/monsters/Monsters.h"

namespace XGame {

void Monster15::Start() {
  if (StartMonster()) lastHP = curHP;
}

// Any change of the hit points (a heal too) starts the attack; one taken during a stun is
// noticed when the stun ends.
void Monster15::Update() {
  if (MonsterFrame::DeathSound(*this, lastDie, DieSound) || !UpdateMonster() || dizzyDur > 0.0f) return;
  if (curHP == lastHP) return;
  lastHP = curHP;
  if (attacking || curCD != 0.0f) return;
  attacking = true;
  curCD = MaxCD();
  StartCoroutine(IAttack());
}

TREVIK_REGISTER_COMPONENT(Monster15, "XGame.Monster15",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("FireSound", &Monster15::FireSound)
                              .Field("DieSound", &Monster15::DieSound));

}  // namespace XGame
