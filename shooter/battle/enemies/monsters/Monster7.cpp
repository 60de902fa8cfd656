/*
 * Has no attack of its own and splits at its death: Start passes SplitNum to the split helpers
 * around StartMonster, Update shows the enlarged circle once after a death that will split, and
 * Die spawns the children and gives the unit back.
 */
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/monsters/Monsters.h"

namespace XGame {

namespace {
constexpr float kSplitRingScale = 3.0f;
}

void Monster7::Start() {
  MonsterFrame::SplitPrepare(*this, SplitNum, SplitMoveFx);
  if (!StartMonster()) return;
  MonsterFrame::SplitApply(*this, SplitNum);
  lastDie = false;
  if (Circle) Circle->SetActive(false);
}

void Monster7::Update() {
  if (Died) {
    if (!lastDie) {
      // Latched even when no circle is shown, so the test runs only once for a death.
      lastDie = true;
      if (Circle && MonsterFrame::WillSplit(*this, SplitNum)) {
        Circle->SetActive(true);
        Circle->transform().SetLocalScale(glm::vec3(kSplitRingScale));
      }
    }
    return;
  }
  UpdateMonster();
}

void Monster7::Die() {
  MonsterFrame::Effect("EnemyDie", gameObject()->transform().position());
  // The children come from this unit's own CfgID, not from a fixed template.
  MonsterFrame::SplitSpawn(*this, SplitNum, CfgID, [](engine::GameObject& child, std::int32_t level) {
    if (auto* kind = child.GetComponent<Monster7>()) kind->SplitNum = level;
  });
  MonsterFrame::GiveBack(*this);
}

TREVIK_REGISTER_COMPONENT(Monster7, "XGame.Monster7",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("SplitMoveFx", &Monster7::SplitMoveFx)
                              .Field("Circle", &Monster7::Circle));

}  // namespace XGame
