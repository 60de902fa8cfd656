// The stage builder of SceneMgr: the objects of a scene setting and the single-object spawners
// the battle uses.

#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/level/Traps.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using EnemyData = XServerData::FrameState::SceneData::EnemyData;
using EnemyKind = XPlayerFrame4Cmd::EType;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Attached to the container, then placed in the world as the record says.
template <class Info>
void Place(engine::GameObject* go, engine::GameObject* parent, const Info& info) {
  go->SetParent(parent);
  go->transform().SetPosition(info.position);
  go->transform().SetEulerAngles(info.rotation);
  go->transform().SetLocalScale(info.scale);
}

// Unlike Place, takes the whole placement from a spawn point and accepts a null parent, in which
// case the object is left where its maker put it in the hierarchy.
void PlaceAt(engine::GameObject* go, engine::GameObject* parent, const MonsterPointInfo& point) {
  if (parent) go->SetParent(parent);
  go->transform().SetPosition(point.position);
  go->transform().SetEulerAngles(point.rotation);
  go->transform().SetLocalScale(point.scale);
}

// A record whose placement cannot be used is skipped with one error line.
template <class Info>
bool Placeable(const Info& info, std::string_view what) {
  // Callers run this before they create the object, so one NaN or infinite component drops the
  // record without leaving a half-placed object in the scene.
  if (Finite(info.position) && Finite(info.rotation) && Finite(info.scale)) return true;
  engine::Log::Error("scene setting: the " + std::string(what) + " placement is not finite; skipped");
  return false;
}

// Works for any record with the four movement fields, here MonsterInfo and MonsterPrefabInfo. The
// kind is passed in because MonsterInfo serves both monsters and mini bosses and does not say
// which it is.
template <class Info>
void SetMonster(Monster* monster, const Info& info, EnemyKind kind) {
  monster->PatrolRadius = info.patrolRadios;
  monster->TrackPlayer = info.trackPlayer;
  monster->FollowPlayer = info.followPlayer;
  monster->BeatBack = info.beatBack;
  monster->type = kind;
}

// The identity on the enemy's root object.
XEnemySync* AddSync(engine::GameObject* go, std::int64_t id, ESyncType type) {
  // A component already on the object is reused, so a second call rewrites the identity instead of
  // adding another one beside it.
  auto* sync = go->GetComponent<XEnemySync>();
  if (!sync) sync = go->AddComponent<XEnemySync>();
  sync->id = id;
  sync->type = type;
  return sync;
}

engine::GameObject* Container(const char* name) { return engine::GameObject::Create(name); }

// Null means either that there is no BattleResources instance or that it made no object for the
// cfgId; callers treat both alike.
engine::GameObject* MakeMonsterObject(bool miniBoss, std::int32_t cfgId) {
  BattleResources* res = BattleResources::Ins();
  if (!res) return nullptr;
  return miniBoss ? res->MiniBossIns(cfgId) : res->MonsterIns(cfgId);
}

// Shared path for monsters and mini bosses of the layout; the flag picks the template, the enemy
// kind and the sync type together so that they cannot disagree. Returns null when the placement is
// unusable or no object is made.
XEnemySync* CreateMonsterRecord(const MonsterInfo& info, engine::GameObject* parent, bool miniBoss) {
  if (!Placeable(info, miniBoss ? "mini boss" : "monster")) return nullptr;
  engine::GameObject* go = MakeMonsterObject(miniBoss, info.cfgId);
  if (!go) return nullptr;
  Place(go, parent, info);
  auto* monster = go->GetComponentInChildren<Monster>(true);
  if (monster) SetMonster(monster, info, miniBoss ? EnemyKind::MiniBoss : EnemyKind::Monster);
  // The identity goes on the root even when no Monster component was found below it, so the caller
  // still gets a sync to work with.
  return AddSync(go, info.id, miniBoss ? ESyncType::MiniBoss : ESyncType::Monster);
}

// The cages of a list under `parent`, but those already opened.
void CreateCages(const std::vector<RoleJInfo>& cages, engine::GameObject* parent) {
  BattleResources* res = BattleResources::Ins();
  if (!res) return;
  for (const RoleJInfo& cage : cages) {
    if (XFrameModel::ContainsProp(cage.id) || !Placeable(cage, "cage")) continue;
    engine::GameObject* go = res->PropIns(cage.path);
    if (!go) continue;
    Place(go, parent, cage);
    // A gold cage is placed but leaves the loop here, so it gets neither the cage settings nor an
    // XPropSync from this function.
    if (cage.roleType == PropRoleType::Gold) continue;
    if (auto* role = go->GetComponentInChildren<PropRole>(true)) {
      role->SetCageSettings(cage.roleType, cage.fixedRoleId, cage.roleID);
    }
    // Carries the record's id, the same id that the ContainsProp test above looks up when the
    // stage is built.
    go->AddComponent<XPropSync>()->id = cage.id;
  }
}

// A placed template of a plain list (obstacles, NPCs, grass).
template <class Info>
void CreatePlain(const std::vector<Info>& list, const char* container, const char* what,
                 engine::GameObject* (BattleResources::*make)(std::string_view)) {
  // An empty list returns before the container is created, so the scene gets no empty parent
  // object for it.
  if (list.empty()) return;
  engine::GameObject* parent = Container(container);
  BattleResources* res = BattleResources::Ins();
  if (!res) return;
  for (const Info& info : list) {
    if (!Placeable(info, what)) continue;
    // The member pointer selects the maker (ObtIns, NPCIns or GrassIns), which lets three record
    // types share one loop. A path that yields no object is passed over and the loop goes on.
    if (engine::GameObject* go = (res->*make)(info.path)) Place(go, parent, info);
  }
}

// The layout's arguments of a trap, written before its first frame.
void SetTrapArgs(engine::GameObject& go, const TrapArgs& args) {
  // The variant's alternative decides which trap component to look for on the root object. If the
  // template lacks that component, nothing is written. LiefengScaleZ is not handled here because
  // it belongs to a child object; CreateTraps applies it.
  if (const auto* a = std::get_if<JianCiArgs>(&args)) {
    if (auto* spikes = go.GetComponent<XJJianCi>()) {
      spikes->StartDelay = a->StartDelay;
      spikes->ActiveDuration = a->ActiveDuration;
      spikes->DeactiveDuration = a->DeactiveDuration;
    }
  } else if (const auto* a = std::get_if<JuChiArgs>(&args)) {
    if (auto* saw = go.GetComponent<XJJuChi>()) {
      saw->Size = a->Size;
      saw->MoveSpeed = a->MoveSpeed;
      saw->RotateSpeed = a->RotateSpeed;
      saw->StartDelayTime = a->StartDelayTime;
      saw->Interval = a->Interval;
    }
  } else if (const auto* a = std::get_if<PenHuoArgs>(&args)) {
    if (auto* jet = go.GetComponent<XJPenHuo>()) {
      jet->TriggerDelay = a->TriggerDelay;
      jet->OffDelay = a->OffDelay;
    }
  }
}

void CreateTraps(const std::vector<XJInfo>& traps) {
  if (traps.empty()) return;
  engine::GameObject* parent = Container("XJs");
  BattleResources* res = BattleResources::Ins();
  if (!res) return;
  for (const XJInfo& trap : traps) {
    // Arguments are decoded before the object is made, so a trap with an unknown type or too few
    // values is never placed. ReadArgs has already logged the reason.
    const auto args = trap.ReadArgs();
    if (!args || !Placeable(trap, "trap")) continue;
    engine::GameObject* go = res->XianJingIns(trap.path);
    if (!go) continue;
    Place(go, parent, trap);
    SetTrapArgs(*go, *args);
    if (const auto* saw = std::get_if<JuChiArgs>(&*args)) {
      if (engine::GameObject* liefeng = go->FindInChildren("liefeng")) {
        // Reads the template's scale first so that x and y survive: with a child at (1, 1, 1) and
        // a sixth argument of 2.5, the result is (1, 1, 2.5).
        glm::vec3 scale = liefeng->transform().localScale();
        scale.z = saw->LiefengScaleZ;
        liefeng->transform().SetLocalScale(scale);
      }
    }
  }
}

// The monsters' variant group of wave w: -1 (none made) on a viewer's client and on a
// streamer resuming at or past the wave.
std::int32_t WaveGroup(const WaveInfo& wave, std::int32_t w) {
  if (!XUserModel::IsAnchorClient()) return -1;
  // With Wave() at 2 in the ready state, waves 0, 1 and 2 give -1 and wave 3 goes on to draw a
  // group.
  if (XFrameModel::ReadyFrameState && XFrameModel::ReadyFrameState->Scene().Wave() >= w) return -1;
  // The bound is the highest tag among the wave's monsters. If those tags are all 0, or the list
  // is empty, it stays 0 and the group is 0.
  std::int32_t r = 0;
  for (const MonsterInfo& m : wave.Monsters) r = std::max(r, m.tag);
  return SceneMgr::DrawVariantGroup(r);
}

// Reuses an existing "Monsters" object, such as the one made for the top-level monsters, so that
// wave containers land under the same name that CurrentWaveObject searches for.
engine::GameObject* WaveParent() {
  if (engine::GameObject* monsters = engine::GameObject::Find("Monsters")) return monsters;
  return Container("Monsters");
}

}  // namespace

std::int32_t SceneMgr::DrawVariantGroup(std::int32_t r) {
  // With no positive tag there is nothing to choose between, so group 0 is returned without
  // drawing a random number.
  if (r <= 0) return 0;
  return Random::Range(0, r - 1);
}

// Builds the whole stage from the layout, list by list. Top-level monsters come before the waves,
// so that WaveParent can find their container. A null setting logs one error and creates nothing.
void SceneMgr::GenerateSceneObjects(const SceneSetting* setting) {
  if (!setting) {
    engine::Log::Error("空的场景配置");
    return;
  }
  CreatePlain(setting->Obts, "Obts", "obstacle", &BattleResources::ObtIns);
  if (!setting->Monsters.empty()) {
    engine::GameObject* parent = Container("Monsters");
    for (const MonsterInfo& m : setting->Monsters) CreateMonster(m, parent);
  }
  if (!setting->MiniBosses.empty()) {
    engine::GameObject* parent = Container("MiniBosses");
    for (const MonsterInfo& m : setting->MiniBosses) CreateMiniBoss(m, parent);
  }
  if (!setting->Bosses.empty()) {
    engine::GameObject* parent = Container("Bosses");
    for (const BossInfo& b : setting->Bosses) CreateBoss(b, parent);
  }
  if (!setting->Props.empty()) {
    engine::GameObject* parent = Container("Props");
    for (const PropInfo& p : setting->Props) {
      // Pickups whose id XFrameModel already holds are left out, so a rebuilt stage does not place
      // them again.
      if (!XFrameModel::ContainsProp(p.id)) CreateProp(p, parent);
    }
  }
  CreateTraps(setting->XianJing);
  CreatePlain(setting->NPC, "NPC", "NPC", &BattleResources::NPCIns);
  CreatePlain(setting->Grasses, "Grass", "grass", &BattleResources::GrassIns);

  if (!setting->Waves.empty()) {
    engine::GameObject* waveParent = WaveParent();
    for (std::size_t i = 0; i < setting->Waves.size(); ++i) {
      const WaveInfo& wave = setting->Waves[i];
      const auto w = static_cast<std::int32_t>(i);
      // Containers are numbered from 1 while wave indices start at 0: wave 0 goes into "1". They
      // are created in list order, which matters to CurrentWaveObject because it picks a child by
      // index.
      engine::GameObject* container = engine::GameObject::Create(std::to_string(w + 1), waveParent);
      // Every wave is built up front, but just the current one starts active: with
      // XFrameModel::Wave at 1, container "2" is active and the others are not.
      container->SetActive(w == XFrameModel::Wave);
      // Drawn once per wave, outside the loops, so that monsters, mini bosses and bosses are
      // filtered by the same group. Drawing inside a loop could mix variants.
      const std::int32_t g = WaveGroup(wave, w);
      for (const MonsterInfo& m : wave.Monsters) {
        if (m.tag == g) CreateMonster(m, container);
      }
      for (const MonsterInfo& m : wave.MiniBosses) {
        if (m.tag == g) CreateMiniBoss(m, container);
      }
      for (const BossInfo& b : wave.Bosses) {
        if (b.tag == g) CreateBoss(b, container);
      }
      // Pickups and cages carry no tag, so they are placed whatever the group is, even when it is
      // -1 and the enemies are held back.
      for (const PropInfo& p : wave.Props) {
        if (!XFrameModel::ContainsProp(p.id)) CreateProp(p, container);
      }
      CreateCages(wave.RoleJs, container);
    }
  }
  if (!setting->RoleJs.empty()) CreateCages(setting->RoleJs, Container("Cages"));
}

XEnemySync* SceneMgr::CreateMonster(const MonsterInfo& info, engine::GameObject* parent) {
  return CreateMonsterRecord(info, parent, false);
}

XEnemySync* SceneMgr::CreateMiniBoss(const MonsterInfo& info, engine::GameObject* parent) {
  return CreateMonsterRecord(info, parent, true);
}

XEnemySync* SceneMgr::CreateBoss(const BossInfo& info, engine::GameObject* parent) {
  BattleResources* res = BattleResources::Ins();
  if (!res || !Placeable(info, "boss")) return nullptr;
  engine::GameObject* go = res->BossIns(info.cfgId);
  if (!go) return nullptr;
  Place(go, parent, info);
  // BossInfo has no movement settings, so the kind is the one value written to the component.
  auto* enemy = go->GetComponent<Enemy>();
  if (enemy) enemy->type = EnemyKind::Boss;
  return AddSync(go, info.id, ESyncType::Boss);
}

// Places a pickup from the layout. Its sync receives the record's id alone; itemId and pid are
// filled by the overload that takes them as arguments.
XPropSync* SceneMgr::CreateProp(const PropInfo& info, engine::GameObject* parent) {
  BattleResources* res = BattleResources::Ins();
  if (!res || !Placeable(info, "prop")) return nullptr;
  engine::GameObject* go = res->PropIns(info.path);
  if (!go) return nullptr;
  Place(go, parent, info);
  auto* sync = go->AddComponent<XPropSync>();
  sync->id = info.id;
  return sync;
}

// Creates a monster from frame data by one of two routes. Ids above 100000000 are built from the
// data itself, without a layout lookup; for the rest, OriginId names the layout record. An id of
// exactly 100000000 still takes the layout route.
XEnemySync* SceneMgr::CreateMonster(const EnemyData& data, engine::GameObject* parent) {
  XEnemySync* sync = nullptr;
  if (data.id > 100000000) {
    const glm::vec3 at = data.Position();
    sync = CreateMonster(data.id, data.cid, data.pid, at.x, at.y, at.z, parent);
  } else {
    const MonsterInfo* info = BattleSceneSetting ? BattleSceneSetting->GetMonsterInfoByID(data.OriginId()) : nullptr;
    // Without a record there is no fallback here, unlike the mini boss and boss versions, which
    // then build the enemy from the data.
    if (!info) return nullptr;
    sync = CreateMonster(*info, parent);
    // The record route stamps the layout's id, so it is replaced with the id from the frame data,
    // which is the one this enemy must be known by.
    if (sync) sync->id = data.id;
  }
  if (sync) sync->parameter = data.pa;
  return sync;
}

// Prefers the layout record found by OriginId, which supplies the placement and movement settings,
// then overwrites its id with the data's. With no setting or no matching record, the mini boss is
// built from cid, pid and position instead.
XEnemySync* SceneMgr::CreateMiniBoss(const EnemyData& data, engine::GameObject* parent) {
  const MonsterInfo* info = BattleSceneSetting ? BattleSceneSetting->GetMiniBossInfoById(data.OriginId()) : nullptr;
  XEnemySync* sync = nullptr;
  if (info) {
    sync = CreateMiniBoss(*info, parent);
    if (sync) sync->id = data.id;
  } else {
    // This route attaches the object to the current wave's object; `parent` is used just when a
    // layout record was found.
    sync = CreateMiniBoss(data.id, data.cid, data.pid, data.Position(), CurrentWaveObject());
  }
  // Either route can return null, so the test is needed before the parameter is stored.
  if (sync) sync->parameter = data.pa;
  return sync;
}

// Follows the same two routes as the mini boss version: the layout record with the id replaced, or
// a boss built from the data under the current wave's object.
XEnemySync* SceneMgr::CreateBoss(const EnemyData& data, engine::GameObject* parent) {
  const BossInfo* info = BattleSceneSetting ? BattleSceneSetting->GetBossInfoById(data.OriginId()) : nullptr;
  XEnemySync* sync = nullptr;
  if (info) {
    sync = CreateBoss(*info, parent);
    if (sync) sync->id = data.id;
  } else {
    sync = CreateBoss(data.id, data.cid, data.pid, data.Position(), CurrentWaveObject());
  }
  if (sync) sync->parameter = data.pa;
  return sync;
}

XEnemySync* SceneMgr::CreateMonster(std::int32_t id, std::int32_t cfgId, std::int32_t pid, float x, float y, float z,
                                    engine::GameObject* parent) {
  // A cfgId of 0 is turned away silently, whereas a failed creation below logs an error.
  if (cfgId == 0) return nullptr;
  engine::GameObject* go = MakeMonsterObject(false, cfgId);
  if (!go) {
    engine::Log::Error("create monster " + std::to_string(id) + " err");
    return nullptr;
  }
  go->SetName(std::to_string(id));
  go->SetParent(parent);
  go->transform().SetPosition(glm::vec3(x, y, z));
  auto* monster = go->GetComponentInChildren<Monster>(true);
  // No layout record exists on this route, so the kind is set and the patrol, tracking and
  // beat-back fields keep whatever the template gave them.
  if (monster) monster->type = EnemyKind::Monster;
  XEnemySync* sync = AddSync(go, id, ESyncType::Monster);
  // The config and player values are stored on the sync here; AddSync sets just the id and type.
  sync->cid = cfgId;
  sync->pid = pid;
  engine::Log::Warning("create monster " + std::to_string(id));
  return sync;
}

// Builds from bare values: the object is named after its id and given a position, while its
// rotation and scale are left as the template has them.
XEnemySync* SceneMgr::CreateMiniBoss(std::int32_t id, std::int32_t cfgId, std::int32_t pid, const glm::vec3& position,
                                     engine::GameObject* parent) {
  engine::GameObject* go = MakeMonsterObject(true, cfgId);
  if (!go) return nullptr;
  go->SetName(std::to_string(id));
  go->SetParent(parent);
  go->transform().SetPosition(position);
  XEnemySync* sync = AddSync(go, id, ESyncType::MiniBoss);
  sync->cid = cfgId;
  sync->pid = pid;
  return sync;
}

XEnemySync* SceneMgr::CreateBoss(std::int32_t id, std::int32_t cfgId, std::int32_t pid, const glm::vec3& position,
                                 engine::GameObject* parent) {
  BattleResources* res = BattleResources::Ins();
  // A missing BattleResources and a failed BossIns both end as a null object, so one test covers
  // them.
  engine::GameObject* go = res ? res->BossIns(cfgId) : nullptr;
  if (!go) return nullptr;
  go->SetName(std::to_string(id));
  go->SetParent(parent);
  go->transform().SetPosition(position);
  auto* enemy = go->GetComponent<Enemy>();
  if (enemy) enemy->type = EnemyKind::Boss;
  XEnemySync* sync = AddSync(go, id, ESyncType::Boss);
  sync->cid = cfgId;
  sync->pid = pid;
  return sync;
}

XPropSync* SceneMgr::CreateProp(std::int32_t id, std::int32_t itemId, const std::string& path, std::int32_t pid,
                                const glm::vec3& position, engine::GameObject* parent) {
  BattleResources* res = BattleResources::Ins();
  engine::GameObject* go = res ? res->PropIns(path) : nullptr;
  if (!go) {
    engine::Log::Error("create prop " + std::to_string(id) + " err");
    return nullptr;
  }
  go->SetParent(parent);
  go->SetName(std::to_string(id));
  go->transform().SetPosition(position);
  // The sender's label, 3 units above the pickup.
  if (engine::GameObject* label = res->UIIns("PlayerUI")) {
    label->SetParent(go);
    // Computed from the pickup's world position, so the pickup must already be placed: at (2, 0,
    // 5) the label goes to (2, 3, 5).
    label->transform().SetPosition(go->transform().position() + glm::vec3(0.0f, 3.0f, 0.0f));
    HudHooks::Hud().SetPlayer(label, pid);
  }
  auto* sync = go->AddComponent<XPropSync>();
  sync->itemId = itemId;
  sync->id = id;
  sync->pid = pid;
  engine::Log::Warning("create prop " + std::to_string(id));
  return sync;
}

// Spawns at a spawn point: movement settings come from the record, but its own position, rotation
// and scale are ignored in favour of the point's. No XEnemySync is added, so the caller receives
// the bare object and must attach an identity if it needs one.
engine::GameObject* SceneMgr::CreateMonster(const MonsterInfo& info, engine::GameObject* parent,
                                            const MonsterPointInfo& point) {
  engine::GameObject* go = MakeMonsterObject(false, info.cfgId);
  if (!go) return nullptr;
  PlaceAt(go, parent, point);
  if (auto* monster = go->GetComponentInChildren<Monster>(true)) SetMonster(monster, info, EnemyKind::Monster);
  return go;
}

engine::GameObject* SceneMgr::CreateMiniBoss(const MonsterInfo& info, engine::GameObject* parent,
                                             const MonsterPointInfo& point) {
  engine::GameObject* go = MakeMonsterObject(true, info.cfgId);
  if (!go) return nullptr;
  PlaceAt(go, parent, point);
  if (auto* monster = go->GetComponentInChildren<Monster>(true)) SetMonster(monster, info, EnemyKind::MiniBoss);
  return go;
}

engine::GameObject* SceneMgr::CreateBoss(const BossInfo& info, engine::GameObject* parent, const MonsterPointInfo& point) {
  BattleResources* res = BattleResources::Ins();
  engine::GameObject* go = res ? res->BossIns(info.cfgId) : nullptr;
  if (!go) return nullptr;
  PlaceAt(go, parent, point);
  if (auto* enemy = go->GetComponent<Enemy>()) enemy->type = EnemyKind::Boss;
  return go;
}

// As with the enemies spawned at a point, the result carries no sync from here; the record
// contributes its path and nothing else.
engine::GameObject* SceneMgr::CreateProp(const PropInfo& info, engine::GameObject* parent, const MonsterPointInfo& point) {
  BattleResources* res = BattleResources::Ins();
  engine::GameObject* go = res ? res->PropIns(info.path) : nullptr;
  if (!go) return nullptr;
  PlaceAt(go, parent, point);
  return go;
}

// Builds the enemies and pickups of one wave on demand, with i counted from 0. Unlike
// GenerateSceneObjects it draws no variant group, so records of every tag are created, and it does
// not consult XFrameModel about pickups.
void SceneMgr::CreateWaveMonsters(const SceneSetting* setting, std::int32_t i) {
  if (!setting) {
    engine::Log::Error("场景设置信息不存在！");
    return;
  }
  // With 3 waves, 0 to 2 pass while -1 and 3 log the error; the negative test guards the unsigned
  // cast.
  if (i < 0 || static_cast<std::size_t>(i) >= setting->Waves.size()) {
    engine::Log::Error("场景波次设置信息数量错误！");
    return;
  }
  engine::GameObject* container = engine::GameObject::Create(std::to_string(i), WaveParent());
  const WaveInfo& wave = setting->Waves[static_cast<std::size_t>(i)];
  for (const MonsterInfo& m : wave.Monsters) CreateMonster(m, container);
  for (const MonsterInfo& m : wave.MiniBosses) CreateMiniBoss(m, container);
  for (const BossInfo& b : wave.Bosses) CreateBoss(b, container);
  for (const PropInfo& p : wave.Props) CreateProp(p, container);
}

// Spawns the template named `m` at spawn point `p`. Both lookups finish before anything is
// created, so a bad index or an unknown name returns null and leaves the scene unchanged.
engine::GameObject* SceneMgr::CreateHuoDongWaveMonsters(const SceneSetting* setting, std::int32_t p, std::string_view m) {
  if (!setting) {
    engine::Log::Error("场景设置信息不存在！");
    return nullptr;
  }
  const MonsterPointInfo* point = setting->GetMonsterPoint(p);
  if (!point) return nullptr;
  const MonsterPrefabInfo* info = setting->GetMonsterPrefab(m);
  if (!info) return nullptr;
  engine::GameObject* go = Instantiate(*info);
  if (!go) return nullptr;
  // Overrides the template's own position and rotation, which Instantiate has just applied, so
  // this must come after that call.
  go->transform().SetPosition(point->position);
  go->transform().SetEulerAngles(point->rotation);
  return go;
}

// Creates a template's object at the template's own position, with no parent and no sync. Enemies
// are made by cfgId, pickups by path. A type outside the enum matches no case, so the object stays
// null and null is returned.
engine::GameObject* SceneMgr::Instantiate(const MonsterPrefabInfo& info) {
  BattleResources* res = BattleResources::Ins();
  if (!res) return nullptr;
  engine::GameObject* go = nullptr;
  switch (info.type) {
    case MonsterPrefabType::Monster: go = res->MonsterIns(info.cfgId); break;
    case MonsterPrefabType::MiniBoss: go = res->MiniBossIns(info.cfgId); break;
    case MonsterPrefabType::Boss: go = res->BossIns(info.cfgId); break;
    case MonsterPrefabType::Prop: go = res->PropIns(info.path); break;
  }
  if (!go) return nullptr;
  go->transform().SetPosition(info.position);
  go->transform().SetEulerAngles(info.rotation);
  if (info.type == MonsterPrefabType::Monster || info.type == MonsterPrefabType::MiniBoss) {
    if (auto* monster = go->GetComponent<Monster>()) {
      SetMonster(monster, info, info.type == MonsterPrefabType::Monster ? EnemyKind::Monster : EnemyKind::MiniBoss);
    }
  } else if (info.type == MonsterPrefabType::Boss) {
    if (auto* enemy = go->GetComponent<Enemy>()) enemy->type = EnemyKind::Boss;
  }
  return go;
}

// Finds the parent for enemies that have no layout record, trying the session's wave group first,
// then the "Monsters" child at the wave's index, then "Monsters" itself. Null means that none of
// these exists.
engine::GameObject* SceneMgr::CurrentWaveObject() {
  if (const GameMgr* session = GameMgr::Ins()) {
    if (engine::GameObject* group = session->CurrentWaveGroup()) return group;
  }
  engine::GameObject* monsters = engine::GameObject::Find("Monsters");
  if (!monsters) return nullptr;
  // A negative wave is raised to 0 before the cast, which would otherwise give a huge index. With
  // 3 children, wave 2 picks the last one and wave 3 falls through to "Monsters".
  const auto wave = static_cast<std::size_t>(std::max(0, XFrameModel::Wave));
  if (wave < monsters->children().size()) return monsters->children()[wave].get();
  return monsters;
}

}  // namespace XGame
