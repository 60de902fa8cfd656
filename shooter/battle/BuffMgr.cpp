/*
 * Turns a buff id into battle effects. AddBuff finds the row in the `buffs` table, checks its args
 * and CanAddBuff, and then changes a status, the invincibility timers or the captain's HP by type.
 * `buffsByType` decides what may still be taken, `added` is what gets saved, and RecordInForce
 * keeps the two in step. Update runs on the timers that AddBuff sets. Load replays the saved ids
 * through AddBuff, so effects are built again rather than stored.
 */
#include "shooter/battle/BuffMgr.h"

#include <algorithm>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Format.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/core/services/SoundHelper.h"

namespace XGame {
namespace {

using engine::text::Format;

// The returned pointer shares ownership of the whole table, so the row stays valid as long as the
// caller holds it. The first row with the id wins.
std::shared_ptr<const Config::buffs::Record> Row(std::int32_t id) {
  const auto table = CfgMgr::GetTable<Config::buffs>();
  for (const auto& row : table->records()) {
    if (row.id() == id) return std::shared_ptr<const Config::buffs::Record>(table, &row);
  }
  return nullptr;
}

BuffMgr* Create() {
  engine::GameObject* go = engine::GameObject::Create("BuffMgr");
  ShooterSession::KeepAcrossLoads(go);
  return go->AddComponent<BuffMgr>();
}

// The `args` a buff type reads.
int ArgsNeeded(std::int32_t type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 17:
      return 1;
    case 8: case 18:
      return 2;
    case 12: case 13: case 14: case 15: case 16:
      return 3;
    default:
      return 0;
  }
}

// The status that a buff type adds its first arg to, for the types that do.
EStatusType StatusOf(std::int32_t type) {
  switch (type) {
    case 3: return EStatusType::暴击率;
    case 4: return EStatusType::暴击伤害;
    case 6: return EStatusType::面包回血;
    case 7: return EStatusType::天使回血;
    case 9: return EStatusType::减少碰撞伤害;
    case 17: return EStatusType::击杀小怪回血;
    default: return EStatusType::攻击力;
  }
}

}  // namespace

BuffMgr* BuffMgr::Ins() {
  if (!ins) {
    engine::Log::Warning("new BuffMgr");
    // Create sets `ins` only through Awake, so the return below relies on Awake having run inside
    // AddComponent.
    Create();
  }
  return ins;
}

void BuffMgr::Initialize() {
  if (!ins) return;
  Release();
  Create();
}

void BuffMgr::Release() {
  if (!ins) return;
  engine::World::Destroy(ins->gameObject());
  // Cleared at once so that Initialize can make a successor straight away; OnDestroy compares with
  // `this`, so a late destruction of the old manager cannot clear the new one.
  ins = nullptr;
}

bool BuffMgr::CanAddBuff(std::int32_t id) const {
  const auto row = Row(id);
  if (!row) return false;
  const UserDataModel* user = ModelHelper::GetUserData();
  if ((user ? user->playerLv : 0) < row->unlock_playerlv()) return false;
  if (row->stackable() != 0) return true;
  const auto it = buffsByType.find(row->type());
  if (it == buffsByType.end()) return true;
  // With 1002 in force, 1001 and 1002 are refused and 1003 passes. AddBuff never records type 5 in
  // force, so that type is not refused here.
  return std::none_of(it->second.begin(), it->second.end(), [id](std::int32_t inForce) { return inForce >= id; });
}

void BuffMgr::AddBuff(std::int32_t id) {
  const auto row = Row(id);
  if (!row) {
    engine::Log::Error("没找到ID为[" + std::to_string(id) + "]的Buff");
    return;
  }
  const std::int32_t type = row->type();
  const auto& args = row->args();
  // Checked before anything changes, because the cases below index `args` directly: a type 12 row
  // with two args is logged and leaves no trace.
  if (args.size() < ArgsNeeded(type)) {
    engine::Log::Error(Format("BuffMgr: buff {0} of type {1} needs {2} args, has {3}", id, type, ArgsNeeded(type),
                              args.size()));
    return;
  }
  auto& inForce = buffsByType[type];
  if (!CanAddBuff(id)) return;
  // HasBuff therefore answers false for these two types, and Save leaves them out.
  if (type != 5 && type != 18) {
    engine::Log::Info("Add Buff " + std::to_string(id));
    added.push_back(id);
  }
  PVPMgr* pvp = PVPMgr::Ins();
  Leader* captain = pvp ? pvp->Leader.get() : nullptr;
  if (pvp) {
    BattleResources* res = BattleResources::Ins();
    if (engine::GameObject* fx = captain && res ? res->EffectIns("AddBuff") : nullptr) {
      fx->transform().SetPosition(captain->transform().position());
    }
    SoundHelper::PlaySound("AddBuff");
  }
  const bool stackable = row->stackable() != 0;
  // Must be read before RecordInForce, which adds the id itself and would make this true every
  // time.
  const bool held = std::find(inForce.begin(), inForce.end(), id) != inForce.end();
  const auto add = [this](EStatusType status, std::int32_t amount) {
    auto& values = GetOrCreateStatus(status).ValueList();
    if (values.empty()) values.push_back(0);
    values[0] += amount;
  };
  switch (type) {
    case 1:
    case 3:
    case 4:
    case 6:
    case 7:
      // There is no `held` test here, so a stackable id taken twice counts twice: a first arg of
      // 10 makes 20.
      RecordInForce(id, type, stackable);
      add(StatusOf(type), args[0]);
      break;
    case 9:
    case 17:
      if (held) return;
      RecordInForce(id, type, stackable);
      add(StatusOf(type), args[0]);
      break;
    case 2:
      // The status holds also without a captain, so a continued battle, which takes its
      // buffs again before the scene is up, keeps its maximum HP; only the heal needs one.
      RecordInForce(id, type, stackable);
      add(EStatusType::最大生命, args[0]);
      if (captain) captain->Hurt(captain->BaseMaxHP() * args[0] / 100, HurtType::Heal, 0);
      break;
    case 5:
      if (!captain) return;
      captain->Hurt(captain->MaxHP() * args[0] / 100, HurtType::Heal, 0);
      SoundHelper::PlaySound("Heal");
      break;
    case 8:
      if (held) return;
      RecordInForce(id, type, stackable);
      // The args are milliseconds: {10000, 2000} gives a pause of 10 s and a phase of 2 s, pause
      // first. If a higher id is taken during a phase, the zeroed duration timer ends that phase
      // at the next Update.
      WuDiCD = WuDiCDTimer = static_cast<float>(args[0]) / 1000.0f;
      WuDiDuration = static_cast<float>(args[1]) / 1000.0f;
      WuDiDurationTimer = 0.0f;
      break;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
      if (!held) RecordInForce(id, type, stackable);
      // The first feather stores its three args and its type; later ones only append their type,
      // so the first one's args stay. Type 12 and then 14 gives {a0, a1, a2, 12, 14}.
      if (Status* feathers = GetStatus(EStatusType::飞羽)) {
        feathers->ValueList().push_back(type);
      } else {
        GetOrCreateStatus(EStatusType::飞羽)._Values = {args[0], args[1], args[2], type};
      }
      break;
    case 18:
      if (held) return;
      RecordInForce(id, type, stackable);
      GetOrCreateStatus(EStatusType::斩杀)._Values = {args[0], args[1]};
      break;
    default:  // 0 and the methane and fragment buffs, which are only listed
      break;
  }
}

void BuffMgr::RecordInForce(std::int32_t id, std::int32_t type, bool stackable) {
  auto& inForce = buffsByType[type];
  if (!stackable) {
    // Runs before the clear because it needs the old ids. The new id is already in `added` but not
    // yet in `inForce`, so it survives: taking 1002 over 1001 turns {1001, 1002} into {1002}.
    std::erase_if(added, [&inForce](std::int32_t a) { return std::find(inForce.begin(), inForce.end(), a) != inForce.end(); });
    inForce.clear();
    engine::Log::Info("Clear buffs!");
  }
  inForce.push_back(id);
  engine::Log::Info(std::to_string(buffsByType.size()));
}

Status& BuffMgr::GetOrCreateStatus(EStatusType type) {
  auto [it, made] = statuses.try_emplace(type);
  if (made) it->second.StatusType = type;
  return it->second;
}

void BuffMgr::Update() {
  const auto it = buffsByType.find(static_cast<std::int32_t>(EBuffType::无敌));
  if (it == buffsByType.end() || it->second.empty()) return;
  const auto dt = static_cast<float>(engine::Time::deltaTime());
  // The status itself tells which half of the cycle is running. Each switch restarts a full timer
  // and drops the overshoot, so a 10 s pause and a 2 s phase repeat about every 12 s.
  if (GetStatus(EStatusType::无敌)) {
    WuDiDurationTimer -= dt;
    if (WuDiDurationTimer <= 0.0f) {
      RemoveStatus(EStatusType::无敌);
      WuDiCDTimer = WuDiCD;
    }
  } else {
    WuDiCDTimer -= dt;
    if (WuDiCDTimer <= 0.0f) {
      GetOrCreateStatus(EStatusType::无敌);
      WuDiDurationTimer = WuDiDuration;
    }
  }
}

bool BuffMgr::HasBuff(std::int32_t id) const { return std::find(added.begin(), added.end(), id) != added.end(); }

std::vector<std::int32_t> BuffMgr::RandomBuffs(std::vector<std::int32_t>& ids, std::int32_t count) const {
  std::erase_if(ids, [this](std::int32_t id) {
    const auto row = Row(id);
    return !row || row->type() == 5 || !CanAddBuff(id);
  });
  std::vector<std::int32_t> result;
  if (static_cast<std::int32_t>(ids.size()) < count) {
    if (ids.empty()) {
      engine::Log::Error("一个可用buff都没有");
      return result;
    }
    engine::Log::Warning("随机数量大于可用buff数量");
    for (std::int32_t i = 0; i < count; ++i) {
      result.push_back(ids[static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(ids.size())))]);
    }
    return result;
  }
  // Each pick is erased from `ids`, which prevents repeats but also shrinks the caller's list by
  // `count`. The index stays in range only because Range must exclude its upper bound.
  for (std::int32_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(ids.size())));
    result.push_back(ids[index]);
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return result;
}

std::string BuffMgr::Buffs2String() const {
  std::string text;
  for (std::size_t i = 0; i < added.size(); ++i) text += (i ? "," : "") + std::to_string(added[i]);
  return text;
}

void BuffMgr::String2Buffs(std::string_view text) {
  std::size_t start = 0;
  // With `<=`, a trailing comma yields a last empty part, logged like any bad entry: "1003,,10a"
  // adds 1003 and logs two errors. An empty text would log one too, hence the check in Load.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    std::int32_t id = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    if (ec == std::errc() && ptr == part.data() + part.size() && !part.empty()) {
      AddBuff(id);
    } else {
      engine::Log::Error("battle_buffs entry skipped: " + std::string(part));
    }
    start = end + 1;
  }
}

void BuffMgr::Save() const { ShooterPrefs::SetString("battle_buffs", Buffs2String()); }

void BuffMgr::Load() {
  const std::string text = engine::Prefs::GetString("battle_buffs", "");
  if (!text.empty()) String2Buffs(text);
}

}  // namespace XGame
