// Battle scene layouts as the main server's archive or the game content delivers them: read
// as the scene manager reads a stage's document, then looked up as the stage builder and
// the battle look them up (every record by its id, each trap's settings for its type, the
// spawn points and the named templates of the kill mode).
//
// What must hold for every input (Invariants.h): each number of the layout is the document's
// own or, where the document's does not fit its member (past 32 bits, past a float), the
// member's default, never a number cut from a wider one; the document is read and looked up
// within the frame bound.
//
// Input: the layout document.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Numbers.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Invariants.h"
#include "shooter/battle/scene/SceneSetting.h"

namespace {

// `kept` (the layout written again) against `given` (the document), member by member.
void CheckNumbers(const XGame::records::Json& kept, const nlohmann::json& given, const std::string& at,
                  const fuzz::Message& message, int depth = 0) {
  if (depth > engine::kMaxJsonDepth) return;
  if (kept.is_object() && given.is_object()) {
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      const auto found = given.find(it.key());
      if (found != given.end()) CheckNumbers(it.value(), *found, at + "." + it.key(), message, depth + 1);
    }
  } else if (kept.is_array() && given.is_array()) {
    for (std::size_t i = 0; i < std::min(kept.size(), given.size()); ++i) {
      CheckNumbers(kept[i], given[i], at + "[" + std::to_string(i) + "]", message, depth + 1);
    }
  } else if (kept.is_number_integer() && given.is_number_integer()) {
    const std::optional<std::int32_t> fits = engine::JsonInteger<std::int32_t>(given);
    const auto value = kept.get<std::int64_t>();
    if (fits ? value != *fits : value != 0) {
      fuzz::Broken(at + " is " + std::to_string(value) + " where the document holds " + given.dump(), message);
    }
  } else if (kept.is_number_float() && given.is_number()) {
    const double value = kept.get<double>();
    const double wanted = given.get<double>();
    const bool fits = std::isfinite(wanted) && std::fabs(wanted) <= std::numeric_limits<float>::max();
    if (!std::isfinite(value) || (!fits && value != 0)) {
      fuzz::Broken(at + " is " + kept.dump() + " where the document holds " + given.dump(), message);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  const std::string_view text = fuzz::Text(data, size);
  const fuzz::Message message(text, std::set<std::string>{});
  std::unique_ptr<XGame::SceneSetting> setting = XGame::SceneSetting::Parse(text, "fuzz");
  if (!setting) {
    message.End();
    return 0;
  }
  if (const std::optional<nlohmann::json> document = engine::ParseJson(text)) {
    CheckNumbers(XGame::records::WriteRecord(*setting), *document, "the layout", message);
  }
  for (const auto& m : setting->Monsters) setting->GetMonsterInfoByID(m.id);
  for (const auto& m : setting->MiniBosses) setting->GetMiniBossInfoById(m.id);
  for (const auto& b : setting->Bosses) setting->GetBossInfoById(b.id);
  for (const auto& wave : setting->Waves) {
    for (const auto& m : wave.Monsters) setting->GetMonsterInfoByID(m.id);
    for (const auto& b : wave.Bosses) setting->GetBossInfoById(b.id);
  }
  for (const auto& trap : setting->XianJing) trap.ReadArgs();
  const auto points = static_cast<std::int32_t>(std::min<std::size_t>(setting->MonsterPoints.size(), 1000));
  for (std::int32_t i = -1; i <= points; ++i) setting->GetMonsterPoint(i);
  for (const auto& prefab : setting->MonsterPrefabInfos) setting->GetMonsterPrefab(prefab.name);
  message.End();
  return 0;
}
