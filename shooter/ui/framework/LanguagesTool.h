#pragma once
// The current language of the shooter's texts and the text lookup by key. The state lives
// in the player data (GameData::Language); the rules are the text tables'. Main thread only.
//
//   XGame::LanguagesTool::ResetLanguage("ChineseSimplified");
//   title->SetText(XGame::LanguagesTool::GetString("continue_battle", {name, "3"}));

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace XGame {

class LanguagesTool {
 public:
  // The current language id ("English" at first).
  static const std::string& LanguageName();
  // The language last chosen from outside (the host, the start-up); empty at first.
  static const std::string& m_sdkLanguage();
  static void SetSdkLanguage(std::string language);

  // `languageName` when `languages_setting` lists it, else "English", becomes the current
  // language and the outside choice, and is stored in the preference "language".
  static void ResetLanguage(std::string_view languageName);

  // The key's text in the current language's table; a missing key logs "不存在的key:" and
  // the key and gives the key itself (no other language is tried).
  static std::string GetString(std::string_view key);
  // The same as a composite pattern formatted with `values` (also when there are none); a
  // pattern that does not fit its values is logged and shown as it stands.
  static std::string GetString(std::string_view key, const std::vector<std::string>& values);

  // A change notice components may subscribe to; nothing raises it.
  static engine::Event<>& OnLanguageChange();
};

}  // namespace XGame
