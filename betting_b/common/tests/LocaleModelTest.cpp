/*
 * Checks the locale table and the two lookups built on it, LangOf with numbered placeholders and
 * ToolsOf with %c. Each game type has its own model, so init must run for a game before its
 * lookups find texts; until then they give back the key. The tests use fresh game types, which
 * keeps added locales and loaded tables apart.
 */
#include "betting_b/common/LocaleModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "betting_b/common/Games.h"
#include "betting_b/common/tests/FreshGame.h"
#include "engine/core/TestSupport.h"

namespace betting_b {
namespace {

const char* kTexts = R"({"btn_confirm":"OK"," padded":"P","nothing":null,"count":12,"rate":1.5,"flag":true,)"
                     R"("cost":"a {1} b {1} {2}","wide":"{1}|{10}|{11}","plain":"no placeholders",)"
                     R"("win":"won %c of %c"})";

TEST(LocaleModel, SupportedLocalesAreExactAndRegisteredOnce) {
  using Locale = LocaleModelOf<test::Fresh<__COUNTER__>>;
  EXPECT_EQ(Locale::SUPPORTED_LANGUAGES(), (std::vector<std::string>{"zh-TW", "zh-CN", "ar-EG", "ja-JP", "en-US"}));
  EXPECT_STREQ(Locale::DEFAULT_LOCALE, "en-US");
  EXPECT_TRUE(Locale::hasLang("ar-EG"));
  // The match is exact, including upper and lower case.
  EXPECT_FALSE(Locale::hasLang("en-us"));
  EXPECT_FALSE(Locale::hasLang("zh-HK"));
  EXPECT_FALSE(Locale::hasLang(std::nullopt));
  // Adding a known locale returns it and leaves the list at five. The new one is appended once
  // although it is added twice, which makes six.
  EXPECT_EQ(Locale::addSupport("en-US"), "en-US");
  EXPECT_EQ(Locale::SUPPORTED_LANGUAGES().size(), 5u);
  EXPECT_EQ(Locale::addSupport("zh-HK"), "zh-HK");
  EXPECT_EQ(Locale::addSupport("zh-HK"), "zh-HK");
  EXPECT_EQ(Locale::SUPPORTED_LANGUAGES().back(), "zh-HK");
  EXPECT_EQ(Locale::SUPPORTED_LANGUAGES().size(), 6u);
}

TEST(LocaleModel, GetStringTrimsOneBlankEachSideAndFallsBackToTheKey) {
  using Game = test::Fresh<__COUNTER__>;
  engine::test::LogCapture quiet;
  LocaleModel& model = LocaleModelOf<Game>::Ins();
  EXPECT_EQ(model.getString(" btn_confirm "), " btn_confirm ");  // no table yet: the key as it came
  model.init(DynValue::Parse(kTexts));
  // One blank is cut from each side before the lookup, and the key as given is not tried as well.
  // "  padded" becomes " padded" and is found, while " padded" becomes "padded" and is not,
  // although the table holds that very key.
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {
      {"btn_confirm", "OK"},
      {" btn_confirm ", "OK"},
      {"  padded", "P"},           // one of two leading blanks goes
      {" padded", " padded"},      // trimmed to "padded", which is absent
      {"missing ", "missing "},    // absent: unchanged, blanks included
      {"\tbtn_confirm", "\tbtn_confirm"},  // only blanks are trimmed
      {"nothing", ""},             // JSON null
      {"count", "12"},
      {"rate", "1.5"},
      {"flag", "True"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(model.getString(c.key), c.text) << "[" << c.key << "]";
}

TEST(LocaleModel, InitTakesOnlyAnObjectAndLogsWithTheGameTag) {
  using Game = test::Fresh<__COUNTER__, HorseGame>;
  LocaleModel& model = LocaleModelOf<Game>::Ins();
  engine::test::LogCapture log;
  // The locale is set before init because the success line ends with it, joined on without a
  // separator.
  model.locale("ja-JP");
  EXPECT_EQ(model.locale(), "ja-JP");
  model.init(DynValue::Parse(R"({"k":"first"})"));
  EXPECT_TRUE(log.Contains("[qel.horse] [LocaleModel]set locale,ja-JP"));
  EXPECT_TRUE(log.Contains("[qel.horse] [Locale]check data"));
  EXPECT_TRUE(log.Contains("[qel.horse] [Locale]check paramData"));
  EXPECT_TRUE(log.Contains("[qel.horse] [Locale]init successja-JP"));

  // A value that is not an object leaves the loaded table in place, so "k" still reads "first".
  // Four values give three warnings.
  for (const DynValue& bad : {DynValue(), DynValue::Parse("[1]"), DynValue("text"), DynValue(3)}) {
    model.init(bad);
    EXPECT_EQ(model.getString("k"), "first") << bad.Write();
  }
  EXPECT_EQ(log.Count(engine::LogType::Warning), 3u);  // null is no warning
  model.locale("xx-YY");  // any value is taken
  EXPECT_EQ(model.locale(), "xx-YY");
}

TEST(LocaleModel, PlaceholdersOfBothLookups) {
  using Phoenix = test::Fresh<__COUNTER__, PhoenixGame>;
  using Greedy = test::Fresh<__COUNTER__, GreedyGame>;
  engine::test::LogCapture quiet;
  LocaleModelOf<Phoenix>::Ins().init(DynValue::Parse(kTexts));
  LocaleModelOf<Greedy>::Ins().init(DynValue::Parse(kTexts));
  using Lang = LangOf<Phoenix>;
  using Tools = ToolsOf<Greedy>;

  // Numbers start at one and every occurrence is filled; a placeholder without an argument stays
  // as it is, while a null argument empties it.
  EXPECT_EQ(Lang::translate("cost", {250}), "a 250 b 250 {2}");
  EXPECT_EQ(Lang::translate("cost", {250, nullptr}), "a 250 b 250 ");
  EXPECT_EQ(Lang::translate("cost"), "a {1} b {1} {2}");
  EXPECT_EQ(Lang::translate("plain", {1, 2}), "no placeholders");
  // {10} and {11} must not be taken for {1} followed by a digit.
  EXPECT_EQ(Lang::translate("wide", {"a", 2, 3, 4, 5, 6, 7, 8, 9, "ten", "eleven"}), "a|ten|eleven");
  EXPECT_EQ(Lang::translate("wide", {"a"}), "a|{10}|{11}");
  // For an absent key the key itself is the text, and its placeholders are filled too.
  EXPECT_EQ(Lang::translate("absent {1}", {1.5}), "absent 1.5");

  EXPECT_EQ(Tools::lang(" btn_confirm"), "OK");
  EXPECT_EQ(Tools::lang("win", {"5K"}), "won 5K of 5K");
  // The first argument turns the text into "won %c! of %c!", and the second then fills the %c it
  // brought in.
  EXPECT_EQ(Tools::lang("win", {"%c!", "B"}), "won B! of B!");  // each argument in turn
  EXPECT_EQ(Tools::lang("win"), "won %c of %c");
}

}  // namespace
}  // namespace betting_b
