/*
 * Fires the projectiles of the ten chick kinds. FiringRole holds the shared frame: once the
 * cooldown is at zero and a target is set, it restarts the cooldown, plays the animation and has
 * Fire called after a delay. A kind's Fire checks the target again, takes a projectile from Shot,
 * has As check its component and passes it the figures of that moment through Init. Role3 fires
 * without the delay and keeps one spray for reuse, while Role7 spreads its shots over time in a
 * coroutine. Role8 and Role9 also act once, some time after Start.
 */
#include "shooter/battle/team/Roles.h"

#include <any>
#include <vector>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/Common.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/AudioMgr.h"

namespace XGame {

namespace {

constexpr std::int32_t kTeam = 0;

// The projectile component of a shot; a shot without it is given back (logged).
template <class T>
T* As(engine::GameObject* shot, std::int32_t kind) {
  if (!shot) return nullptr;
  if (auto* b = shot->GetComponent<T>()) return b;
  engine::Log::Error("Role" + std::to_string(kind) + ": the projectile " + shot->name() + " is of another kind");
  GameBehaviour::Destroy(engine::Ref<engine::GameObject>(shot));
  return nullptr;
}

}  // namespace

// ----- the shared frame

void FiringRole::Awake() {
  Role::Awake();
  // Invoke in Update asks for the method by this name, so the two strings must match; the lambda
  // reaches the kind's own Fire.
  RegisterMessage("Fire", [this] { Fire(); });
}

void FiringRole::Start() {
  // Role::Start looks up the row and its figures by CfgID, so it is set first; a value given
  // earlier is overwritten.
  CfgID = kind;
  Role::Start();
}

void FiringRole::Update() {
  Role::Update();
  if (curCD != 0 || !Target) return;
  // The cooldown restarts before Fire runs, so a shot that comes to nothing still costs a full
  // one.
  curCD = MaxCD();
  FireAnim();
  Invoke("Fire", delay);
}

void FiringRole::FireAnim() {
  if (anim) anim->SetTrigger("fire");
}

engine::GameObject* FiringRole::Shot() {
  auto* resources = BattleResources::Ins();
  return resources ? resources->BulletInsRole(CfgID) : nullptr;
}

// Follows Target without a test, so callers check HasTarget first.
glm::vec3 FiringRole::TargetPosition() const { return Target->transform().position(); }

bool KeepFireRole::KeepFireOn() const { return anim ? anim->GetBool("keep_fire") : keepFire; }

void KeepFireRole::KeepFire(bool on) {
  keepFire = on;
  if (anim) anim->SetBool("keep_fire", on);
}

void KeepFireRole::FireAnim() {
  // Each shot moves the end time forward, so a coroutine already running simply lasts longer.
  fireAt = engine::Time::realtimeSinceStartup();
  if (KeepFireOn()) return;
  if (anim) anim->SetTrigger("fire");
  // Set before the coroutine starts, so the next shot within the time returns above and no second
  // coroutine runs beside this one.
  KeepFire(true);
  StartCoroutine(IKeepFire());
}

engine::Routine KeepFireRole::IKeepFire() {
  while (engine::Time::realtimeSinceStartup() - fireAt < kKeepFire) co_await engine::NextFrame{};
  KeepFire(false);
}

// ----- Role1: bursts of straight shots

void Role1::Fire() {
  const auto& row = Row();
  // From cc and bc at 0, with con_cnt 3 and bre_cnt 2, calls 1 to 3 fire, calls 4 and 5 only count
  // the pause, and call 6 starts the next burst with cc at 1.
  if (cc < ByBond(row.con_cnt(), "con_cnt")) {
    ++cc;
  } else if (bc < ByBond(row.bre_cnt(), "bre_cnt")) {
    ++bc;
    return;
  } else {
    cc = 1;
    bc = 0;
  }
  // The burst is counted before this test, so a lost target still uses up a shot of it.
  if (!HasTarget()) return;
  auto* shot = As<BulletHit>(Shot(), 1);
  if (!shot) return;
  PlaySound(FireSound);
  shot->Init(gameObject(), FirePosition(), TargetPosition(), Damage(), BulletSpeed(), kTeam);
  MuzzleFx();
}

// ----- Role2: a homing shot that stuns

void Role2::Fire() {
  if (!HasTarget()) return;
  auto* shot = As<BulletTrack>(Shot(), 2);
  if (!shot) return;
  PlaySound(FireSound);
  // The target object is passed rather than its position, so the shot can keep track of it.
  shot->Init(gameObject(), FirePosition(), Target.get(), Damage(), BulletSpeed(), kTeam);
  shot->AddDizzyBuff(ByBond(Row().dizzy_dur(), "dizzy_dur"));
  MuzzleFx();
}

// ----- Role3: one lasting spray

void Role3::Update() {
  // Role::Update is called directly, as FiringRole::Update would also schedule a delayed Fire.
  Role::Update();
  if (curCD != 0 || !Target) return;
  curCD = MaxCD();
  FireAnim();
  Fire();
}

engine::Routine Role3::IKeepFire() {
  // The looping sound gets an object of its own, which is destroyed when the firing time runs out.
  engine::Ref<engine::GameObject> carrier = engine::GameObject::Create("KeepFireSound");
  if (!FireSound.empty()) {
    if (auto* audio = AudioMgr::Ins()) audio->Play2DLoopEffect(FireSound, carrier.get(), 0, 1.0f);
  }
  while (engine::Time::realtimeSinceStartup() - fireAt < kKeepFire) co_await engine::NextFrame{};
  KeepFire(false);
  if (carrier) engine::World::Destroy(carrier.get());
}

void Role3::Fire() {
  if (!HasTarget()) return;
  const auto& row = Row();
  // An earlier spray is switched on again with the present burn time and damage instead of taking
  // a new projectile.
  if (bh) {
    bh->gameObject()->SetActive(true);
    bh->BurnDur = ByBond(row.burn_dur(), "burn_dur");
    bh->Reactive(Damage());
    return;
  }
  auto* spray = As<BulletHold>(Shot(), 3);
  if (!spray) return;
  bh = spray;
  spray->BurnDur = ByBond(row.burn_dur(), "burn_dur");
  spray->BurnK = static_cast<float>(ByBond(row.burn_per(), "burn_per"));
  float range = ByRank(row.spray_range(), "spray_range");
  if (Blessed()) {
    const double p = BlessValue(1);
    for (const auto& child : spray->gameObject()->children()) {
      glm::vec3 scale = child->transform().localScale();
      // This multiplies the present scale, so it belongs only where the spray is first made: a
      // second pass with entry 20 would give 1.44 instead of 1.2.
      scale.z = static_cast<float>(scale.z * (1.0 + p / 100.0));
      child->transform().SetLocalScale(scale);
    }
    range = static_cast<float>(range * (p + 100.0) / 100.0);
  }
  spray->Init(gameObject(), Damage(), kTeam, range, ByRank(row.spray_dur(), "spray_dur"));
  MuzzleFx();
}

// ----- Role4: a lobbed bomb that slows

void Role4::Fire() {
  if (!HasTarget()) return;
  auto* shot = As<BulletArcBomb>(Shot(), 4);
  if (!shot) return;
  const auto& row = Row();
  PlaySound(FireSound);
  shot->Init(gameObject(), FirePosition(), TargetPosition(), Damage(), BulletSpeed(), kTeam,
             ByRank(row.bomb_range(), "bomb_range"));
  shot->AddSlowBuff(ByBond(row.slow_per(), "slow_per"), ByBond(row.slow_dur(), "slow_dur"));
  MuzzleFx();
}

// ----- Role5: a shot that jumps on

void Role5::Fire() {
  if (!HasTarget()) return;
  auto* shot = As<BulletJump>(Shot(), 5);
  if (!shot) return;
  const auto& row = Row();
  PlaySound(FireSound);
  shot->Init(gameObject(), FirePosition(), TargetPosition(), Damage(), BulletSpeed(),
             ByBond(row.jump_times(), "jump_times"), ByRank(row.jump_dis(), "jump_dis"), kTeam);
  MuzzleFx();
}

// ----- Role6: a beam

void Role6::Fire() {
  if (!HasTarget()) return;
  auto* shot = As<BulletLine>(Shot(), 6);
  if (!shot) return;
  PlaySound("Sniping");
  shot->MultiDamages = false;
  shot->Init(gameObject(), FirePosition(), TargetPosition(), Damage(), ByBond(Row().damage_dur(), "damage_dur"),
             kTeam);
  MuzzleFx();
}

// ----- Role7: a fan

void Role7::Fire() {
  // An inactive chick starts no coroutine, so a delayed Fire that reaches it sends no shots.
  if (gameObject()->activeInHierarchy()) StartCoroutine(IFire());
}

engine::Routine Role7::IFire() {
  if (!HasTarget()) co_return;
  MuzzleFx();
  const auto& row = Row();
  const std::int32_t n = ByRank(row.bullet_cnt(), "bullet_cnt");
  const float a = ByRank(row.bullet_angle(), "bullet_angle");
  std::vector<float> angles;
  // Spreads n angles evenly about 0: n = 5 and a = 10 give -20, -10, 0, 10, 20.
  for (std::int32_t j = 0; j < n; ++j) angles.push_back(a * static_cast<float>(j) - a * static_cast<float>(n - 1) / 2);
  // Read once, because the target may be gone after a wait; the firing position and the damage are
  // read again for each shot.
  const glm::vec3 aimPoint = TargetPosition();
  PlaySound(FireSound);
  const float speed = BulletSpeed();
  const float interval = ByRank(row.bullet_interval(), "bullet_interval");
  bool first = true;
  while (!angles.empty()) {
    auto* shot = As<BulletHit>(Shot(), 7);
    if (!shot) co_return;
    auto* life = shot->gameObject()->GetComponent<LifeEvent>();
    // The scales are stored only when the shot has no LifeEvent yet; measuring again on a shot
    // that was already halved would halve it twice.
    if (!life) {
      life = shot->gameObject()->AddComponent<LifeEvent>();
      const glm::vec3 scale = shot->transform().localScale();
      life->Args["initScale"] = scale;
      life->Args["halfScale"] = scale * 0.5f;
    }
    // Taking the middle each time fires from the centre outwards: the five angles above leave as
    // 0, 10, -10, 20, -20.
    const auto middle = angles.begin() + static_cast<std::ptrdiff_t>(angles.size() / 2);
    const float angle = *middle;
    angles.erase(middle);
    const glm::vec3 from = FirePosition();
    const glm::vec3 aim = Common::RotateRound(aimPoint, from, glm::vec3(0, 1, 0), angle);
    const std::int64_t damage = Damage();
    shot->Init(gameObject(), from, aim, damage, speed, kTeam);
    // The first angle sends a pair side by side at half size, each with the full damage, so five
    // angles give six shots when the twin can be made.
    if (first) {
      first = false;
      const glm::vec3 half = std::any_cast<glm::vec3>(life->Args["halfScale"]);
      const glm::vec3 level(from.x, 1, from.z);
      const glm::vec3 aimLevel(aim.x, 1, aim.z);
      const auto place = [&](BulletHit* b, float side) {
        b->transform().SetPosition(level);
        // Turning comes before the sideways shift, because right() depends on the rotation. Both
        // points have height 1, so the pair faces level.
        b->transform().LookAt(aimLevel);
        b->transform().SetLocalScale(half);
        b->transform().Translate(b->transform().right() * side);
      };
      place(shot, kHalfGap);
      if (auto* twin = As<BulletHit>(Shot(), 7)) {
        twin->Init(gameObject(), from, aimLevel, damage, speed, kTeam);
        place(twin, -kHalfGap);
      }
    }
    co_await engine::WaitForSeconds{interval};
  }
}

// ----- Role8 and Role9: a one-time act

void BuffRole::Start() {
  FiringRole::Start();
  StartCoroutine(IAddBuff());
}

engine::Routine BuffRole::IAddBuff() {
  co_await engine::WaitForSeconds{kBuffDelay};
  Act();
}

void Role8::Act() {
  const auto* battle = PVPMgr::Ins();
  const auto* leader = battle ? battle->Leader.get() : nullptr;
  if (!leader) return;
  // Drawn among the chicks without a bonus: a squad where all hold one gets none.
  std::vector<Role*> free;
  for (const auto& r : leader->NowRoles) {
    if (r && !r->AddedAttackBuff) free.push_back(r.get());
  }
  // An empty list has no valid index, so the draw below needs at least one chick.
  if (free.empty()) return;
  Role* chosen = free[static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(free.size())))];
  // Strength and effect follow this chick's own bond count, not that of the chosen one. The draw
  // may also fall on this chick itself.
  chosen->AddAttackBuff(ByBond(Row().attack_per(), "attack_per"), teamCnt());
  if (anim) anim->SetTrigger("fire");
  PlaceAtFirePoint(AddBuffFx, kBuffFxSeconds);
}

void Role8::Fire() {
  if (!HasTarget()) return;
  auto* shot = As<BulletArc>(Shot(), 8);
  if (!shot) return;
  PlaySound(FireSound);
  shot->Init(gameObject(), FirePosition(), Target.get(), Damage(), BulletSpeed(), kTeam);
  MuzzleFx();
}

void Role9::Act() {
  auto* battle = PVPMgr::Ins();
  if (battle && battle->Leader) battle->Leader->AddShield();
  // The animation and the effect play even when there is no leader to shield.
  if (anim) anim->SetTrigger("fire");
  PlaceAtFirePoint(AddBuffFx, kBuffFxSeconds);
}

void Role9::Fire() {
  if (!HasTarget()) return;
  auto* shot = As<BulletHit>(Shot(), 9);
  if (!shot) return;
  PlaySound(FireSound);
  shot->Init(gameObject(), FirePosition(), TargetPosition(), Damage(), BulletSpeed(), kTeam);
  MuzzleFx();
}

// ----- Role10: a boomerang

void Role10::Fire() {
  if (!HasTarget()) return;
  auto* shot = As<BulletBoomerang>(Shot(), 10);
  if (!shot) return;
  float speed = BulletSpeed();
  // Entry 1, a range percentage in Search, speeds up the flight here: speed 10 with entry 20 gives
  // 12, while bullet_dur is passed on unchanged.
  if (Blessed()) speed = static_cast<float>(speed * (1.0 + BlessValue(1) / 100.0));
  PlaySound(FireSound);
  shot->Init(gameObject(), FirePosition(), TargetPosition(), Damage(), speed,
             ByBond(Row().bullet_dur(), "bullet_dur"), kTeam);
  MuzzleFx();
}

// CfgID is not among these fields; FiringRole::Start sets it from kind.
#define XGAME_ROLE_FIELDS .With([](auto& b) { Role::TemplateFields(b); }).Field("FireSound", &FiringRole::FireSound)
TREVIK_REGISTER_COMPONENT(Role1, "XGame.Role1", XGAME_ROLE_FIELDS);
TREVIK_REGISTER_COMPONENT(Role2, "XGame.Role2", XGAME_ROLE_FIELDS);
TREVIK_REGISTER_COMPONENT(Role3, "XGame.Role3", XGAME_ROLE_FIELDS);
TREVIK_REGISTER_COMPONENT(Role4, "XGame.Role4", XGAME_ROLE_FIELDS);
TREVIK_REGISTER_COMPONENT(Role5, "XGame.Role5", XGAME_ROLE_FIELDS);
TREVIK_REGISTER_COMPONENT(Role6, "XGame.Role6", XGAME_ROLE_FIELDS);
TREVIK_REGISTER_COMPONENT(Role7, "XGame.Role7", XGAME_ROLE_FIELDS);
TREVIK_REGISTER_COMPONENT(Role8, "XGame.Role8", XGAME_ROLE_FIELDS.Field("AddBuffFx", &BuffRole::AddBuffFx));
TREVIK_REGISTER_COMPONENT(Role9, "XGame.Role9", XGAME_ROLE_FIELDS.Field("AddBuffFx", &BuffRole::AddBuffFx));
TREVIK_REGISTER_COMPONENT(Role10, "XGame.Role10", XGAME_ROLE_FIELDS);
#undef XGAME_ROLE_FIELDS

}  // namespace XGame
