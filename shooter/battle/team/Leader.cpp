/*
 * Keeps the squad leader's hit points and the linked trail of movers behind it, and runs its timed
 * skills, floating texts, shield and hit effects. Init has to run before AddRole, because it loads
 * the config rows and creates the tail link that newcomers are inserted in front of. After Init,
 * the methods here change HP through the clamping CurHP setter: Hurt and SetCurHp act only on the
 * anchor client, while SyncHP applies a value received from elsewhere. Update counts down the
 * cooldowns and starts the skill coroutines. The texts and the shield are separate objects that
 * copy the leader's position in LateUpdate.
 */
#include "shooter/battle/team/Leader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "engine/routine/Awaitables.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/projectiles/BulletFY.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/team/Role.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/BattleConstants.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/frame/XFrameCmds.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/live/model/XUserModel.h"
#include "engine/core/BuiltinResources.h"

namespace XGame {
namespace {

constexpr const char* kWingModel = "3DModels/chicken/chicken_wing";

// Reuses a component that is already there, so repeated calls on one object, as from TeamFlicker,
// change its fields instead of stacking duplicates.
template <class T>
T* TakeOrAdd(engine::GameObject& object) {
  if (auto* c = object.GetComponent<T>()) return c;
  return object.AddComponent<T>();
}

// An effect of the battle resources placed at `at`.
engine::GameObject* Place(std::string_view name, const glm::vec3& at) {
  auto* resources = BattleResources::Ins();
  // Null when there are no battle resources or no such effect, so callers have to test the result.
  engine::GameObject* fx = resources ? resources->EffectIns(name) : nullptr;
  if (fx) fx->transform().SetPosition(at);
  return fx;
}

// The same, living `duration` seconds and following `target` when given.
engine::GameObject* Effect(std::string_view name, const glm::vec3& at, float duration,
                           engine::GameObject* target) {
  engine::GameObject* fx = Place(name, at);
  if (!fx) return nullptr;
  TakeOrAdd<AutoDestroy>(*fx)->Duration = duration;
  if (target) TakeOrAdd<FxFollow>(*fx)->Target = target;
  return fx;
}

engine::GameObject* Mould(std::string_view path, engine::GameObject* parent) {
  const auto doc = XResources::LoadMould(path);
  if (!doc) return nullptr;
  return engine::Instantiate(*doc, parent);
}

void Play2D(const std::string& name) {
  if (auto* audio = AudioMgr::Ins()) audio->Play2DEffect(name, 1.0f);
}

// True on the client that decides HP. Hurt and SetCurHp do nothing on the others, which follow
// through SyncHP.
bool IsAnchor() { return XUserModel::IsAnchorClient(); }

}  // namespace

// The walk includes the leader's own mover and, after Init, the tail link. Behind is read after f
// returns, so f must not destroy or relink the mover it is given.
template <class F>
void Leader::ForEachLink(F&& f) const {
  for (Mover* m = mover.get(); m; m = m->Behind.get()) f(*m);
}

void Leader::Awake() {
  rig = gameObject()->GetComponent<engine::KinematicBody>();
  mover = gameObject()->GetComponent<Mover>();
  if (auto* resources = BattleResources::Ins()) {
    if (auto* s = resources->PropIns("shield")) {
      shield = TakeOrAdd<Shield>(*s);
      // The shield switches itself off when its Follow object is missing or inactive, so Follow is
      // set as soon as the shield exists.
      shield->Follow = gameObject();
    }
  }
  speedUpEffect = Mould("Effects/speed_up_effect", gameObject());
  blessEffect = Mould("Effects/bless_effect", gameObject());
}

void Leader::OnEnable() {
  // A shield that has switched itself off no longer runs its own LateUpdate, so it has to be woken
  // from here.
  if (!shield) return;
  shield->gameObject()->SetActive(true);
  // The same offset as in Shield::LateUpdate, which keeps the shield from jumping on its first
  // frame.
  shield->transform().SetPosition(transform().position() + glm::vec3(0, 1, 0));
}

void Leader::Init(std::int32_t cfgId) {
  cfgID = cfgId;
  cfgRd = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::leaders>(), cfgId);
  brd = cfgRd ? CfgMgr::GetRecordById(CfgMgr::GetTable<Config::buffs>(), cfgRd->leader_skill()) : nullptr;
  // Both config rows must be loaded by now, because MaxHP reads the level table from one and the
  // max-HP skill from the other.
  curHP = MaxHP();
  NowRoles.clear();
  // The tail is an empty object that ends the trail. Its position is also where new roles appear.
  auto* last = engine::GameObject::Create("last");
  lst = last->AddComponent<Mover>();
  // LinkTail dereferences the mover unchecked, so one is added if Awake found none.
  if (!mover) mover = TakeOrAdd<Mover>(*gameObject());
  LinkTail();
  if (cfgRd && cfgRd->leader_skill() == kThunderSkill) {
    if (brd && brd->args_size() >= 3) {
      skillCD = static_cast<float>(brd->args(0));
      skillRange = static_cast<float>(brd->args(1));
      skillParam = static_cast<float>(brd->args(2));
    } else {
      engine::Log::Error("Leader: buffs row " + std::to_string(kThunderSkill) + " lacks its cd, range and stun");
    }
    // The skill starts on a full cooldown: with a cooldown of 8, the first thunder comes 8 seconds
    // into the battle, not at once.
    curCD = skillCD;
  }
}

// Joins the leader and the tail directly, dropping whatever was linked between them, and brings
// the tail back to the leader's position. Both movers must exist.
void Leader::LinkTail() {
  mover->Behind = lst.get();
  lst->Front = mover.get();
  lst->FrontDis = cfgRd ? cfgRd->team_interval() : 0.0f;
  lst->transform().SetPosition(transform().position());
}

void Leader::Start() {
  auto* agent = gameObject()->AddComponent<engine::NavAgent>();
  agent->angularSpeed = 360;
  agent->radius = 1;
  agent->acceleration = 100;
  // Stored before the resources check, so GetRoundPos has its agent even when there are no battle
  // resources.
  nma = agent;
  auto* resources = BattleResources::Ins();
  if (!resources) return;
  if (auto* uf = resources->UIIns("UnderFoot")) {
    uf->SetParent(gameObject(), false);
    uf->transform().SetLocalPosition(glm::vec3(0.0f));
    uf->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    ufui = uf;
  }
  if (auto* ball = resources->EffectIns("Invincible")) {
    ball->SetParent(gameObject(), false);
    ball->transform().SetLocalPosition(glm::vec3(0.0f));
    // Hidden at first; LateUpdate decides from then on when it shows, and Hurt reads its active
    // state.
    ball->SetActive(false);
    InvincibleBall = ball;
  }
  if (auto* group = resources->UIIns("LeaderText")) {
    lt = TakeOrAdd<LeaderText>(*group);
    // LeaderText::Start measures its offset from the leader and begins watching Follow, so both
    // Follow and the position 3 units up have to be set before it runs. With no Follow it would
    // destroy itself after a second.
    lt->Follow = gameObject();
    group->transform().SetPosition(transform().position() + glm::vec3(0, 3, 0));
  }
}

void Leader::OnDestroy() {
  // The flag tells a stored HP of 0 from no stored HP at all.
  GameData::HasLastHP(true);
  GameData::LastHP(curHP);
}

// The level's HP plus the flat bonus, without the status and leader-skill percentages that MaxHP
// adds. Fractions are cut off: 120.9 gives 120.
std::int64_t Leader::BaseMaxHP() const {
  return static_cast<std::int64_t>(
      std::trunc(static_cast<double>(LevelHP()) + ModelHelper::GetTotalAddValue(ETotalAdd::AddHp)));
}

std::int64_t Leader::LevelHP() const {
  if (!cfgRd) return 0;
  // The level indexes max_hp directly, with no minus one: a table of 5 entries takes levels 0 to
  // 4, and a leader that is not owned reads entry 1. A level outside the table is logged and
  // counts as 0 HP.
  const auto it = GameData::AllLeader().find(cfgID);
  const std::int32_t lv = (it != GameData::AllLeader().end() && it->second.Owned.Value()) ? it->second.Lv.Value() : 1;
  if (lv < 0 || lv >= cfgRd->max_hp_size()) {
    engine::Log::Error("Leader " + std::to_string(cfgID) + ": max_hp has no level " + std::to_string(lv));
    return 0;
  }
  return cfgRd->max_hp(lv);
}

// Both percentages are taken from the level's HP alone, so they do not compound, and each integer
// division drops its remainder. With a base of 155, a flat bonus of 20 and two bonuses of 10
// percent, the result is 155 + 20 + 15 + 15 = 205.
std::int64_t Leader::MaxHP() const {
  const std::int64_t base = LevelHP();
  double sum = static_cast<double>(base) + ModelHelper::GetTotalAddValue(ETotalAdd::AddHp);
  if (const Status* s = BuffMgr::Find(EStatusType::最大生命)) sum += static_cast<double>(base * s->Value() / 100);
  if (brd && brd->id() == kMaxHpSkill && brd->args_size() > 0) sum += static_cast<double>(base * brd->args(0) / 100);
  return static_cast<std::int64_t>(std::trunc(sum));
}

// With a maximum of 500, -30 becomes 0 and 620 becomes 500. The maximum is worked out anew on each
// call, so when a bonus ends, HP above the new maximum stays until the next call.
void Leader::CurHP(std::int64_t value) { curHP = std::min(std::max<std::int64_t>(value, 0), MaxHP()); }

void Leader::Hurt(std::int64_t damage, HurtType type, std::int64_t playerId) {
  if (!IsAnchor()) return;
  // Healing comes before the invincibility checks, so it works on an invincible leader too.
  if (type == HurtType::Heal || type == HurtType::LevelUp) {
    CurHP(curHP + damage);
    // Shows the amount asked for, not the amount gained: at 480 of 500 HP, a heal of 50 shows 50
    // and ends at 500.
    if (damage >= 1 && lt) lt->ShowAddHP(damage);
    return;
  }
  if (!forceHP) {
    // The ball stands for the invincibility status. It is refreshed in LateUpdate, so a status
    // gained this frame blocks hits only after that.
    if (InvincibleBall && InvincibleBall->activeSelf()) return;
    // Tested separately because the ball stays hidden while this counter is up but no enemies are
    // left.
    if (wudi > 0) return;
  }
  // The relief comes before the text, so the number shown is the damage that is really applied.
  if (GameData::FailedCount() > 0) {
    if (const auto settings = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::settings>(), 1)) {
      damage = BattleConstants::RelieveDamage(damage, GameData::FailedCount(), *settings);
    }
  }
  if (lt) lt->ShowDamage(damage);
  CurHP(curHP - damage);
  // The clamp makes 0 the exact sign of death. The report carries the whole damage, not the HP
  // that was left: 100 damage at 30 HP sends a kill with 100. A playerId of 0 or less sends no
  // damage or kill report, but the leader still dies.
  if (curHP == 0) {
    if (playerId > 0) XPlayerFrame2Cmd::Ins().Send(playerId, XPlayerFrame2Cmd::EAction::Kill, damage);
    Die(playerId);
  } else if (playerId > 0) {
    XPlayerFrame2Cmd::Ins().Send(playerId, XPlayerFrame2Cmd::EAction::Damage, damage);
  }
}

void Leader::SetCurHp(std::int64_t hp) {
  if (!IsAnchor()) return;
  // The gain must be worked out before CurHP overwrites the old value. A lower value shows no
  // text, and reaching 0 here does not call Die, unlike in Hurt and SyncHP.
  if (hp > curHP && lt) lt->ShowAddHP(hp - curHP);
  CurHP(hp);
}

void Leader::ForceSetHP(std::int64_t hp) {
  forceHP = true;
  SetCurHp(hp);
  forceHP = false;
}

void Leader::SyncHP(std::int64_t v) {
  // The difference is taken while curHP still holds the old value: going from 300 to 250 shows 50
  // as damage. The invincibility checks and damage relief of Hurt are not applied here.
  if (v < curHP) {
    if (lt) lt->ShowDamage(curHP - v);
  } else if (v > curHP) {
    if (lt) lt->ShowAddHP(v - curHP);
  }
  if (v < curHP) BeHit();
  CurHP(v);
  if (curHP == 0) Die(0);
}

glm::vec3 Leader::ToSyncPos() const { return transform().position(); }

void Leader::SyncPos(float x, float y, float z) {
  if (!mover) return;
  const glm::vec3 d = glm::vec3(x, y, z) - transform().position();
  // The leader walks toward the received position instead of being placed there. It stops within 1
  // unit, since it would otherwise keep stepping back and forth over the point.
  if (glm::length(d) < 1.0f) {
    mover->SetMoveDir(0, 0);
  } else {
    mover->SetMoveDir(d.x, d.z);
  }
}

// Tries random points up to 8 units away, at the leader's own height, until one has a complete
// path. If all 101 tries fail, the last point is returned even though no full path leads to it.
glm::vec3 Leader::GetRoundPos() {
  engine::NavPath path;
  glm::vec3 candidate(0.0f);
  const glm::vec3 at = transform().position();
  for (int tried = 0; path.status() != engine::PathStatus::Complete && tried < kRoundTries; ++tried) {
    const glm::vec3 u = Random::insideUnitSphere();
    // Only x and z of the random vector are used: from x 10 and z 10, (0.5, y, -0.25) gives x 14
    // and z 8.
    candidate = glm::vec3(at.x + kRoundRadius * u.x, at.y, at.z + kRoundRadius * u.z);
    path.Clear();
    if (nma) nma->ComputePath(candidate, path);
  }
  return candidate;
}

void Leader::AddRole(std::int32_t roleId, bool showEffect, std::int32_t count) {
  auto* resources = BattleResources::Ins();
  if (!resources || !lst) return;
  for (std::int32_t i = 0; i < count; ++i) {
    auto* object = resources->RoleIns(roleId);
    if (!object) continue;
    auto* role = object->GetComponent<Role>();
    auto* m = TakeOrAdd<Mover>(*object);
    if (ModelHelper::SubscriptionBuffId() > 0) engine::BuiltinResources::Instantiate(kWingModel, object);
    // The old front must be read before lst->Front is overwritten. Adding B to leader, A, tail
    // links A to B and B to the tail, which keeps the tail last.
    Mover* front = lst->Front.get();
    m->Front = front;
    if (front) front->Behind = m;
    lst->Front = m;
    m->Behind = lst.get();
    m->FrontDis = cfgRd ? cfgRd->team_interval() : 0.0f;
    object->transform().SetPosition(lst->transform().position());
    if (showEffect) {
      Effect("RoleAppear", object->transform().position(), 3, object);
      TakeOrAdd<Flicker>(*object);
    }
    // An object without a Role still walks in the trail, but it is not listed in NowRoles and so
    // not counted for the bond.
    if (role) {
      NowRoles.emplace_back(role);
      TeJiMgr::AddNewChickEffects(role);
    }
  }
  // Started once after the whole batch has joined, so the coroutine counts all the newcomers of
  // this kind together.
  if (ModelHelper::YokeUnLock() && gameObject()->activeInHierarchy()) StartCoroutine(ShowJiBanFx(roleId, showEffect));
}

engine::Routine Leader::ShowJiBanFx(std::int32_t roleId, bool showEffect) {
  co_await engine::NextFrame{};
  if (!ModelHelper::YokeUnLock()) co_return;
  std::vector<engine::Ref<Role>> kind;
  for (const auto& r : NowRoles) {
    if (r && r->CfgID == roleId) kind.push_back(r);
  }
  engine::Log::Info("ShowJiBanFx: id = " + std::to_string(roleId) + "; count = " + std::to_string(kind.size()));
  if (kind.size() <= 1) {
    for (const auto& r : kind) r->JiBanLv = 0;
    co_return;
  }
  // Two of a kind give the first effect, three the second, four or more the third.
  const char* burst = kind.size() == 2 ? "羁绊" : kind.size() == 3 ? "羁绊2" : "羁绊3";
  co_await engine::WaitForSeconds{0.5};
  for (const auto& r : kind) {
    // Roles can be destroyed during the half-second wait, which leaves their references empty.
    if (!r) continue;
    if (showEffect) Effect(burst, r->transform().position(), 3, r->gameObject());
    // The level is the count taken before the wait, minus 2: a pair gets 0, three get 1 and five
    // get 3.
    r->JiBanLv = static_cast<std::int32_t>(kind.size()) - 2;
  }
}

void Leader::RemoveAllRole() {
  for (const auto& r : NowRoles) {
    if (r) GameBehaviour::Destroy(r->gameObject());
  }
  NowRoles.clear();
  // Without this, the leader and the tail would stay linked to movers that are being destroyed.
  if (mover && lst) LinkTail();
}

void Leader::Stop(bool value) {
  ForEachLink([value](Mover& m) { m.Stop(value); });
  // The direction is cleared on resuming as well, so the leader stands still until it is given a
  // new one.
  if (mover) mover->SetMoveDir(0, 0);
}

void Leader::TeamFlicker(float seconds) {
  ForEachLink([seconds](Mover& m) { TakeOrAdd<Flicker>(*m.gameObject())->Dur = seconds; });
}

void Leader::AddShield() {
  if (shield) shield->AddFace();
}

void Leader::ShowMiss() {
  if (lt) lt->ShowMiss();
}

void Leader::Die(std::int64_t playerId) {
  if (IsAnchor()) {
    XPlayerFrame3Cmd::Ins().Send(XPlayerFrame3Cmd::EAction::Death, playerId, XFrameModel::GetTotalWave());
    XAnchorFrameModel::EnableUpdate = false;
  }
  std::vector<engine::GameObject*> links;
  // All links are gathered before the first one is switched off, so nothing a deactivation does to
  // the trail can cut the walk short.
  ForEachLink([&links](Mover& m) { links.push_back(m.gameObject()); });
  const glm::vec3 at = transform().position();
  for (auto* object : links) object->SetActive(false);
  Play2D("HenDeath");
  // Given no target to follow, because the leader has just been switched off.
  Effect("Die", at, 3, nullptr);
}

void Leader::BeHit() {
  if (BeHitFx) {
    if (auto* fx = GameBehaviour::Instantiate(BeHitFx)) {
      fx->transform().SetPosition(transform().position());
      TakeOrAdd<AutoDestroy>(*fx)->Duration = 3;
    }
  }
  Play2D(cfgID == 2 ? "松鼠小酷受伤" : "HenInjured");
}

void Leader::OnLevelUp() {
  Effect("levelUP", transform().position(), 3, gameObject());
  const auto lua = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::lua>(), 1);
  const std::int64_t percent = lua ? lua->shengjijiaxue() : 0;
  // The heal goes through Hurt, so it reaches only the anchor's leader and ignores invincibility.
  // With a maximum of 850 and 15 percent it is 127, the fraction dropped; a missing row makes it
  // 0, and no text appears.
  Hurt(MaxHP() * percent / 100, HurtType::LevelUp, 0);
}

void Leader::Update() {
  if (!PVPMgr::Ins()) return;
  const auto dt = static_cast<float>(engine::Time::deltaTime());
  // Stopping at exactly 0 is what makes the comparisons with 0 below reliable.
  fyCD = std::max(0.0f, fyCD - dt);
  curCD = std::max(0.0f, curCD - dt);
  // The status values are the volley cooldown in milliseconds, the gap between shots in
  // milliseconds, a value handed to each shot, then one projectile kind per shot. The size test
  // asks for at least one shot: 5000, 200, 30, 7, 7 fires two shots 0.2 seconds apart every 5
  // seconds.
  if (Status* feathers = BuffMgr::Find(EStatusType::飞羽);
      feathers && feathers->ValueList().size() > 3 && fyCD == 0) {
    StartCoroutine(IFY());
    fyCD = static_cast<float>(feathers->ValueList()[0]) / 1000.0f;
  }
  if (curCD == 0) {
    if (cfgRd && cfgRd->leader_skill() == kThunderSkill) StartCoroutine(ISkill27());
    curCD = skillCD;
  }
  const auto* buffs = XBuffModel::Ins();
  const bool wings = buffs && buffs->IsHaveBuff(EBuffType::ChiBang);
  const bool bless = buffs && buffs->IsHaveBuff(EBuffType::ZhuFu);
  // Switched only when the state differs, which avoids a SetActive call on every frame.
  if (speedUpEffect && speedUpEffect->activeSelf() != wings) speedUpEffect->SetActive(wings);
  if (blessEffect && blessEffect->activeSelf() != bless) blessEffect->SetActive(bless);
}

void Leader::LateUpdate() {
  auto* mgr = PVPMgr::Ins();
  if (!mgr || !InvincibleBall) return;
  // The status shows the ball at any time, the counter only while there are enemies.
  const bool shown = BuffMgr::Find(EStatusType::无敌) != nullptr || (wudi > 0 && !mgr->Enemys.empty());
  if (InvincibleBall->activeSelf() != shown) InvincibleBall->SetActive(shown);
}

// Clears the speed that collisions give the body, so that being bumped does not leave the leader
// drifting or spinning.
void Leader::FixedUpdate() {
  if (auto* body = rig.get()) {
    body->velocity = glm::vec3(0.0f);
    body->angularVelocity = glm::vec3(0.0f);
  }
}

engine::Routine Leader::IFY() {
  const int blocking = engine::Layers::GetMask({"Obt", "Wall"});
  Status* status = BuffMgr::Find(EStatusType::飞羽);
  if (!status) co_return;
  // Copied because the status may end while the coroutine waits between shots.
  const std::vector<std::int32_t> values = status->ValueList();
  for (std::size_t i = 3; i < values.size(); ++i) {
    auto* mgr = PVPMgr::Ins();
    if (!mgr) co_return;
    const glm::vec3 at = transform().position();
    // The target is chosen again for each shot, so a volley can move on to another enemy when the
    // first one hides or is no longer nearest.
    Enemy* target = nullptr;
    float best = kFeatherRange * kFeatherRange;
    for (const auto& ref : mgr->Enemys) {
      Enemy* e = ref.get();
      if (!e || e->IsHide()) continue;
      const glm::vec3 p = e->transform().position();
      const glm::vec3 d = p - at;
      const float sq = glm::dot(d, d);
      // Distances are compared squared, starting from 50 * 50 = 2500. This cheap test comes first,
      // so the line cast runs only for enemies nearer than the best one so far.
      if (sq >= best) continue;
      // Both ends are set to height 1, so the line runs level and differences in ground height do
      // not matter. An enemy behind an obstacle or wall is passed over.
      if (engine::Physics::Linecast(glm::vec3(at.x, 1, at.z), glm::vec3(p.x, 1, p.z), blocking)) continue;
      best = sq;
      target = e;
    }
    // With nobody in reach and in view, the rest of the volley is dropped, while the cooldown set
    // in Update keeps running.
    if (!target) co_return;
    const auto name = BuffMgr::NameOf(values[i]);
    if (!name) {
      engine::Log::Error("Leader: feather kind " + std::to_string(values[i]) + " is not a projectile");
    } else {
      engine::Log::Info(std::string(*name));
      auto* resources = BattleResources::Ins();
      engine::GameObject* object = resources ? resources->BulletInsBuff(*name) : nullptr;
      if (auto* shot = object ? object->GetComponent<BulletFY>() : nullptr) {
        const glm::vec3 start = at + 2.0f * transform().forward() + glm::vec3(0, 1, 0);
        // The shot gets the enemy's position at this moment, not the enemy itself. It starts 2
        // units ahead of the leader and 1 unit up.
        shot->Init(gameObject(), start, target->transform().position(), values[2], kFeatherSpeed, 0);
      }
    }
    co_await engine::WaitForSeconds{static_cast<double>(values[1]) / 1000.0};
  }
  co_await engine::NextFrame{};
}

engine::Routine Leader::ISkill27() {
  if (auto* fx = Place("雷电1", transform().position())) TakeOrAdd<FxFollow>(*fx)->Target = gameObject();
  co_await engine::NextFrame{};
  // Fetched only after the wait, since the battle may have ended in between.
  auto* mgr = PVPMgr::Ins();
  if (!mgr) co_return;
  const glm::vec3 at = transform().position();
  // A copy, so the loop is not disturbed if a stun changes the manager's list.
  const auto enemies = mgr->Enemys;
  for (const auto& ref : enemies) {
    // An empty reference and an enemy that is not a Monster both give null here, and both are
    // skipped.
    auto* monster = dynamic_cast<Monster*>(ref.get());
    if (!monster) continue;
    const glm::vec3 d = monster->transform().position() - at;
    // The edge itself is out of reach: with a range of 10, a squared distance of 99 is hit and 100
    // is not.
    if (glm::dot(d, d) >= skillRange * skillRange) continue;
    Place("雷电2", monster->transform().position());
    monster->Dizzy(skillParam);
  }
}

// --- Floating texts

std::string LeaderText::Format(std::int64_t n) {
  // Division drops the remainder rather than rounding: 12999 gives 12k and 9999999 gives 9999k.
  // Negative numbers end here and are written in full.
  if (n <= 9999) return std::to_string(n);
  if (n <= 9999999) return std::to_string(n / 1000) + "k";
  return std::to_string(n / 1000000) + "m";
}

void LeaderText::ShowDamage(std::int64_t n) { Show(DamageText, "-" + Format(n)); }
void LeaderText::ShowAddHP(std::int64_t n) { Show(AddHPText, Format(n)); }
void LeaderText::ShowMiss() { Show(MissText, "MISS"); }

void LeaderText::Show(const engine::Ref<engine::GameObject>& templ, const std::string& text) {
  if (!templ) return;
  auto* copy = engine::Instantiate(templ.get(), gameObject());
  if (!copy) return;
  copy->transform().SetLocalPosition(glm::vec3(0.0f));
  // The copy comes from a hidden template and is still inactive, so the search has to include
  // inactive children.
  if (auto* label = copy->GetComponentInChildren<engine::CanvasText>(true)) label->text = text;
  if (!Points.empty()) {
    // Picks one of the points at random, which spreads texts that appear close together. It relies
    // on Range leaving out its upper bound, as an index equal to the size would be past the end.
    copy->transform().SetLocalPosition(Points[static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(Points.size())))]);
  }
  copy->transform().SetLocalScale(templ->transform().localScale());
  copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  copy->SetActive(true);
}

void LeaderText::Start() {
  for (const auto* t : {&DamageText, &AddHPText, &MissText}) {
    if (*t) (*t)->SetActive(false);
  }
  // Keeps whatever offset the object was placed with, so LateUpdate can hold it without parenting
  // the texts to the leader.
  if (Follow) posDiff = transform().position() - Follow->transform().position();
  StartCoroutine(IDestroy());
}

void LeaderText::LateUpdate() {
  if (Follow) transform().SetPosition(Follow->transform().position() + posDiff);
}

engine::Routine LeaderText::IDestroy() {
  while (Follow) co_await engine::NextFrame{};
  // The extra second lets the last numbers be seen after the leader is gone. A leader that is only
  // switched off still exists, so it does not end the loop above.
  co_await engine::WaitForSeconds{1.0};
  GameBehaviour::Destroy(gameObject());
}

// --- Hit feedback

void LeaderJi::Awake() {
  leader = gameObject()->GetComponent<Leader>();
  beHitSound = gameObject()->GetComponent<engine::AudioSource>();
}

// Compares HP with the previous frame's, so several hits in one frame give one effect and one
// sound. Since hp starts at 0, the first frame never counts as a loss.
void LeaderJi::LateUpdate() {
  if (!leader) return;
  const std::int64_t now = leader->CurHP();
  if (hp != now && now < hp) {
    if (BeHitFx) {
      if (auto* fx = GameBehaviour::Instantiate(BeHitFx)) {
        fx->transform().SetPosition(transform().position());
        TakeOrAdd<AutoDestroy>(*fx)->Duration = 3;
      }
    }
    if (beHitSound) beHitSound->Play();
  }
  hp = now;
}

// --- Shield

void Shield::Awake() {
  for (const auto& child : gameObject()->children()) child->SetActive(false);
}

// The first call shows faces 0 and 2. A later call adds 1 and 3 if face 0 is showing and the yoke
// is unlocked; otherwise it shows 0 and 2 again. Faces missing from the prefab are skipped.
void Shield::AddFace() {
  auto& children = gameObject()->children();
  auto face = [&children](std::size_t i) -> engine::GameObject* { return i < children.size() ? children[i].get() : nullptr; };
  const auto show = [&face](std::size_t i) {
    if (auto* f = face(i)) {
      f->SetActive(true);
      f->layer = engine::Layers::NameToLayer("Shield");
    }
  };
  if (face(0) && face(0)->activeSelf() && ModelHelper::YokeUnLock()) {
    show(1);
    show(3);
  } else {
    show(0);
    show(2);
  }
}

void Shield::LateUpdate() {
  auto* follow = Follow.get();
  // An inactive leader hides the shield as well, which is how the shield disappears when Die
  // switches off the trail.
  if (!follow || !follow->activeInHierarchy()) {
    gameObject()->SetActive(false);
    return;
  }
  transform().SetPosition(follow->transform().position() + glm::vec3(0, 1, 0));
  transform().Rotate(glm::vec3(0, 1, 0), kTurnSpeed * static_cast<float>(engine::Time::deltaTime()));
}

// Looked up on each call and null when the object has no Mover.
Mover* Role::mover() const { return gameObject()->GetComponent<Mover>(); }

// Only BeHitFx is registered as a field; the config rows, links and effect objects are filled in
// by Awake, Init and Start.
TREVIK_REGISTER_COMPONENT(Leader, "XGame.Leader", .Field("BeHitFx", &Leader::BeHitFx));
TREVIK_REGISTER_COMPONENT(LeaderText, "XGame.LeaderText",
                          .Field("DamageText", &LeaderText::DamageText)
                          .Field("AddHPText", &LeaderText::AddHPText)
                          .Field("MissText", &LeaderText::MissText)
                          .Field("Points", &LeaderText::Points));
TREVIK_REGISTER_COMPONENT(LeaderJi, "XGame.LeaderJi", .Field("BeHitFx", &LeaderJi::BeHitFx));
TREVIK_REGISTER_COMPONENT(Shield, "Shield");
TREVIK_REGISTER_COMPONENT(Role, "XGame.Role", .Field("CfgID", &Role::CfgID).Field("FirePoint", &Role::FirePoint));

}  // namespace XGame
