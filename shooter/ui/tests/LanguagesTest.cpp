// The current language and the text lookup.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/XGameLauncher.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiStartup.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Gives the tests three listed languages with unequal text tables: the key "ok" is in all of them,
// "level" and "only_en" in English alone, so a lookup that strays into another table shows up.
class LanguagesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Rows<Config::languages_setting>({R"(id: "English" language: "English")",
                                     R"(id: "ChineseSimplified" language: "简体中文")",
                                     R"(id: "ChineseTraditional" language: "繁體中文")"});
    Texts("English", {{"ok", "OK"}, {"level", "Level {0} of {1}"}, {"only_en", "English only"}});
    Texts("ChineseSimplified", {{"ok", "确定"}});
    Texts("ChineseTraditional", {{"ok", "確定"}});
    // A missing key is an error line of the store before the warning.
    ExpectError("= null");
  }
};

TEST_F(LanguagesTest, AnUnlistedLanguageFallsBackToEnglishEverywhere) {
  EXPECT_EQ(LanguagesTool::LanguageName(), "English");
  // Before any choice the name already reads English while the stored choice is still empty; the
  // default is an answer, not something written down.
  EXPECT_EQ(LanguagesTool::m_sdkLanguage(), "");
  LanguagesTool::ResetLanguage("ChineseTraditional");
  EXPECT_EQ(LanguagesTool::LanguageName(), "ChineseTraditional");
  EXPECT_EQ(LanguagesTool::m_sdkLanguage(), "ChineseTraditional");
  EXPECT_EQ(engine::Prefs::GetString("language"), "ChineseTraditional");
  // The previous choice must not survive: English replaces ChineseTraditional in the name, in the
  // stored choice and in the saved preference, so the three never disagree here.
  LanguagesTool::ResetLanguage("Indonesian");  // no row for it
  EXPECT_EQ(LanguagesTool::LanguageName(), "English");
  EXPECT_EQ(LanguagesTool::m_sdkLanguage(), "English");
  EXPECT_EQ(engine::Prefs::GetString("language"), "English");
}

TEST_F(LanguagesTest, TextsComeFromTheCurrentLanguagesTableOnly) {
  struct Case {
    const char* language;
    const char* key;
    std::vector<std::string> values;
    // Selects the overload. Without values the pattern comes back raw, braces included; with a
    // list, even an empty one, it runs through the formatter.
    bool formatted;
    std::string text;
  };
  const Case cases[] = {
      {"English", "ok", {}, false, "OK"},
      {"ChineseSimplified", "ok", {}, false, "确定"},
      {"ChineseTraditional", "ok", {}, false, "確定"},
      {"English", "level", {"3", "9"}, true, "Level 3 of 9"},
      {"English", "level", {}, false, "Level {0} of {1}"},
      {"ChineseSimplified", "only_en", {}, false, "only_en"},  // no English fall-back
      {"English", "missing_{0}", {"x"}, true, "missing_x"},   // the key, formatted
      {"English", "missing", {}, true, "missing"},            // an empty array formats too
  };
  // The language is set anew for each case, so no case depends on the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.key);
    LanguagesTool::ResetLanguage(c.language);
    EXPECT_EQ(c.formatted ? LanguagesTool::GetString(c.key, c.values) : LanguagesTool::GetString(c.key), c.text);
  }
  // The log names the key as it was asked for, before formatting: missing_{0}, although the caller
  // got missing_x.
  EXPECT_TRUE(log.Contains("不存在的key:only_en"));
  EXPECT_TRUE(log.Contains("不存在的key:missing_{0}"));

  // Malformed patterns: fewer values than named, stray braces. Shown as they stand.
  ExpectError("text format");
  LanguagesTool::ResetLanguage("English");
  // With one value for two places nothing is filled in, not even {0}: the whole pattern is
  // returned instead of a half-finished "Level 3 of {1}".
  EXPECT_EQ(LanguagesTool::GetString("level", {"3"}), "Level {0} of {1}");
  // This key has no row, so the key itself becomes the pattern, and its stray brace is what the
  // formatter rejects.
  EXPECT_EQ(LanguagesTool::GetString("odd}", {}), "odd}");
}

TEST_F(LanguagesTest, TheScreensAndTheLiveRoomUseTheCurrentLanguage) {
  LanguagesTool::ResetLanguage("ChineseSimplified");
  EXPECT_EQ(UIHelper::GetText("ok"), "确定");
  // The live room's hook changes the same current language that the screens read, so both sides
  // switch together.
  LiveHooks::Ui().SetSdkLanguage("ChineseTraditional");
  EXPECT_EQ(LanguagesTool::LanguageName(), "ChineseTraditional");
  EXPECT_EQ(LiveHooks::Ui().GetString("ok"), "確定");
}

TEST_F(LanguagesTest, TheHostConfigurationsLanguageIsTheOutsideChoiceAtStartWithoutBeingApplied) {
  // The configuration has to arrive before InstallUiHooks, which takes the language over. The
  // host's code zh-TW ends up as the table's id ChineseTraditional.
  XGameLauncher::configResult({{"language", "zh-TW"}});
  InstallUiHooks();
  // Emptied so that the second InstallUiHooks below finds no start language; otherwise it would
  // only set the same value again and not show that the earlier choice is kept.
  XGameLauncher::startLanguage.clear();
  EXPECT_EQ(LanguagesTool::m_sdkLanguage(), "ChineseTraditional");
  // The outside choice is only noted at this point: the language in use remains English until
  // something applies it.
  EXPECT_EQ(LanguagesTool::LanguageName(), "English");
  InstallUiHooks();  // without one the outside choice stays
  EXPECT_EQ(LanguagesTool::m_sdkLanguage(), "ChineseTraditional");
}

}  // namespace
}  // namespace XGame::testing
