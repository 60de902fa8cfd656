/*
 * Maps the host's language tag to one of the supported locales, loads that locale's table and
 * answers lookups from it. LoadDataFromJson has to complete before getLan can translate; until
 * then each key comes back unchanged.
 */
#include "betting_a/common/LocaleManager.h"

#include <stdexcept>

#include "betting_a/common/AddManager.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Record.h"
#include "engine/core/Json.h"

namespace qel::betting_a {

std::string LocaleManager::getLocaleByLanguage(const std::string& language) {
  // Without a hyphen, find gives npos and the whole tag is taken. "en-US" becomes "en", "AR"
  // becomes "ar", and an empty tag falls through to the default.
  std::string head = language.substr(0, language.find('-'));
  for (char& c : head) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::string locale = head;
  // The full tag is compared here, since the head alone cannot tell the two Chinese tables apart.
  if (head == "zh") locale = language == "zh-CN" ? "zh_CN" : "zh_TW";
  for (const auto& s : supportLan) {
    if (s == locale) return locale;
  }
  return defaultLan;
}

engine::Task<std::string> LocaleManager::LoadDataFromJson() {
  locale = getLocaleByLanguage(game_.global().language());
  const std::string address = game_.profile().assetName("translate." + locale);
  engine::Task<std::optional<std::string>> load = game_.assets().LoadUiTextAsset(address);
  std::optional<std::string> text = co_await load;
  if (!text) throw std::runtime_error("[LocaleManager] no translation table " + address);
  // Unparsable text becomes a null value, so the object check below rejects it as well.
  Json table = engine::ParseJson<Json>(*text).value_or(Json());
  if (!table.is_object()) {
    throw std::runtime_error("[LocaleManager] the translation table " + address + " is not a JSON object");
  }
  // Filled apart from the member, so a value that does not fit throws while the table in use is
  // still whole.
  std::map<std::string, std::string> loaded;
  try {
    FromJson(table, loaded);
  } catch (const std::exception& e) {
    throw std::runtime_error("[LocaleManager] the translation table " + address + ": " + e.what());
  }
  data = std::move(loaded);
  game_.log().log("[LocaleManager]", "LoadDataFromJson", locale, data->size());
  co_return *text;
}

std::string LocaleManager::getLan(const std::string& str) const {
  if (!data) return str;
  auto it = data->find(str);
  return it == data->end() ? str : it->second;
}

}  // namespace qel::betting_a
