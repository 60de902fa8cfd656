/*
 * Runs the projectiles that hurt whatever stands inside an area while their collider is on. Where
 * a template is scaled, Awake records its size; Init then arms the base through Arm, sizes the
 * blast from that record, places the object and starts the routines that time it. Damage is dealt
 * by Bullet::Hit, whose `hits` list drops an object already struck, so a zone that strikes
 * repeatedly has to empty `hits` and toggle its collider together. The routine that times a launch
 * ends in GameBehaviour::Destroy, and because the same object can be launched again, Init clears
 * flags, callbacks or looks left by the previous launch.
 */
#include "shooter/battle/projectiles/AreaBullets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/team/Role.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/AudioMgr.h"

namespace XGame {
namespace {

float Frame() { return static_cast<float>(engine::Time::deltaTime()); }

void Play2D(const std::string& sound, float volume) {
  if (sound.empty()) return;
  if (auto* audio = AudioMgr::Ins()) audio->Play2DEffect(sound, volume);
}

bool OnLayer(const engine::GameObject& object, const char* name) {
  return object.layer == engine::Layers::NameToLayer(name);
}

// Switched off and on: every object still inside it touches it anew in the next step.
void Rearm(engine::Collider* c) {
  // Null is accepted because callers pass references that may be empty, such as the bomb's `cd`
  // when its template has neither a sphere nor a mesh collider.
  if (!c) return;
  c->SetEnabled(false);
  c->SetEnabled(true);
}

// The settings' re-arm interval, raised to the smallest one when it is below it or not finite.
float Interval(float value, const char* who) {
  // The finite test matters for infinity, which would pass the comparison and then never let a
  // re-arm come due; NaN fails both tests.
  if (std::isfinite(value) && value >= kMinRearmInterval) return value;
  engine::Log::Error(std::string(who) + ": re-arm interval " + std::to_string(value) + " is below the smallest one; " +
                     std::to_string(kMinRearmInterval) + " s used");
  return kMinRearmInterval;
}

// Reads the setting from record 1. A missing record gives 0, which the re-arm routines still pass
// through Interval before using it.
float TouchDelta() {
  const auto settings = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::settings>(), 1);
  return settings ? settings->touch_delta() : 0.0f;
}

// The object's scale, its children's scales in child order and its sphere's radius.
void RecordSize(engine::GameObject& go, engine::Collider* cld, glm::vec3& ors, std::vector<glm::vec3>& ocs,
                float& ord) {
  // Has to run before the first scaling, since each later launch multiplies these recorded values
  // and not the current ones; otherwise a reused object would grow from launch to launch.
  ors = go.transform().localScale();
  ocs.clear();
  for (const auto& child : go.children()) ocs.push_back(child->transform().localScale());
  // Without a sphere `ord` keeps its old value, and ScaleBlast then goes by the object's scale
  // instead.
  if (auto* sphere = dynamic_cast<engine::SphereCollider*>(cld)) ord = sphere->radius();
}

// The mesh object scaled by `range` with its children kept at their size.
void ScaleMesh(engine::GameObject& go, const glm::vec3& ors, const std::vector<glm::vec3>& ocs, float range) {
  // A child's final size is its own scale times its parent's, so dividing by `range` cancels the
  // parent's growth: at range 2 the object doubles, a child of 0.5 becomes 0.25, and 2 * 0.25 is
  // the 0.5 it had. `range` must not be zero.
  go.transform().SetLocalScale(ors * range);
  const auto& children = go.children();
  // Scales are matched to children by index, so child order must stay as it was in Awake. Children
  // added since then have no recorded scale and are left alone.
  for (std::size_t i = 0; i < children.size() && i < ocs.size(); ++i) {
    children[i]->transform().SetLocalScale(ocs[i] / range);
  }
}

// A sphere's radius, or else a mesh's object scale, by `range`; the collider scaled or null.
engine::Collider* ScaleBlast(engine::GameObject& go, engine::Collider* cld, const glm::vec3& ors,
                             const std::vector<glm::vec3>& ocs, float ord, float range) {
  // The sphere is tried first, and then only its radius changes: a recorded 0.5 at range 3 becomes
  // 1.5 while the object and its visuals keep their scale.
  if (auto* sphere = go.GetComponent<engine::SphereCollider>()) {
    sphere->SetRadius(ord * range);
    return sphere;
  }
  if (auto* mesh = go.GetComponent<engine::MeshCollider>()) {
    ScaleMesh(go, ors, ocs, range);
    return mesh;
  }
  (void)cld;
  return nullptr;
}

// A copy of an effect template at the placement, removed `seconds` later.
void PlaceFor(const engine::Ref<engine::GameObject>& templ, const engine::Transform& at, float seconds) {
  // The copy takes the position and rotation once and is not attached to `at`, so it can outlast
  // the projectile that asked for it.
  if (!templ) return;
  engine::GameObject* fx = GameBehaviour::Instantiate(templ);
  if (!fx) return;
  fx->transform().SetPosition(at.position());
  fx->transform().SetRotation(at.rotation());
  auto* timer = fx->GetComponent<AutoDestroy>();
  if (!timer) timer = fx->AddComponent<AutoDestroy>();
  timer->Duration = seconds;
}

void StopAll(const std::vector<engine::Ref<engine::ParticleEmitter>>& pss) {
  for (const auto& ps : pss) {
    if (ps) ps->Stop();
  }
}

std::vector<engine::Ref<engine::ParticleEmitter>> ParticlesOf(const engine::GameObject& go) {
  std::vector<engine::Ref<engine::ParticleEmitter>> out;
  for (auto* ps : go.GetComponentsInChildren<engine::ParticleEmitter>(true)) out.emplace_back(ps);
  return out;
}

}  // namespace

// ----- BulletArcBomb

void BulletArcBomb::Awake() {
  // The base has to go first: it finds `cld`, from which RecordSize reads the sphere's radius.
  Bullet::Awake();
  RecordSize(*gameObject(), cld.get(), ors, ocs, ord);
}

void BulletArcBomb::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim,
                         std::int64_t damage, float speed, std::int32_t side, float bombRange) {
  // Launch picks its flight by `target`, so a reference kept from an earlier launch would send
  // this bomb after the old object instead of to the point.
  target = {};
  Launch(from, start, aim, damage, speed, side, bombRange);
}

void BulletArcBomb::Init(engine::GameObject* from, const glm::vec3& start, engine::GameObject* aim,
                         std::int64_t damage, float speed, std::int32_t side, float bombRange) {
  // With a null `aim` the reference stays empty and the start position serves as the goal, so the
  // bomb comes down where it was launched.
  target = aim;
  Launch(from, start, aim ? aim->transform().position() : start, damage, speed, side, bombRange);
}

// Shared by both Init overloads, which must have set or cleared `target` beforehand. The flight
// ends in the Hit() without arguments, which switches the blast on.
void BulletArcBomb::Launch(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim,
                           std::int64_t damage, float speed, std::int32_t side, float bombRange) {
  Arm(from, damage, side);
  // A reused bomb shows the children its last blast hid.
  for (const auto& child : gameObject()->children()) child->SetActive(true);
  transform().SetPosition(start);
  Face(transform(), aim);
  initTrail();
  // The collider stays off during the flight, so what the bomb passes over is not struck; Hit()
  // turns it on at the landing.
  if (cld) cld->SetEnabled(false);
  ScaleBlast(*gameObject(), cld.get(), ors, ocs, ord, bombRange);
  // Bullet::Hit calls OnHit after a handled contact, so a callback from an earlier use would
  // otherwise run for this blast.
  OnHit = {};
  auto* fly = gameObject()->GetComponent<FlyTo>();
  if (!fly) fly = gameObject()->AddComponent<FlyTo>();
  if (target) {
    fly->Init(start, target.get(), speed, [this] { Hit(); }, MaxY);
  } else {
    fly->Init(start, aim, speed, [this] { Hit(); }, MaxY);
  }
}

// Hides the bomb's children at the moment the blast collider comes on. The blast effect is a
// separate copy placed by bombFx, so hiding the children does not hide it.
void BulletArcBomb::Hit() {
  if (cld) cld->SetEnabled(true);
  for (const auto& child : gameObject()->children()) child->SetActive(false);
  bombFx();
  hitSound();
  StartCoroutine(IReturn());
}

engine::Routine BulletArcBomb::IReturn() {
  // This wait is the whole time in which the blast can make contacts; shortening it leaves less
  // time for them to be reported.
  co_await engine::WaitForSeconds{0.05};
  GameBehaviour::Destroy(gameObject());
}

// ----- BulletBalloon

void BulletBalloon::Awake() {
  Bullet::Awake();
  if (auto* sphere = dynamic_cast<engine::SphereCollider*>(cld.get())) ord = sphere->radius();
}

void BulletBalloon::Init(engine::GameObject* from, const glm::vec3& start, std::int64_t damage, float bombRange,
                         float wait, std::int32_t side) {
  Arm(from, damage, side);
  if (look_) engine::World::Destroy(look_.get());
  look_ = {};
  auto* sphere = dynamic_cast<engine::SphereCollider*>(cld.get());
  if (!sphere) {
    engine::Log::Error("BulletBalloon: the template has no sphere collider; balloon returned");
    GameBehaviour::Destroy(gameObject());
    return;
  }
  // Off until IBoom, so that touching the waiting balloon does nothing.
  sphere->SetEnabled(false);
  transform().SetPosition(start);
  // Multiplied from the radius recorded in Awake: 0.5 with a range of 4 gives 2, on a first launch
  // as on a reuse.
  sphere->SetRadius(ord * bombRange);
  // Must be set before IBoom starts, because the routine reads its waiting time from this field.
  delay = wait;
  if (!RenderFxs.empty()) {
    // The draw relies on the upper bound being left out: with three looks the index has to be 0, 1
    // or 2. An empty entry in the list leaves the balloon without a look.
    const auto& chosen = RenderFxs[static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(RenderFxs.size())))];
    if (chosen) {
      engine::GameObject* look = engine::Instantiate(chosen.get(), gameObject());
      // The look is a child of the balloon; zero offset and no turn put it exactly on the balloon,
      // whatever placement its template had.
      look->transform().SetLocalPosition(glm::vec3(0.0f));
      look->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
      look_ = look;
    }
  }
  StartCoroutine(IBoom());
}

// Waits, shows and sounds the blast, then opens the collider for two frames. Contacts can only
// arise in that window, so both waits belong between switching it on and off.
engine::Routine BulletBalloon::IBoom() {
  co_await engine::WaitForSeconds{delay};
  bombFx();
  Play2D(BoomSound, BoomSoundVolume);
  if (cld) cld->SetEnabled(true);
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  if (cld) cld->SetEnabled(false);
  GameBehaviour::Destroy(gameObject());
}

// ----- BulletBomb

void BulletBomb::Awake() {
  Bullet::Awake();
  pss = ParticlesOf(*gameObject());
  // Written in Awake so that an owner can replace it afterwards, as BulletHold::Burn does with
  // 0.2; the new value has to be there before Init, since IDamage reads it once when it starts.
  DamageDelta = TouchDelta();
  RecordSize(*gameObject(), cld.get(), ors, ocs, ord);
}

void BulletBomb::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                      std::int32_t side, float bombRange) {
  Arm(from, damage, side);
  // Keeps the collider that was really scaled, because that is the one IDamage re-arms. It is null
  // if the template has neither kind.
  cd = ScaleBlast(*gameObject(), cld.get(), ors, ocs, ord, bombRange);
  transform().SetPosition(AtHeight(start, 1));
  Face(transform(), AtHeight(aim, 1));
  // Remembers that there was something to follow, so LateUpdate can tell a zone that never had a
  // target from one whose target has gone.
  hasFollow = static_cast<bool>(Follow);
  OnHit = {};
  bombFx();
  // With a Duration of 0 the zone strikes once and no re-arming starts; IDestroy still runs and
  // gives the particles their last second.
  if (Duration > 0) StartCoroutine(IDamage());
  StartCoroutine(IDestroy(Duration));
}

// Keeps a following zone on its target at height 1. Once the target is gone, the zone is given
// back early, and clearing `hasFollow` first makes that happen a single time.
void BulletBomb::LateUpdate() {
  if (Follow) {
    transform().SetPosition(AtHeight(Follow->transform().position(), 1));
  } else if (hasFollow) {
    hasFollow = false;
    GameBehaviour::Destroy(gameObject());
  }
}

engine::Routine BulletBomb::IDamage() {
  const float interval = Interval(DamageDelta, "BulletBomb");
  engine::IntervalClock clock;
  while (enabled()) {
    // Re-arming twice in one frame is re-arming once.
    if (clock.Advance(Frame(), interval, 1) > 0) {
      // Both steps are needed: with `hits` still filled, Bullet::Hit would drop the new contacts,
      // and without the toggle an object that stays inside would make none. At an interval of 0.2
      // s, a frame of 0.5 s still brings one strike.
      hits.clear();
      Rearm(cd.get());
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine BulletBomb::IDestroy(float dur) {
  co_await engine::WaitForSeconds{dur};
  StopAll(pss);
  // Stopped emitters get one more second, so particles already in the air can fade before the
  // object goes.
  co_await engine::WaitForSeconds{1};
  GameBehaviour::Destroy(gameObject());
}

// ----- BulletEgg

void BulletEgg::Awake() {
  Bullet::Awake();
  if (auto* sphere = dynamic_cast<engine::SphereCollider*>(cld.get())) ord = sphere->radius();
}

void BulletEgg::Init(engine::GameObject* from, std::int64_t damage, std::int32_t side, float bombRange, float wait) {
  Arm(from, damage, side);
  if (!dynamic_cast<engine::SphereCollider*>(cld.get())) {
    engine::Log::Error("BulletEgg: the template has no sphere collider; egg returned");
    GameBehaviour::Destroy(gameObject());
    return;
  }
  boomed = false;
  // Without a sender the egg stays where it already is.
  if (from) transform().SetPosition(AtHeight(from->transform().position(), 0));
  // Only stored here; boom() applies it to the radius when the egg bursts.
  range = bombRange;
  delay = wait;
  StartCoroutine(IBoom());
}

// Before the burst, a captain or an enemy sets the egg off whatever side it belongs to, while Hit
// decides by team who is hurt. The same contact then goes on to Hit, so the one who stepped on the
// egg is struck at once, and `hits` keeps the widened sphere from striking it again.
void BulletEgg::OnTriggerEnter(engine::Collider& other) {
  if (!boomed) {
    const engine::GameObject* object = other.gameObject();
    if (!object || (sender && object == sender.get())) return;
    if (OnLayer(*object, "Leader") || OnLayer(*object, "Enemy")) boom();
  }
  Hit(other);
}

void BulletEgg::boom() {
  // Set first, since it is what keeps a second contact, or the timer in IBoom, from bursting the
  // egg again.
  boomed = true;
  if (auto* sphere = dynamic_cast<engine::SphereCollider*>(cld.get())) sphere->SetRadius(ord * range);
  bombFx();
  Play2D(BoomSound, 1);
  StartCoroutine(IReturn());
}

engine::Routine BulletEgg::IReturn() {
  co_await engine::WaitForSeconds{0.1};
  GameBehaviour::Destroy(gameObject());
}

engine::Routine BulletEgg::IBoom() {
  co_await engine::WaitForSeconds{DownDelay};
  Play2D(DownSound, 1);
  // `delay` counts from the launch, so the part already waited is taken off: with a delay of 2 and
  // a DownDelay of 0.83 this waits 1.17 s.
  co_await engine::WaitForSeconds{delay - DownDelay};
  // A contact may have burst the egg during the wait.
  if (!boomed) boom();
}

// ----- BulletHold

void BulletHold::Awake() {
  Bullet::Awake();
  ors = transform().localScale();
}

void BulletHold::Init(engine::GameObject* from, std::int64_t damage, std::int32_t side, float range, float dur) {
  Arm(from, damage, side);
  sprayRange = range;
  sprayDur = dur;
  pss = ParticlesOf(*gameObject());
  // The extra 0.05 s lets the next Reactive come slightly late without the spray breaking off: a
  // pulse of 0.5 s starts with 0.55.
  survival = sprayDur + 0.05f;
  active = true;
  // A handle from the last launch must not count as an ending in progress, or LateUpdate would not
  // start this launch's own.
  dc = {};
  transform().SetLocalScale(ors * sprayRange);
  if (from) {
    transform().SetPosition(from->transform().position());
    transform().SetRotation(from->transform().rotation());
  }
  // Forgets the burns of the last launch without ending them; each burn zone runs out by its own
  // Duration.
  burns.clear();
}

// A sender without a Mover never counts as having lost its target. A sender that is gone gives
// false too, as LateUpdate handles that case before asking.
bool BulletHold::SenderLostTarget() const {
  if (!sender) return false;
  const auto* link = sender->GetComponent<Mover>();
  return link && !link->Target;
}

// Renews the contacts by emptying `hits` and turning the collider off and on. When the sender has
// lost its target it returns between the two, so the collider stays off and an ending already
// under way is not cancelled.
void BulletHold::Reactive(std::int64_t damage) {
  m_damage = damage;
  hits.clear();
  if (cld) cld->SetEnabled(false);
  if (SenderLostTarget()) return;
  // An ending that has begun is called off, so the spray goes on as the same object instead of
  // disappearing within the second.
  if (dc.IsRunning()) StopCoroutine(dc);
  dc = {};
  // Adds to what is left instead of setting it, so the margin neither grows nor shrinks: 0.55 less
  // a pulse of 0.5 leaves 0.05, and adding 0.5 gives 0.55 again.
  survival += sprayDur;
  for (const auto& ps : pss) {
    if (ps) ps->Play();
  }
  active = true;
  if (cld) cld->SetEnabled(true);
}

// Counts the spray down, starts its ending, and keeps it on the fire point. The ending has two
// causes, time run out or a lost target, and the IsRunning checks keep it from being started
// twice.
void BulletHold::LateUpdate() {
  if (!sender) {
    GameBehaviour::Destroy(gameObject());
    return;
  }
  if (survival > 0) {
    survival -= Frame();
  } else if (!dc.IsRunning()) {
    dc = StartCoroutine(IDestroy());
  }
  if (SenderLostTarget() && !dc.IsRunning()) dc = StartCoroutine(IDestroy());
  // An ending spray stops following and fades where it was last placed.
  if (!active) return;
  // FollowTran goes before the sender's own fire point. If neither is found, the spray keeps its
  // current placement.
  engine::GameObject* on = FollowTran.get();
  if (!on) {
    if (const auto* role = sender->GetComponent<Role>()) {
      on = role->FirePoint.get();
    } else if (const auto* monster = sender->GetComponent<Monster>()) {
      on = monster->FirePoint.get();
    }
  }
  if (on) {
    transform().SetPosition(on->transform().position());
    transform().SetRotation(on->transform().rotation());
  }
}

engine::Routine BulletHold::IDestroy() {
  // Cleared at once, so that the fading spray makes no more contacts in OnTriggerEnter and no
  // longer moves.
  active = false;
  StopAll(pss);
  co_await engine::WaitForSeconds{1};
  dc = {};
  GameBehaviour::Destroy(gameObject());
}

void BulletHold::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* object = other.gameObject();
  if (!active || !object) return;
  if (sender && object == sender.get()) return;
  // Bullet::Hit has the same test, but Burn runs before it, so a repeated contact has to be
  // stopped here as well.
  if (std::any_of(hits.begin(), hits.end(), [object](const auto& h) { return h.get() == object; })) return;
  if (OnLayer(*object, "Enemy") && BurnDur > 0) Burn(other);
  Hit(other);
}

// Sets one BulletBomb zone on the enemy, following it for BurnDur. `burns` holds one entry per
// collider: a burn still active blocks a new one, a finished one is replaced in its entry, and
// entries whose collider is gone are dropped first.
void BulletHold::Burn(engine::Collider& other) {
  std::erase_if(burns, [](const auto& entry) { return !entry.first; });
  auto entry = std::find_if(burns.begin(), burns.end(), [&other](const auto& e) { return e.first.get() == &other; });
  if (entry != burns.end() && entry->second && entry->second->activeInHierarchy()) return;
  if (!BurnFx) {
    engine::Log::Error("BulletHold: burns asked for without a burn template");
    return;
  }
  engine::GameObject* fire = engine::Instantiate(BurnFx.get());
  auto* zone = fire ? fire->GetComponent<BulletBomb>() : nullptr;
  if (!zone) {
    engine::Log::Error("BulletHold: the burn template has no XGame.BulletBomb");
    if (fire) engine::World::Destroy(fire);
    return;
  }
  engine::GameObject* enemy = other.gameObject();
  // These fields must be filled before Init, which reads Duration and Follow and starts the
  // routine that reads DamageDelta.
  zone->Duration = BurnDur;
  zone->DamageDelta = 0.2f;
  zone->Follow = enemy;
  // BurnK is a percentage of the current pulse's damage, with the fraction cut off: 15 of 250 is
  // 37.5, so each burn strike deals 37.
  const auto burnDamage = static_cast<std::int64_t>(std::trunc(BurnK * static_cast<float>(m_damage) / 100.0f));
  zone->Init(sender.get(), transform().position(), enemy->transform().position(), burnDamage, team, 1);
  if (entry != burns.end()) {
    entry->second = fire;
  } else {
    burns.emplace_back(&other, fire);
  }
}

// ----- BulletLine

void BulletLine::Awake() {
  Bullet::Awake();
  c = cld;
}

void BulletLine::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                      float dur, std::int32_t side) {
  Arm(from, damage, side);
  transform().SetPosition(AtHeight(start, 1));
  Face(transform(), AtHeight(aim, 1));
  initTrail();
  OnHit = {};
  // Without MultiDamages nothing empties `hits` during the beam's life, so an object recorded
  // there is not hurt by it again.
  if (MultiDamages) StartCoroutine(IDamage());
  StartCoroutine(IReturn(dur));
}

engine::Routine BulletLine::IReturn(float dur) {
  co_await engine::WaitForSeconds{dur};
  GameBehaviour::Destroy(gameObject());
}

engine::Routine BulletLine::IDamage() {
  // Read from the settings anew for each launch, whereas BulletBomb takes its value in Awake.
  const float interval = Interval(TouchDelta(), "BulletLine");
  engine::IntervalClock clock;
  while (enabled()) {
    if (clock.Advance(Frame(), interval, 1) > 0) {
      hits.clear();
      Rearm(c.get());
    }
    co_await engine::NextFrame{};
  }
}

// ----- BulletCircle

void BulletCircle::Awake() {
  Bullet::Awake();
  bcs.clear();
  // The order of the boxes on the template matters: the first becomes the beam, the second its far
  // end or the ring's edge.
  for (auto* box : gameObject()->GetComponents<engine::BoxCollider>()) bcs.emplace_back(box);
}

void BulletCircle::OnEnable() {
  // The base call is needed: it starts the check against the map range and empties `hits` and
  // `buffs`.
  Bullet::OnEnable();
  Finished = false;
}

void BulletCircle::OnDisable() {
  // Also covers a ring given back before its time, for instance by the map check, whose loop sound
  // would otherwise play on.
  if (carrier_) engine::World::Destroy(carrier_.get());
  carrier_ = {};
}

void BulletCircle::Init(engine::GameObject* from, const glm::vec3& start, const glm::vec3& aim, std::int64_t damage,
                        float speed, std::int32_t side, float circleRange, float turnSpeed, float dur) {
  Arm(from, damage, side);
  if (lineEnd_) engine::World::Destroy(lineEnd_.get());
  lineEnd_ = {};
  if (bcs.size() < 2 || !bcs[0] || !bcs[1]) {
    engine::Log::Error("BulletCircle: the template needs two box colliders; ring returned");
    Finished = true;
    GameBehaviour::Destroy(gameObject());
    return;
  }
  if (Line) Line->SetEnabled(false);
  if (Circle) Circle->SetActive(false);
  range = circleRange;
  rotateSpeed = turnSpeed;
  circleDur = dur;
  transform().SetPosition(start);
  Face(transform(), aim);
  initTrail();
  // The boxes are off during the flight; IShowCircle switches them on after the landing.
  for (const auto& box : bcs) {
    if (box) box->SetEnabled(false);
  }
  auto* fly = gameObject()->GetComponent<FlyTo>();
  if (!fly) fly = gameObject()->AddComponent<FlyTo>();
  fly->lockAngle = true;
  // The flight time returned here is what IShowCircle waits for. The landing callback itself plays
  // just the hit sound and does not open the ring.
  const float flight = fly->Init(start, aim, speed, [this] { Hit(); }, MaxY);
  StartCoroutine(IShowCircle(flight));
  // Centred at half the length, the box reaches from the ring's middle to its edge: a range of 4
  // gives centre 2 and size 4, thus 0 to 4 along local x.
  bcs[0]->SetCenter(glm::vec3(range / 2, 0.5f, 0));
  bcs[0]->SetSize(glm::vec3(range, 1, 1));
  bcs[1]->SetCenter(glm::vec3(range, 0.5f, 0));
  OnHit = [this] { Hit(); };
}

void BulletCircle::Hit() { hitSound(); }

// Waits out the flight, opens the ring, turns it for circleDur and closes it again. The closing
// effects come before Destroy because they are placed by this object's transform.
engine::Routine BulletCircle::IShowCircle(float flight) {
  co_await engine::WaitForSeconds{flight};
  PlaceFor(ShowFx, transform(), 2);
  Play2D(ShowCircleSound, 1);
  carrier_ = engine::GameObject::Create("CircleLoop");
  if (!CircleLoopSound.empty()) {
    if (auto* audio = AudioMgr::Ins()) audio->Play2DLoopEffect(CircleLoopSound, carrier_.get(), 0, 1);
  }
  if (LineEndFx) {
    // As a child at the beam's end it turns along with the ring and needs no update of its own.
    engine::GameObject* end = engine::Instantiate(LineEndFx.get(), gameObject());
    end->transform().SetLocalPosition(glm::vec3(range, 1, 0));
    lineEnd_ = end;
  }
  if (Line) Line->SetEnabled(true);
  if (Circle) Circle->SetActive(true);
  for (const auto& box : bcs) {
    if (box) box->SetEnabled(true);
  }
  // Started after the landing, so the interval between strikes is not counted from the launch.
  StartCoroutine(IDamage());
  float elapsed = 0;
  while (enabled() && elapsed < circleDur) {
    const float dt = Frame();
    elapsed += dt;
    // Scaled by the frame's time, so the turning speed does not depend on the frame rate.
    transform().Rotate(glm::vec3(0, 1, 0), rotateSpeed * dt, engine::Space::World);
    // Circle would turn with the ring if it is its child; resetting the world rotation each frame
    // keeps it still.
    if (Circle) Circle->transform().SetRotation(glm::quat(1, 0, 0, 0));
    DrawBeam();
    co_await engine::NextFrame{};
  }
  PlaceFor(HideFx, transform(), 2);
  Play2D(HideCircleSound, 1);
  if (carrier_) engine::World::Destroy(carrier_.get());
  carrier_ = {};
  Play2D(BoomSound, 1);
  Finished = true;
  GameBehaviour::Destroy(gameObject());
}

// Draws the beam from the middle along the ring's local x axis and, for team 1, moves the second
// box. Called every frame, since both depend on the ring's current turn.
void BulletCircle::DrawBeam() {
  const engine::Transform& t = transform();
  const glm::vec3 centre = t.position();
  if (Line) {
    const glm::vec3 from = AtHeight(centre, 1);
    const glm::vec3 end = centre + t.right() * range;
    const glm::vec3 d = end - from;
    const float bx = std::min(d.x / 5, 0.5f);
    const float bz = std::min(d.z / 5, 0.5f);
    std::vector<glm::vec3> points{from};
    for (int k = 1; k <= 3; ++k) {
      // The inner points lie at a quarter, half and three quarters of the beam and are shifted
      // sideways by a new draw each frame, which makes it flicker; the two ends are not shifted.
      points.push_back(from + d * (static_cast<float>(k) / 4) + glm::vec3(Random::Range(-bx, bx), 0, Random::Range(-bz, bz)));
    }
    points.push_back(AtHeight(end, 1));
    Line->SetPositions(std::move(points));
  }
  // One box stands in for the whole ring by sitting where the ring is nearest the captain: with
  // the captain 3 and 4 away along x and z and a range of 10, that is 6 and 8 from the middle. For
  // the other side it stays at the beam's end.
  if (team != 1) return;
  auto* mgr = PVPMgr::Ins();
  const Leader* leader = mgr ? mgr->Leader.get() : nullptr;
  if (!leader) return;
  glm::vec3 toward = leader->transform().position() - centre;
  toward.y = 0;
  const float length = glm::length(toward);
  // A captain right at the middle gives no direction to divide out, so the box keeps its last
  // place. Written as a negation, the test also stops NaN.
  if (!(length > 1e-6f)) return;
  // The box centre is in local coordinates, so the world point has to be turned back through the
  // ring's rotation.
  glm::vec3 local = t.InverseTransformPoint(centre + range * (toward / length));
  local.y = 0.5f;
  bcs[1]->SetCenter(local);
}

engine::Routine BulletCircle::IDamage() {
  engine::IntervalClock clock;
  while (enabled()) {
    if (clock.Advance(Frame(), 1.0, 1) > 0) {
      // The boxes share one `hits` list, so an object inside both is struck once per second, not
      // twice.
      hits.clear();
      for (const auto& box : bcs) Rearm(box.get());
    }
    co_await engine::NextFrame{};
  }
}

// ----- Registration

TREVIK_REGISTER_COMPONENT(BulletArcBomb, "XGame.BulletArcBomb",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("MaxY", &BulletArcBomb::MaxY));
TREVIK_REGISTER_COMPONENT(BulletBalloon, "XGame.BulletBalloon",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("RenderFxs", &BulletBalloon::RenderFxs)
                          .Field("BoomSound", &BulletBalloon::BoomSound)
                          .Field("BoomSoundVolume", &BulletBalloon::BoomSoundVolume));
// DamageDelta and Follow are not template fields: Awake fills the first, and launching code may
// set both before Init.
TREVIK_REGISTER_COMPONENT(BulletBomb, "XGame.BulletBomb",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("Duration", &BulletBomb::Duration)
                          .Field("NeedStop", &BulletBomb::NeedStop));
TREVIK_REGISTER_COMPONENT(BulletEgg, "XGame.BulletEgg",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("DownDelay", &BulletEgg::DownDelay)
                          .Field("DownSound", &BulletEgg::DownSound)
                          .Field("BoomSound", &BulletEgg::BoomSound));
// BurnK and FollowTran are not read from the template here, so the launching code has to supply
// them.
TREVIK_REGISTER_COMPONENT(BulletHold, "XGame.BulletHold",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("BurnDur", &BulletHold::BurnDur)
                          .Field("BurnFx", &BulletHold::BurnFx));
TREVIK_REGISTER_COMPONENT(BulletLine, "XGame.BulletLine",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("MultiDamages", &BulletLine::MultiDamages));
TREVIK_REGISTER_COMPONENT(BulletCircle, "XGame.BulletCircle",
                          .With([](auto& b) { Bullet::TemplateFields(b); })
                          .Field("MaxY", &BulletCircle::MaxY)
                          .Field("Line", &BulletCircle::Line)
                          .Field("Circle", &BulletCircle::Circle)
                          .Field("ShowFx", &BulletCircle::ShowFx)
                          .Field("HideFx", &BulletCircle::HideFx)
                          .Field("LineEndFx", &BulletCircle::LineEndFx)
                          .Field("ShowCircleSound", &BulletCircle::ShowCircleSound)
                          .Field("CircleLoopSound", &BulletCircle::CircleLoopSound)
                          .Field("HideCircleSound", &BulletCircle::HideCircleSound)
                          .Field("BoomSound", &BulletCircle::BoomSound));

}  // namespace XGame
