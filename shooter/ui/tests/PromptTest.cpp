// The confirm prompt, and the other-account and notification prompts built on it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Drives the confirm prompt and the two prompts built on it, then checks the screen, the sounds
// and the saved data. The tests open a prompt through UIHelper, step frames until its texts can be
// read, tap a button by its child name and wait half a second of real time for the hide. Every
// opening goes through one PromptWindow held by WindowMgr, so what one opening leaves behind can
// show in the next. The account record and the store label are statics that outlive a test, which
// is why set-up and tear-down reset them.
class PromptTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ModelHelper::otherAccountInfo.reset();
    // The notice text ends in a space because the prompt appends its number to it: "Turn on
    // notices " with 1 reads "Turn on notices 1".
    Texts("English", {{"prompt", "Notice"},
                      {"ok", "OK"},
                      {"cancel", "Cancel"},
                      {"other_account_tips", "Switch to the {0} account {1}?"},
                      {"open_notice_tips", "Turn on notices "},
                      {"notify_tips_btn_text1", "Later"},
                      {"notify_tips_btn_text2", "Turn on"}});
    Package("Common");
  }
  void TearDown() override {
    ModelHelper::otherAccountInfo.reset();
    UIHelper::otherAccountStoreLabel = "GooglePlay";
    ScreenTest::TearDown();
  }
  // Null until a first prompt has been opened, so the helpers that dereference it need an earlier
  // ShowPromptWindow.
  PromptWindow* Prompt() { return WindowMgr::Instance().GetWindow<PromptWindow>(); }
  // Title, content, cancel and ok texts on screen.
  std::vector<std::string> Shows() {
    ui::Component* c = Prompt()->contentPane();
    return {Text(c, "title"), Text(c, "content"), Text(c, "CancelBtn.title"), Text(c, "OkBtn.title")};
  }
  // Tests for null first, so it can also be asked before any prompt exists.
  bool Shown() { return Prompt() && Prompt()->isShowing(); }
};

TEST_F(PromptTest, EachButtonPlaysItsSoundRunsItsActionThenHides) {
  const PromptWindowData defaults;
  EXPECT_EQ(defaults.title, "Notice");
  EXPECT_EQ(defaults.okText, "OK");
  EXPECT_EQ(defaults.cancelText, "Cancel");
  EXPECT_FALSE(defaults.needTop);

  struct Case {
    const char* button;
    const char* sound;
    const char* action;
  };
  for (const Case c : {Case{"OkBtn", "Button_on", "ok"}, Case{"CancelBtn", "Button_off", "cancel"}}) {
    SCOPED_TRACE(c.button);
    // The recorder keeps adding across the loop; without this the cancel case would still hold
    // "Button_on".
    sounds.clear();
    std::vector<std::string> ran;
    PromptWindowData data;
    data.content = "Quit the battle?";
    // An action runs before the hide starts: the prompt still takes touches then.
    data.okCallback = [&] { ran.push_back(std::string("ok ") + (Prompt()->contentPane()->touchable() ? "open" : "hiding")); };
    data.cancelCallback = [&] { ran.push_back(std::string("cancel ") + (Prompt()->contentPane()->touchable() ? "open" : "hiding")); };
    UIHelper::ShowPromptWindow(data);
    Frame(10);
    EXPECT_EQ(Shows(), (std::vector<std::string>{"Notice", "Quit the battle?", "Cancel", "OK"}));
    EXPECT_TRUE(Tap(Prompt()->contentPane(), c.button));
    // For OkBtn this is "ok open". Starting the hide before the action would give "ok hiding".
    EXPECT_EQ(ran, std::vector<std::string>{std::string(c.action) + " open"});
    EXPECT_EQ(sounds, std::vector<std::string>{c.sound});
    // The next pass needs a hidden prompt, since an opening during a shown prompt is ignored.
    RealSeconds(0.5);
    EXPECT_FALSE(Shown());
  }
  // Without actions a button only sounds and hides.
  UIHelper::ShowPromptWindow(PromptWindowData{});
  Frame(10);
  EXPECT_TRUE(Tap(Prompt()->contentPane(), "OkBtn"));
  RealSeconds(0.5);
  EXPECT_FALSE(Shown());
}

TEST_F(PromptTest, OnTopStaysOnTopAndASecondOpeningKeepsTheFirstPrompt) {
  PromptWindowData top;
  top.content = "first";
  top.needTop = true;
  std::vector<std::string> ran;
  top.okCallback = [&] { ran.push_back("first"); };
  UIHelper::ShowPromptWindow(top);
  // Read without stepping a frame: the order is set inside the ShowPromptWindow call.
  EXPECT_EQ(Prompt()->sortingOrder(), 999);

  PromptWindowData second;
  second.content = "second";
  second.okCallback = [&] { ran.push_back("second"); };
  UIHelper::ShowPromptWindow(second);  // while the first shows
  Frame(10);
  EXPECT_EQ(Text(Prompt()->contentPane(), "content"), "first");
  Tap(Prompt()->contentPane(), "OkBtn");
  // The ignored opening loses its action along with its text, so "second" must not run here.
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  RealSeconds(0.5);

  UIHelper::ShowPromptWindow(second);  // hidden before: shown with its own data
  Frame(10);
  EXPECT_EQ(Text(Prompt()->contentPane(), "content"), "second");
  // The second data leaves needTop at false, yet the reused window still carries the 999 of the
  // first opening.
  EXPECT_EQ(Prompt()->sortingOrder(), 999);  // never set back
}

TEST_F(PromptTest, APromptWhoseActionLeadsToTheNextPromptShowsTheNextOne) {
  std::vector<std::string> ran;
  PromptWindowData next;
  // Captured by reference and used a frame later, so it has to live in the test body, not in the
  // callback.
  next.content = "Really quit?";
  next.okCallback = [&] { ran.push_back("next"); };
  PromptWindowData first;
  first.content = "Quit the battle?";
  // The action asks the next question a frame later (an answer that arrives meanwhile).
  first.okCallback = [&] { ui::Stage::Instance().Later([&] { UIHelper::ShowPromptWindow(next); }); };
  UIHelper::ShowPromptWindow(first);
  Frame(10);
  ASSERT_TRUE(Tap(Prompt()->contentPane(), "OkBtn"));
  RealSeconds(0.5);
  // The hide of the first prompt and the opening of the next overlap in this wait; the late hide
  // must not take the new prompt down.
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Text(Prompt()->contentPane(), "content"), "Really quit?");
  ASSERT_TRUE(Tap(Prompt()->contentPane(), "OkBtn"));
  EXPECT_EQ(ran, std::vector<std::string>{"next"});
  RealSeconds(0.5);
  EXPECT_FALSE(Shown());
}

TEST_F(PromptTest, TheOtherAccountPromptSwitchesToThatAccountOnOk) {
  EXPECT_FALSE(UIHelper::CheckShowOtherAccountTips(nullptr));  // no record
  ModelHelper::otherAccountInfo = OtherAccountInfo{"acc-7", "Sam", true};
  EXPECT_FALSE(UIHelper::CheckShowOtherAccountTips(nullptr));  // shown before
  // Neither refused check may even create the window.
  EXPECT_EQ(Prompt(), nullptr);

  ModelHelper::otherAccountInfo->HasShow = false;
  int cancels = 0;
  EXPECT_TRUE(UIHelper::CheckShowOtherAccountTips([&] { ++cancels; }));
  Frame(10);
  EXPECT_EQ(Shows(), (std::vector<std::string>{"Notice", "Switch to the GooglePlay account Sam?", "Cancel", "OK"}));
  EXPECT_EQ(Prompt()->sortingOrder(), 999);
  // Asked again before an answer: true again, the prompt as it was.
  ModelHelper::otherAccountInfo->AccountName = "Max";
  // The name is now Max but the text keeps Sam, and the null callback does not replace the earlier
  // one: the cancel below still raises the count to 1.
  EXPECT_TRUE(UIHelper::CheckShowOtherAccountTips(nullptr));
  EXPECT_EQ(Text(Prompt()->contentPane(), "content"), "Switch to the GooglePlay account Sam?");
  // Cancel is the caller's: the record stays unshown, so the next check asks again.
  Tap(Prompt()->contentPane(), "CancelBtn");
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(ModelHelper::otherAccountInfo->HasShow);
  RealSeconds(0.5);

  // The label is read at each opening, so changing it here changes the next text from GooglePlay
  // to AppGallery.
  UIHelper::otherAccountStoreLabel = "AppGallery";
  ModelHelper::otherAccountInfo->AccountName = "Sam";
  EXPECT_TRUE(UIHelper::CheckShowOtherAccountTips(nullptr));
  Frame(10);
  EXPECT_EQ(Text(Prompt()->contentPane(), "content"), "Switch to the AppGallery account Sam?");
  Connect();
  // Announced before the tap, because the tap itself ends the link and writes the line.
  ExpectError("与主服务器断开连接");  // the client's own line when its link ends
  Tap(Prompt()->contentPane(), "OkBtn");
  // OK stores the account as the last login, marks the record as shown, drops the link and loads
  // the login scene, where the login can pick the account up.
  EXPECT_EQ(GameData::LastLoginID(), "acc-7");
  EXPECT_EQ(GameData::LastLoginName(), "Sam");
  EXPECT_TRUE(ModelHelper::otherAccountInfo->HasShow);
  EXPECT_FALSE(Linked());
  EXPECT_EQ(calls, std::vector<std::string>{"scene Scenes/login single"});
  EXPECT_FALSE(UIHelper::CheckShowOtherAccountTips(nullptr));
}

TEST_F(PromptTest, TheNoticePromptAsksUntilNoticesWereTurnedOn) {
  UIHelper::ShowOpenNoticeTips(1);  // never answered
  Frame(10);
  EXPECT_EQ(Shows(), (std::vector<std::string>{"Notice", "Turn on notices 1", "Later", "Turn on"}));
  Tap(Prompt()->contentPane(), "CancelBtn");
  EXPECT_FALSE(GameData::OpenNotice());
  // A missing key means never answered, a stored 0 means answered off. The fallback of -1 below
  // keeps the two apart.
  ASSERT_TRUE(engine::Prefs::HasKey(GameData::kOpenNotice));
  EXPECT_EQ(engine::Prefs::GetInt(GameData::kOpenNotice, -1), 0);
  RealSeconds(0.5);

  UIHelper::ShowOpenNoticeTips(2);  // answered off: asked again
  Frame(10);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Text(Prompt()->contentPane(), "content"), "Turn on notices 2");
  Tap(Prompt()->contentPane(), "OkBtn");
  RealSeconds(0.5);

  // Written directly, so the last check rests on the stored flag and not on what the OK tap did.
  GameData::OpenNotice(true);
  UIHelper::ShowOpenNoticeTips(1);
  Frame(10);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace XGame::testing
