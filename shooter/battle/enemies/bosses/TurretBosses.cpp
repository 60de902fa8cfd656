// The raised turret bosses: rise, spin and fire, sink.

#include <algorithm>
#include <array>
#include <vector>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/enemies/bosses/TurretSteps.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/services/AudioMgr.h"

namespace XGame {
namespace {

using namespace TurretSteps;

// Skill 1 of every turret; `needTarget`: a lost target also ends the firing (without sinking).
template <class T>
engine::Routine TurretSkill1(T& b, const char* kind, bool needTarget) {
  // When Raise refuses, it has already lowered attacking, so the routine may simply end. Its check
  // of bullet_interval1 also protects the loop below: dur grows by that interval alone, and a step
  // of 0 would never reach skill_dur1.
  if (!Raise(b, kind)) co_return;
  co_await engine::WaitForSeconds{1.0f};
  if (b.Died) {
    b.attacking = false;
    co_return;
  }
  engine::Ref<engine::GameObject> fx = BossRules::Follow(b.FireFx1, b);
  // The clip follows the spin rate: 45 lies above 37.5 and not above 52.5, so skill 1 gets
  // "fire_down_45". For Boss19 the rate is RS, for the others the row's bullet_rotate_speed1.
  FireAnimation(b, 1);
  const auto row = b.CfgRd();
  // dur adds up nominal intervals, not measured time, so the number of volleys does not depend on
  // the frame rate. With skill_dur1 at 3 and an interval of 0.5, volleys start at 0, 0.5 and so on
  // up to 2.5: six in all, the last one also followed by its wait.
  for (float dur = 0.0f; dur < row->skill_dur1(); dur += row->bullet_interval1()) {
    // The condition is asked before each fire point, so a volley can end with only some of its
    // shots out.
    if (!Streams(b, [&] { return b.Died || (needTarget && !b.Target); })) {
      b.attacking = false;
      co_return;
    }
    co_await engine::WaitForSeconds{row->bullet_interval1()};
  }
  BossRules::Drop(fx);
  if (b.Died) {
    b.attacking = false;
    co_return;
  }
  // Sink holds curCD1 by reference across its one-second wait, then writes the cooldown and lowers
  // attacking. Until then attacking keeps TurretStarters from beginning another skill.
  co_await Sink(b, b.curCD1, b.MaxCD1());
}

// Both skills start under the same test, attack_range1, and a nowSkill other than 1 or 2 starts
// nothing. attacking goes up before the routine is started because a refused Raise lowers it;
// raised afterwards, it could stay up with no routine left to lower it.
void TurretStarters(Boss& b, engine::Routine (*skill1)(Boss&), engine::Routine (*skill2)(Boss&)) {
  // Died is tested again here because UpdateBoss has run since the caller's own test.
  if (b.Died || !b.CfgRd()) return;
  const auto& row = *b.CfgRd();
  if (b.attacking || !b.Target || !BossRules::InRange(b, row.attack_range1())) return;
  if (b.nowSkill == 2) {
    b.attacking = true;
    b.StartCoroutine(skill2(b));
  } else if (b.nowSkill == 1) {
    b.attacking = true;
    b.StartCoroutine(skill1(b));
  }
}

// The pointer is never read; it only lets T be deduced. The concrete type is needed because each
// turret declares these fields itself, so they cannot be reached through Boss.
template <class Builder, class T>
void TurretFields(Builder& b, T*) {
  BossRules::BaseFields(b);
  b.Field("FireFx1", &T::FireFx1)
      .Field("FireFx2", &T::FireFx2)
      .Field("FirePoint1", &T::FirePoint1)
      .Field("FirePoint2", &T::FirePoint2)
      .Field("FirePoint3", &T::FirePoint3)
      .Field("FirePoint4", &T::FirePoint4)
      .Field("FirePoint5", &T::FirePoint5)
      .Field("FirePoint6", &T::FirePoint6)
      .Field("FirePoint7", &T::FirePoint7)
      .Field("FirePoint8", &T::FirePoint8)
      .Field("UpSound", &T::UpSound)
      .Field("DownSound", &T::DownSound)
      .Field("Skill1Sound", &T::Skill1Sound)
      .Field("Skill2Sound", &T::Skill2Sound);
}

}  // namespace

// ----- Boss17

void Boss17::Update() {
  if (Died) return;
  UpdateBoss();
  // The lambdas capture nothing and so convert to the plain function pointers TurretStarters
  // takes. The downcast holds because the Boss passed in is this very object.
  TurretStarters(
      *this, [](Boss& b) { return static_cast<Boss17&>(b).ISkill1(); },
      [](Boss& b) { return static_cast<Boss17&>(b).ISkill2(); });
}

engine::Routine Boss17::ISkill1() { return TurretSkill1(*this, "Boss17", true); }

engine::Routine Boss17::ISkill2() {
  if (!Raise(*this, "Boss17")) co_return;
  const auto row = CfgRd();
  const glm::vec4 faint(1.0f, 1.0f, 1.0f, 0.1f);
  BattleResources* resources = BattleResources::Ins();
  engine::Ref<engine::GameObject> warning = resources ? resources->CircleIns() : nullptr;
  engine::Ref<engine::SpriteRenderer> sprite;
  if (engine::GameObject* w = warning.get()) {
    w->transform().SetPosition(transform().position());
    // A circle that already carries a timer keeps that one instead of getting a second. The 1.5 is
    // longer than the one-second loop below, and no path in this routine drops the circle itself.
    auto* timer = w->GetComponent<AutoDestroy>();
    if (!timer) timer = w->AddComponent<AutoDestroy>();
    timer->Duration = 1.5f;
    w->transform().SetLocalScale(glm::vec3(0.0f));
    if (w->transform().childCount() > 0) sprite = w->transform().GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
    if (sprite) sprite->color = faint;
  }
  for (float t = 0.0f; t < 1.0f;) {
    if (Died) {
      attacking = false;
      co_return;
    }
    t += Frame();
    // Growth takes the first half second and the full circle then stands for the rest. At t =
    // 0.25, k is 0.5: half of attack_range2 as scale, and an alpha of 0.1 + 0.9 * 0.5 = 0.55.
    const float k = std::clamp(t / 0.5f, 0.0f, 1.0f);
    if (!BossRules::Gone(warning)) {
      warning->transform().SetLocalScale(glm::vec3(1.0f) * row->attack_range2() * k);
      if (sprite) sprite->color = faint + (glm::vec4(1.0f) - faint) * k;
    }
    co_await engine::NextFrame{};
  }
  // The last pass of the loop also yields a frame, in which the boss may have died.
  if (Died) {
    attacking = false;
    co_return;
  }
  engine::Ref<engine::GameObject> fx = BossRules::Follow(FireFx2, *this);
  FireAnimation(*this, 2);
  const float td = Enemy::TouchDelta();
  // The damage of one tick, cut to a whole number: damage2 = 50 with td = 0.25 gives 12.5, so 12.
  const auto g = static_cast<std::int64_t>(static_cast<float>(damage2) * td);
  std::vector<engine::Ref<BulletHold>> sprays;
  for (engine::GameObject* point : Points(*this, 5)) {
    if (!point) continue;
    if (auto* spray = BossRules::Projectile<BulletHold>(*this, 2)) {
      spray->FollowTran = point;
      // As the table's designers wrote it: the spray's range is the tick damage g. It looks
      // like swapped arguments; kept until the product owner says otherwise.
      spray->Init(gameObject(), damage2, BossRules::kTeam, static_cast<float>(g), td);
      spray->transform().SetLocalScale(glm::vec3(2.0f, 1.0f, row->attack_range2() * 0.5f));
      sprays.emplace_back(spray);
    }
  }
  engine::Ref<engine::GameObject> holder = engine::GameObject::Create("Skill2Sound");
  holder->AddComponent<BindDestroy>()->Bind = gameObject();
  if (AudioMgr* audio = AudioMgr::Ins(); audio && !Skill2Sound.empty()) {
    audio->Play2DLoopEffect(Skill2Sound, holder.get(), 0.0f, 1.0f);
  }
  engine::IntervalClock c;
  float dur = 0.0f;
  while (dur < row->skill_dur2()) {
    if (!Streams(*this, [this] { return Died || !Target; })) {
      BossRules::Drop(holder);
      attacking = false;
      co_return;
    }
    // This loop spaces the volleys while the sprays go on ticking each frame. skill_dur2 is tested
    // only between volleys, so the skill can overrun: with a duration of 1 and an interval of 0.4
    // it ends near 1.2. An interval of 0 would skip the body and its yield, hanging the outer
    // loop; Raise rules that out.
    for (float b = 0.0f; b < row->bullet_interval1();) {
      co_await engine::NextFrame{};
      const float dt = Frame();
      b += dt;
      dur += dt;
      // The clock lives outside both loops, so a new volley does not restart the tick rhythm.
      if (c.Advance(dt, td, 1) > 0) {
        for (auto& spray : sprays) {
          if (spray) spray->Reactive(g);
        }
      }
    }
  }
  for (auto& spray : sprays) {
    if (spray) spray->Stop();
  }
  BossRules::Drop(holder);
  BossRules::Drop(fx);
  if (Died) {
    attacking = false;
    co_return;
  }
  co_await Sink(*this, curCD2, MaxCD2());
}

// ----- Boss18

void Boss18::Update() {
  if (Died) return;
  UpdateBoss();
  TurretStarters(
      *this, [](Boss& b) { return static_cast<Boss18&>(b).ISkill1(); },
      [](Boss& b) { return static_cast<Boss18&>(b).ISkill2(); });
}

// With false, a lost target does not stop the firing. Streams shoots along the fire points'
// forward and needs no target.
engine::Routine Boss18::ISkill1() { return TurretSkill1(*this, "Boss18", false); }

engine::Routine Boss18::ISkill2() {
  if (!Raise(*this, "Boss18")) co_return;
  co_await engine::WaitForSeconds{1.0f};
  if (Died) {
    attacking = false;
    co_return;
  }
  const auto row = CfgRd();
  engine::Ref<engine::GameObject> fx = BossRules::Follow(FireFx1, *this);
  FireAnimation(*this, 2);
  const auto died = [this] { return Died; };
  float dur = 0.0f;
  // Two clocks fed with the same dt keep the streams and the rebounding shots on separate
  // intervals, so neither has to be a multiple of the other.
  engine::IntervalClock c1, c2;
  while (dur < row->skill_dur2()) {
    const float dt = Frame();
    dur += dt;
    if (c1.Advance(dt, row->bullet_interval1(), 1) > 0) {
      if (!Streams(*this, died)) {
        attacking = false;
        co_return;
      }
    }
    if (c2.Advance(dt, row->bullet_interval2(), 1) > 0) {
      BossRules::Sound(Skill2Sound);
      for (engine::GameObject* point : Points(*this, 5)) {
        if (Died) {
          attacking = false;
          co_return;
        }
        if (!point) continue;
        if (auto* shot = BossRules::Projectile<BulletRef>(*this, 2)) {
          const glm::vec3 at = point->transform().position();
          // The aim is a point 100 units ahead of the fire point, so the shot leaves the way that
          // point faces at this moment, wherever the target is.
          shot->Init(gameObject(), at, at + point->transform().forward() * 100.0f, damage2, row->bullet_speed2(),
                     row->bullet_jump_times2(), BossRules::kTeam);
        }
      }
      BossRules::Flash(FireFx2, gameObject(), 1.0f);
    }
    co_await engine::NextFrame{};
  }
  BossRules::Drop(fx);
  if (Died) {
    attacking = false;
    co_return;
  }
  co_await Sink(*this, curCD2, MaxCD2());
}

// ----- Boss19

void Boss19::Update() {
  // The spin rate is the template's RS; it stays on this boss (the behaviour row is shared).
  if (Died) return;
  UpdateBoss();
  TurretStarters(
      *this, [](Boss& b) { return static_cast<Boss19&>(b).ISkill1(); },
      [](Boss& b) { return static_cast<Boss19&>(b).ISkill2(); });
}

engine::Routine Boss19::ISkill1() { return TurretSkill1(*this, "Boss19", false); }

TREVIK_REGISTER_COMPONENT(Boss17, "XGame.Boss17", .With([](auto& b) { TurretFields(b, static_cast<Boss17*>(nullptr)); }));
TREVIK_REGISTER_COMPONENT(Boss18, "XGame.Boss18", .With([](auto& b) { TurretFields(b, static_cast<Boss18*>(nullptr)); }));
// RS is registered for this turret alone, since SpinOf reads the other two rates from the row.
TREVIK_REGISTER_COMPONENT(Boss19, "XGame.Boss19",
                          .With([](auto& b) { TurretFields(b, static_cast<Boss19*>(nullptr)); })
                              .Field("RS", &Boss19::RS));

}  // namespace XGame
