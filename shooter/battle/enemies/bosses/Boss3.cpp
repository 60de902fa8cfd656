/*
 * Drives two bosses that attack in opposite phases: Boss3_1 shoots in skill 1, Boss3_2 attacks in
 * skill 2 and otherwise goes back to where it started. Each holds a template reference to a
 * partner and attacks in both phases once that partner is gone.
 */
#include <glm/geometric.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

// A pair boss whose template names no partner: it keeps to its own skill (it never takes the
// lone partner's other phase), logged once per kind and id.
bool Linked(const Boss& boss, const char* kind, const char* field, const engine::Ref<engine::GameObject>& partner) {
  if (partner) return true;
  BossRules::LogOnce(std::string(kind) + " partner " + std::to_string(boss.CfgID),
                     std::string(kind) + " " + std::to_string(boss.CfgID) + ": the template names no " + field +
                         " partner; the partner's phase does nothing");
  return false;
}

}  // namespace

void Boss3_1::Start() {
  RegisterMessage("Fire", [this] { Fire(); });
  // Gone is also true for a reference that was never set. Recording the link at the start lets
  // Update tell a lost partner from one that never existed.
  linked = Linked(*this, "Boss3_1", "Dog", Dog);
  StartBoss();
}

void Boss3_1::Update() {
  if (Died) return;
  UpdateBoss();
  const auto& row = CfgRd();
  if (!row) return;
  if (Target && !attacking) BossRules::Turn(*this);
  const bool alone = linked && BossRules::Gone(Dog);
  if ((nowSkill == 1 || alone) && BossRules::Ready(*this, curCD1, "Boss3_1", "attack_range1", row->attack_range1())) {
    attacking = true;
    if (anim) anim->SetTrigger("fire");
  }
}

void Boss3_1::Fire() {
  if (!BossRules::Point(*this, "Boss3_1", "FirePoint", FirePoint)) {
    // No coroutine will run to end this attack, so the flag is lowered here; otherwise Ready would
    // refuse every later shot.
    attacking = false;
    return;
  }
  StartCoroutine(IFire());
}


void Boss3_2::Start() {
  linked = Linked(*this, "Boss3_2", "Holder", Holder);
  if (!StartBoss()) return;
  origin = transform().position();
  // The agent keeps its default speed and begins stopped, so it does not move the boss until
  // something releases it.
  BossRules::AddAgent(*this, nma, false)->stopped = true;
}

void Boss3_2::Update() {
  if (Died) return;
  UpdateBoss();
  const auto& row = CfgRd();
  if (!row) return;
  if (Target && !attacking && !bc) BossRules::Turn(*this);
  if (nowSkill == 2 || (linked && BossRules::Gone(Holder))) {
    // No cooldown is tested: a new attack may start as soon as attacking is down and the target is
    // in range.
    if (!attacking && BossRules::InRangeOf(*this, "Boss3_2", "attack_range1", row->attack_range1())) {
      attacking = true;
      StartCoroutine(IAttack());
    }
    return;
  }
  const glm::vec3 off = transform().position() - origin;
  // The limit is on the squared distance, so 0.25 means half a unit: an offset of 0.4 gives 0.16
  // and is left alone, 0.6 gives 0.36 and starts the return. A set bc keeps a second return from
  // starting.
  if (glm::dot(off, off) > 0.25f && !bc) bc = StartCoroutine(IBack());
}


TREVIK_REGISTER_COMPONENT(Boss3_1, "XGame.Boss3_1",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("FirePoint", &Boss3_1::FirePoint)
                              .Field("FireFx", &Boss3_1::FireFx)
                              .Field("FireSound", &Boss3_1::FireSound)
                              .Field("Dog", &Boss3_1::Dog));
TREVIK_REGISTER_COMPONENT(Boss3_2, "XGame.Boss3_2",
                          .With([](auto& b) { BossRules::BaseFields(b); })
                              .Field("Holder", &Boss3_2::Holder)
                              .Field("Trail", &Boss3_2::Trail)
                              .Field("ChargeSound", &Boss3_2::ChargeSound));

}  // namespace XGame
