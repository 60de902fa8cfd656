/*
 * Turns the JSON text of a battle stage into a SceneSetting and answers lookups on it. Parse fills
 * the record once; the getters then scan its vectors in order and hand back pointers into them, so
 * a result lives no longer than the setting and is lost if its vector is resized or reassigned. A
 * trap's args stay raw floats until ReadArgs turns them into the struct that its type calls for.
 */
#include "shooter/battle/scene/SceneSetting.h"

#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace XGame {
namespace {

// Rounds toward positive infinity: 2.1 becomes 3 and -2.5 becomes -2. The range test is a negated
// conjunction so that NaN, which fails both comparisons, also gives 0; casting NaN or an
// out-of-range value to int32 would be undefined behaviour.
std::int32_t Up(float value) {
  const double up = std::ceil(static_cast<double>(value));
  if (!(up >= -2147483648.0 && up <= 2147483647.0)) return 0;
  return static_cast<std::int32_t>(up);
}

// The first record with the id in `top`, then in each wave's list `inWave`.
template <class Info, class List>
const Info* FindById(const std::vector<Info>& top, const std::vector<WaveInfo>& waves, List inWave, std::int32_t id) {
  for (const Info& info : top) {
    if (info.id == id) return &info;
  }
  for (const WaveInfo& wave : waves) {
    for (const Info& info : wave.*inWave) {
      if (info.id == id) return &info;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<TrapArgs> XJInfo::ReadArgs() const {
  std::size_t needed = 0;
  switch (type) {
    case XJType::JianCi: needed = 3; break;
    case XJType::JuChi: needed = 6; break;
    case XJType::PenHuo: needed = 2; break;
  }
  // Enumerations are read as integers, so a document can hold a type outside the enum. It matches
  // no case above and leaves the count at 0.
  if (needed == 0) {
    engine::Log::Error("trap " + path + ": unknown type " + std::to_string(static_cast<int>(type)));
    return std::nullopt;
  }
  // Must precede the indexing below: a saw with 5 args is refused, since args[5] would read past
  // the end.
  if (args.size() < needed) {
    engine::Log::Error("trap " + path + " of type " + std::to_string(static_cast<int>(type)) + " needs " +
                       std::to_string(needed) + " args but has " + std::to_string(args.size()));
    return std::nullopt;
  }
  switch (type) {
    case XJType::JianCi: return JianCiArgs{Up(args[0]), Up(args[1]), Up(args[2])};
    case XJType::JuChi: return JuChiArgs{args[0], args[1], args[2], Up(args[3]), Up(args[4]), args[5]};
    case XJType::PenHuo: return PenHuoArgs{args[0], args[1]};
  }
  return std::nullopt;
}

std::unique_ptr<SceneSetting> SceneSetting::Parse(std::string_view text, std::string_view source) {
  std::string why;
  auto document = engine::ParseJson(text, &why);
  if (!document || !document->is_object()) {
    engine::Log::Error(std::string(source) + " is not a scene setting: " +
                       (document ? std::string("not a JSON object") : why));
    return nullptr;
  }
  auto setting = std::make_unique<SceneSetting>();
  records::ReadRecord(*setting, *document);
  return setting;
}

const MonsterInfo* SceneSetting::GetMonsterInfoByID(std::int32_t id) const {
  const MonsterInfo* found = FindById(Monsters, Waves, &WaveInfo::Monsters, id);
  if (!found) engine::Log::Error("GetMonsterById " + std::to_string(id) + " = null");
  return found;
}

const MonsterInfo* SceneSetting::GetMiniBossInfoById(std::int32_t id) const {
  const MonsterInfo* found = FindById(MiniBosses, Waves, &WaveInfo::MiniBosses, id);
  if (!found) engine::Log::Warning("GetMiniBossInfoById " + std::to_string(id) + " = null");
  return found;
}

const BossInfo* SceneSetting::GetBossInfoById(std::int32_t id) const {
  const BossInfo* found = FindById(Bosses, Waves, &WaveInfo::Bosses, id);
  if (!found) engine::Log::Error("GetBossInfoById " + std::to_string(id) + " = null");
  return found;
}

const MonsterPointInfo* SceneSetting::GetMonsterPoint(std::int32_t i) const {
  // The sign is tested before the cast to an unsigned type. With 3 points, indices 0 to 2 pass and
  // 3 gives null.
  if (i < 0 || static_cast<std::size_t>(i) >= MonsterPoints.size()) return nullptr;
  return &MonsterPoints[static_cast<std::size_t>(i)];
}

const MonsterPrefabInfo* SceneSetting::GetMonsterPrefab(std::string_view name) const {
  for (const MonsterPrefabInfo& info : MonsterPrefabInfos) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

}  // namespace XGame
