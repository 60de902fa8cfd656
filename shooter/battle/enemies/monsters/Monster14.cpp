/*
 * Has no attack of its own. Update runs the base step until the death mark takes over; Die then
 * spawns the split children, leaves a blast and gives the unit back. SplitNum is the shared state:
 * Start hands it to the split helpers, and Die writes each child's level into it.
 */
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/monsters/Monsters.h"

namespace XGame {

namespace {
constexpr std::int32_t kSplitTemplate = 14;  // every generation comes from this template
}

void Monster14::Start() {
  // Runs before StartMonster, and so even when that fails; SplitApply follows only after a
  // successful start.
  MonsterFrame::SplitPrepare(*this, SplitNum, SplitMoveFx);
  if (!StartMonster()) return;
  MonsterFrame::SplitApply(*this, SplitNum);
  if (Circle) Circle->SetActive(false);
}

void Monster14::Update() {
  if (MonsterFrame::DeathMark(*this, lastDie, DieSound, Circle.get())) return;
  UpdateMonster();
}

void Monster14::Die() {
  const glm::vec3 at = gameObject()->transform().position();
  MonsterFrame::Effect("EnemyDie", at);
  const bool split = MonsterFrame::SplitSpawn(*this, SplitNum, kSplitTemplate, [](engine::GameObject& child, std::int32_t level) {
    if (auto* kind = child.GetComponent<Monster14>()) kind->SplitNum = level;
  });
  // Silent when SplitSpawn reports no split.
  if (split) MonsterFrame::Play(SplitSound);
  MonsterFrame::LeaveBlast(*this, at, false);
  MonsterFrame::Play(BoomSound);
  MonsterFrame::GiveBack(*this);
}

TREVIK_REGISTER_COMPONENT(Monster14, "XGame.Monster14",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("SplitMoveFx", &Monster14::SplitMoveFx)
                              .Field("SplitSound", &Monster14::SplitSound)
                              .Field("BoomSound", &Monster14::BoomSound)
                              .Field("DieSound", &Monster14::DieSound)
                              .Field("Circle", &Monster14::Circle));

}  // namespace XGame
