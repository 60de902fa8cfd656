/*
 * Drives four shooting monsters, whose volleys run as coroutines. Each Update handles the death
 * sound, then the shared monster update and the attack test, sets the cooldown and starts IFire.
 * One type fires homing bullets, two share LineVolley and differ only in the shot function they
 * pass to it, and one spreads its bullets sideways. A volley lasts many frames, so the routines
 * test the monster and its target again after a wait instead of relying on what Update saw.
 */
#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/enemies/monsters/Turrets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"

namespace XGame {

namespace {

constexpr float kMarkHeight = 0.05f;
constexpr float kDriftSeconds = 0.3f;

float Dt() { return static_cast<float>(engine::Time::deltaTime()); }
// Negative table values are raised to 0 here and in Shots, so the cooldown sums in Update can't
// shrink below MaxCD and a bad count gives an empty volley.
float Interval(const Monster& m) { return std::max(0.0f, m.CfgRd()->bullet_interval()); }
std::int32_t Shots(const Monster& m) { return std::max(0, m.CfgRd()->bullet_cnt()); }
bool Stunned(const Monster& m) { return m.Died || m.dizzyDur > 0.0f; }

// The walking shooters' latch follows Died: it sounds when Died changes, which is once, at
// the death. True while the unit is dead.
bool DeathChange(const Monster& m, bool& lastDied, const std::string& sound) {
  // The latch makes the sound play on the change only, while the returned Died keeps the callers'
  // Update from going further on every later frame.
  if (m.Died != lastDied) {
    lastDied = m.Died;
    MonsterFrame::Play(sound);
  }
  return m.Died;
}

using VolleyShot = void (*)(Monster&, engine::GameObject* point, const glm::vec3& aim);

// The warning line toward the target, following it for `lock_dur`, then still until
// `cast_dur`; then a shot at the target's position every `bullet_interval`.
engine::Routine LineVolley(Monster& m, const std::string& sound, VolleyShot shot) {
  const auto row = m.CfgRd();
  if (!m.Target) co_return;
  // The aim is kept as a position, so the line still has somewhere to point when the target is
  // lost during the warning.
  glm::vec3 aim = AtHeight(m.Target->transform().position(), kMarkHeight);
  MonsterFrame::WarningMark line = MonsterFrame::WarningMark::Line(
      AtHeight(m.gameObject()->transform().position(), kMarkHeight), aim, row->cast_dur());
  for (float t = 0; t < row->cast_dur();) {
    if (Stunned(m)) co_return;
    // With lock_dur 1 and cast_dur 1.5 the line follows the target for the first second and holds
    // its last aim for the remaining half second, which gives the player time to step out of it.
    if (t < row->lock_dur() && m.Target) aim = AtHeight(m.Target->transform().position(), kMarkHeight);
    t += Dt();
    // The timer advances before this test, so the warning ends on time and the shots still follow
    // when the line has no object.
    if (line.object()) {
      MonsterFrame::Face(m, aim);
      line.LookAt(aim);
      line.Grow(MonsterFrame::CastProgress(m, t, row->cast_dur()));
    }
    co_await engine::NextFrame{};
  }
  // The last wait of the warning comes after that loop's own test, so a stun or death in that
  // frame is caught here.
  if (Stunned(m)) co_return;
  for (std::int32_t i = 0; i < Shots(m); ++i) {
    // The shots go to where the target is now, not to where the line froze, so a lost target ends
    // the volley.
    if (Stunned(m) || !m.Target) co_return;
    if (m.anim) m.anim->SetTrigger("fire");
    MonsterFrame::Play(sound);
    if (engine::GameObject* point = MonsterFrame::FirePoint(m)) {
      MonsterFrame::MuzzleFlash(m, point);
      shot(m, point, m.Target->transform().position());
    }
    co_await engine::WaitForSeconds{Interval(m)};
  }
  // Only a completed volley gets here. It replaces the longer cooldown set by Update; a volley cut
  // short keeps that longer value.
  m.curCD = m.MaxCD();
}

}  // namespace

// ----- homing volley

void Monster57::Start() {
  if (StartMonster()) lastDied = false;
}

// DeathChange must stay first in the test: it short-circuits, so a dead unit plays its sound and
// never reaches UpdateMonster.
void Monster57::Update() {
  if (DeathChange(*this, lastDied, DieSound) || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, true)) return;
  // The volley's own length is added to the cooldown. With MaxCD 4, 3 shots and an interval of 0.5
  // it becomes 5.5, and IFire puts it back to 4 when the last wait is over.
  curCD = MaxCD() + Interval(*this) * static_cast<float>(Shots(*this));
  attacking = true;
  StartCoroutine(IFire());
}

// Update raises attacking before starting this routine, so both ways out have to lower it again.
engine::Routine Monster57::IFire() {
  const auto row = CfgRd();
  for (std::int32_t i = 0; i < Shots(*this); ++i) {
    if (Stunned(*this) || !Target) {
      attacking = false;
      co_return;
    }
    if (anim) anim->SetTrigger("fire");
    MonsterFrame::Play(Sound);
    // Without a fire point the bullet is skipped, but the trigger, the sound and the wait still
    // happen, so the rhythm doesn't change.
    if (engine::GameObject* point = MonsterFrame::FirePoint(*this)) {
      MonsterFrame::MuzzleFlash(*this, point);
      if (auto* shot = MonsterFrame::Projectile<BulletTurn>(*this, "BulletTurn")) {
        shot->FollowDur = row->bullet_follow_dur();
        // The bullet gets the target object and a rotate speed, where the other volleys pass only
        // a position.
        shot->Init(gameObject(), point->transform().position(), Target.get(), damage, row->bullet_speed(), 1,
                   row->bullet_rotate_speed());
      }
    }
    co_await engine::WaitForSeconds{Interval(*this)};
  }
  attacking = false;
  curCD = MaxCD();
}

// ----- warning line, then straight or rebounding shots

void Monster58::Update() {
  if (DeathChange(*this, lastDied, DieSound) || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, false)) return;
  // The warning time counts too: MaxCD 4, cast_dur 1 and 5 shots at 0.2 give 6.
  curCD = MaxCD() + CfgRd()->cast_dur() + Interval(*this) * static_cast<float>(Shots(*this));
  StartCoroutine(IFire());
}

engine::Routine Monster58::IFire() {
  // VolleyShot is a plain function pointer, so this lambda can't capture; whatever it needs must
  // come through its parameters.
  return LineVolley(*this, Sound, [](Monster& m, engine::GameObject* point, const glm::vec3& aim) {
    MonsterFrame::Shoot(m, point, aim, m.CfgRd()->bullet_speed());
  });
}

void Monster59::Update() {
  if (DeathChange(*this, lastDied, DieSound) || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, false)) return;
  curCD = MaxCD() + CfgRd()->cast_dur() + Interval(*this) * static_cast<float>(Shots(*this));
  StartCoroutine(IFire());
}

engine::Routine Monster59::IFire() {
  return LineVolley(*this, Sound, [](Monster& m, engine::GameObject* point, const glm::vec3& aim) {
    if (auto* shot = MonsterFrame::Projectile<BulletRef>(m, "BulletRef")) {
      const auto& row = *m.CfgRd();
      shot->Init(m.gameObject(), point->transform().position(), aim, m.damage, row.bullet_speed(), row.bullet_jumps(), 1);
    }
  });
}

// ----- sideways spread

void Monster60::Update() {
  if (DeathChange(*this, lastDied, DieSound) || !UpdateMonster()) return;
  if (!MonsterFrame::CanAttack(*this, false)) return;
  // No volley time is added here, unlike in the other three, and IFire leaves curCD alone.
  curCD = MaxCD();
  StartCoroutine(IFire());
}

engine::Routine Monster60::IFire() {
  if (!Target || Died) co_return;
  const auto row = CfgRd();
  engine::GameObject* point = MonsterFrame::FirePoint(*this);
  MonsterFrame::MuzzleFlash(*this, point);
  // The values from FanAngles serve as sideways distances here, not as angles: each one later
  // scales the fire point's right vector.
  std::vector<float> offsets = MonsterFrame::FanAngles(Shots(*this), row->bullet_spacing());
  attacking = true;
  // A target lost mid-volley leaves the rest aimed where it was last seen.
  glm::vec3 aim = Target->transform().position();
  while (!offsets.empty()) {
    // Only death stops this volley; it doesn't look at dizzyDur.
    if (Died) co_return;
    MonsterFrame::Play(FireSound);
    // The loop ends when offsets is empty, so it depends on TakeMiddle removing the entry it
    // returns.
    const float offset = MonsterFrame::TakeMiddle(offsets);
    if (Target) aim = Target->transform().position();
    if (auto* shot = point ? MonsterFrame::Projectile<BulletHit>(*this, "BulletHit") : nullptr) {
      shot->Init(gameObject(), point->transform().position(), aim, damage, row->bullet_speed(), 1);
      // All bullets are aimed at the same point and differ in this drift. An offset of 0.5 moves
      // the bullet by -0.5 times the right vector, over kDriftSeconds.
      shot->ExMove(kDriftSeconds, -offset * point->transform().right());
    }
    // With an interval of 0 nothing is awaited, so the whole spread leaves in one frame.
    if (Interval(*this) > 0.0f) co_await engine::WaitForSeconds{Interval(*this)};
  }
  attacking = false;
}

// ----- registration

TREVIK_REGISTER_COMPONENT(Monster57, "XGame.Monster57",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("Sound", &Monster57::Sound)
                              .Field("DieSound", &Monster57::DieSound));
TREVIK_REGISTER_COMPONENT(Monster58, "XGame.Monster58",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("Sound", &Monster58::Sound)
                              .Field("DieSound", &Monster58::DieSound));
TREVIK_REGISTER_COMPONENT(Monster59, "XGame.Monster59",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("Sound", &Monster59::Sound)
                              .Field("DieSound", &Monster59::DieSound));
TREVIK_REGISTER_COMPONENT(Monster60, "XGame.Monster60",
                          .With([](auto& b) { Monster::TemplateFields(b); })
                              .Field("FireSound", &Monster60::FireSound)
                              .Field("DieSound", &Monster60::DieSound));

}  // namespace XGame
