/*
 * Runs turrets that stay where they started. Start pins the position, FixedUpdate lets the base
 * step run and then puts the unit back, and Update starts the attack routine when the check
 * passes. Monster51 and Monster54 share AlternatingVolley, which draws its shots from fps, the
 * list of fire points that Start fills; Monster48 hands its attack to AttackBlocks. rs carries the
 * spin direction from the volley to the spin routine running beside it. Two macros write the same
 * step and frame methods for each kind.
 */
#include "shooter/battle/enemies/monsters/Turrets.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/attacks/AttackBlocks.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/config/config.pb.h"

namespace XGame {

namespace {

constexpr float kStraightReach = 100.0f;

void Pin(Monster& m, glm::vec3& o, bool& pinned) {
  o = m.gameObject()->transform().position();
  pinned = true;
}

// The physics step of a pinned kind: the base's, then back on the spot.
void Restore(Monster& m, const glm::vec3& o, bool pinned) {
  if (pinned) m.gameObject()->transform().SetPosition(o);
}

bool Stunned(const Monster& m) { return m.Died || m.dizzyDur > 0.0f; }

// Batches of straight shots out of each fire point while spinning one way in even batches and
// the other in odd ones, still between batches.
engine::Routine AlternatingVolley(Monster& m, const std::vector<engine::Ref<engine::GameObject>>& fps,
                                  std::int32_t& rs, const std::string& fireSound, engine::Routine spinner) {
  // Update raised attacking before the routine ran, so giving up here has to lower it again.
  if (!m.Target || MonsterFrame::Aborted(m)) {
    m.attacking = false;
    co_return;
  }
  const auto row = m.CfgRd();
  // The handle is kept so that the spin, which runs beside the volley, can be stopped at the end.
  const engine::RoutineHandle spin = m.StartCoroutine(std::move(spinner));
  // With 2 batches, 3 groups and 4 bullets this fires up to 2 x 3 x 4 = 24 shots.
  for (std::int32_t g = 0; g < row->group_batch(); ++g) {
    if (m.anim) m.anim->SetTrigger("fire1");
    // Batches 0, 1 and 2 give 1, -1 and 1. The spin routine was given the address of rs, so the
    // direction changes without a restart.
    rs = g % 2 == 0 ? 1 : -1;
    for (std::int32_t b = 0; b < row->bullet_group(); ++b) {
      MonsterFrame::Play(fireSound);
      for (std::int32_t i = 0; i < row->bullet_cnt(); ++i) {
        if (MonsterFrame::Aborted(m)) co_return;
        engine::GameObject* point = MonsterFrame::ShotPoint(m, fps, static_cast<std::size_t>(i));
        if (!point) {
          // A missing point past the end of fps ends the group, while an empty slot inside it is
          // skipped: with slots 0 and 1, a null at 0 goes on to 1 and a null at 2 stops.
          if (static_cast<std::size_t>(i) >= fps.size()) break;
          continue;
        }
        MonsterFrame::MuzzleFlash(m, point);
        const engine::Transform& t = point->transform();
        // The aim point lies 100 units ahead: from (0, 1, 0) facing +z it is (0, 1, 100). The shot
        // follows the fire point's facing, not the target.
        MonsterFrame::Shoot(m, point, t.position() + kStraightReach * t.forward(), row->bullet_speed());
      }
      co_await MonsterFrame::Pause(row->group_interval());
    }
    rs = 0;
    co_await MonsterFrame::Pause(row->batch_interval());
  }
  if (!Stunned(m)) {
    if (m.anim) m.anim->SetTrigger("down");
    m.StopCoroutine(spin);
    m.curCD = m.MaxCD();
  }
  m.attacking = false;
}

}  // namespace

// ----- pop-up turrets: the trigger here, the rise, batches and sink later

Monster30::Monster30() : fps(3) {}
// The constructor gives fps one empty slot for each fire point; Start puts the real ones in.
Monster33::Monster33() : fps(2) {}
Monster36::Monster36() : fps(2) {}
Monster39::Monster39() : fps(2) {}
Monster42::Monster42() : fps(4) {}
Monster51::Monster51() : fps(2) {}
Monster54::Monster54() : fps(4) {}

// noDizzy is set before StartMonster, so it holds even when that returns false.
void Monster30::Start() {
  noDizzy = true;
  if (!StartMonster()) return;
  // Pinned only after a successful start, so a unit that failed to start is not held in place.
  Pin(*this, o, pinned);
  fps = {FirePoint, FirePoint2, FirePoint3};
}
void Monster33::Start() {
  noDizzy = true;
  if (!StartMonster()) return;
  Pin(*this, o, pinned);
  fps = {FirePoint, FirePoint2};
}
void Monster36::Start() {
  noDizzy = true;
  if (!StartMonster()) return;
  Pin(*this, o, pinned);
  fps = {FirePoint, FirePoint2};
}
void Monster39::Start() {
  noDizzy = true;
  if (!StartMonster()) return;
  Pin(*this, o, pinned);
  fps = {FirePoint, FirePoint2};
}
void Monster42::Start() {
  noDizzy = true;
  if (!StartMonster()) return;
  Pin(*this, o, pinned);
  fps = {FirePoint, FirePoint2, FirePoint3, FirePoint4};
}
void Monster45::Start() {
  if (StartMonster()) Pin(*this, o, pinned);
}
void Monster48::Start() {
  if (StartMonster()) Pin(*this, o, pinned);
}
void Monster51::Start() {
  noDizzy = true;
  if (!StartMonster()) return;
  Pin(*this, o, pinned);
  fps = {FirePoint, FirePoint2};
}
void Monster54::Start() {
  noDizzy = true;
  if (!StartMonster()) return;
  Pin(*this, o, pinned);
  // The order matters: shot i of a group asks for its point with index i.
  fps = {FirePoint, FirePoint2, FirePoint3, FirePoint4};
}

// The order is fixed: the base step may move the unit, and Restore then undoes it. T must have o
// and pinned.
#define XGAME_PINNED_STEP(T)          \
  void T::FixedUpdate() {             \
    Enemy::FixedUpdate();             \
    Restore(*this, o, pinned);        \
  }
XGAME_PINNED_STEP(Monster30)
XGAME_PINNED_STEP(Monster33)
XGAME_PINNED_STEP(Monster36)
XGAME_PINNED_STEP(Monster39)
XGAME_PINNED_STEP(Monster42)
XGAME_PINNED_STEP(Monster45)
XGAME_PINNED_STEP(Monster48)
XGAME_PINNED_STEP(Monster51)
XGAME_PINNED_STEP(Monster54)
#undef XGAME_PINNED_STEP

// Each frame: the death sound, the base step, and with no attack running the trigger.
#define XGAME_PINNED_FRAME(T, ATTACK, ...)                                                    \
  void T::Update() {                                                                          \
    if (MonsterFrame::DeathSound(*this, lastDied, DieSound) || !UpdateMonster()) return;      \
    if (!MonsterFrame::CanAttack(*this, true)) return;                                        \
    attacking = true;                                                                         \
    StartCoroutine(ATTACK());                                                                 \
    __VA_ARGS__                                                                               \
  }
XGAME_PINNED_FRAME(Monster30, IFire)
XGAME_PINNED_FRAME(Monster33, IFire)
XGAME_PINNED_FRAME(Monster36, IFire)
XGAME_PINNED_FRAME(Monster39, IFire)
XGAME_PINNED_FRAME(Monster42, IFire)
XGAME_PINNED_FRAME(Monster45, IAttack)
XGAME_PINNED_FRAME(Monster48, IAttack)
XGAME_PINNED_FRAME(Monster51, IFire)
XGAME_PINNED_FRAME(Monster54, IFire)
#undef XGAME_PINNED_FRAME

// ----- the spinning sprays of 48

engine::Routine Monster48::IRotate() { return MonsterFrame::Spin(*this, nullptr); }

// Not a coroutine itself: Begin and the range lookup run at the call, and the routine from
// SpinningSprays is handed on.
engine::Routine Monster48::IAttack() {
  MonsterFrame::Begin(*this, "Monster48.IAttack");
  const float range = CfgRd() ? CfgRd()->bomb_range() : 0.0f;
  return AttackBlocks::SpinningSprays(*this, {FirePoint, FirePoint2, FirePoint3, FirePoint4}, range, FireSound,
                                      IRotate());
}

// ----- alternating spin turrets

engine::Routine Monster51::IRotate() { return MonsterFrame::Spin(*this, &rs); }
// Passing rs lets the volley steer the spin, where Monster48 passes null and has no such control.
engine::Routine Monster54::IRotate() { return MonsterFrame::Spin(*this, &rs); }
// The volley keeps references to fps, rs and FireSound across its pauses, so they have to be
// members that outlive it, not locals.
engine::Routine Monster51::IFire() { return AlternatingVolley(*this, fps, rs, FireSound, IRotate()); }
engine::Routine Monster54::IFire() { return AlternatingVolley(*this, fps, rs, FireSound, IRotate()); }

// ----- registration

namespace {
// Works for a T that has these members under these names; FirePoint3 and FirePoint4 are left to
// the kinds that own them.
template <class T, class Builder>
void PopUpFields(Builder& b) {
  Monster::TemplateFields(b);
  b.Field("UpSound", &T::UpSound)
      .Field("DownSound", &T::DownSound)
      .Field("FireSound", &T::FireSound)
      .Field("DieSound", &T::DieSound)
      .Field("UpFx", &T::UpFx)
      .Field("DownFx", &T::DownFx)
      .Field("FirePoint2", &T::FirePoint2);
}
template <class T, class Builder>
void SpinFields(Builder& b) {
  Monster::TemplateFields(b);
  b.Field("FireSound", &T::FireSound).Field("DieSound", &T::DieSound).Field("FirePoint2", &T::FirePoint2);
}
}  // namespace

TREVIK_REGISTER_COMPONENT(Monster30, "XGame.Monster30",
                          .With([](auto& b) { PopUpFields<Monster30>(b); }).Field("FirePoint3", &Monster30::FirePoint3));
TREVIK_REGISTER_COMPONENT(Monster33, "XGame.Monster33", .With([](auto& b) { PopUpFields<Monster33>(b); }));
TREVIK_REGISTER_COMPONENT(Monster36, "XGame.Monster36", .With([](auto& b) { PopUpFields<Monster36>(b); }));
TREVIK_REGISTER_COMPONENT(Monster39, "XGame.Monster39", .With([](auto& b) { PopUpFields<Monster39>(b); }));
TREVIK_REGISTER_COMPONENT(Monster42, "XGame.Monster42",
                          .With([](auto& b) { PopUpFields<Monster42>(b); })
                              .Field("FirePoint3", &Monster42::FirePoint3)
                              .Field("FirePoint4", &Monster42::FirePoint4));
TREVIK_REGISTER_COMPONENT(Monster45, "XGame.Monster45", .With([](auto& b) { SpinFields<Monster45>(b); }));
TREVIK_REGISTER_COMPONENT(Monster48, "XGame.Monster48",
                          .With([](auto& b) { SpinFields<Monster48>(b); })
                              .Field("FirePoint3", &Monster48::FirePoint3)
                              .Field("FirePoint4", &Monster48::FirePoint4));
TREVIK_REGISTER_COMPONENT(Monster51, "XGame.Monster51", .With([](auto& b) { SpinFields<Monster51>(b); }));
// The shared fields bring the second fire point, so the third and fourth are added here.
TREVIK_REGISTER_COMPONENT(Monster54, "XGame.Monster54",
                          .With([](auto& b) { SpinFields<Monster54>(b); })
                              .Field("FirePoint3", &Monster54::FirePoint3)
                              .Field("FirePoint4", &Monster54::FirePoint4));

}  // namespace XGame
