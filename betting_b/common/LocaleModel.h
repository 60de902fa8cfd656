#pragma once
// The locale of a family-B game and its texts table: the supported locales, the current one,
// and text lookup by key, where a missing key shows the key itself.
//
//   using LocaleModel = betting_b::LocaleModelOf<betting_b::GreedyGame>;   // qel::greedy::model
//   LocaleModel::Ins().locale(LocaleModel::en_US);
//   LocaleModel::Ins().init(DynValue::Parse(R"({"btn_confirm":"OK","phoenix_cost":"Cost {1}"})"));
//   betting_b::ToolsOf<GreedyGame>::lang(" btn_confirm ");             // "OK"
//   betting_b::LangOf<PhoenixGame>::translate("phoenix_cost", {250});  // "Cost 250"
//
// The model is held in the game's context and lives for the whole process. `getString` drops
// one leading and one trailing blank (U+0020) of the key, and gives back the key as it came
// when no table is loaded or the table has no such member; a member's value gives its text
// (JSON null the empty text). Main thread only.

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"

namespace betting_b {

// `text` with every "%c" replaced by each argument's text in turn (so the first argument
// takes them all, unless it brings "%c" of its own).
std::string ReplacePercentC(std::string text, std::span<const DynValue> arguments);
// `text` with every "{1}", "{2}", ... replaced by the first, second, ... argument's text (null:
// the empty text), in ascending order, so "{1}" never touches "{10}".
std::string FillNumbered(std::string text, std::span<const DynValue> arguments);

class LocaleModel {
 public:
  static constexpr const char* zh_TW = "zh-TW";
  static constexpr const char* zh_CN = "zh-CN";
  static constexpr const char* ar_EG = "ar-EG";
  static constexpr const char* ja_JP = "ja-JP";
  static constexpr const char* en_US = "en-US";
  static constexpr const char* DEFAULT_LOCALE = en_US;

  // Registers the five locales, in the order above.
  explicit LocaleModel(const GameContext& context);
  LocaleModel(const LocaleModel&) = delete;
  LocaleModel& operator=(const LocaleModel&) = delete;

  const std::vector<std::string>& SUPPORTED_LANGUAGES() const { return supported_; }
  // Appends `locale` unless it is there; gives it back.
  std::string addSupport(std::string locale);
  // Exact, case-sensitive; false for none.
  bool hasLang(const std::optional<std::string>& locale) const;

  const std::optional<std::string>& locale() const { return _locale; }
  // Logs "[LocaleModel]set locale," and the value, then takes it (unchecked).
  void locale(std::optional<std::string> value);

  // Makes `paramData` the texts table. Null leaves the table as it is; so does anything but
  // an object, with a warning.
  void init(const DynValue& paramData);
  const DynValue& data() const { return _data; }

  std::string getString(std::string_view key) const;

 private:
  static std::string_view customTrim(std::string_view str);

  const GameContext& context_;
  std::vector<std::string> supported_;
  std::optional<std::string> _locale;
  DynValue _data;
};

// The game's locale model, in the shape its scripts use (`LocaleModel.Ins`, static
// `addSupport` and `hasLang`).
template <class Game>
struct LocaleModelOf {
  static constexpr const char* zh_TW = LocaleModel::zh_TW;
  static constexpr const char* zh_CN = LocaleModel::zh_CN;
  static constexpr const char* ar_EG = LocaleModel::ar_EG;
  static constexpr const char* ja_JP = LocaleModel::ja_JP;
  static constexpr const char* en_US = LocaleModel::en_US;
  static constexpr const char* DEFAULT_LOCALE = LocaleModel::DEFAULT_LOCALE;

  static LocaleModel& Ins() { return ContextOf<Game>().locale(); }
  static const std::vector<std::string>& SUPPORTED_LANGUAGES() { return Ins().SUPPORTED_LANGUAGES(); }
  static std::string addSupport(std::string locale) { return Ins().addSupport(std::move(locale)); }
  static bool hasLang(const std::optional<std::string>& locale) { return Ins().hasLang(locale); }
};

// Text lookup of the greedy games and the horse race.
template <class Game>
struct ToolsOf {
  // The text of `str`, with every "%c" replaced by each argument in turn.
  static std::string lang(std::string_view str, std::initializer_list<DynValue> arguments = {}) {
    return ReplacePercentC(ContextOf<Game>().locale().getString(str), arguments);
  }
};

// Text lookup of the phoenix slot.
template <class Game>
struct LangOf {
  // The text of `str` with "{1}", "{2}", ... filled from `arguments`.
  static std::string translate(std::string_view str, std::initializer_list<DynValue> arguments = {}) {
    return FillNumbered(ContextOf<Game>().locale().getString(str), arguments);
  }
};

}  // namespace betting_b
