#include "shooter/battle/enemies/monsters/Turrets.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/projectiles/AreaBullets.h"

namespace XGame {

namespace {

constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kStraightReach = 100.0f;

float Dt() { return static_cast<float>(engine::Time::deltaTime()); }
// A pause of a row's interval; a negative one counts as none.
engine::WaitForSeconds Pause(float seconds) { return engine::WaitForSeconds{std::max(0.0f, seconds)}; }

void Pin(Monster& m, glm::vec3& o, bool& pinned) {
  o = m.gameObject()->transform().position();
  pinned = true;
}

// The physics step of a pinned kind: the base's, then back on the spot.
void Restore(Monster& m, const glm::vec3& o, bool pinned) {
  if (pinned) m.gameObject()->transform().SetPosition(o);
}

bool Stunned(const Monster& m) { return m.Died || m.dizzyDur > 0.0f; }

bool InRange(const Monster& m) {
  if (!m.Target) return false;
  const glm::vec3 d = m.Target->transform().position() - m.gameObject()->transform().position();
  const float range = m.CfgRd()->attack_range();
  return glm::dot(d, d) < range * range;
}

// The spin: from the frame after it starts, `bullet_rotate_speed` degrees a second about the
// vertical (times `sign` when given), until the attack is over.
engine::Routine Spin(Monster& m, const std::int32_t* sign) {
  for (;;) {
    co_await engine::NextFrame{};
    const float rate = m.CfgRd() ? m.CfgRd()->bullet_rotate_speed() : 0.0f;
    const float turn = rate * Dt() * static_cast<float>(sign ? *sign : 1);
    m.gameObject()->transform().Rotate(kUp, turn, engine::Space::World);
    if (!m.attacking) co_return;
  }
}

// Batches of straight shots out of each fire point while spinning one way in even batches and
// the other in odd ones, still between batches.
engine::Routine AlternatingVolley(Monster& m, const std::vector<engine::Ref<engine::GameObject>>& fps,
                                  std::int32_t& rs, const std::string& fireSound, engine::Routine spinner) {
  if (!m.Target || MonsterFrame::Aborted(m)) {
    m.attacking = false;
    co_return;
  }
  const auto row = m.CfgRd();
  const engine::RoutineHandle spin = m.StartCoroutine(std::move(spinner));
  for (std::int32_t g = 0; g < row->group_batch(); ++g) {
    if (m.anim) m.anim->SetTrigger("fire1");
    rs = g % 2 == 0 ? 1 : -1;
    for (std::int32_t b = 0; b < row->bullet_group(); ++b) {
      MonsterFrame::Play(fireSound);
      for (std::int32_t i = 0; i < row->bullet_cnt(); ++i) {
        if (MonsterFrame::Aborted(m)) co_return;
        engine::GameObject* point = MonsterFrame::ShotPoint(m, fps, static_cast<std::size_t>(i));
        if (!point) {
          if (static_cast<std::size_t>(i) >= fps.size()) break;
          continue;
        }
        MonsterFrame::MuzzleFlash(m, point);
        const engine::Transform& t = point->transform();
        MonsterFrame::Shoot(m, point, t.position() + kStraightReach * t.forward(), row->bullet_speed());
      }
      co_await Pause(row->group_interval());
    }
    rs = 0;
    co_await Pause(row->batch_interval());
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
Monster33::Monster33() : fps(2) {}
Monster36::Monster36() : fps(2) {}
Monster39::Monster39() : fps(2) {}
Monster42::Monster42() : fps(4) {}
Monster51::Monster51() : fps(2) {}
Monster54::Monster54() : fps(4) {}

void Monster30::Start() {
  noDizzy = true;
  if (!StartMonster()) return;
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
  fps = {FirePoint, FirePoint2, FirePoint3, FirePoint4};
}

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
XGAME_PINNED_FRAME(Monster39, IFire, StartCoroutine(IRotate());)
XGAME_PINNED_FRAME(Monster42, IFire, StartCoroutine(IRotate());)
XGAME_PINNED_FRAME(Monster45, IAttack)
XGAME_PINNED_FRAME(Monster48, IAttack)
XGAME_PINNED_FRAME(Monster51, IFire)
XGAME_PINNED_FRAME(Monster54, IFire)
#undef XGAME_PINNED_FRAME

engine::Routine Monster30::IFire() { return MonsterFrame::LaterRoutine(*this, "Monster30.IFire"); }
engine::Routine Monster33::IFire() { return MonsterFrame::LaterRoutine(*this, "Monster33.IFire"); }
engine::Routine Monster36::IFire() { return MonsterFrame::LaterRoutine(*this, "Monster36.IFire"); }
engine::Routine Monster39::IFire() { return MonsterFrame::LaterRoutine(*this, "Monster39.IFire"); }
engine::Routine Monster39::IRotate() { return MonsterFrame::LaterRoutine(*this, "Monster39.IRotate"); }
engine::Routine Monster42::IFire() { return MonsterFrame::LaterRoutine(*this, "Monster42.IFire"); }
engine::Routine Monster42::IRotate() { return MonsterFrame::LaterRoutine(*this, "Monster42.IRotate"); }
engine::Routine Monster45::IAttack() { return MonsterFrame::LaterRoutine(*this, "Monster45.IAttack"); }

// ----- the spinning sprays of 48

engine::Routine Monster48::IRotate() { return Spin(*this, nullptr); }

engine::Routine Monster48::IAttack() {
  if (MonsterFrame::Aborted(*this)) co_return;
  const auto row = CfgRd();
  const float range = row->bomb_range();
  const float cast = row->cast_dur();
  MonsterFrame::WarningMark circle = MonsterFrame::WarningMark::Circle(gameObject()->transform().position(), cast, range);
  const engine::RoutineHandle spin = StartCoroutine(IRotate());
  for (float t = 0; t < cast;) {
    if (MonsterFrame::Aborted(*this)) co_return;
    t += Dt();
    circle.Grow(MonsterFrame::CastProgress(*this, t, cast));
    co_await engine::NextFrame{};
  }
  if (anim) anim->SetTrigger("fire1");
  const std::vector<engine::Ref<engine::GameObject>> points = {FirePoint, FirePoint2, FirePoint3, FirePoint4};
  std::vector<MonsterFrame::HeldSpray> sprays;
  for (std::size_t i = 0; i < points.size(); ++i) {
    engine::GameObject* point = MonsterFrame::ShotPoint(*this, points, i);
    if (!point) continue;
    auto* hold = MonsterFrame::Projectile<BulletHold>(*this, "BulletHold");
    if (!hold) break;
    hold->FollowTran = point;
    sprays.emplace_back(*hold, gameObject(), damage, range);
    engine::Transform& t = hold->gameObject()->transform();
    t.SetLocalScale(glm::vec3(2.0f, 1.0f, range * 0.5f));
    t.SetLocalPosition(glm::vec3(t.localPosition().x, 1.0f, t.localPosition().z));
    MonsterFrame::MuzzleFlash(*this, point);
  }
  engine::Ref<engine::GameObject> carrier(MonsterFrame::SoundCarrier(*this, FireSound));
  for (float held = 0; InRange(*this);) {
    if (MonsterFrame::Aborted(*this)) {
      if (carrier) engine::World::Destroy(carrier.get());
      co_return;
    }
    for (auto& spray : sprays) spray.Tick(Dt());
    held += Dt();
    if (held > row->damage_dur()) break;
    co_await engine::NextFrame{};
  }
  StopCoroutine(spin);
  for (auto& spray : sprays) {
    if (BulletHold* s = spray.spray()) s->Stop();
  }
  if (anim) anim->SetTrigger("run");
  if (carrier) engine::World::Destroy(carrier.get());
  curCD = MaxCD();
  attacking = false;
}

// ----- alternating spin turrets

engine::Routine Monster51::IRotate() { return Spin(*this, &rs); }
engine::Routine Monster54::IRotate() { return Spin(*this, &rs); }
engine::Routine Monster51::IFire() { return AlternatingVolley(*this, fps, rs, FireSound, IRotate()); }
engine::Routine Monster54::IFire() { return AlternatingVolley(*this, fps, rs, FireSound, IRotate()); }

// ----- registration

namespace {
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
TREVIK_REGISTER_COMPONENT(Monster54, "XGame.Monster54",
                          .With([](auto& b) { SpinFields<Monster54>(b); })
                              .Field("FirePoint3", &Monster54::FirePoint3)
                              .Field("FirePoint4", &Monster54::FirePoint4));

}  // namespace XGame
