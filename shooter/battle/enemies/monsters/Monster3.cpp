/*
 * Update starts the cooldown and sets the fire trigger; the "Fire" message then starts the IFire
 * routine.
 */
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/monsters/Monsters.h"

namespace XGame {

Monster3::Monster3() { RegisterMessage("Fire", [this] { Fire(); }); }

void Monster3::Update() {
  if (Died || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, false)) return;
  // Counted from the trigger, not from the end of IFire.
  curCD = MaxCD();
  if (anim) anim->SetTrigger("fire");
}

void Monster3::Fire() { StartCoroutine(IFire()); }

TREVIK_REGISTER_COMPONENT(Monster3, "XGame.Monster3",
                          .With([](auto& b) { Monster::TemplateFields(b); }).Field("FireSound", &Monster3::FireSound));

}  // namespace XGame
