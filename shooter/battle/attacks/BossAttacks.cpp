// The attack routines of the boss kinds that their frame steps or clip events start: the
// rotating turret's beams (19), the balloon cross and the charge (2), the slam (20), the three
// lobs (21, 22), the twin weaving shots (22), the fan and the charging partner with its walk
// home (3_1, 3_2), the rings of weaving shots and the thrown circle (7), the boomerang ring
// and the eggs (8), the vanishing charge, the ring of splitting bars and the ambience loops
// (9). Every projectile comes from the template of the skill the routine serves.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/attacks/BossBlocks.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/enemies/bosses/TurretSteps.h"
#include "shooter/battle/enemies/monsters/VariantFrame.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

namespace {

// Status code that Boss9::ICharge keeps in `stats` from the start of its aim until the dash is
// over.
constexpr std::int32_t kOneHp = 1;
// Seconds between the "skill2" trigger and the bombs of the slam and of the three lobs.
constexpr float kLobPause = 0.3f;
// Seconds of firing before the beams appear. The same amount is taken off their life, so they end
// with the attack: a `skill_dur2` of 4 gives beams of 3.5 seconds.
constexpr float kBeamDelay = 0.5f;
constexpr float kHideFxLife = 10.0f;
// Zero-based child index, so an egg shell needs at least five children; the log text in
// Boss8::ISkill2 counts the same child from one.
constexpr std::size_t kEggMarker = 4;
// First direction of the rings that ignore which way the boss is facing.
const glm::vec3 kWorldX(1.0f, 0.0f, 0.0f);

float Dt() { return static_cast<float>(engine::Time::deltaTime()); }

void Trigger(Boss& b, const char* name) {
  if (b.anim) b.anim->SetTrigger(name);
}

// An effect copy at the boss's position with no rotation, gone after `seconds`.
void FxOnSelf(const engine::Ref<engine::GameObject>& fx, Boss& b, float seconds) {
  if (engine::GameObject* copy = BossRules::FxAt(fx, b.transform().position(), seconds)) {
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    copy->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

// A warning circle of final size `size` for a cast of `cast` seconds at each point.
std::vector<MonsterFrame::WarningMark> Circles(const std::vector<glm::vec3>& points, float cast, float size) {
  std::vector<MonsterFrame::WarningMark> out;
  for (const glm::vec3& at : points) out.push_back(MonsterFrame::WarningMark::Circle(at, cast, size));
  return out;
}

// `progress` runs from 0 to 1 and comes from BossBlocks::Growth, so the circles are full before
// the cast ends.
void Grow(std::vector<MonsterFrame::WarningMark>& circles, float progress) {
  for (auto& c : circles) c.Grow(progress);
}

void Remove(std::vector<MonsterFrame::WarningMark>& circles) {
  for (auto& c : circles) {
    engine::Ref<engine::GameObject> go(c.object());
    BossRules::Drop(go);
  }
}

// Erases every entry equal to `code`, so one call clears the status however many times it was
// pushed.
void RemoveStat(Boss& b, std::int32_t code) { std::erase(b.stats, code); }

}  // namespace

// ----- Boss19: the turret whose second weapon is four beams

engine::Routine Boss19::ISkill2() {
  BossRules::Begin(*this, "Boss19.ISkill2");
  const auto row = CfgRd();
  if (!row || !BossBlocks::Count(*this, "Boss19", "skill_dur2", row->skill_dur2())) {
    attacking = false;
    co_return;
  }
  if (!TurretSteps::Raise(*this, "Boss19")) co_return;
  co_await engine::WaitForSeconds{1.0f};
  if (Died) {
    attacking = false;
    co_return;
  }
  engine::Ref<engine::GameObject> fx = BossRules::Follow(FireFx1, *this);
  TurretSteps::FireAnimation(*this, 2);
  const auto beamPoints = TurretSteps::Points(*this, 5);
  const float interval = row->bullet_interval1();
  // One touch tick's share of `damage2`, cut to a whole number: a factor of 0.1 on a damage of 55
  // gives 5.
  const auto beamDamage = static_cast<std::int64_t>(Enemy::TouchDelta() * static_cast<float>(damage2));
  // Beam i belongs to fire point i for the whole attack, so `beamPoints` must not hold more than
  // these four slots.
  std::array<engine::Ref<BulletLine>, 4> beams;
  bool beaming = false;
  const auto died = [this] { return Died; };
  engine::IntervalClock shot;
  // Both clocks grow by the same frame time; `dur` ends the attack and `beam` times the start of
  // the beams. The test comes after the frame wait, so the last frame may run slightly past
  // `skill_dur2`.
  for (float dur = 0.0f, beam = 0.0f; dur < row->skill_dur2();) {
    const float dt = Dt();
    dur += dt;
    beam += dt;
    if (shot.Advance(dt, interval, 1) > 0) {
      if (!TurretSteps::Streams(*this, died)) {
        attacking = false;
        co_return;
      }
    }
    // `beaming` makes this a one-time step. With frames of 0.06 seconds the sum is 0.48 after
    // eight frames and 0.54 after nine, so the beams appear on the ninth.
    if (beam > kBeamDelay && !beaming) {
      beaming = true;
      if (engine::GameObject* flash = GameBehaviour::Instantiate(FireFx2)) {
        flash->transform().SetPosition(transform().position());
        flash->transform().SetRotation(transform().rotation());
        // A lifetime already on the effect's template is kept; the one second is a fallback for a
        // template without one.
        if (!flash->GetComponent<AutoDestroy>()) flash->AddComponent<AutoDestroy>()->Duration = 1.0f;
      }
      for (std::size_t i = 0; i < beamPoints.size(); ++i) {
        engine::GameObject* point = beamPoints[i];
        // A missing point leaves its slot empty and the other beams still start. A missing
        // projectile ends the loop instead, since every beam is made from the same skill 2
        // template.
        if (!point) continue;
        auto* line = BossRules::Projectile<BulletLine>(*this, 2);
        if (!line) break;
        const glm::vec3 at = point->transform().position();
        // The second position only has to give a direction and reach, so it lies 100 units ahead
        // of the fire point.
        line->Init(gameObject(), at, at + point->transform().forward() * 100.0f, beamDamage,
                   row->skill_dur2() - kBeamDelay, BossRules::kTeam);
        beams[i] = line;
      }
    }
    // The fire points move with the turret, so each live beam is put back on its point every
    // frame; otherwise it would stay where it was created.
    for (std::size_t i = 0; i < beams.size(); ++i) {
      if (!beams[i] || !beamPoints[i]) continue;
      beams[i]->transform().SetPosition(beamPoints[i]->transform().position());
      beams[i]->transform().SetRotation(beamPoints[i]->transform().rotation());
    }
    co_await engine::NextFrame{};
  }
  // Dropped before the death check, so both endings below are rid of the effect.
  BossRules::Drop(fx);
  if (Died) {
    attacking = false;
    co_return;
  }
  // Sink receives the cooldown and its full value, so the cooldown is not set in this routine.
  co_await TurretSteps::Sink(*this, curCD2, MaxCD2());
}

// ----- Boss2: the balloon cross and the charge

engine::Routine Boss2::ISkill1() {
  BossRules::Begin(*this, "Boss2.ISkill1");
  const auto row = CfgRd();
  if (!Target || !row) {
    attacking = false;
    co_return;
  }
  // The target's position is read once and put at height 0, so moving away during the delay avoids
  // the blasts. With the target at (10, 1, 4) and a `pos_delta1` of 3, the centre is (10, 0, 4)
  // and the corners are (13, 0, 7), (7, 0, 7), (13, 0, 1) and (7, 0, 1).
  glm::vec3 c = Target->transform().position();
  c.y = 0.0f;
  const float d = row->pos_delta1();
  const std::vector<glm::vec3> points = {c, c + glm::vec3(d, 0, d), c + glm::vec3(-d, 0, d), c + glm::vec3(d, 0, -d),
                                         c + glm::vec3(-d, 0, -d)};
  const float delay = row->boom_delay1();
  auto circles = Circles(points, delay, row->boom_range1());
  // The balloons get the delay themselves, so the loop further down only animates the circles and
  // decides when the attack is over. If a balloon can't be made, the circles go and no cooldown
  // starts.
  for (const glm::vec3& at : points) {
    auto* balloon = BossRules::Projectile<BulletBalloon>(*this, 1);
    if (!balloon) {
      Remove(circles);
      attacking = false;
      co_return;
    }
    balloon->Init(gameObject(), at, damage1, row->boom_range1(), delay, BossRules::kTeam);
  }
  for (float t = 0.0f; t < delay;) {
    if (Died) co_return;
    t += Dt();
    Grow(circles, BossBlocks::Growth(t, delay));
    co_await engine::NextFrame{};
  }
  Remove(circles);
  curCD1 = MaxCD1();
  attacking = false;
}

// Aims, then dashes with the collider widened to the attack range. Aim and Dash report a death
// through `died`, which has to be read after each of them before anything else is done.
engine::Routine Boss2::ISkill2() {
  BossRules::Begin(*this, "Boss2.ISkill2");
  const auto row = CfgRd();
  if (!row || !BossBlocks::Count(*this, "Boss2", "charge_speed2", row->charge_speed2())) co_return;
  // Kept so that the end of the charge can give the collider its normal size back; the 0 is not
  // used when there is no collider.
  const float radius = cc ? cc->radius() : 0.0f;
  if (cc) cc->SetRadius(row->attack_range2());
  engine::Ref<engine::GameObject> holder(BossBlocks::SoundHolder(*this, {Sound2}, true));
  Trigger(*this, "skill2");
  engine::Ref<engine::GameObject> fx;
  if (FireFx2) {
    fx = GameBehaviour::Instantiate(FireFx2);
    if (fx) {
      fx->transform().SetParent(&transform(), false);
      // A zero offset under the boss's transform keeps the effect on the boss while it charges.
      fx->transform().SetLocalPosition(glm::vec3(0.0f));
      fx->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
  }
  bool died = false;
  co_await BossBlocks::Aim(*this, row->charge_delay2(), BossBlocks::Facing::Direct, died);
  if (died) {
    BossRules::Drop(holder);
    co_return;
  }
  co_await BossBlocks::Dash(*this, row->charge_dis2(), row->charge_speed2(), died);
  if (died) {
    BossRules::Drop(holder);
    co_return;
  }
  BossRules::Drop(fx);
  attacking = false;
  // The flag from Dash was checked above; `Died` is read again here so that a dead boss is not
  // sent back to its run animation.
  if (!Died) Trigger(*this, "run");
  BossRules::Drop(holder);
  if (cc) cc->SetRadius(radius);
}

// ----- Boss20: the slam

engine::Routine Boss20::IFire2() {
  BossRules::Begin(*this, "Boss20.IFire2");
  const auto row = CfgRd();
  if (!row) co_return;
  Trigger(*this, "skill2");
  // Lets the slam animation play before the bomb appears. The fire point is looked up after this
  // wait, so its position is the one at the moment of impact.
  co_await engine::WaitForSeconds{kLobPause};
  engine::GameObject* point = BossRules::Point(*this, "Boss20", "FirePoint", FirePoint);
  if (!point) co_return;
  BossRules::Sound(Sound2);
  BossRules::Flash(FireFx2, point);
  if (auto* bomb = BossRules::Projectile<BulletBomb>(*this, 2)) {
    const glm::vec3 at = point->transform().position();
    // The bomb is directed along the boss's facing, one unit ahead of the fire point, and does not
    // look at the target. Neither `attacking` nor a cooldown is changed in this routine.
    bomb->Init(gameObject(), at, at + transform().forward(), damage2, BossRules::kTeam, row->attack_range2());
  }
}

// ----- Boss21 and Boss22: three lobs across the captain

namespace {

// Shared body of both kinds' IFire2, a template because it uses members that each class has under
// the same names. The landing points are fixed at the start, shown by circles for `cast_dur2`, and
// used unchanged for the bombs.
template <class B>
engine::Routine ThreeLobs(B& b, const char* kind) {
  const auto row = b.CfgRd();
  // The point is looked up only with a row and a target, so the single null check below covers all
  // three being absent.
  engine::GameObject* point = row && b.Target ? BossRules::Point(b, kind, "FirePoint2", b.FirePoint2) : nullptr;
  if (!point) {
    b.attacking = false;
    co_return;
  }
  const glm::vec3 t = b.Target->transform().position();
  // The spread follows the fire point's right axis. With the target at (0, 0, 10), a right axis of
  // (1, 0, 0) and a spacing of 2, the bombs land at x = -2, 0 and 2.
  const glm::vec3 r = point->transform().right() * row->bullet_spacing2();
  const std::vector<glm::vec3> points = {t - r, t, t + r};
  const float cast = row->cast_dur2();
  auto circles = Circles(points, cast, row->boom_range2());
  // A cast of zero or less skips the warning and goes straight to the throw.
  for (float c = 0.0f; c < cast;) {
    if (b.Died) {
      b.attacking = false;
      co_return;
    }
    c += Dt();
    Grow(circles, BossBlocks::Growth(c, cast));
    co_await engine::NextFrame{};
  }
  Trigger(b, "skill2");
  co_await engine::WaitForSeconds{kLobPause};
  // The boss can die during the pause, after the loop's last check, and must not throw then.
  if (b.Died) {
    b.attacking = false;
    co_return;
  }
  BossRules::Sound(b.Sound2);
  BossRules::Flash(b.FireFx2, point);
  for (const glm::vec3& at : points) {
    auto* bomb = BossRules::Projectile<BulletArcBomb>(b, 2);
    // A missing template ends the throw but not the routine: the flag is still cleared and the
    // cooldown still starts.
    if (!bomb) break;
    bomb->Init(b.gameObject(), point->transform().position(), at, b.damage2, row->bullet_speed2(), BossRules::kTeam,
               row->boom_range2());
  }
  b.attacking = false;
  b.curCD2 = b.MaxCD2();
}

}  // namespace

// Not a coroutine itself: Begin runs at the call, and the routine handed back is that of
// ThreeLobs.
engine::Routine Boss21::IFire2() {
  BossRules::Begin(*this, "Boss21.IFire2");
  return ThreeLobs(*this, "Boss21");
}

engine::Routine Boss22::IFire2() {
  BossRules::Begin(*this, "Boss22.IFire2");
  return ThreeLobs(*this, "Boss22");
}

// ----- Boss22: the twin weaving shots

engine::Routine Boss22::IFire1() {
  BossRules::Begin(*this, "Boss22.IFire1");
  const auto row = CfgRd();
  engine::GameObject* point = row ? BossRules::Point(*this, "Boss22", "FirePoint1", FirePoint1) : nullptr;
  if (!point || !BossBlocks::Count(*this, "Boss22", "bullet_cnt1", row->bullet_cnt1())) {
    attacking = false;
    co_return;
  }
  BossRules::Flash(FireFx1, point, row->bullet_dur1());
  // Start and aim point are shifted by the same offset, so the two lines of fire run parallel, 0.2
  // units apart.
  constexpr std::array<float, 2> kOffsets = {-0.1f, 0.1f};
  // The two values differ by 3.14, about half a turn in radians, and are stored in the shot before
  // Init.
  constexpr std::array<float, 2> kPhases = {-3.14f, 0.0f};
  for (std::int32_t volley = 0; volley < row->bullet_cnt1(); ++volley) {
    // Checked for every volley because the target may be gone, or the boss dead, after the pause
    // between volleys.
    if (Died || !Target) {
      attacking = false;
      co_return;
    }
    Trigger(*this, "skill1");
    BossRules::Sound(Sound1);
    const glm::vec3 r = point->transform().right();
    for (std::size_t k = 0; k < kOffsets.size(); ++k) {
      auto* shot = BossRules::Projectile<BulletSin>(*this, 1);
      if (!shot) {
        attacking = false;
        co_return;
      }
      shot->SSY = kPhases[k];
      // The target's position is read again for each volley, so later volleys follow a moving
      // target.
      shot->Init(gameObject(), point->transform().position() + kOffsets[k] * r,
                 Target->transform().position() + kOffsets[k] * r, damage1, row->bullet_speed1(), BossRules::kTeam);
    }
    co_await MonsterFrame::Pause(row->bullet_interval1());
  }
  attacking = false;
  // Reached only after the full count of volleys; the early exits above leave the cooldown as it
  // was.
  curCD1 = MaxCD1();
}

// ----- Boss3_1: the fan; Boss3_2: the charge and the walk home

engine::Routine Boss3_1::IFire() {
  BossRules::Begin(*this, "Boss3_1.IFire");
  const auto row = CfgRd();
  engine::GameObject* point = FirePoint.get();
  if (!Target || Died || !row || !point) {
    attacking = false;
    co_return;
  }
  // Count has already cleared `attacking` when it fails, so a plain return is enough.
  if (!BossBlocks::Count(*this, "Boss3_1", "bullet_cnt1", row->bullet_cnt1())) co_return;
  BossRules::Flash(FireFx, point);
  std::vector<float> fan = MonsterFrame::FanAngles(row->bullet_cnt1(), row->bullet_angle1());
  attacking = true;
  // Read once, so the whole fan stays centred on where the target stood at the start, even if it
  // moves between shots.
  const glm::vec3 aim = Target->transform().position();
  const std::size_t shots = fan.size();  // the table's count, within the row limit
  for (std::size_t i = 0; i < shots; ++i) {
    if (Died) co_return;  // `attacking` stays set: the boss is gone for good
    BossRules::Sound(FireSound);
    // The angle comes from TakeMiddle and not from the index, so `i` does nothing but count the
    // shots.
    const float angle = MonsterFrame::TakeMiddle(fan);
    auto* shot = BossRules::Projectile<BulletHit>(*this, 1);
    if (!shot) {
      attacking = false;
      co_return;
    }
    // Read for each shot, so a shot leaves from where the fire point is now, although the aim is
    // the old one.
    const glm::vec3 from = point->transform().position();
    shot->Init(gameObject(), from, MonsterFrame::TurnAim(aim, from, angle), damage1, row->bullet_speed1(),
               BossRules::kTeam);
    co_await MonsterFrame::Pause(row->bullet_interval1());
  }
  curCD1 = MaxCD1();
  attacking = false;
}

engine::Routine Boss3_2::IAttack() {
  BossRules::Begin(*this, "Boss3_2.IAttack");
  const auto row = CfgRd();
  if (Died || !row) co_return;
  if (!BossBlocks::Count(*this, "Boss3_2", "charge_speed2", row->charge_speed2())) co_return;
  // The walk home may still be running, and both routines would move the boss. A stopped routine
  // does not reach its own ending, so the speed, the agent and the handle are reset here as IBack
  // would have done.
  if (bc) {
    bc.Stop();
    BossRules::Speed(*this, 0.0f);
    if (nma) nma->stopped = true;
    bc = {};
  }
  BossRules::Sound(ChargeSound);
  BossRules::Speed(*this, 0.5f);
  MonsterFrame::ChargeFx(*this);
  bool died = false;
  // Blend turns the boss through BossRules::Turn each frame, where Direct would face it straight
  // at the target.
  co_await BossBlocks::Aim(*this, row->charge_delay2(), BossBlocks::Facing::Blend, died);
  if (died) co_return;
  // Started after the aim, so a death while aiming has no trail to release; from here on both
  // endings release it.
  engine::Ref<engine::GameObject> trail = MonsterFrame::StartTrail(*this, Trail.get());
  Trigger(*this, "fire");
  co_await BossBlocks::Dash(*this, row->charge_dis2(), row->charge_speed2(), died);
  if (died) {
    MonsterFrame::ReleaseTrail(trail);
    co_return;
  }
  if (!Died) Trigger(*this, "run");
  BossRules::Speed(*this, 0.0f);
  MonsterFrame::ReleaseTrail(trail);
  attacking = false;
}

// Walks back to `origin` with the navigation agent. `bc` is this routine's handle: it is emptied
// on both endings, and IAttack uses it to cut the walk short.
engine::Routine Boss3_2::IBack() {
  BossRules::Begin(*this, "Boss3_2.IBack");
  if (!nma) {
    bc = {};
    co_return;
  }
  nma->stopped = false;
  BossRules::Speed(*this, 1.0f);
  nma->SetDestination(origin);
  for (;;) {
    const glm::vec3 off = transform().position() - origin;
    // Compares squared lengths, so arrival means within 0.5 units, height included. An offset of
    // (0.3, 0, 0.3) gives 0.18 and ends the walk; (0.5, 0, 0.5) gives 0.5 and does not.
    if (glm::dot(off, off) <= 0.25f) break;
    co_await engine::NextFrame{};
  }
  BossRules::Speed(*this, 0.0f);
  nma->stopped = true;
  bc = {};
}

// ----- Boss7: three rings of weaving shots; the thrown circle

engine::Routine Boss7::ISkill1() {
  BossRules::Begin(*this, "Boss7.ISkill1");
  const auto row = CfgRd();
  engine::GameObject* point = FirePoint1.get();
  if (!Target || Died || !row || !point) {
    attacking = false;
    co_return;
  }
  if (!BossBlocks::Count(*this, "Boss7", "bullet_cnt1", row->bullet_cnt1())) co_return;
  engine::Ref<engine::GameObject> fx(BossBlocks::Following(FireFx1, *this, point));
  engine::Ref<engine::GameObject> holder(BossBlocks::SoundHolder(*this, {Skill1Sound}, true));
  // Set before the first shot, so the cooldown also holds when a missing projectile ends the
  // attack early.
  curCD1 = MaxCD1();
  const auto ring = BossBlocks::Ring(row->bullet_cnt1(), kWorldX, BossBlocks::Turns::Whole);
  // Three rings in the same directions, one second apart. The last wait and the one after
  // "skill1end" bring the whole attack to about four seconds.
  for (int rings = 0; rings <= 2; ++rings) {
    for (const glm::vec3& dir : ring) {
      auto* shot = BossRules::Projectile<BulletSin>(*this, 1);
      if (!shot) {
        BossRules::Drop(fx);
        BossRules::Drop(holder);
        attacking = false;
        co_return;
      }
      const glm::vec3 from = point->transform().position();
      // Init takes a point to aim at, so the direction is added to the start: one unit along
      // `dir`.
      shot->Init(gameObject(), from, from + dir, damage1, row->bullet_speed1(), BossRules::kTeam);
    }
    co_await engine::WaitForSeconds{1.0f};
  }
  BossRules::Drop(fx);
  Trigger(*this, "skill1end");
  co_await engine::WaitForSeconds{1.0f};
  // The looped sound is held through the closing animation, a second longer than the effect.
  BossRules::Drop(holder);
  attacking = false;
}

engine::Routine Boss7::ISkill2() {
  BossRules::Begin(*this, "Boss7.ISkill2");
  const auto row = CfgRd();
  engine::GameObject* point = FirePoint2.get();
  if (!Target || !row || !point) {
    attacking = false;
    co_return;
  }
  const glm::vec3 t = Target->transform().position();
  engine::Ref<BulletCircle> circle(BossRules::Projectile<BulletCircle>(*this, 2));
  if (!circle) {
    attacking = false;
    co_return;
  }
  // Hidden only once the circle exists, so a missing template leaves the weapon in hand. It is
  // shown again after the wait, whether or not the boss has died.
  if (Weapon) Weapon->SetActive(false);
  circle->Init(gameObject(), point->transform().position(), t, damage2, row->bullet_speed2(), BossRules::kTeam,
               row->circle_range2(), row->circle_rotate_speed2(), row->circle_dur());
  // Comes after Init so that the identity rotation is the one the circle starts with.
  circle->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The wait below ends when the circle is gone, inactive or marked Finished. The reference is
  // tested first because the circle may be destroyed while this routine is suspended.
  engine::Ref<engine::GameObject> fx(BossBlocks::Following(FireFx2, *this, point));
  while (circle && circle->gameObject()->activeInHierarchy() && !circle->Finished) co_await engine::NextFrame{};
  BossRules::Drop(fx);
  attacking = false;
  if (!Died) Trigger(*this, "run");
  if (Weapon) Weapon->SetActive(true);
}

// ----- Boss8: the boomerang ring; the eggs, then afraid

engine::Routine Boss8::ISkill1() {
  BossRules::Begin(*this, "Boss8.ISkill1");
  // Shared with the boomerangs' callbacks, which hold their own copy and may still fire after this
  // routine has ended.
  auto returned = std::make_shared<bool>(false);
  const auto row = CfgRd();
  engine::GameObject* point = FirePoint.get();
  if (!Target || Died || !row || !point) {
    attacking = false;
    co_return;
  }
  if (!BossBlocks::Count(*this, "Boss8", "bullet_cnt1", row->bullet_cnt1()) ||
      !BossBlocks::Count(*this, "Boss8", "bullet_dur1", row->bullet_dur1())) {
    co_return;
  }
  BossRules::Flash(FireFx1, point);
  BossRules::Sound(Skill1Sound1);
  BossRules::Sound(Skill1Sound2);
  std::vector<engine::Ref<BulletBoomerang>> thrown;
  // The ring starts at the boss's facing and uses the whole-degree step: seven boomerangs stand 51
  // degrees apart, the last at 306, which leaves a gap of 54.
  const auto ring = BossBlocks::Ring(row->bullet_cnt1(), transform().forward(), BossBlocks::Turns::QuotientFirst);
  for (const glm::vec3& dir : ring) {
    if (Died) co_return;
    auto* shot = BossRules::Projectile<BulletBoomerang>(*this, 1);
    if (!shot) break;
    // One flag serves the whole ring, so the first boomerang to return ends the wait for all of
    // them.
    shot->OnBack = [returned] { *returned = true; };
    shot->Init(gameObject(), point->transform().position(), transform().position() + dir, damage1,
               row->bullet_speed1(), row->bullet_dur1(), BossRules::kTeam);
    thrown.emplace_back(shot);
  }
  // Until the first is back; a throw of which none is left in flight has nothing to wait for.
  const auto flying = [&thrown] {
    for (const auto& b : thrown) {
      // The reference is tested before the object is asked, since a boomerang may be destroyed or
      // merely switched off when it is done.
      if (b && b->gameObject()->activeInHierarchy()) return true;
    }
    return false;
  };
  while (!*returned && flying()) co_await engine::NextFrame{};
  attacking = false;
  curCD1 = MaxCD1();
}

engine::Routine Boss8::ISkill2() {
  BossRules::Begin(*this, "Boss8.ISkill2");
  const auto row = CfgRd();
  // Shared ending for a failed check, a lost target or a death: frees the boss for other attacks
  // and empties the routine's handle.
  const auto endEarly = [this] {
    attacking = false;
    skc2 = {};
  };
  if (!row || !BossRules::Columns(*this, "Boss8", "skill_dur2", row->skill_dur2())) {
    endEarly();
    co_return;
  }
  // Five equal parts: one before the first egg, one after each of the three eggs and one afraid.
  // With a `skill_dur2` of 10, the eggs come at 2, 4 and 6 seconds and the fear lasts from 8 to
  // 10.
  const float d = row->skill_dur2() / 5.0f;
  // Half the configured value, used both for the marker's scale and for the egg itself, so the two
  // agree: 6 gives 3.
  const float range = row->boom_range2() * 0.5f;
  co_await engine::WaitForSeconds{d};
  for (int egg = 0; egg < 3; ++egg) {
    if (!Target || Died) {
      endEarly();
      co_return;
    }
    Trigger(*this, "skill2");
    auto* shell = BossRules::Projectile<BulletEgg>(*this, 2);
    // Without this test GetChild below would ask for a child that does not exist. The shell is
    // destroyed and the pointer cleared, so the next check ends the attack as if there were no
    // template.
    if (shell && shell->transform().childCount() <= kEggMarker) {
      BossRules::LogOnce("egg marker " + std::to_string(CfgID), "Bullets/Boss/" + std::to_string(CfgID) +
                                                                    "_2 has no range marker (child 5); no egg laid");
      GameBehaviour::Destroy(engine::Ref<engine::GameObject>(shell->gameObject()));
      shell = nullptr;
    }
    if (!shell) {
      endEarly();
      co_return;
    }
    shell->transform().GetChild(kEggMarker)->SetLocalScale(glm::vec3(range));
    BossRules::Sound(Skill2Sound);
    shell->Init(gameObject(), damage2, BossRules::kTeam, range, row->boom_delay2());
    co_await engine::WaitForSeconds{d};
  }
  if (!Target || Died) {
    endEarly();
    co_return;
  }
  // Set for the last fifth only and cleared once that time has passed.
  afraid = true;
  Trigger(*this, "afraid");
  co_await engine::WaitForSeconds{d};
  if (!Target || Died) {
    endEarly();
    co_return;
  }
  Trigger(*this, "run");
  afraid = false;
  skc2 = {};
}

// ----- Boss9: the vanishing charge, the ring of splitting bars, the ambience loops

engine::Routine Boss9::ICharge() {
  BossRules::Begin(*this, "Boss9.ICharge");
  const auto row = CfgRd();
  if (!row || !BossBlocks::Count(*this, "Boss9", "charge_speed1", row->charge_speed1())) co_return;
  // The agent is held still so that it does not steer against the steps of the dash.
  if (nma) nma->stopped = true;
  BossRules::Sound(ChargeSound);
  // In place before the aim starts, so the status already holds while the boss prepares its
  // charge.
  stats.push_back(kOneHp);
  bool died = false;
  co_await BossBlocks::Aim(*this, row->charge_delay1(), BossBlocks::Facing::Direct, died);
  if (died) {
    RemoveStat(*this, kOneHp);
    attacking = false;
    co_return;
  }
  Trigger(*this, "hide");
  BossRules::Sound(TranSound);
  FxOnSelf(HideFx, *this, kHideFxLife);
  engine::Ref<engine::GameObject> trail;
  if (ChargeTrail) trail = BossRules::Follow(ChargeTrail, *this, 1.0f);
  // Half a second between the "hide" trigger and the first step of the dash; the boss may die in
  // it, so it is checked again.
  co_await engine::WaitForSeconds{0.5f};
  if (Died) {
    attacking = false;
    co_return;
  }
  co_await BossBlocks::Dash(*this, row->charge_dis1(), row->charge_speed1(), died);
  if (died) {
    RemoveStat(*this, kOneHp);
    attacking = false;
    BossRules::Drop(trail);
    co_return;
  }
  BossRules::Drop(trail);
  if (!Died) Trigger(*this, "show");
  BossRules::Sound(TranSound);
  FxOnSelf(ShowFx, *this, kHideFxLife);
  RemoveStat(*this, kOneHp);
  // The boss is visible again and the status is gone, but `attacking` stays set for this pause, so
  // the stiffness counts as part of the attack.
  co_await MonsterFrame::Pause(row->charge_stiff1());
  attacking = false;
  if (nma) {
    nma->stopped = false;
    // The dash moved the boss without the agent; its present position as destination keeps the
    // agent from walking to an older one.
    nma->SetDestination(transform().position());
  }
  BossRules::Speed(*this, 0.0f);
}

engine::Routine Boss9::IFire() {
  BossRules::Begin(*this, "Boss9.IFire");
  const auto row = CfgRd();
  engine::GameObject* point = row ? BossRules::Point(*this, "Boss9", "FirePoint", FirePoint) : nullptr;
  if (!Target || Died || !point) {
    attacking = false;
    co_return;
  }
  if (!BossBlocks::Count(*this, "Boss9", "bullet_cnt2", row->bullet_cnt2())) co_return;
  Trigger(*this, "fire");
  BossRules::Flash(FireFx, point);
  curCD2 = MaxCD2();
  // Nothing in this routine waits, so the bars all leave in the same frame and one reading of the
  // fire point serves them all.
  const glm::vec3 from = point->transform().position();
  // A `bullet_cnt2` of 4 gives turns of 0, 90, 180 and 270 degrees about the vertical axis,
  // starting from world X.
  for (const glm::vec3& dir : BossBlocks::Ring(row->bullet_cnt2(), kWorldX, BossBlocks::Turns::Whole)) {
    auto* bar = BossRules::Projectile<BulletSplitR>(*this, 2);
    if (!bar) break;
    bar->Init(gameObject(), from, from + dir, damage2, row->bullet_speed2(), BossRules::kTeam, row->split_dur2(),
              row->split_dis2(), row->bullet_rotate_speed2());
  }
  attacking = false;
  curCD2 = MaxCD2();
}

namespace {

// Plays the loops until `left` has run down. `left` and `handle` refer to the boss's own fields,
// so a change to the time while it runs makes the sound longer or shorter. `sounds` is taken by
// value because the callers pass a temporary list, which would not outlast the first wait.
engine::Routine Ambience(Boss9& b, std::vector<std::string> sounds, float& left, engine::RoutineHandle& handle) {
  // Not bound to the boss, so the holder goes when the countdown ends.
  engine::Ref<engine::GameObject> holder(BossBlocks::SoundHolder(b, sounds, false));
  while (left > 0.0f) {
    left -= Dt();
    co_await engine::NextFrame{};
  }
  BossRules::Drop(holder);
  handle = {};
}

}  // namespace

engine::Routine Boss9::IStatSound1() {
  BossRules::Begin(*this, "Boss9.IStatSound1");
  return Ambience(*this, {StatSound1}, fsd1, fsc1);
}

// Both sounds loop on one holder and stop together; this pair of time and handle is separate from
// the first, so the two ambiences can overlap.
engine::Routine Boss9::IStatSound2() {
  BossRules::Begin(*this, "Boss9.IStatSound2");
  return Ambience(*this, {StatSound2, FireSound}, fsd2, fsc2);
}

}  // namespace XGame
