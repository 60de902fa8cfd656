#include "shooter/battle/BuffMgr.h"

#include <algorithm>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"

namespace XGame {
namespace {

std::shared_ptr<const Config::buffs::Record> Row(std::int32_t id) {
  const auto table = CfgMgr::GetTable<Config::buffs>();
  for (const auto& row : table->records()) {
    if (row.id() == id) return std::shared_ptr<const Config::buffs::Record>(table, &row);
  }
  return nullptr;
}

BuffMgr* Create() {
  engine::GameObject* go = engine::GameObject::Create("BuffMgr");
  engine::World::DontDestroyOnLoad(go);
  return go->AddComponent<BuffMgr>();
}

}  // namespace

BuffMgr* BuffMgr::Ins() {
  if (!ins) {
    engine::Log::Warning("new BuffMgr");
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
  return std::none_of(it->second.begin(), it->second.end(), [id](std::int32_t inForce) { return inForce >= id; });
}

void BuffMgr::AddBuff(std::int32_t id) {
  const auto row = Row(id);
  if (!row) {
    engine::Log::Error("没找到ID为[" + std::to_string(id) + "]的Buff");
    return;
  }
  auto& inForce = buffsByType[row->type()];
  if (!CanAddBuff(id)) return;
  if (row->type() != 5 && row->type() != 18) {
    engine::Log::Info("Add Buff " + std::to_string(id));
    added.push_back(id);
  }
  if (row->type() == 5) return;
  if (row->stackable() == 0 && !inForce.empty()) {
    std::erase_if(added, [&inForce](std::int32_t a) { return std::find(inForce.begin(), inForce.end(), a) != inForce.end(); });
    inForce.clear();
    engine::Log::Info("Clear buffs!");
  }
  inForce.push_back(id);
  engine::Log::Info(std::to_string(buffsByType.size()));
}

bool BuffMgr::HasBuff(std::int32_t id) const { return std::find(added.begin(), added.end(), id) != added.end(); }

std::vector<std::int32_t> BuffMgr::RandomBuffs(std::vector<std::int32_t>& ids, std::int32_t count) const {
  std::erase_if(ids, [this](std::int32_t id) {
    const auto row = Row(id);
    return !row || row->type() == 5 || !CanAddBuff(id);
  });
  std::vector<std::int32_t> result;
  engine::Random& random = engine::Random::Shared();
  if (static_cast<std::int32_t>(ids.size()) < count) {
    if (ids.empty()) {
      engine::Log::Error("一个可用buff都没有");
      return result;
    }
    engine::Log::Warning("随机数量大于可用buff数量");
    for (std::int32_t i = 0; i < count; ++i) {
      result.push_back(ids[static_cast<std::size_t>(random.Range(0, static_cast<int>(ids.size())))]);
    }
    return result;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(random.Range(0, static_cast<int>(ids.size())));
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
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    std::int32_t id = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    if (ec == std::errc() && ptr == part.data() + part.size() && !part.empty()) {
      AddBuff(id);
    } else {
      engine::Log::Warning("battle_buffs entry skipped: " + std::string(part));
    }
    start = end + 1;
  }
}

void BuffMgr::Save() const { engine::Prefs::SetString("battle_buffs", Buffs2String()); }

void BuffMgr::Load() {
  const std::string text = engine::Prefs::GetString("battle_buffs", "");
  if (!text.empty()) String2Buffs(text);
}

}  // namespace XGame
