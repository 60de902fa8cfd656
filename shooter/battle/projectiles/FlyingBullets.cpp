/*
 * Moves the battle's projectiles along their paths: straight, splitting, arcing, homing, weaving,
 * returning, chaining, bouncing and as widening bars. Each launch calls Arm first, then places and
 * turns the object, starts its trail and installs OnHit, which decides whether a contact ends the
 * shot or redirects it. From there the path is driven by a per-frame update, by a coroutine, or by
 * a FlyTo component. Ended shots return to a pool, so a launch must reset whatever the last flight
 * left behind, such as timers, hit flags and disabled colliders. Launches with unusable numbers or
 * template parts are logged and returned at once.
 */
#include "shooter/battle/projectiles/FlyingBullets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/Common.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/core/services/AudioMgr.h"

namespace XGame {
namespace {

constexpr glm::vec3 kUp(0, 1, 0);

float Frame() { return static_cast<float>(engine::Time::deltaTime()); }

// The rotation whose forward axis is `dir`; straight up or down take world z as their up.
std::optional<glm::quat> LookRotation(const glm::vec3& dir) {
  const float length = glm::length(dir);
  // Written as a negated comparison so that a NaN length is refused too; dividing by a length near
  // 0 would give a meaningless direction.
  if (!(length > 1e-6f) || !std::isfinite(length)) return std::nullopt;
  const glm::vec3 d = dir / length;
  // An up axis parallel to the forward axis leaves the roll undefined, so a nearly vertical
  // direction needs another one.
  const glm::vec3 up = std::abs(d.y) > 0.9999f ? glm::vec3(0, 0, 1) : kUp;
  return glm::quatLookAtLH(d, up);
}

// The horizontal direction from `from` to `to`, unit; zero when they are one point.
glm::vec3 Horizontal(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d(to.x - from.x, 0, to.z - from.z);
  const float length = glm::length(d);
  return length > 1e-6f ? d / length : glm::vec3(0.0f);
}

void Play2D(const std::string& sound, float volume) {
  if (sound.empty()) return;
  if (auto* audio = AudioMgr::Ins()) audio->Play2DEffect(sound, volume);
}

bool OnLayer(const engine::GameObject& object, const char* name) {
  return object.layer == engine::Layers::NameToLayer(name);
}

}  // namespace

// One frame of flight along the current heading: at speed 10 and a frame of 0.02 s the shot
// advances 0.2 units. Turning the transform is therefore enough to redirect any shot that moves
// this way.
void ForwardStep(engine::Transform& t, float moveSpeed) { t.Translate(t.forward() * moveSpeed * Frame()); }

// Leaves the rotation as it is when the target coincides with the position, since there is no
// direction to take.
void Face(engine::Transform& t, const glm::vec3& target) {
  if (const auto rotation = LookRotation(target - t.position())) t.SetRotation(*rotation);
}

// ----- BulletHit

void BulletHit::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                     float speed, std::int32_t side) {
  Arm(from, damage, side);
  spos = start;
  moveSpeed = speed;
  transform().SetPosition(spos);
  // The aim point takes the start's height, so the shot flies level at whatever height it was
  // launched from.
  Face(transform(), glm::vec3(aim.x, spos.y, aim.z));
  initTrail();
  OnHit = [this] { StandardEnd(); };
}

void BulletHit::ExMove(float dur, const glm::vec3& dir) { StartCoroutine(IMove(dur, dir)); }

engine::Routine BulletHit::IMove(float dur, glm::vec3 dir) {
  float elapsed = 0;
  while (elapsed < dur) {
    const float dt = Frame();
    transform().Translate(dir * (dt / dur));
    elapsed += dt;
    co_await engine::NextFrame{};
  }
}

void BulletHit::Update() { ForwardStep(transform(), moveSpeed); }

// ----- Bullet2N

void Bullet2N::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                    float speed, std::int32_t side) {
  Arm(from, damage, side);
  if (N < 0) {
    engine::Log::Error("Bullet2N: N " + std::to_string(N) + " is negative; shot returned");
    GameBehaviour::Destroy(gameObject());
    return;
  }
  moveSpeed = speed;
  spos = AtHeight(start, 1);
  transform().SetPosition(spos);
  Face(transform(), AtHeight(aim, 1));
  initTrail();
  OnHit = [this] { Split(); };
  // Drops the handle of an earlier flight. With N at 0 no timer starts, so the shot does not split
  // and simply ends on contact.
  dc = {};
  if (N > 0) dc = StartCoroutine(IDestroy(DeadDur));
}

// The contact path: burst and hit sound play here only, so a shot that splits because its time ran
// out shows neither.
void Bullet2N::Split() {
  bombFx();
  hitSound();
  if (N < 1) {
    GameBehaviour::Destroy(gameObject());
    return;
  }
  // The running timer must go before the new one starts, or both would split the shot. A second
  // contact before the next frame likewise replaces the pending split instead of adding one.
  if (dc.IsRunning()) StopCoroutine(dc);
  dc = StartCoroutine(IDestroy(0));
}

// Serves both the lifetime timer and the split after a contact. A duration of 0 waits one frame,
// so the children are spawned outside the contact callback.
engine::Routine Bullet2N::IDestroy(float dur) {
  if (dur > 0) {
    co_await engine::WaitForSeconds{dur};
  } else {
    co_await engine::NextFrame{};
  }
  // Read after the wait, because Update keeps moving the shot meanwhile; the children start where
  // it is now.
  const glm::vec3 at = transform().position();
  if (!CB) engine::Log::Error("Bullet2N: no child shot template; nothing split");
  for (std::int32_t i = 0; CB && i < N; ++i) {
    engine::GameObject* copy = engine::Instantiate(CB.get());
    auto* child = copy ? copy->GetComponent<BulletHit>() : nullptr;
    if (!child) {
      engine::Log::Error("Bullet2N: the child shot template has no XGame.BulletHit");
      if (copy) engine::World::Destroy(copy);
      // Every child comes from the same template, so the remaining turns would fail in the same
      // way.
      break;
    }
    // Spreads the children evenly around the vertical, starting from world z and not from the
    // parent's heading: N of 4 gives turns of 0, 90, 180 and 270 degrees.
    const glm::vec3 aim = Common::RotateRound(at + glm::vec3(0, 0, 1), at, kUp, 360.0f / static_cast<float>(N) * static_cast<float>(i));
    child->Init(sender.get(), at, aim, CDamage, CSpeed, team);
  }
  Play2D(SplitSound, 1);
  GameBehaviour::Destroy(gameObject());
}

void Bullet2N::Update() { ForwardStep(transform(), moveSpeed); }

// ----- BulletArc

void BulletArc::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                     float speed, std::int32_t side) {
  // Clears the target of an earlier flight; otherwise Launch would follow that object instead of
  // flying to the given point.
  target = {};
  Launch(from, start, aim, damage, speed, side);
}

void BulletArc::Init(engine::GameObject* from, const glm::vec3& start, engine::GameObject* aim, std::int64_t damage,
                     float speed, std::int32_t side) {
  target = aim;
  // Without a target object the start doubles as the destination, and Launch takes its fixed-point
  // branch.
  Launch(from, start, aim ? aim->transform().position() : start, damage, speed, side);
}

// Hands the movement to a FlyTo component and keeps the collider off for the first half of the
// flight, so the shot passes over what lies near its start. The callback given to FlyTo and the
// contact callback both lead to Hit().
void BulletArc::Launch(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                       float speed, std::int32_t side) {
  Arm(from, damage, side);
  transform().SetPosition(start);
  Face(transform(), aim);
  initTrail();
  if (cld) cld->SetEnabled(false);
  auto* fly = gameObject()->GetComponent<FlyTo>();
  // Added once and found again on later launches, since the pooled object keeps its components.
  if (!fly) fly = gameObject()->AddComponent<FlyTo>();
  const float flight = target ? fly->Init(start, target.get(), speed, [this] { Hit(); }, MaxY)
                              : fly->Init(start, aim, speed, [this] { Hit(); }, MaxY);
  // Init of FlyTo gives the flight time: for 2 seconds the collider comes on after 1.
  StartCoroutine(IHalf(flight / 2));
  OnHit = [this] { Hit(); };
  // Still true from the previous end when the object is reused; without this reset Hit() would
  // return early and the shot would not end.
  hitted = false;
}

engine::Routine BulletArc::IHalf(float after) {
  co_await engine::WaitForSeconds{after};
  FlyHalf();
}

void BulletArc::FlyHalf() {
  if (cld) cld->SetEnabled(true);
}

void BulletArc::Hit() {
  // Landing and contact can both arrive for one flight; only the first may play the burst and
  // return the object.
  if (hitted) return;
  hitted = true;
  StandardEnd();
}

// ----- BulletTrack

void BulletTrack::Init(engine::GameObject* from, const glm::vec3& start, engine::GameObject* aim, std::int64_t damage,
                       float speed, std::int32_t side) {
  Arm(from, damage, side);
  target = aim;
  if (target) tpos = target->transform().position();
  moveSpeed = speed;
  spos = start;
  transform().SetPosition(spos);
  Face(transform(), spos + kUp);
  initTrail();
  if (cld) cld->SetEnabled(false);
  StartCoroutine(IFly());
  OnHit = [this] { Hit(); };
  hitted = false;
}

// Once the target is gone, tpos keeps its last known position, so the shot still has somewhere to
// dive.
void BulletTrack::RefreshAim() {
  if (target) tpos = target->transform().position();
}

// Flies in three phases: straight up by about MaxY, half a second of turning in place towards the
// target, then a dive. The collider stays off until the dive, so nothing is struck on the way up.
engine::Routine BulletTrack::IFly() {
  engine::Transform& t = transform();
  const float rise = MaxY / moveSpeed;
  Face(t, t.position() + kUp);
  for (float elapsed = 0; elapsed < rise;) {
    const float dt = Frame();
    elapsed += dt;
    t.Translate(t.forward() * moveSpeed * dt);
    co_await engine::NextFrame{};
  }
  for (float elapsed = 0; elapsed < 0.5f;) {
    const float dt = Frame();
    elapsed += dt;
    RefreshAim();
    if (const auto facing = LookRotation(tpos - t.position())) {
      // Turns by a share of the remaining angle, 10 percent for a frame of 0.02 s. The clamp stops
      // a frame longer than 0.2 s from turning past the target.
      t.SetRotation(glm::slerp(t.rotation(), *facing, std::clamp(5 * dt, 0.0f, 1.0f)));
    }
    co_await engine::NextFrame{};
  }
  if (cld) cld->SetEnabled(true);
  co_await engine::NextFrame{};
  // The dive runs at five times moveSpeed: 20 units at speed 10 take 0.4 seconds. The time is
  // fixed here, so a target that moves away makes the dive faster, not longer.
  const float dive = glm::length(tpos - t.position()) / moveSpeed / 5;
  const glm::vec3 from = t.position();
  for (float elapsed = 0; elapsed < dive;) {
    elapsed += Frame();
    RefreshAim();
    Face(t, tpos);
    // Blends from the fixed dive start to the live target position; the cap at 1 keeps the last
    // frame from overshooting.
    t.SetPosition(glm::mix(from, tpos, std::min(1.0f, elapsed / dive)));
    co_await engine::NextFrame{};
  }
  // Reached when no contact has ended the shot: it lingers a little over a second, then goes
  // without burst or sound.
  co_await engine::NextFrame{};
  co_await engine::WaitForSeconds{1};
  GameBehaviour::Destroy(gameObject());
}

void BulletTrack::Hit() {
  if (hitted) return;
  hitted = true;
  StandardEnd();
}

// ----- BulletTurn

void BulletTurn::Init(engine::GameObject* from, const glm::vec3& start, engine::GameObject* aim, std::int64_t damage,
                      float speed, std::int32_t side, float turnSpeed) {
  Arm(from, damage, side);
  t = 0;
  spos = AtHeight(start, 1);
  target = aim;
  moveSpeed = speed;
  rotateSpeed = turnSpeed;
  transform().SetPosition(spos);
  // With a delay, or without a target, the shot sets off in the rotation it already has.
  if (Delay == 0 && target) Face(transform(), AtHeight(target->transform().position(), 1));
  // A FollowDur of 0 means no time limit.
  if (FollowDur != 0) StartCoroutine(IFollow());
  initTrail();
  OnHit = [this] { StandardEnd(); };
}

engine::Routine BulletTurn::IFollow() {
  co_await engine::WaitForSeconds{FollowDur};
  if (OnHit) {
    // The copy keeps the function alive while it runs, even if ending the shot replaces or clears
    // OnHit.
    const auto callback = OnHit;
    callback();
  }
}

// Steers by rotateSpeed degrees per second once Delay has passed, then moves forward in every
// case.
void BulletTurn::Update() {
  const float dt = Frame();
  t += dt;
  engine::Transform& tr = transform();
  if (target && t > Delay) {
    const glm::vec3 aim = target->transform().position();
    const glm::vec3 local = tr.InverseTransformPoint(aim);
    // A target beside or behind the shot is no longer chased; the shot flies straight on instead
    // of circling back.
    if (local.z > 0) {
      const bool right = local.x > 0;
      tr.Rotate(kUp, (right ? 1.0f : -1.0f) * rotateSpeed * dt, engine::Space::Self);
      const bool rightAfter = tr.InverseTransformPoint(aim).x > 0;
      // The target changing sides means this step turned too far, so the shot faces it exactly
      // instead of swinging to and fro. At 90 degrees per second and 0.02 s a step is 1.8 degrees,
      // which overshoots a target 1 degree to the right.
      if (right != rightAfter) Face(tr, AtHeight(aim, 1));
    }
  }
  ForwardStep(tr, moveSpeed);
}

// ----- BulletSin

void BulletSin::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                     float speed, std::int32_t side) {
  Arm(from, damage, side);
  spos = start;
  moveSpeed = speed;
  dirx = Horizontal(start, aim);
  // The sideways axis of the wave: the flight direction turned a quarter circle about the
  // vertical.
  diry = Common::RotateRound(dirx, glm::vec3(0.0f), kUp, -90);
  transform().SetPosition(spos);
  Face(transform(), glm::vec3(aim.x, spos.y, aim.z));
  initTrail();
  OnHit = [this] { StandardEnd(); };
  t = 0;
}

void BulletSin::Update() {
  t += Frame();
  // The position is worked out from the launch point each frame, so frame rate adds no drift. XK
  // scales distance into phase, SSY shifts the phase and YK is the amplitude: at speed 10, XK 0.5
  // and SSY 0, one second gives 10 units forward and a side offset of YK times sin(5).
  const float s = std::sin(t * moveSpeed * XK + SSY);
  transform().SetPosition(spos + dirx * (t * moveSpeed) + diry * (YK * s));
}

// ----- BulletBoomerang

void BulletBoomerang::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim,
                           std::int64_t damage, float speed, float flightTime, std::int32_t side) {
  Arm(from, damage, side);
  // IMove divides by half this time, so 0, negative and NaN values are turned away here.
  if (!(flightTime > 0)) {
    engine::Log::Error("BulletBoomerang: flight time " + std::to_string(flightTime) + " is not above 0; shot returned");
    GameBehaviour::Destroy(gameObject());
    return;
  }
  spos = AtHeight(start, 1);
  tpos = AtHeight(aim, 1);
  moveSpeed = speed;
  dur = flightTime;
  transform().SetPosition(spos);
  Face(transform(), tpos);
  hittedWall = false;
  initTrail();
  // A contact only sounds; the shot flies on, and IMove decides when it ends.
  OnHit = [this] { hitSound(); };
  StartCoroutine(IMove());
}

// Notes a wall or obstacle before applying the shared hit rule, which makes IMove cut the outward
// leg short.
void BulletBoomerang::OnTriggerEnter(engine::Collider& other) {
  if (const auto* object = other.gameObject(); object && (OnLayer(*object, "Wall") || OnLayer(*object, "Obt"))) {
    hittedWall = true;
  }
  Hit(other);
}

// Flies out for half of dur and back for the other half. The return takes its full half even after
// an early wall: with dur 2 and a wall at 0.3 s, it still lasts 1 second.
engine::Routine BulletBoomerang::IMove() {
  engine::Transform& t = transform();
  float elapsed = 0;
  Face(t, tpos);
  while (enabled() && elapsed < dur / 2 && !hittedWall) {
    elapsed += Frame();
    ForwardStep(t, moveSpeed);
    co_await engine::NextFrame{};
  }
  // The way back starts with an empty list of struck objects.
  hits.clear();
  const glm::vec3 mark = t.position();
  elapsed = 0;
  while (enabled() && elapsed < dur / 2) {
    elapsed += Frame();
    // Home is read each frame, so the shot meets a sender that moves. If the sender is gone, the
    // shot waits in place until the time runs out.
    if (sender) {
      const glm::vec3 home = sender->transform().position();
      Face(t, home);
      t.SetPosition(glm::mix(mark, home, std::min(1.0f, elapsed / (dur / 2))));
    }
    co_await engine::NextFrame{};
  }
  if (OnBack) {
    const auto back = OnBack;
    back();
  }
  GameBehaviour::Destroy(gameObject());
}

// ----- BulletJump

void BulletJump::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                      float speed, std::int32_t jumps, float distance, std::int32_t side) {
  Arm(from, damage, side);
  spos = AtHeight(start, 1);
  tpos = AtHeight(aim, 1);
  moveSpeed = speed;
  jumpTimes = jumps;
  jumpDis = distance;
  transform().SetPosition(spos);
  Face(transform(), tpos);
  initTrail();
  // The handler's own copies of the launch, shared by the copies of the callback.
  struct Chain {
    std::int32_t jumps;
    float distance;
    std::int32_t team;
    glm::vec3 spos, tpos;
  };
  // The jump count lives here and not in jumpTimes, so changing that field after launch does not
  // affect the chain.
  auto chain = std::make_shared<Chain>(Chain{jumps, distance, side, spos, tpos});
  OnHit = [this, chain] {
    const glm::vec3 at = transform().position();
    Enemy* next = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    // Only side 0 looks for a next enemy; for other sides `next` stays null and the first contact
    // ends the shot.
    if (chain->team == 0) {
      if (auto* mgr = PVPMgr::Ins()) {
        for (const auto& ref : mgr->Enemys) {
          Enemy* enemy = ref.get();
          if (!enemy) continue;
          engine::GameObject* object = enemy->gameObject();
          if (std::any_of(hits.begin(), hits.end(), [object](const auto& h) { return h.get() == object; })) continue;
          const glm::vec3 p = object->transform().position();
          // An enemy hidden behind something on the ActStop layers is passed over: with one at 5
          // units behind cover and one at 7 in the open, the farther is chosen.
          if (engine::Physics::Linecast(at, p, ActStop)) continue;
          const float d = glm::distance(at, p);
          if (d < nearest) {
            nearest = d;
            next = enemy;
          }
        }
      }
    }
    // With 2 jumps, two contacts can redirect the shot and the third ends it. An enemy exactly at
    // the jump distance is out of reach.
    if (chain->jumps > 0 && next && nearest < chain->distance) {
      --chain->jumps;
      chain->spos = AtHeight(at, 1);
      chain->tpos = AtHeight(next->transform().position(), 1);
      // The heading is set once per jump, so the shot does not follow an enemy that moves
      // afterwards.
      Face(transform(), chain->tpos);
      hitSound();
      bombFx();
      return;
    }
    Play2D(BombSound, BombSoundVolume);
    hitSound();
    bombFx();
    GameBehaviour::Destroy(gameObject());
  };
}

void BulletJump::Update() { ForwardStep(transform(), moveSpeed); }

// ----- BulletRef

void BulletRef::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                     float speed, std::int32_t jumps, std::int32_t side) {
  Arm(from, damage, side);
  struct Bounce {
    std::int32_t left;
    glm::vec3 from;
    float y;
  };
  auto bounce = std::make_shared<Bounce>(Bounce{jumps, start, start.y});
  spos = start;
  tpos = aim;
  moveSpeed = speed;
  jumpTimes = jumps;
  transform().SetPosition(spos);
  Face(transform(), glm::vec3(aim.x, start.y, aim.z));
  initTrail();
  OnHit = [this, bounce] {
    // Each contact with bounces left uses one up; a launch with 0 ends at the first contact.
    if (bounce->left < 1) {
      Play2D(BombSound, BombSoundVolume);
      hitSound();
      bombFx();
      GameBehaviour::Destroy(gameObject());
      return;
    }
    --bounce->left;
    engine::Transform& t = transform();
    const glm::vec3 at = t.position();
    const glm::vec3 travelled = at - bounce->from;
    // A contact right at the start point has no travel; the flight direction stands for it.
    const glm::vec3 d = glm::length(travelled) > 1e-6f ? glm::normalize(travelled) : t.forward();
    glm::vec3 n(0.0f);
    // Casting from the last bounce point meets the surface from outside, whereas a ray from the
    // contact could start within it. If nothing is found the normal stays zero, and the shot keeps
    // its direction.
    if (const auto hit = engine::Physics::Raycast(bounce->from, d, kRayLength, Ref)) n = hit->normal;
    // Mirrors the direction on the surface: d (0.6, 0, 0.8) against n (0, 0, -1) has a dot product
    // of -0.8 and gives (0.6, 0, -0.8).
    const glm::vec3 r = d - 2 * glm::dot(d, n) * n;
    bounce->from = AtHeight(at, bounce->y);
    // Only the horizontal part of the mirrored direction is used, so a sloped surface cannot tilt
    // the flight.
    Face(t, glm::vec3(at.x + kAimDistance * r.x, bounce->y, at.z + kAimDistance * r.z));
    hitSound();
    bombFx();
  };
}

void BulletRef::Update() { ForwardStep(transform(), moveSpeed); }

// ----- Bars

bool BarBullet::Launch(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                       float speed, std::int32_t side, float widenTime, float width) {
  Arm(from, damage, side);
  const char* fault = nullptr;
  if (!(widenTime > 0)) {
    fault = "its widening time is not above 0";
  } else if (!(width > 0)) {
    fault = "its width is not above 0";
  } else if (!S1 || !S2 || !L) {
    fault = "the template lacks S1, S2 or L";
  }
  if (fault) {
    engine::Log::Error(std::string("bar shot returned: ") + fault);
    GameBehaviour::Destroy(gameObject());
    return false;
  }
  spos = AtHeight(start, 1);
  tpos = aim;
  moveSpeed = speed;
  dur = widenTime;
  maxDis = width;
  transform().SetPosition(spos);
  Face(transform(), AtHeight(aim, 1));
  initTrail();
  OnHit = [this] { StandardEnd(); };
  // A reused bar still has its last width, so ends, line and box are brought back to their
  // starting state.
  S1->transform().SetLocalPosition(glm::vec3(0.0f));
  S2->transform().SetLocalPosition(glm::vec3(0.0f));
  L->SetPositionCount(0);
  if (auto* box = dynamic_cast<engine::BoxCollider*>(cld.get())) box->SetSize(glm::vec3(1.0f));
  return true;
}

// Sets the width for a point in the widening time: with maxDis 6, dur 2 and value 1, the ends sit
// at -1.5 and 1.5 and the box is 3 wide.
void BarBullet::Widen(float value) {
  S1->transform().SetLocalPosition(glm::vec3(-maxDis / 2 / dur * value, 0, 0));
  S2->transform().SetLocalPosition(glm::vec3(maxDis / 2 / dur * value, 0, 0));
  if (auto* box = dynamic_cast<engine::BoxCollider*>(cld.get())) box->SetSize(glm::vec3(maxDis / dur * value, 1, 1));
}

void BarBullet::DrawBar() {
  if (!S1 || !S2 || !L) return;
  const glm::vec3 a = S1->transform().position();
  const glm::vec3 d = S2->transform().position() - a;
  // Limits the jitter by the bar's extent, so a short bar stays tidy: 2 units along x allow 0.4
  // each way, while 10 units stop at 0.5.
  const glm::vec3 b = glm::min(d / 5.0f, glm::vec3(0.5f));
  L->SetPositionCount(5);
  L->SetPosition(0, a);
  // The inner points sit at a quarter, half and three quarters of the bar and are drawn anew on
  // each call, which makes the line flicker between steady ends.
  for (std::size_t k = 1; k <= 3; ++k) {
    const glm::vec3 jitter(Random::Range(-b.x, b.x), Random::Range(-b.y, b.y), Random::Range(-b.z, b.z));
    L->SetPosition(k, a + d * (static_cast<float>(k) / 4) + jitter);
  }
  L->SetPosition(4, a + d);
}

void BulletSplit::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                       float speed, std::int32_t side, float widenTime, float width) {
  Launch(from, start, aim, damage, speed, side, widenTime, width);
}

void BulletSplit::OnEnable() {
  Bullet::OnEnable();
  // The widening clock restarts on enabling, not in Init, so a bar launched again without being
  // re-enabled would not widen anew.
  t = 0;
}

void BulletSplit::Update() {
  if (!S1 || !S2 || !(dur > 0)) return;
  const float dt = Frame();
  // Widens for dur seconds and then keeps its width. Each end moves by half the growth: maxDis 6
  // over 2 seconds at 0.02 s per frame is 0.03 per side.
  if (t < dur) {
    t += dt;
    const float step = maxDis / 2 / dur * dt;
    engine::Transform& s1 = S1->transform();
    engine::Transform& s2 = S2->transform();
    s1.Translate(s1.right() * -step);
    s2.Translate(s2.right() * step);
    if (auto* box = dynamic_cast<engine::BoxCollider*>(cld.get())) box->SetSize(glm::vec3(maxDis / dur * t, 1, 1));
  }
  DrawBar();
  ForwardStep(transform(), moveSpeed);
}

void BulletSplitR::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                        float speed, std::int32_t side, float widenTime, float width, float turnSpeed) {
  if (!Launch(from, start, aim, damage, speed, side, widenTime, width)) return;
  rotateSpeed = turnSpeed;
  // Kept apart from the rotation, so the spinning bar still travels in a straight line.
  moveDir = Horizontal(start, aim);
  if (gameObject()->activeInHierarchy()) StartCoroutine(IMove());
}

// Opens and closes the bar over and over, dur seconds each way. It relies on Launch having refused
// a dur of 0: both inner loops would then be skipped, and the outer one would spin without ever
// yielding a frame.
engine::Routine BulletSplitR::IMove() {
  while (enabled()) {
    float value = 0;
    while (value < dur) {
      value += Frame();
      Widen(value);
      co_await engine::NextFrame{};
    }
    while (value > 0) {
      // Stops at exactly 0, so the bar closes fully and its ends do not cross.
      value = std::max(0.0f, value - Frame());
      Widen(value);
      co_await engine::NextFrame{};
    }
  }
}

void BulletSplitR::LateUpdate() {
  if (!S1 || !S2 || !(dur > 0)) return;
  const float dt = Frame();
  DrawBar();
  transform().Translate(moveDir * moveSpeed * dt);
  transform().Rotate(kUp, rotateSpeed * dt, engine::Space::Self);
}

// ----- Registration

TREVIK_REGISTER_COMPONENT(BulletHit, "XGame.BulletHit", .With([](auto& b) { Bullet::TemplateFields(b); }));
TREVIK_REGISTER_COMPONENT(Bullet2N, "XGame.Bullet2N",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("DeadDur", &Bullet2N::DeadDur)
                          .Field("N", &Bullet2N::N)
                          .Field("CB", &Bullet2N::CB)
                          .Field("CDamage", &Bullet2N::CDamage)
                          .Field("CSpeed", &Bullet2N::CSpeed)
                          .Field("SplitSound", &Bullet2N::SplitSound));
TREVIK_REGISTER_COMPONENT(BulletArc, "XGame.BulletArc",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("MaxY", &BulletArc::MaxY));
TREVIK_REGISTER_COMPONENT(BulletTrack, "XGame.BulletTrack",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("MaxY", &BulletTrack::MaxY));
TREVIK_REGISTER_COMPONENT(BulletTurn, "XGame.BulletTurn",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("Delay", &BulletTurn::Delay)
                          .Field("FollowDur", &BulletTurn::FollowDur));
TREVIK_REGISTER_COMPONENT(BulletSin, "XGame.BulletSin",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("SSY", &BulletSin::SSY)
                          .Field("XK", &BulletSin::XK)
                          .Field("YK", &BulletSin::YK));
TREVIK_REGISTER_COMPONENT(BulletBoomerang, "XGame.BulletBoomerang", .With([](auto& b) { Bullet::TemplateFields(b); }));
TREVIK_REGISTER_COMPONENT(BulletJump, "XGame.BulletJump",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("ActStop", &BulletJump::ActStop)
                          .Field("BombSound", &BulletJump::BombSound)
                          .Field("BombSoundVolume", &BulletJump::BombSoundVolume));
TREVIK_REGISTER_COMPONENT(BulletRef, "XGame.BulletRef",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("Ref", &BulletRef::Ref)
                          .Field("BombSound", &BulletRef::BombSound)
                          .Field("BombSoundVolume", &BulletRef::BombSoundVolume));
// Launch refuses a bar whose template leaves S1, S2 or L unset.
TREVIK_REGISTER_COMPONENT(BulletSplit, "XGame.BulletSplit",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("S1", &BulletSplit::S1)
                          .Field("S2", &BulletSplit::S2)
                          .Field("L", &BulletSplit::L));
TREVIK_REGISTER_COMPONENT(BulletSplitR, "XGame.BulletSplitR",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("S1", &BulletSplitR::S1)
                          .Field("S2", &BulletSplitR::S2)
                          .Field("L", &BulletSplitR::L));

}  // namespace XGame
