/*
 * Helpers that monster attack routines build on: tests for whether an attack may start or must
 * stop, sounds and timed effects, projectiles, fans of angles, warning marks, spinning, and the
 * steps around a death. Nearly all of them are free functions that take the unit by reference and
 * read its table row through CfgRd, so little state lives here beyond the log keys, the row limits
 * and the start observer. A table or template that lacks what is needed is mostly logged once and
 * the shot, mark or split skipped, so bad data does not stop the battle. For splitting units the
 * order matters: SplitPrepare, then the base start, then SplitApply, and on death SplitSpawn while
 * the parent's sync record and position can still be read.
 */
#include "shooter/battle/enemies/monsters/VariantFrame.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/Common.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/config/monsters/MonsterTables.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/live/XEnv.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame::MonsterFrame {

namespace {

// Sprite opacity of a mark at progress 0; Grow raises it from here to 1.
constexpr float kMarkAlpha = 0.1f;
// Seconds by which a mark reaches full size before the cast ends. A circle also outlives the cast
// by the same time.
constexpr float kGrowthLead = 0.5f;

// One line for each key, for the life of the process.
void Once(const std::string& key, const std::string& text) {
  // The set only grows and has no lock, so keys must come from a bounded set (kind, column,
  // generation) and calls must stay on the main thread. A changing value in the key would defeat
  // the once-only rule.
  static std::set<std::string> logged;
  if (logged.insert(key).second) engine::Log::Error(text);
}

// Mini bosses and monsters get separate wording, so the same CfgID in both roles gives two log
// keys and each is reported.
std::string KindOf(const Monster& m) {
  return std::string(m.IsMiniBoss ? "mini boss " : "monster ") + std::to_string(m.CfgID);
}

// Only the first child's sprite is touched, so a mark template must keep its visible sprite there.
// Without a child or a sprite the mark still scales but does not fade in.
void SetAlpha(engine::GameObject* go, float alpha) {
  if (!go || go->transform().childCount() == 0) return;
  if (auto* sprite = go->transform().GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>()) {
    sprite->color = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
  }
}

// Entry `i` of a split list, or false when the list is too short.
bool At(const google::protobuf::RepeatedField<std::int32_t>& list, std::int32_t i, std::int32_t& out) {
  if (i < 0 || i >= list.size()) return false;
  out = list.Get(i);
  return true;
}

}  // namespace

void Play(const std::string& sound) {
  if (sound.empty()) return;
  if (AudioMgr* audio = AudioMgr::Ins()) audio->Play2DEffect(sound, 1.0f);
}

bool DeathSound(const Monster& m, bool& latch, const std::string& sound) {
  if (!m.Died) return false;
  // The latch belongs to the caller and is not cleared here; a unit that is reused must reset it,
  // or its next death is silent.
  if (!latch) {
    latch = true;
    Play(sound);
  }
  return true;
}

bool DeathMark(const Monster& m, bool& latch, const std::string& sound, engine::GameObject* circle) {
  if (!m.Died) return false;
  if (!latch) {
    latch = true;
    Play(sound);
    if (circle) {
      circle->SetActive(true);
      // Without a row the marker is shown at scale 1.
      circle->transform().SetLocalScale(glm::vec3(m.CfgRd() ? m.CfgRd()->bomb_range() : 1.0f));
    }
  }
  return true;
}

// Stun blocks an attack whatever the flags say; the range test comes last and also covers a
// missing target or row.
bool CanAttack(const Monster& m, bool needIdle, bool needCooldown) {
  if (m.dizzyDur > 0.0f || (needCooldown && m.curCD != 0.0f)) return false;
  if (needIdle && m.attacking) return false;
  return InRange(m);
}

bool InRange(const Monster& m) {
  if (!m.Target || !m.CfgRd()) return false;
  const glm::vec3 d = m.Target->transform().position() - m.gameObject()->transform().position();
  const float range = m.CfgRd()->attack_range();
  // Squared lengths avoid a root, and height counts too. With range 5 and a target 3 and 4 away on
  // two axes, 25 < 25 is false, so the exact edge is out of range.
  return glm::dot(d, d) < range * range;
}

bool Aborted(Monster& m) {
  if (!m.Died && m.dizzyDur <= 0.0f) return false;
  // Clearing this flag also ends a running Spin, which checks it each frame, so an aborting
  // routine need not stop the spin itself.
  m.attacking = false;
  return true;
}

engine::GameObject* Expire(engine::GameObject* go, float seconds) {
  if (!go) return nullptr;
  auto* timer = go->GetComponent<AutoDestroy>();
  // An AutoDestroy the template already carries is reused and its duration overwritten, so one
  // object never gets a second timer from here.
  if (!timer) timer = go->AddComponent<AutoDestroy>();
  timer->Duration = seconds;
  return go;
}

namespace {
// Copies the point's pose once without parenting, so the effect stays behind when the unit moves
// on.
void PlaceAt(engine::GameObject* templ, engine::GameObject* point, float seconds) {
  if (!templ || !point) return;
  engine::GameObject* fx = engine::Instantiate(templ);
  fx->transform().SetPosition(point->transform().position());
  fx->transform().SetRotation(point->transform().rotation());
  Expire(fx, seconds);
}
}  // namespace

void MuzzleFlash(Monster& m, engine::GameObject* point) { PlaceAt(m.FireFx.get(), point, 1.0f); }

void FxAtSelf(Monster& m, engine::GameObject* templ) {
  if (!templ) return;
  engine::GameObject* fx = engine::Instantiate(templ);
  fx->transform().SetPosition(m.gameObject()->transform().position());
  Expire(fx, 5.0f);
}

void PreFireFx(engine::GameObject* templ, engine::GameObject* point) { PlaceAt(templ, point, 2.0f); }

engine::GameObject* Effect(std::string_view name, const glm::vec3& at) {
  BattleResources* resources = BattleResources::Ins();
  engine::GameObject* fx = resources ? resources->EffectIns(name) : nullptr;
  if (fx) fx->transform().SetPosition(at);
  return fx;
}

engine::GameObject* FirePoint(Monster& m) {
  if (!m.FirePoint) {
    // The key uses the kind and not the object, so a wave of identical units logs one line.
    Once("fire point " + KindOf(m), KindOf(m) + " (" + m.objectName() + ") has no FirePoint; it fires nothing");
  }
  return m.FirePoint.get();
}

engine::GameObject* ShotPoint(Monster& m, const std::vector<engine::Ref<engine::GameObject>>& points, std::size_t i) {
  engine::GameObject* point = i < points.size() ? points[i].get() : nullptr;
  if (!point) {
    Once("shot point " + KindOf(m),
         KindOf(m) + " (" + m.objectName() + ") has no fire point " + std::to_string(i + 1) + "; those shots are skipped");
  }
  return point;
}

// The component test comes in as a plain function pointer, which lets the Projectile template stay
// a thin wrapper while lookup, logging and cleanup exist once.
engine::GameObject* ProjectileObject(Monster& m, std::string_view kind, bool (*has)(engine::GameObject&)) {
  BattleResources* resources = BattleResources::Ins();
  engine::GameObject* go = resources ? resources->BulletInsMonster(m.CfgID) : nullptr;
  const std::string path = "Bullets/Monster/" + std::to_string(m.CfgID);
  if (!go) {
    Once("projectile " + path, KindOf(m) + ": no projectile template " + path);
    return nullptr;
  }
  if (!has(*go)) {
    Once("projectile kind " + path, KindOf(m) + ": the projectile " + path + " is no " + std::string(kind));
    // The object was already created for this shot; without this an unusable projectile would
    // remain in the scene after each attempt.
    GameBehaviour::Destroy(engine::Ref<engine::GameObject>(go));
    return nullptr;
  }
  return go;
}

engine::GameObject* SoundCarrier(Enemy& m, const std::string& sound, bool bound) {
  AudioMgr* audio = AudioMgr::Ins();
  if (sound.empty() || !audio) return nullptr;
  engine::GameObject* carrier = engine::GameObject::Create("SoundCarrier");
  // An unbound carrier outlives the unit, so its caller must keep the reference and end the sound
  // with DropCarrier.
  if (bound) carrier->AddComponent<BindDestroy>()->Bind = m.gameObject();
  audio->Play2DLoopEffect(sound, carrier, 0.0f, 1.0f);
  return carrier;
}

void DropCarrier(engine::Ref<engine::GameObject>& carrier) {
  if (carrier) engine::World::Destroy(carrier.get());
  // Clearing the reference makes a second call do nothing.
  carrier = nullptr;
}

std::vector<float> FanAngles(std::int32_t cnt, float angle) {
  // A table's count of shots: at most the row limit of them in one fan.
  static engine::RowLimit shots{"a fan of shots (bullet_cnt)"};
  const std::size_t n = shots.of(cnt);
  std::vector<float> angles;
  angles.reserve(n);
  for (std::size_t j = 0; j < n; ++j) {
    // Subtracting half the total spread centres the fan on 0. Three shots at 10 degrees give -10,
    // 0, 10; four give -15, -5, 5, 15, with no shot straight ahead. For a count of 0 the loop does
    // not run, so n - 1 is never evaluated on an unsigned 0.
    angles.push_back(angle * static_cast<float>(j) - angle * static_cast<float>(n - 1) * 0.5f);
  }
  return angles;
}

float TakeMiddle(std::vector<float>& angles) {
  if (angles.empty()) return 0.0f;  // a fan shot out: straight ahead
  // Repeated calls work outward from the centre: -15, -5, 5, 15 is taken as 5, -5, 15, -15. The
  // rest stays sorted because erase keeps the order.
  const auto at = angles.begin() + static_cast<std::ptrdiff_t>(angles.size() / 2);
  const float angle = *at;
  angles.erase(at);
  return angle;
}

glm::vec3 TurnAim(const glm::vec3& aim, const glm::vec3& centre, float angle) {
  return Common::RotateRound(aim, centre, glm::vec3(0.0f, 1.0f, 0.0f), angle);
}

bool Positive(const Monster& m, std::string_view column, float value) {
  // Written as a positive test so that a NaN also fails. The value is left out of the key, so a
  // column is reported once even if its value differs later.
  if (value > 0.0f) return true;
  Once(KindOf(m) + " " + std::string(column),
       KindOf(m) + ": " + std::string(column) + " " + std::to_string(value) + " is not positive");
  return false;
}

float CastProgress(const Monster& m, float t, float castDur) {
  const float divisor = castDur - kGrowthLead;
  if (divisor <= 0.0f) {
    Once(KindOf(m) + " cast_dur", KindOf(m) + ": cast_dur " + std::to_string(castDur) +
                                     " leaves no time for the warning to grow");
    // Both cases are logged, but a divisor of exactly 0 shows the full mark at once, while a
    // shorter cast leaves it at its starting size.
    return divisor == 0.0f ? 1.0f : 0.0f;
  }
  // With castDur 2.5 the divisor is 2: t = 1 gives 0.5, and from t = 2 the mark stays full for the
  // last half second.
  return glm::clamp(t / divisor, 0.0f, 1.0f);
}

float TravelSeconds(const Monster& m, std::string_view column, float distance, float speed) {
  // 12 units at speed 4 take 3 seconds; a speed of 0 gives 0 instead of an infinite wait.
  return Positive(m, column, speed) ? distance / speed : 0.0f;
}

// ----- warning marks

WarningMark WarningMark::Circle(const glm::vec3& at, float castDur, float size) {
  WarningMark mark;
  mark.to = glm::vec3(size);
  BattleResources* resources = BattleResources::Ins();
  engine::GameObject* go = resources ? resources->CircleIns() : nullptr;
  // A mark without an object is still a valid value: its other methods test `go` and do nothing,
  // so callers need no check.
  if (!go) return mark;
  mark.go = go;
  go->transform().SetPosition(at);
  go->transform().SetLocalScale(mark.from);
  SetAlpha(go, kMarkAlpha);
  Expire(go, castDur + kGrowthLead);
  return mark;
}

WarningMark WarningMark::Line(const glm::vec3& at, const glm::vec3& aim, float castDur) {
  WarningMark mark;
  mark.from = glm::vec3(0.1f, 1.0f, 100.0f);
  mark.to = glm::vec3(0.3f, 1.0f, 100.0f);
  BattleResources* resources = BattleResources::Ins();
  engine::GameObject* go = resources ? resources->LineIns() : nullptr;
  if (!go) return mark;
  mark.go = go;
  go->transform().SetPosition(at);
  // Must follow both the assignment of mark.go and SetPosition, since LookAt turns that object
  // from its current position.
  mark.LookAt(aim);
  go->transform().SetLocalScale(mark.from);
  SetAlpha(go, kMarkAlpha);
  Expire(go, castDur);
  return mark;
}

void WarningMark::Grow(float progress) {
  if (!go) return;
  go->transform().SetLocalScale(glm::mix(from, to, progress));
  // Opacity runs with the scale: progress 0.5 gives 0.1 + 0.9 x 0.5 = 0.55. Progress is not
  // clamped here; CastProgress already returns 0 to 1.
  SetAlpha(go.get(), kMarkAlpha + (1.0f - kMarkAlpha) * progress);
}

void WarningMark::MoveTo(const glm::vec3& at) {
  if (go) go->transform().SetPosition(at);
}

void WarningMark::LookAt(const glm::vec3& at) {
  // Looking at its own position gives no direction, so the mark then keeps its rotation.
  if (go && at != go->transform().position()) go->transform().LookAt(at);
}

void WarningMark::Extend(float seconds) {
  if (!go) return;
  if (auto* timer = go->GetComponent<AutoDestroy>()) timer->Duration += seconds;
}

// ----- held spray

HeldSpray::HeldSpray(BulletHold& spray, engine::GameObject* sender, std::int64_t damage, float range)
    : hold(&spray), delta(Enemy::TouchDelta()) {
  // Computed in the body because `delta` is declared after `tick` and must be set first. The
  // fraction is dropped: 0.25 x 50 = 12.5 becomes 12, and a damage of 3 gives 0.
  tick = static_cast<std::int64_t>(std::trunc(delta * static_cast<float>(damage)));
  spray.Init(sender, tick, 1, range, delta);
}

// The cast is valid because the constructor stores nothing but a BulletHold in `hold`. The result
// can be null, so callers must test it.
BulletHold* HeldSpray::spray() const { return static_cast<BulletHold*>(hold.get()); }

void HeldSpray::Tick(float dt) {
  if (acc.Advance(dt, delta, 1) == 0) return;
  if (BulletHold* s = spray()) s->Reactive(tick);
}

// ----- split

void SplitPrepare(Monster& m, std::int32_t& level, const std::vector<engine::Ref<engine::GameObject>>& moveFx) {
  level = m.Sync()->parameter;
  // The level > 0 test must come first: it keeps the unsigned cast and the index level - 1 valid.
  // A generation without an entry keeps the unit's own effect.
  if (level > 0 && moveFx.size() >= static_cast<std::size_t>(level)) m.MoveFx = moveFx[level - 1];
}

void SplitApply(Monster& m, std::int32_t level) {
  const auto& row = m.CfgRd();
  if (!row) return;
  if (level > 0) {
    std::int32_t hp = 0, dmg = 0, speed = 0;
    // All three values are read before any is applied, so a list that is too short leaves the unit
    // wholly on its base stats and not half changed.
    if (At(row->split_hp(), level, hp) && At(row->split_damage(), level, dmg) &&
        At(row->split_move_speed(), level, speed)) {
      // Hit points and damage are percentages of the base values (1000 at 40 gives 400), whereas
      // the speed below is an absolute value. Running this twice on one unit would scale it twice.
      m.MaxHP = m.MaxHP * hp / 100;
      m.curHP = EnemyStats::HitPointsAfterSetUp(m.curHP, m.MaxHP);
      m.damage = m.damage * dmg / 100;
      m.moveSpeed = static_cast<float>(speed);
      // The navigation agent holds its own speed, so it has to be given the new one too.
      if (m.nma) m.nma->speed = m.moveSpeed;
    } else {
      Once(KindOf(m) + " split stats " + std::to_string(level),
           KindOf(m) + ": the split lists have no stats for generation " + std::to_string(level));
    }
  }
  m.waitDie = WillSplit(m, level);
}

bool WillSplit(const Monster& m, std::int32_t level) {
  // With three entries in split_num, generations 0 and 1 split and generation 2 does not. Entry 0
  // is not used as a count of children, since a split reads entry level + 1.
  return m.CfgRd() && level + 1 < m.CfgRd()->split_num_size();
}

bool SplitSpawn(Monster& m, std::int32_t level, std::int32_t templateId,
                const std::function<void(engine::GameObject&, std::int32_t)>& setLevel) {
  if (!WillSplit(m, level) || !XUserModel::IsAnchorClient()) return false;
  const auto& row = *m.CfgRd();
  const std::int32_t next = level + 1;
  std::int32_t count = 0, size = 0, patrol = 0, unused = 0;
  // Hit points, damage and speed are checked but not used here: each child looks them up itself in
  // SplitApply, so a split is refused before any child exists that would lack its stats.
  if (!At(row.split_num(), next, count) || !At(row.split_size(), next, size) ||
      !At(row.split_patrol_radius(), next, patrol) || !At(row.split_hp(), next, unused) ||
      !At(row.split_damage(), next, unused) || !At(row.split_move_speed(), next, unused)) {
    Once(KindOf(m) + " split " + std::to_string(next),
         KindOf(m) + ": the split lists end before generation " + std::to_string(next) + "; no children");
    return false;
  }
  BattleResources* resources = BattleResources::Ins();
  XEnemySync* own = m.Sync();
  const glm::vec3 at = m.gameObject()->transform().position();
  // The table's count of children: at most the row limit of them at once.
  static engine::RowLimit children{"a split's children (split_num)"};
  const std::size_t spawned = children.of(count);
  for (std::size_t i = 0; i < spawned; ++i) {
    engine::GameObject* go = resources ? resources->MonsterIns(templateId) : nullptr;
    if (!go) {
      Once(KindOf(m) + " split template", KindOf(m) + ": no template Monsters/" + std::to_string(templateId) +
                                              " for its split children");
      // Children already placed stay, so a failure part way still counts as a split.
      return i > 0;
    }
    // A small random offset on the ground plane keeps the children from standing on exactly the
    // same spot.
    const float rx = Random::Range(-0.5f, 0.5f);
    const float rz = Random::Range(-0.5f, 0.5f);
    go->transform().SetPosition(at + glm::vec3(rx, 0.0f, rz));
    go->transform().SetLocalScale(glm::vec3(static_cast<float>(size) / 100.0f));
    auto* sync = go->GetComponent<XEnemySync>();
    if (!sync) sync = go->AddComponent<XEnemySync>();
    sync->id = XEnv::NewEnemyId();
    // The whole line of descent carries the first unit's id: a unit with id 7 and oid 0 gives its
    // children oid 7, and they pass 7 on to theirs.
    sync->oid = own->oid != 0 ? own->oid : static_cast<std::int32_t>(own->id);
    sync->cid = own->cid;
    // This is the value the child's SplitPrepare reads as its generation; left at 0, the child
    // would count as a unit of the stage and split from the beginning again.
    sync->parameter = next;
    sync->type = m.IsMiniBoss ? ESyncType::MiniBoss : ESyncType::Monster;
    if (auto* child = go->GetComponent<Monster>()) {
      child->Sync(sync);
      // A percentage of the parent's own radius, so the effect compounds over generations: 10 at
      // 50 gives 5, and at 50 again 2.5.
      child->PatrolRadius = m.PatrolRadius * static_cast<float>(patrol) / 100.0f;
      if (m.IsMiniBoss) child->IsMiniBoss = true;
    }
    setLevel(*go, next);
  }
  return true;
}

// ----- shots, charges and deaths

void Shoot(Monster& m, engine::GameObject* point, const glm::vec3& aim, float speed) {
  // Tested before a projectile is made, so a missing point leaves no stray object behind.
  if (!point) return;
  if (auto* shot = Projectile<BulletHit>(m, "BulletHit")) {
    shot->Init(m.gameObject(), point->transform().position(), aim, m.damage, speed, 1);
  }
}

void ChargeFx(Enemy& m) {
  const glm::vec3 at = m.gameObject()->transform().position() + glm::vec3(0.0f, m.HPOff - 2.0f, 0.0f);
  if (engine::GameObject* fx = Effect("PreCharge", at)) {
    // The identity rotation replaces whatever rotation the effect template has.
    fx->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Expire(fx, 3.0f);
  }
}

engine::Ref<engine::GameObject> StartTrail(Enemy& m, engine::GameObject* templ) {
  if (!templ) return {};
  engine::GameObject* trail = engine::Instantiate(templ);
  trail->transform().SetPosition(m.gameObject()->transform().position());
  trail->transform().SetRotation(m.gameObject()->transform().rotation());
  auto* follow = trail->GetComponent<FxFollow>();
  if (!follow) follow = trail->AddComponent<FxFollow>();
  follow->Target = m.gameObject();
  follow->Delay = 1.0f;
  return engine::Ref<engine::GameObject>(trail);
}

void ReleaseTrail(engine::Ref<engine::GameObject>& trail) {
  if (trail) {
    // The trail is let go and not destroyed, so what is already drawn does not vanish with the
    // unit's charge.
    if (auto* follow = trail->GetComponent<FxFollow>()) follow->Target = nullptr;
  }
  trail = nullptr;
}

void Face(Enemy& m, const glm::vec3& at) {
  engine::Transform& t = m.gameObject()->transform();
  // Taking the unit's own height keeps it upright; a target straight above or below gives no
  // direction and is skipped.
  const glm::vec3 flat(at.x, t.position().y, at.z);
  if (flat != t.position()) t.LookAt(flat);
}

void ChargeStep(Enemy& m, float speed, float dt) {
  engine::Transform& t = m.gameObject()->transform();
  // slowPer is a percentage: speed 10 over 0.02 s at slowPer 50 moves 0.1.
  t.Translate(t.forward() * (speed * dt * m.slowPer / 100.0f));
}

void LeaveBlast(Monster& m, const glm::vec3& start, bool needStop) {
  auto* bomb = Projectile<BulletBomb>(m, "BulletBomb");
  if (!bomb || !m.CfgRd()) return;
  const float range = m.CfgRd()->bomb_range();
  // Duration and NeedStop are set before Init so that they are in place when the blast starts.
  bomb->Duration = m.CfgRd()->bomb_duration();
  if (needStop) bomb->NeedStop = true;
  bomb->Init(m.gameObject(), start, start, m.damage, 1, 1.0f);
  const glm::vec3 at = m.gameObject()->transform().position();
  // Placed after Init, which was given `start`: the blast ends up under the unit, at height 0.
  bomb->gameObject()->transform().SetPosition(glm::vec3(at.x, 0.0f, at.z));
  bomb->gameObject()->transform().SetLocalScale(glm::vec3(range, 1.0f, range));
}

void GiveBack(Monster& m) {
  // Only a unit that held the wave open lowers the counter. waitDie is not cleared here, so this
  // must run once per unit or the counter drops twice.
  if (PVPMgr* pvp = PVPMgr::Ins(); m.waitDie && pvp) --pvp->WaitDie;
  GameBehaviour::Destroy(engine::Ref<engine::GameObject>(m.gameObject()));
}

// ----- pauses, spins and starts

engine::WaitForSeconds Pause(float seconds) { return engine::WaitForSeconds{std::max(0.0f, seconds)}; }

// Runs beside an attack routine. It holds a reference to the unit and the raw `sign` pointer
// across frames, so both must outlive it.
engine::Routine Spin(Monster& m, const std::int32_t* sign) {
  for (;;) {
    // Waiting first means `attacking` needs to be set only by the next frame, not before the spin
    // is started.
    co_await engine::NextFrame{};
    if (!m.attacking) co_return;
    const float rate = m.CfgRd() ? m.CfgRd()->bullet_rotate_speed() : 0.0f;
    // The sign is read afresh each frame, so the attack can reverse a running spin by changing the
    // number. At 90 degrees a second, a 0.02 s frame and sign -1 the turn is -1.8 degrees.
    const float turn = rate * static_cast<float>(engine::Time::deltaTime()) * static_cast<float>(sign ? *sign : 1);
    m.gameObject()->transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), turn, engine::Space::World);
  }
}

void Begin(Monster& m, std::string_view routine) {
  // Calling an empty std::function throws, so the observer is tested first.
  if (onRoutineStart) onRoutineStart(m, routine);
}

}  // namespace XGame::MonsterFrame
