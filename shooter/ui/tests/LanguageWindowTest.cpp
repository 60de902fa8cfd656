// The language list: order, marks and the restart in another language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "shooter/config/config.pb.h"
#include "shooter/ui/framework/LanguageWindow.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

class LanguageWindowTest : public ScreenTest {
 protected:
  // The override replaces the base version, so ScreenTest::SetUp has to be called by hand before
  // rows, texts and packages are added.
  void SetUp() override {
    ScreenTest::SetUp();
    Rows<Config::languages_setting>({R"(id: "English" language: "English")",
                                     R"(id: "ChineseSimplified" language: "简体中文")",
                                     R"(id: "ChineseTraditional" language: "繁體中文")"});
    Texts("English", {{"language", "Language"}});
    Texts("ChineseTraditional", {{"language", "語言"}});
    Package("Common");
    Package("Menu");
  }
  // Title and "state" of every list item, in order.
  static std::vector<std::string> Items(const LanguageWindow& w) {
    // Joins title and page number into one string, so a single comparison checks order, names and
    // marks: "English 0" is an unmarked entry.
    std::vector<std::string> items;
    for (int i = 0; i < w.mList->numChildren(); ++i) {
      auto item = w.mList->GetChildAt<ui::Button>(i);
      items.push_back(item->title() + " " + std::to_string(item->GetController("state")->selectedIndex()));
    }
    return items;
  }
};

TEST_F(LanguageWindowTest, TheCurrentLanguageLeadsMarkedAndAnotherRestartsTheGameInIt) {
  // Chosen before the window opens, because both the list order and the title are expected in this
  // language.
  LanguagesTool::ResetLanguage("ChineseTraditional");
  auto* w = Open<LanguageWindow>();
  Frame(10);
  ASSERT_TRUE(w->isShowing());
  // The current language moves from third row to first place; the other two keep their table
  // order.
  EXPECT_EQ(Items(*w), (std::vector<std::string>{"繁體中文 1", "English 0", "简体中文 0"}));
  EXPECT_EQ(Text(w->contentPane(), "title"), "語言");

  EXPECT_TRUE(Tap(w->mList->GetChildAt(0).get()));  // the current one: nothing
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(calls.empty());

  // A live link is needed first, or the later check that it is gone would prove nothing.
  Connect();
  EXPECT_TRUE(Linked());
  ExpectError("与主服务器断开连接");  // the client's own line when its link ends
  // Index 2 is 简体中文 in the reordered list, not the third row of the table.
  Tap(w->mList->GetChildAt(2).get());
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  EXPECT_EQ(LanguagesTool::LanguageName(), "ChineseSimplified");
  EXPECT_FALSE(Linked());
  // The whole list is compared, so the choice must lead to this one scene change and no other
  // recorded call.
  EXPECT_EQ(calls, std::vector<std::string>{"scene Scenes/login single"});

  Tap(w->contentPane(), "CloseBtn");
  // The window is checked half a second of real time after the tap, not in the same moment.
  RealSeconds(0.5);
  EXPECT_FALSE(w->isShowing());
}

}  // namespace
}  // namespace XGame::testing
