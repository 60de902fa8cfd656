/*
 * Start gathers the renderers below the unit and then starts the base; Update handles the death
 * sound, runs the base step and launches the fire routine when the attack check passes.
 */
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/monsters/Monsters.h"

namespace XGame {

void Monster11::Start() {
  // Emptied first, so a second Start does not list the same renderers twice.
  renderers.clear();
  for (const auto& child : gameObject()->children()) {
    // The search begins at the children, so a renderer on the unit's own object is not collected.
    for (auto* r : child->GetComponentsInChildren<engine::Renderable>(true)) renderers.emplace_back(r);
  }
  StartMonster();
}

void Monster11::Update() {
  if (MonsterFrame::DeathSound(*this, lastDied, DieSound) || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, true)) return;
  attacking = true;
  StartCoroutine(IFire());
}

TREVIK_REGISTER_COMPONENT(Monster11, "XGame.Monster11",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("ShowSound", &Monster11::ShowSound)
                              .Field("HideSound", &Monster11::HideSound)
                              .Field("FireSound", &Monster11::FireSound)
                              .Field("DieSound", &Monster11::DieSound)
                              .Field("HideFx", &Monster11::HideFx)
                              .Field("ShowFx", &Monster11::ShowFx));

}  // namespace XGame
