/*
 * Finds the text of a key in a language's table and fills in its placeholders. GetString picks the
 * table type by language name and, when given arguments, passes the text on to Format. The other
 * methods settle which language is current and which text table the sync offers. Unknown languages
 * fall back to English in the lookups, but OfferedInSync compares names exactly, so it needs a
 * name that ValidLanguage has settled.
 */
#include "shooter/config/economy/TextTables.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

template <class Table>
std::string Lookup(std::string_view key) {
  const auto row = CfgMgr::GetRecordByKey(CfgMgr::GetTable<Table>(), key);
  if (row) return row->value();
  engine::Log::Warning("不存在的key:" + std::string(key));
  return std::string(key);
}

// Moves `at` only on success. `from_chars` accepts a leading minus but no plus sign or blanks, and
// reports a number too large for an int as an error.
bool ReadNumber(std::string_view text, std::size_t& at, int& out) {
  const char* begin = text.data() + at;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), out);
  if (error != std::errc() || end == begin) return false;
  at += static_cast<std::size_t>(end - begin);
  return true;
}

}  // namespace

// The languages named here must match the branches of GetString, or the table name and the lookup
// would disagree.
std::string TextTables::TableFor(std::string_view languageName) {
  if (languageName == "ChineseTraditional" || languageName == "ChineseSimplified" ||
      languageName == "Indonesian") {
    return std::string(kTablePrefix) + std::string(languageName);
  }
  return std::string(kTablePrefix) + std::string(kEnglish);
}

std::string TextTables::GetString(std::string_view languageName, std::string_view key) {
  if (languageName == "ChineseTraditional") return Lookup<Config::languages_ChineseTraditional>(key);
  if (languageName == "ChineseSimplified") return Lookup<Config::languages_ChineseSimplified>(key);
  if (languageName == "Indonesian") return Lookup<Config::languages_Indonesian>(key);
  return Lookup<Config::languages_English>(key);
}

std::string TextTables::GetString(std::string_view languageName, std::string_view key,
                                  const std::vector<std::string>& args) {
  // When the key is missing, the key itself becomes the pattern and is formatted like any other
  // text.
  return Format(GetString(languageName, key), args);
}

std::string TextTables::Format(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  // Every failure returns the whole pattern and drops what `out` holds so far, so a half-filled
  // text is not given back.
  const auto invalid = [&](const char* why) {
    engine::Log::Error("text format: " + std::string(why) + " in \"" + std::string(pattern) + "\"");
    return std::string(pattern);
  };
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      return invalid("a single closing brace");
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    // Doubled braces are taken before placeholders, so "{{0}}" comes out as "{0}" and uses no
    // argument.
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    std::size_t at = i + 1;
    int index = 0, width = 0;
    if (!ReadNumber(pattern, at, index) || index < 0) return invalid("a placeholder without a number");
    if (at < pattern.size() && pattern[at] == ',') {
      ++at;
      while (at < pattern.size() && pattern[at] == ' ') ++at;
      if (!ReadNumber(pattern, at, width)) return invalid("a placeholder with a bad width");
    }
    // The format part is skipped up to the next closing brace; its content has no effect.
    if (at < pattern.size() && pattern[at] == ':') {
      while (at < pattern.size() && pattern[at] != '}') ++at;
    }
    if (at >= pattern.size() || pattern[at] != '}') return invalid("an unclosed placeholder");
    if (static_cast<std::size_t>(index) >= args.size()) return invalid("a placeholder past the arguments");
    // A width pads to at most the pattern's own length: patterns come from tables that the
    // server or the cache supplies, and a width must not make a short text claim gigabytes.
    const auto pad = static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(width)));
    // "{0,5}" is itself five characters long, so a width of 5 just passes, while "{0,6}" alone is
    // refused.
    if (pad > pattern.size()) return invalid("a placeholder width past the pattern's length");
    const std::string& arg = args[static_cast<std::size_t>(index)];
    // A positive width puts the blanks in front and a negative one behind: for "ab", width 5 gives
    // three blanks and then "ab", and -5 gives "ab" and then three blanks.
    if (width > 0 && arg.size() < pad) out.append(pad - arg.size(), ' ');
    out += arg;
    if (width < 0 && arg.size() < pad) out.append(pad - arg.size(), ' ');
    i = at + 1;
  }
  return out;
}

std::string TextTables::ValidLanguage(std::string_view id) {
  for (const auto& row : CfgMgr::GetTable<Config::languages_setting>()->records()) {
    if (row.id() == id) return std::string(id);
  }
  return std::string(kEnglish);
}

void TextTables::ResetLanguage(LanguageState& state, std::string_view id) {
  // The result is a string of its own, so `id` may be a view into one of the state's fields that
  // are overwritten next.
  const std::string valid = ValidLanguage(id);
  state.languageName = valid;
  state.sdkLanguage = valid;
  engine::Prefs::SetString(kLanguagePreference, valid);
}

// Only whole codes match, case included; a bare "zh" gives English.
std::string TextTables::LanguageFromHostCode(std::string_view code) {
  if (code == "zh-HK" || code == "zh-TW") return "ChineseTraditional";
  if (code == "zh-CN") return "ChineseSimplified";
  if (code == "id-ID") return "Indonesian";
  return std::string(kEnglish);
}

// Tables without the prefix pass for every language. For "English", `languages_English` passes and
// `languages_Indonesian` does not.
bool TextTables::OfferedInSync(std::string_view tableName, std::string_view languageName) {
  if (!tableName.starts_with(kTablePrefix)) return true;
  return tableName.substr(kTablePrefix.size()) == languageName;
}

std::vector<std::string> TextTables::SyncOffer(std::string_view languageName) {
  std::vector<std::string> names;
  for (const auto& name : CfgMgr::TableNames()) {
    if (OfferedInSync(name, languageName)) names.push_back(name);
  }
  return names;
}

}  // namespace XGame
