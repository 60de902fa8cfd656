/*
 * Holds what the projectiles share: who fired, what a contact does, and when a stray projectile is
 * given back. OnEnable clears the per-flight lists and starts the map check, then Arm stores
 * sender, damage and side and takes crit or viewer data from the sender. Hit sorts a contact by
 * layer into captain, enemy, obstacle or shield, and runs OnHit when the contact was handled.
 * `hits` records captains and enemies already struck, so a subclass that wants to strike them
 * again must empty it.
 */
#include "shooter/battle/projectiles/Bullet.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Role.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/live/frame/XFrameCmds.h"

namespace XGame {
namespace {

template <class T>
T* TakeOrAdd(engine::GameObject& object) {
  if (auto* c = object.GetComponent<T>()) return c;
  return object.AddComponent<T>();
}

// A short-lived effect: placed, living `duration` seconds, following `target` when given.
engine::GameObject* PlaceEffect(engine::GameObject* fx, const engine::Transform& at, float duration,
                                engine::GameObject* target, bool rotation) {
  // Accepts null so that the result of an Instantiate call can be passed straight in.
  if (!fx) return nullptr;
  fx->transform().SetPosition(at.position());
  if (rotation) fx->transform().SetRotation(at.rotation());
  TakeOrAdd<AutoDestroy>(*fx)->Duration = duration;
  if (target) TakeOrAdd<FxFollow>(*fx)->Target = target;
  return fx;
}

// Whether `t` lies farther than the map range from the recorded captain position, along x or z.
// Apart from the routine, so that its values stay out of the routine's frame.
bool OutOfMap(const engine::Transform& t) {
  const PVPMgr* mgr = PVPMgr::Ins();
  if (!mgr) return false;
  const glm::vec3 pos = t.position();
  // The axes are tested separately, so the allowed area is a square around the captain; a
  // projectile exactly at the range is still inside.
  return std::abs(pos.x - mgr->LeaderPos.x) > Bullet::kMapRange ||
         std::abs(pos.z - mgr->LeaderPos.z) > Bullet::kMapRange;
}

}  // namespace

// Subclasses call this before their own set-up, since they read `cld` there.
void Bullet::Awake() { cld = gameObject()->GetComponent<engine::Collider>(); }

// Buffs are emptied here, so they have to be added after the projectile is enabled, not before.
void Bullet::OnEnable() {
  StartCoroutine(ICheckOutMap());
  hits.clear();
  buffs.clear();
}

void Bullet::Start() { TakeSender(sender.get()); }

void Bullet::Arm(engine::GameObject* from, std::int64_t damage, std::int32_t side) {
  sender = from;
  m_damage = damage;
  team = side;
  pid = 0;  // a reused projectile credits only this launch's viewer, if any
  TakeSender(from);
}

// A Role as sender supplies its crit bonus for HitEnemy; otherwise an XEnemySync supplies the
// `pid` that HitLeader passes on with the damage. Arm must clear `pid` before calling this, not
// after.
void Bullet::TakeSender(engine::GameObject* from) {
  if (!from) return;
  if (auto* role = from->GetComponent<Role>()) {
    acp = role->AddCrit();
  } else if (auto* sync = from->GetComponent<XEnemySync>()) {
    pid = sync->pid;
  }
}

void Bullet::AddDizzyBuff(float dur) { buffs.emplace(1, dur); }

// Stores strength and duration under separate keys; HitEnemy slows an enemy only when it finds
// both.
void Bullet::AddSlowBuff(float per, float dur) {
  buffs.emplace(2, per);
  buffs.emplace(3, dur);
}

void Bullet::initTrail() {
  if (!Trail) return;
  auto* fx = GameBehaviour::Instantiate(Trail);
  if (!fx) return;
  auto* follow = TakeOrAdd<FxFollow>(*fx);
  follow->Target = gameObject();
  follow->Delay = 1;
}

void Bullet::bombFx() {
  if (!BombFx) return;
  // No target is passed, so the effect stays at this spot after the projectile is gone.
  PlaceEffect(GameBehaviour::Instantiate(BombFx), transform(), BombFxDur, nullptr, true);
}

void Bullet::hitFx(engine::GameObject* target) {
  if (!HitFx || !target) return;
  PlaceEffect(GameBehaviour::Instantiate(HitFx), target->transform(), HitFxDur, target, false);
}

void Bullet::hitSound() {
  if (HitSound.empty()) return;
  if (auto* audio = AudioMgr::Ins()) audio->Play2DEffect(HitSound, HitSoundVolume);
}

void Bullet::StandardEnd() {
  bombFx();
  hitSound();
  GameBehaviour::Destroy(gameObject());
}

engine::Routine Bullet::ICheckOutMap() {
  const engine::Transform& t = transform();
  while (enabled()) {
    if (OutOfMap(t)) {
      GameBehaviour::Destroy(gameObject());
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

bool Bullet::Contains(const engine::GameObject* object) const {
  return std::any_of(hits.begin(), hits.end(), [object](const auto& h) { return h.get() == object; });
}

// Early returns mean the contact is ignored and OnHit does not run: the sender itself, an object
// already in `hits`, or a captain or shield touched by team 0. Obstacles and walls do no more than
// count as handled, so OnHit alone decides what happens there.
void Bullet::Hit(engine::Collider& other) {
  engine::GameObject* object = other.gameObject();
  if (!object) return;
  if (sender && object == sender.get()) return;
  if (Contains(object)) return;
  const int layer = object->layer;
  bool handled = false;
  if (layer == engine::Layers::NameToLayer("Leader")) {
    if (team == 0 || !object->GetComponent<Leader>()) return;
    HitLeader(*object);
    handled = true;
  } else if (layer == engine::Layers::NameToLayer("Enemy")) {
    handled = HitEnemy(*object);
  } else if (layer == engine::Layers::NameToLayer("Obt") || layer == engine::Layers::NameToLayer("Wall")) {
    handled = true;
  } else if (layer == engine::Layers::NameToLayer("Shield")) {
    if (team == 0) return;
    HitShield(*object);
    handled = true;
  }
  if (handled && OnHit) {
    // The callback may give the projectile back; hold it while it runs.
    const auto callback = OnHit;
    callback();
  }
}

void Bullet::HitLeader(engine::GameObject& object) {
  auto* leader = object.GetComponent<Leader>();
  const int r = Random::Range(0, 100);
  // A total of 30 misses on draws 0 to 29. A miss is not entered in `hits`, so a later contact
  // draws again, yet Hit still treats this one as handled.
  if (ModelHelper::GetTotalAddValue(ETotalAdd::AddMiss) > r) {
    leader->ShowMiss();
    return;
  }
  leader->Hurt(m_damage, HurtType::Bullet, pid);
  hitFx(&object);
  hits.emplace_back(&object);
}

// Returns false for a contact that must not count, namely from team 1 or on an object without an
// Enemy, and Hit then leaves OnHit alone. Otherwise it deals the damage, records the enemy and
// applies the buffs.
bool Bullet::HitEnemy(engine::GameObject& object) {
  if (team == 1) return false;
  auto* enemy = object.GetComponent<Enemy>();
  if (!enemy) return false;
  const std::int64_t before = enemy->CurHP();
  if (damagePer) {
    // Here `m_damage` is a percentage of the full health: 5 on an enemy with 2000 takes 100.
    const std::int64_t d = enemy->MaxHP * m_damage / 100;
    enemy->CurHP(before - d);
    XPlayerFrame4Cmd::Ins().Send(enemy->Sync()->pid, XPlayerFrame4Cmd::EAction::Damage, d, enemy->type);
    // The number shown is read back after the change, so it is the health really lost and not the
    // damage asked for.
    enemy->ShowDamage(before - enemy->CurHP());
  } else {
    const auto settings = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::settings>(), 1);
    const std::int32_t critRate = settings ? settings->crit_rate() : 0;
    std::int32_t critDamage = settings ? settings->crit_damage() : 0;
    std::int64_t rate = static_cast<std::int64_t>(critRate) + acp;
    if (const Status* s = BuffMgr::Find(EStatusType::暴击率)) rate += s->Value();
    const double chance = static_cast<double>(rate) + ModelHelper::GetTotalAddValue(ETotalAdd::AddCrit);
    if (const Status* s = BuffMgr::Find(EStatusType::暴击伤害)) critDamage += s->Value();
    const int r = Random::Range(0, 100);
    // The chance sums the setting, the sender's bonus, the status and the total add: 10, 5, 0 and
    // 5 make 20, a crit on draws 0 to 19.
    if (chance > r) {
      const auto bonus = static_cast<std::int32_t>(std::trunc(ModelHelper::GetTotalAddValue(ETotalAdd::AddCritDamage)));
      // The crit value is a percentage and the bonus a flat amount on top: 200 damage at 150 with
      // a bonus of 20 takes 320.
      enemy->CurHP(before - m_damage * critDamage / 100 - bonus);
      enemy->ShowCrit(before - enemy->CurHP());
    } else {
      enemy->CurHP(before - m_damage);
      enemy->ShowDamage(before - enemy->CurHP());
      XPlayerFrame4Cmd::Ins().Send(enemy->Sync()->pid, XPlayerFrame4Cmd::EAction::Damage, m_damage, enemy->type);
    }
  }
  hitFx(&object);
  hits.emplace_back(&object);
  if (const auto stun = buffs.find(1); stun != buffs.end()) {
    // Stunning works on a Monster alone, while the slow below applies to any Enemy.
    if (auto* monster = dynamic_cast<Monster*>(enemy)) monster->Dizzy(stun->second);
  }
  const auto per = buffs.find(2);
  const auto dur = buffs.find(3);
  if (per != buffs.end() && dur != buffs.end()) enemy->Slow(per->second, dur->second);
  return true;
}

// A shield takes no damage here; it just shows an effect that follows it for 3 s. As it is not
// entered in `hits`, each new contact shows the effect again.
void Bullet::HitShield(engine::GameObject& object) {
  auto* resources = BattleResources::Ins();
  if (!resources) return;
  PlaceEffect(resources->EffectIns("shield_hitted"), object.transform(), 3, &object, true);
}

TREVIK_REGISTER_COMPONENT(Bullet, "XGame.Bullet", .With([](auto& b) { Bullet::TemplateFields(b); }));

}  // namespace XGame
