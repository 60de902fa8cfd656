#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/monsters/Monsters.h"

namespace XGame {

// Its sound plays on the first step after the death, through the death latch.
void Monster5::Update() {
  if (MonsterFrame::DeathSound(*this, lastDie, MoveSound)) return;
  UpdateMonster();
}

TREVIK_REGISTER_COMPONENT(Monster5, "XGame.Monster5",
                          .With([](auto& b) { Monster::TemplateFields(b); }).Field("MoveSound", &Monster5::MoveSound));

}  // namespace XGame
