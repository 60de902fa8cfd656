#pragma once
// Rules of the text tables: which table serves a language, the text of a key (or the key
// itself), composite format patterns ("{0}", "{{", "}}"), the validation of a language id
// against `languages_setting`, the host's language codes and which text table the table
// sync may offer.

#include <string>
#include <string_view>
#include <vector>

namespace XGame {

class TextTables {
 public:
  static constexpr std::string_view kEnglish = "English";
  static constexpr std::string_view kTablePrefix = "languages_";
  static constexpr std::string_view kLanguagePreference = "language";

  // "languages_ChineseTraditional", "languages_ChineseSimplified", "languages_Indonesian",
  // and "languages_English" for "English" and every other id.
  static std::string TableFor(std::string_view languageName);

  // The value of `key` in the language's text table. A key that the table lacks gives the
  // key itself, after the store's error line and the warning "不存在的key:" and the key; no
  // other language is tried.
  static std::string GetString(std::string_view languageName, std::string_view key);
  // The same, formatted with `args`.
  static std::string GetString(std::string_view languageName, std::string_view key,
                               const std::vector<std::string>& args);

  // Composite formatting: "{n}" (or "{n,width}", padded with blanks; a ":format" part is
  // ignored) takes argument n, "{{" and "}}" stand for single braces. A pattern that does
  // not fit its arguments (a single brace, an index past them) is logged and given back as
  // it stands.
  static std::string Format(std::string_view pattern, const std::vector<std::string>& args);

  // `id` when a `languages_setting` row has exactly that id, otherwise "English".
  static std::string ValidLanguage(std::string_view id);

  // The current language of the text lookup.
  struct LanguageState {
    std::string languageName{kEnglish};
    std::string sdkLanguage;
  };
  // Validates `id` and makes the result current: the language name, the host-language field
  // and the preference "language".
  static void ResetLanguage(LanguageState& state, std::string_view id);

  // The language id of a host language code: "zh-HK" and "zh-TW" ChineseTraditional,
  // "zh-CN" ChineseSimplified, "id-ID" Indonesian, anything else English.
  static std::string LanguageFromHostCode(std::string_view code);

  // Whether the table sync offers `tableName`: a text table only when it is the current
  // language's ("languages_" followed by exactly the language name), so never
  // `languages_setting` or the other languages' tables.
  static bool OfferedInSync(std::string_view tableName, std::string_view languageName);
  // The table names that the sync offers, in catalogue order.
  static std::vector<std::string> SyncOffer(std::string_view languageName);
};

}  // namespace XGame
