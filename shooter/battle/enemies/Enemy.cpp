/*
 * Gives hostile units their shared life cycle: listing with the battle controller, overhead
 * labels, contact damage, hit flashes and death. Hit points arrive through CurHP on the streamer's
 * client or SyncHP on a viewer, and both end in Killed, which delists the unit and schedules Die.
 * Two routines started by StartEnemy run beside this until the unit dies or is disabled: one
 * reopens the contact window, the other plays the flashes that hit point changes request through
 * flickerCnt. The collision callbacks and the window routine share the hits list, which limits
 * damage to once per window.
 */
#include "shooter/battle/enemies/Enemy.h"

#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/ui/OverheadLabels.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {

namespace {

constexpr float kDieDelay = 2.0f;
constexpr float kFallbackTouchDelta = 0.1f;

// Out of the controller's list (the HUD is told when it was there).
void Unlist(PVPMgr* pvp, Enemy* enemy) {
  if (!pvp) return;
  // The HUD hears of a removal only if something was erased. Killed and OnDisable both come
  // through here, so the second call for the same unit finds nothing and stays silent.
  if (std::erase_if(pvp->Enemys, [enemy](const engine::Ref<Enemy>& e) { return e.get() == enemy; }) > 0) {
    HudHooks::Hud().EnemyUnlisted(enemy);
  }
}

}  // namespace

// The handler calls the virtual Die, so the delayed "Die" that Killed schedules reaches a derived
// kind's override.
Enemy::Enemy() { RegisterMessage("Die", [this] { Die(); }); }

float Enemy::TouchDelta() {
  static bool logged = false;
  float dt = 0.0f;
  // Without a settings row dt stays 0 and takes the fallback of 0.1. A value of 0.01 is positive
  // but too short, so it becomes 0.02 instead.
  if (const auto settings = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::settings>(), 1)) dt = settings->touch_delta();
  if (std::isfinite(dt) && dt >= kMinRearmInterval) return dt;
  const bool tooShort = std::isfinite(dt) && dt > 0.0f;
  if (!logged) {
    logged = true;
    engine::Log::Error("settings touch_delta = " + std::to_string(dt) +
                       (tooShort ? " is below the smallest interval; using " + std::to_string(kMinRearmInterval)
                                 : std::string(" is not positive; using 0.1")));
  }
  return tooShort ? kMinRearmInterval : kFallbackTouchDelta;
}

void Enemy::CurHP(std::int64_t value) {
  if (!XUserModel::IsAnchorClient()) return;
  // Replaces the requested value whatever it was: at 50 hit points even CurHP(0), as sent by the
  // execute, leaves 49.
  if (HasStat(1)) value = curHP - 1;
  curHP = value;
  flickerCnt = 1;
  OnBeDamage.Raise();
  if (curHP <= 0) {
    XPlayerFrameCmd::Ins().Send(XPlayerFrameCmd::EType::Enemy, XPlayerFrameCmd::EAction::Kill, Sync()->id);
    curHP = 0;
    // Died is set inside Killed, so the kill credit, the viewer monster count and the heal on kill
    // happen once, even if later writes arrive during the 2 s before Die.
    if (!Died) {
      Killed();
      XPlayerFrame4Cmd::Ins().Send(Sync()->pid, XPlayerFrame4Cmd::EAction::Kill, 0, type);
      if (Sync()->pid != 0) --XAnchorFrameModel::PMonsterNum;
      if (const Status* heal = BuffMgr::Find(EStatusType::击杀小怪回血)) {
        if (PVPMgr* pvp = PVPMgr::Ins(); pvp && pvp->Leader) {
          pvp->Leader->Hurt(pvp->Leader->MaxHP() * heal->Value() / 100, HurtType::Heal, 0);
        }
      }
    }
  }
  if (const Status* execute = BuffMgr::Find(EStatusType::斩杀)) {
    const auto* monster = dynamic_cast<const Monster*>(this);
    const auto& values = execute->_Values;
    // The first value is a percentage of MaxHP and the second the chance in percent. With MaxHP
    // 1000 and values 20 and 30, the roll comes when hit points first drop below 200. bkrd is set
    // before rolling, so a failed roll is not repeated on the next hit.
    if (monster && !monster->IsMiniBoss && !bkrd && values.size() >= 2 && curHP < MaxHP * values[0] / 100) {
      bkrd = true;
      if (Random::Range(0, 100) < values[1]) StartCoroutine(IBeKilled());
    }
  }
}

void Enemy::SyncHP(std::int64_t value) {
  // State frames can repeat the same hit points; returning here keeps an unchanged value from
  // flashing the unit or raising OnBeDamage.
  if (value == curHP) return;
  curHP = value;
  flickerCnt = 1;
  OnBeDamage.Raise();
  if (curHP <= 0) {
    curHP = 0;
    if (!Died) Killed();
  }
}

// The death common to both sides: counted as dying, out of the living, "die", Die in 2 s.
void Enemy::Killed() {
  PVPMgr* pvp = PVPMgr::Ins();
  // Paired with the decrement in Die, so a unit with waitDie is counted for the whole delay. The
  // flag must not change between the two, or the count drifts.
  if (waitDie && pvp) ++pvp->WaitDie;
  Died = true;
  if (hpui) hpui->gameObject()->SetActive(false);
  Unlist(pvp, this);
  PVPMgr::OnEnemyDie.Raise(this, gameObject()->transform().position());
  if (anim) anim->SetTrigger("die");
  Invoke("Die", kDieDelay);
}

void Enemy::Die() {
  BattleResources* resources = BattleResources::Ins();
  if (engine::GameObject* fx = resources ? resources->EffectIns("EnemyDie") : nullptr) {
    fx->transform().SetPosition(gameObject()->transform().position());
  }
  if (PVPMgr* pvp = PVPMgr::Ins(); waitDie && pvp) --pvp->WaitDie;
  GameBehaviour::Destroy(engine::Ref<engine::GameObject>(gameObject()));
}

engine::Routine Enemy::IBeKilled() {
  XEnemyShowFrameCmd::Ins().Send(XEnemyShowFrameCmd::EEnemyShow::BeKilled, Sync()->id, 0);
  SoundHelper::PlaySound("死神技能镰刀");
  BattleResources* resources = BattleResources::Ins();
  if (engine::GameObject* fx = resources ? resources->EffectIns("关斩") : nullptr) {
    fx->transform().SetPosition(gameObject()->transform().position());
    fx->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* destroy = fx->GetComponent<AutoDestroy>();
    if (!destroy) destroy = fx->AddComponent<AutoDestroy>();
    destroy->Duration = 3.0f;
    destroy->SetEnabled(false);
    destroy->SetEnabled(true);
  }
  co_await engine::WaitForSeconds{0.3};
  // On a viewer's client this write returns at once; there the unit dies when SyncHP delivers zero
  // hit points.
  CurHP(0);
}

void Enemy::ShowDamage(std::int64_t amount) {
  if (amount == 0) return;
  if (dui) dui->ShowDamage(amount);
  XEnemyShowFrameCmd::Ins().Send(XEnemyShowFrameCmd::EEnemyShow::Damage, Sync()->id, amount);
}

void Enemy::ShowCrit(std::int64_t amount) {
  if (amount == 0) return;
  if (dui) dui->ShowCrit(amount);
  XEnemyShowFrameCmd::Ins().Send(XEnemyShowFrameCmd::EEnemyShow::Crit, Sync()->id, amount);
}

void Enemy::Slow(float per, float dur) {
  if (Died) return;
  // A new slow replaces the running one instead of adding to it. For per = 30, slowPer becomes 70
  // and the animation plays at 0.7 speed until UpdateEnemy restores both.
  slowDur = dur;
  slowPer = 100.0f - per;
  if (anim) anim->speed = (100.0f - per) / 100.0f;
}

// The result is cached, so the parent search and the warning happen once. An identity added here
// starts with id and pid 0, which reads as one of the level's own enemies.
XEnemySync* Enemy::Sync() {
  if (m_sync) return m_sync.get();
  if (auto* sync = gameObject()->GetComponentInParent<XEnemySync>()) {
    m_sync = sync;
    return sync;
  }
  engine::Log::Warning("EnemySync = null");
  m_sync = gameObject()->AddComponent<XEnemySync>();
  return m_sync.get();
}

// ----- Lifecycle

void Enemy::Awake() {
  cc = gameObject()->GetComponent<engine::CapsuleCollider>();
  anim = gameObject()->GetComponentInChildren<engine::AnimationMachine>(true);
  rig = gameObject()->GetComponent<engine::KinematicBody>();
}

void Enemy::OnEnable() {
  if (PVPMgr* pvp = PVPMgr::Ins()) {
    // Checked before adding because a unit may be enabled again while still listed; a duplicate
    // would also notify the HUD twice.
    if (std::none_of(pvp->Enemys.begin(), pvp->Enemys.end(), [this](const auto& e) { return e.get() == this; })) {
      pvp->Enemys.emplace_back(this);
      HudHooks::Hud().EnemyListed(this);
    }
  }
}

void Enemy::OnDisable() {
  Unlist(PVPMgr::Ins(), this);
}

void Enemy::Start() { StartEnemy(); }

void Enemy::StartEnemy() {
  if (!missingLogged) {
    missingLogged = true;
    if (!cc) engine::Log::Warning(objectName() + ": no capsule collider; the unit does no contact damage");
    if (!anim) engine::Log::Warning(objectName() + ": no animation machine; the unit plays no animation");
  }
  BattleResources* resources = BattleResources::Ins();
  const glm::vec3 above = gameObject()->transform().position() + glm::vec3(0.0f, HPOff, 0.0f);
  if (engine::GameObject* bar = resources ? resources->UIIns("HPUI") : nullptr) {
    hpui = bar->GetComponent<HPUI>();
    // The bar is parented to the unit, while the damage label below stays separate and is given
    // the unit as its Follow target. Both start HPOff above the unit's position.
    bar->SetParent(gameObject());
    bar->transform().SetPosition(above);
    if (hpui) {
      hpui->ShowSplit = false;
      if (hpui->Split) hpui->Split->gameObject()->SetActive(false);
      hpui->SetTeam(1);
    }
    HudHooks::Hud().SetPlayer(bar, Sync()->pid);
  }
  if (!hpui) engine::Log::Warning(objectName() + ": no HP bar template; the unit shows no HP bar");
  if (engine::GameObject* label = resources ? resources->UIIns("DamageUI") : nullptr) {
    label->transform().SetPosition(above);
    dui = label->GetComponent<DamageUI>();
    if (dui) dui->Follow = gameObject();
  }
  StartCoroutine(IDamage());
  StartCoroutine(IFlicker());
}

void Enemy::Update() { UpdateEnemy(); }

void Enemy::UpdateEnemy() {
  // Returning early while no slow is active means the speeds are reset only in the frame where the
  // countdown crosses zero.
  if (slowDur <= 0.0f) return;
  slowDur -= static_cast<float>(engine::Time::deltaTime());
  if (slowDur <= 0.0f) {
    if (anim) anim->speed = 1.0f;
    slowPer = 100.0f;
  }
}

void Enemy::FixedUpdate() {
  if (!rig) return;
  // Cleared at every physics step, so speed picked up from a contact does not carry on into the
  // next one.
  rig->velocity = glm::vec3(0.0f);
  rig->angularVelocity = glm::vec3(0.0f);
}

// ----- Contact damage

void Enemy::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.collider) TouchLeader(*collision.collider, true);
}

void Enemy::OnTriggerEnter(engine::Collider& other) { TouchLeader(other, false); }

void Enemy::TouchLeader(engine::Collider& other, bool collision) {
  engine::GameObject* go = other.gameObject();
  if (Died || std::any_of(hits.begin(), hits.end(), [go](const auto& h) { return h.get() == go; })) return;
  if (go->layer != engine::Layers::NameToLayer("Leader")) return;
  auto* leader = go->GetComponent<Leader>();
  if (!leader) return;
  // Per-second damage is scaled to one window: 50 with a window of 0.1 s gives 5, a 20 percent
  // reduction leaves 4, and a defence of 1 leaves 3. The percentage comes off before the flat
  // defence, which applies to collisions and not to triggers. The cast then drops the fraction.
  double d = static_cast<double>(touchDamage) * static_cast<double>(TouchDelta());
  if (const Status* reduce = BuffMgr::Find(EStatusType::减少碰撞伤害)) d -= d * reduce->Value() / 100.0;
  if (collision) d -= ModelHelper::GetTotalAddValue(ETotalAdd::AddDef);
  leader->Hurt(static_cast<std::int64_t>(d), collision ? HurtType::EnemyCollision : HurtType::EnemyTrigger, Sync()->pid);
  hits.emplace_back(go);
}

engine::Routine Enemy::IDamage() {
  const double dt = TouchDelta();
  engine::IntervalClock clock;
  while (enabled() && !Died) {
    // Opening the window twice in one frame is opening it once.
    if (clock.Advance(engine::Time::deltaTime(), dt, 1) > 0 && !HasStat(2)) {
      // Damage comes only from the enter callbacks, so clearing hits alone would not hurt a
      // captain who stays in contact. Switching the collider off and on lets that contact begin
      // anew.
      if (cc) {
        cc->SetEnabled(false);
        cc->SetEnabled(true);
      }
      hits.clear();
    }
    co_await engine::NextFrame{};
  }
}

// ----- Hit flash

void Enemy::SetFlash(const glm::vec4& colour) {
  for (auto& r : renderers) {
    if (r && r->materialCount() > 0) r->MaterialAt(0).SetColor(Flicker::kColor, colour);
  }
}

engine::Routine Enemy::IFlicker() {
  renderers.clear();
  // Collected once, inactive children included, so renderers added to the unit later do not flash.
  for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderable>(true)) renderers.emplace_back(r);
  while (enabled() && !Died) {
    if (flickerCnt >= 1) {
      SetFlash(glm::vec4(1.0f));
      co_await engine::WaitForSeconds{0.05};
      SetFlash(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
      co_await engine::WaitForSeconds{0.05};
      // Hit point changes set the count to 1 instead of adding to it, so several hits during one
      // 0.1 s flash merge into it rather than queueing up.
      --flickerCnt;
    }
    co_await engine::NextFrame{};
  }
}

// ----- Set-up shared by the kinds

void Enemy::LeaveOutOfPlay(const std::string& key, const std::string& reason) {
  static std::set<std::string> logged;
  // insert reports whether the key was new, and the set is shared by all units, so ten units
  // failing for one key log one line. Each of them is still deactivated and destroyed.
  if (logged.insert(key).second) engine::Log::Error(reason + "; the unit is left out of play");
  gameObject()->SetActive(false);
  engine::World::Destroy(gameObject());
}

engine::GameObject* Enemy::PlaceMoveFx(engine::GameObject* fx) {
  if (!fx) return nullptr;
  engine::GameObject* copy = engine::Instantiate(fx, gameObject());
  copy->transform().SetLocalPosition(glm::vec3(0.0f));
  for (auto* ps : copy->GetComponentsInChildren<engine::ParticleEmitter>(true)) {
    movePss.emplace_back(ps);
    ps->Stop(false);
  }
  return copy;
}

float Enemy::CaptainDistance2(engine::GameObject** captain) const {
  PVPMgr* pvp = PVPMgr::Ins();
  // The negative result keeps "no captain" apart from a true distance of 0, and *captain is left
  // unwritten, so callers must test the result first. Otherwise the value is squared: an offset of
  // (3, 0, 4) gives 25, to be compared with range * range.
  if (!pvp || !pvp->Leader) return -1.0f;
  *captain = pvp->Leader->gameObject();
  const glm::vec3 d = (*captain)->transform().position() - gameObject()->transform().position();
  return glm::dot(d, d);
}

}  // namespace XGame

namespace XGame {

TREVIK_REGISTER_COMPONENT(Enemy, "XGame.Enemy", .Field("HPOff", &Enemy::HPOff).Field("waitDie", &Enemy::waitDie));
TREVIK_REGISTER_COMPONENT(XEnemySync, "XGame.XEnemySync");
TREVIK_REGISTER_COMPONENT(XPropSync, "XGame.XPropSync");

}  // namespace XGame
