/*
 * Forwards text lookups to TextTables with the current language filled in, and reads and writes
 * the language state in GameData, so the class itself holds no language.
 */
#include "shooter/ui/framework/LanguagesTool.h"

#include "shooter/config/economy/TextTables.h"
#include "shooter/core/data/GameData.h"

namespace XGame {

const std::string& LanguagesTool::LanguageName() { return GameData::Language().languageName; }

const std::string& LanguagesTool::m_sdkLanguage() { return GameData::Language().sdkLanguage; }

void LanguagesTool::SetSdkLanguage(std::string language) { GameData::Language().sdkLanguage = std::move(language); }

void LanguagesTool::ResetLanguage(std::string_view languageName) {
  TextTables::ResetLanguage(GameData::Language(), languageName);
}

std::string LanguagesTool::GetString(std::string_view key) { return TextTables::GetString(LanguageName(), key); }

std::string LanguagesTool::GetString(std::string_view key, const std::vector<std::string>& values) {
  return TextTables::GetString(LanguageName(), key, values);
}

engine::Event<>& LanguagesTool::OnLanguageChange() {
  // Built on the first call and shared by all callers, so it exists however early a component
  // connects.
  static engine::Event<> event;
  return event;
}

}  // namespace XGame
