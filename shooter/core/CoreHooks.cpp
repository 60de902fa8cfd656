/*
 * Supplies the core's answers for hooks that are unset. Each wrapper tests its std::function
 * before the call, because calling an empty one throws std::bad_function_call.
 */
#include "shooter/core/CoreHooks.h"

#include "engine/core/Log.h"

#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/RosterTables.h"
#include "shooter/core/data/GameData.h"

namespace XGame {

std::int32_t CoreHooks::SkinIndex(std::int32_t roleId) {
  if (skinIndex) return skinIndex(roleId);
  const auto& members = GameData::AllMember();
  const auto it = members.find(roleId);
  // Checked before SkinId is read, so an unknown id never dereferences the end iterator.
  if (it == members.end() || !static_cast<bool>(it->second.Owned)) return 0;
  const auto skin = RosterTables::WornSkin(CfgMgr::GetTable<Config::skin>(), it->second.SkinId);
  return skin ? skin->skin_index() : 0;
}

}  // namespace XGame

namespace XGame {

std::string CoreHooks::LanguageName() { return languageName ? languageName() : std::string("English"); }

std::string CoreHooks::GetString(const std::string& key, const std::vector<std::string>& args) {
  // The fallback drops args: "main_loading_tips1" with {"0"} comes back as "main_loading_tips1".
  return getString ? getString(key, args) : key;
}

void CoreHooks::ShowTips(const std::string& text) {
  if (showTips) {
    showTips(text);
  } else {
    engine::Log::Info("tip: " + text);
  }
}

}  // namespace XGame
