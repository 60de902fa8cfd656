/*
 * Looks texts up by key in a JSON table and puts argument texts into what it finds. The table is
 * swapped as a whole by init and read by getString; the two filling functions hold no state and
 * work on the text they are given. The supported locales and the current locale are only kept and
 * reported: neither influences which text getString returns.
 */
#include "betting_b/common/LocaleModel.h"

#include <algorithm>

namespace betting_b {
namespace {

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  // The search resumes behind the inserted text, so a replacement that contains the pattern itself
  // is not expanded again and the loop ends. The pattern must not be empty, because an empty one
  // is found at every position.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

std::string ReplacePercentC(std::string text, std::span<const DynValue> arguments) {
  // "%c of %c" with 3 and 5 becomes "3 of 3" in the first pass, which leaves the second nothing to
  // replace.
  for (const DynValue& argument : arguments) ReplaceAll(text, "%c", DisplayText(argument));
  return text;
}

std::string FillNumbered(std::string text, std::span<const DynValue> arguments) {
  // A later pass also sees text inserted by an earlier one: "{1}" with the arguments "{2}" and "x"
  // ends as "x".
  for (std::size_t i = 0; i < arguments.size() && !text.empty(); ++i) {
    std::string placeholder = "{";
    placeholder += std::to_string(i + 1);
    placeholder += '}';
    ReplaceAll(text, placeholder, DisplayText(arguments[i]));
  }
  return text;
}

LocaleModel::LocaleModel(const GameContext& context) : context_(context) {
  for (const char* locale : {zh_TW, zh_CN, ar_EG, ja_JP, en_US}) addSupport(locale);
}

std::string LocaleModel::addSupport(std::string locale) {
  if (std::find(supported_.begin(), supported_.end(), locale) == supported_.end()) supported_.push_back(locale);
  return locale;
}

bool LocaleModel::hasLang(const std::optional<std::string>& locale) const {
  return locale && std::find(supported_.begin(), supported_.end(), *locale) != supported_.end();
}

void LocaleModel::locale(std::optional<std::string> value) {
  context_.log("[LocaleModel]set locale," + value.value_or(""));
  _locale = std::move(value);
}

void LocaleModel::init(const DynValue& paramData) {
  context_.log("[Locale]check data");
  context_.log("[Locale]check paramData");
  if (paramData.IsNull()) return;
  if (!paramData.IsObject()) {
    context_.log(std::string("[Locale]the texts table is ") + DynKindName(paramData.Kind()) +
                     ", not an object; the table in use stays",
                 engine::LogType::Warning);
    return;
  }
  context_.log("[Locale]init success" + _locale.value_or(""));
  _data = paramData;
}

std::string_view LocaleModel::customTrim(std::string_view str) {
  // A key of one blank is already empty after this step, so the next test finds nothing to remove.
  if (str.starts_with(' ')) str.remove_prefix(1);
  if (str.ends_with(' ')) str.remove_suffix(1);
  return str;
}

std::string LocaleModel::getString(std::string_view key) const {
  const std::string_view trimmed = customTrim(key);
  if (!_data.Has(trimmed)) return std::string(key);
  return DisplayText(_data.Get(trimmed));
}

}  // namespace betting_b
