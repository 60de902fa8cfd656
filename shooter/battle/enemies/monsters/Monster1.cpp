/*
 * When the base step and the attack check pass, Update starts the cooldown and sets the fire
 * trigger; the shot itself leaves later, when the "Fire" message arrives.
 */
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/monsters/Monsters.h"
#include "shooter/config/config.pb.h"

namespace XGame {

Monster1::Monster1() { RegisterMessage("Fire", [this] { Fire(); }); }

void Monster1::Update() {
  if (Died || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, false)) return;
  curCD = MaxCD();
  if (anim) anim->SetTrigger("fire");
}

void Monster1::Fire() {
  // The target can vanish or the unit die between trigger and message, so both are checked again.
  if (!Target || Died) return;
  tpos = Target->transform().position();
  engine::GameObject* point = MonsterFrame::FirePoint(*this);
  if (!point) return;
  MonsterFrame::Play(Sound);
  MonsterFrame::MuzzleFlash(*this, point);
  MonsterFrame::Shoot(*this, point, tpos, CfgRd()->bullet_speed());
}

TREVIK_REGISTER_COMPONENT(Monster1, "XGame.Monster1",
                          .With([](auto& b) { Monster::TemplateFields(b); }).Field("Sound", &Monster1::Sound));

}  // namespace XGame
