/*
 * Drives the settings window through the test kit: taps on its buttons, sign-in results handed to
 * the platform services as comma-separated strings, and answers set up on the kit's main server. A
 * bind runs from the tap to the sign-in result, then to a request under the modal wait, and the
 * binding is stored once the answer has come. The answer or the link drop has to be set up before
 * the tap that leads to the request. Tests that change platform, player or language start a new
 * window instance with ClearAll, because texts are set once per instance.
 */
#include "shooter/ui/lobby/SettingWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Log.h"
#include "engine/ui/Root.h"
#include "shooter/core/GameConfig.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/ui/framework/LanguageWindow.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/lobby/LobbyWindows.h"
#include "shooter/ui/tests/LobbyTestSupport.h"

namespace XGame::testing {
namespace {

// Adds to the lobby fixture the texts, rows, device values and player that the window displays,
// and the helpers that go through a sign-in or a restart.
class SettingsTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    Package("Battle");  // the animated toasts
    // The texts are added to baseTexts and not passed straight on, so that a test can change one
    // of them or load the same set under another language.
    baseTexts.insert(baseTexts.end(),
                     {{"settings", "Settings"}, {"bind_account_fail", "Bind failed"}, {"bind_account_success", "Bound"},
                      {"bind_fb_fail", "Link failed"}, {"prompt", "Notice"}, {"logout_account_tips", "Log out?"},
                      {"feed_back_tips", "Write to us?"}, {"ok", "OK"}, {"cancel", "Cancel"},
                      {"net_disconnect", "Offline"}, {"net_disconnect_btn_text", "Retry"},
                      {"language", "Language"}});
    Texts("English", baseTexts);
    Rows<Config::languages_setting>({R"x(id: "English" language: "English (UK)")x",
                                     R"(id: "ChineseSimplified" language: "简体中文")"});
    std::vector<std::string> systems;
    // All 18 systems unlock past chapter 4, so a player at level index 4 has none of them and one
    // at 5 has them.
    for (int id = 1; id <= 18; ++id) systems.push_back("id: " + std::to_string(id) + " unlock_condition: 4");
    Rows<Config::unlock_sys>(systems);
    engine::Settings::application().version = "2.3.1";
    // The platform decides the look of the account button: page 1 here, page 0 on IPhonePlayer.
    engine::Settings::application().platform = engine::RuntimePlatform::Android;
    engine::Settings::device().systemLanguage = "English";
    user->playerId = 12345678901;
    user->playerName = "Mira";
    // Writes the covering and uncovering of the lobby into events as words, with " with top" added
    // when the top bar is included, so one comparison checks both flags and the order.
    fullWindow = MainContainer::Instance().Bus().Subscribe<HidePageAndBottomEvent>([this](HidePageAndBottomEvent& e) {
      events.push_back(std::string(e.needHide ? "cover" : "uncover") + (e.hideTop ? " with top" : ""));
    });
    Store();  // the platform services
  }
  void TearDown() override {
    // The address is static and would otherwise carry over into the next test.
    GameConfig::SupportMail.clear();
    LobbyFixture::TearDown();
  }

  SettingWindow* Settings() {
    auto* w = Open<SettingWindow>();
    Frame();
    return w;
  }
  // Looks the window up on each call, so it still finds the right pane after ClearAll and a new
  // opening. The window has to exist.
  ui::Component* Pane() { return WindowMgr::Instance().GetWindow<SettingWindow>()->contentPane(); }
  std::string Title(const std::string& button) { return Text(Pane(), button + ".title"); }
  // A prompt that was closed may still be known to the window manager, so one that is not showing
  // counts as none.
  PromptWindow* Prompt() {
    auto* prompt = WindowMgr::Instance().GetWindow<PromptWindow>();
    return prompt && prompt->isShowing() ? prompt : nullptr;
  }
  // A sign-in result of the platform services.
  static void SignIn(const std::string& result) { XSdkMgr::SendCallBack(result); }
  // The earlier binding of the platform account.
  static void Bound(const std::string& id, const std::string& name) {
    GameData::LastLoginID(id);
    GameData::LastLoginName(name);
  }
  // The platform binding as the preferences hold it after a restart.
  std::pair<std::string, std::string> Stored() {
    // The restart comes first, so what is returned was really written to the preferences and not
    // just kept in memory.
    Restart();
    return {GameData::LastLoginID(), GameData::LastLoginName()};
  }
  // The link closed by the window: the client's line for it and the lobby's notice.
  void ExpectLinkClosed() {
    ExpectError("与主服务器断开连接");
    ExpectError("NetDisconnectWindow");
  }
  // Counts over the whole log of the test, so callers compare the number before and after a step.
  std::size_t Warnings() const {
    return static_cast<std::size_t>(std::count_if(log.lines.begin(), log.lines.end(), [](const auto& line) {
      return line.type == engine::LogType::Warning;
    }));
  }

  // Its handler captures this fixture, so the connection is kept as a member and not in a local
  // variable.
  engine::Connection fullWindow;
};

TEST_F(SettingsTest, TheWindowCoversTheLobbyBelowTheTopDistanceAndShowsVersionIdAndLanguage) {
  auto* w = Settings();
  ASSERT_TRUE(w->isShowing());
  // The window starts at the top distance and is shorter by the same amount, so its lower edge
  // still meets that of the root.
  const float top = static_cast<float>(UIHelper::TopDistance());
  EXPECT_EQ(w->x(), 0);
  EXPECT_EQ(w->y(), top);
  EXPECT_EQ(w->width(), root()->width());
  EXPECT_EQ(w->height(), root()->height() - top);
  EXPECT_TRUE(w->modal());
  EXPECT_EQ(Text(Pane(), "title"), "Settings");
  EXPECT_EQ(Text(Pane(), "VersionText"), "Version 2.3.1");
  EXPECT_EQ(Text(Pane(), "IdText"), "12345678901");
  EXPECT_EQ(Text(Pane(), "n28"), "Bind for gems");
  EXPECT_FALSE(Child(Pane(), "PrivateBtn")->visible());
  EXPECT_FALSE(Child(Pane(), "ServiceBtn")->visible());
  EXPECT_EQ(Page(Pane(), "BindAccountBtn", "platform"), 1);
  // The title is the language's own name from its row, not the id "English".
  EXPECT_EQ(Title("LanguageBtn"), "English (UK)");
  EXPECT_EQ(Title("BindAccountBtn"), "Bind");
  EXPECT_EQ(events, std::vector<std::string>{"cover with top"});
  // No hide tween: gone at once, the lobby uncovered.
  ASSERT_TRUE(Tap(Pane(), "ReturnBtn"));
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(events, (std::vector<std::string>{"cover with top", "uncover with top"}));

  // The texts are put into the language once per instance.
  for (auto& [key, value] : baseTexts) {
    // Changes the text by reference in baseTexts and loads it again. The reopened window still
    // shows the old title, because its texts were put in when the instance was made.
    if (key == "settings") value = "Options";
  }
  Texts("English", baseTexts);
  Settings();
  EXPECT_EQ(Text(Pane(), "title"), "Settings");

  // Another platform, another player, another language: a new instance shows them.
  WindowMgr::Instance().ClearAll();
  engine::Settings::application().platform = engine::RuntimePlatform::IPhonePlayer;
  Texts("ChineseSimplified", baseTexts);
  LanguagesTool::ResetLanguage("ChineseSimplified");
  user->playerId = 7;
  Settings();
  EXPECT_EQ(Page(Pane(), "BindAccountBtn", "platform"), 0);
  EXPECT_EQ(Title("LanguageBtn"), "简体中文");
  EXPECT_EQ(Text(Pane(), "IdText"), "7");
  sounds.clear();
  ASSERT_TRUE(Tap(Pane(), "LanguageBtn"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  EXPECT_TRUE(Showing<LanguageWindow>());
  // The language is shared state, so it is put back for the tests that follow.
  LanguagesTool::ResetLanguage("English");
}

TEST_F(SettingsTest, TheMusicSwitchSoundsByTheOldVolumeAndTheSoundSwitchOnlyWhenTurnedOn) {
  // Music starts off and effects on. On the switches, page 1 means off and page 0 means on.
  GameData::MusicVolume(0);
  GameData::UIVolume(1);
  Settings();
  EXPECT_EQ(Page(Pane(), "MusicBtn", "c1"), 1);
  EXPECT_EQ(Page(Pane(), "SoundBtn", "c1"), 0);
  struct Step {
    const char* button;
    const char* sound;  // none: silent
    float music;
    float effects;
    int page;
  };
  // The steps build on one another. The music switch makes a sound both ways, chosen by the volume
  // before the tap: 0 gives Button_on and 1 gives Button_off. The sound switch turns silent
  // together with the volume it sets to 0, and is heard only when it turns the sound back on.
  const Step steps[] = {{"MusicBtn", "Button_on", 1, 1, 0},
                        {"MusicBtn", "Button_off", 0, 1, 1},
                        {"SoundBtn", nullptr, 0, 0, 1},
                        {"SoundBtn", "Button_on", 0, 1, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.button) + " to " + std::to_string(s.page));
    sounds.clear();
    ASSERT_TRUE(Tap(Pane(), s.button));
    EXPECT_EQ(sounds, s.sound ? std::vector<std::string>{s.sound} : std::vector<std::string>{});
    EXPECT_EQ(GameData::MusicVolume(), s.music);
    EXPECT_EQ(GameData::UIVolume(), s.effects);
    // One switch sets both the UI and the effect volume, so the two have to stay equal.
    EXPECT_EQ(GameData::EffectVolume(), s.effects);
    EXPECT_EQ(Page(Pane(), s.button, "c1"), s.page);
  }
  // The default of -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(engine::Prefs::GetFloat("music_volume", -1), 0);
  EXPECT_EQ(engine::Prefs::GetFloat("ui_volume", -1), 1);
}

TEST_F(SettingsTest, APlatformSignInBindsItsPrefixedIdUnderTheWaitAndSavesOnlyOnceAnswered) {
  struct Case {
    const char* type;
    bool relogin;
    const char* id;
  };
  Connect();
  // The prefix depends on the sign-in type: gamecenter gives GC-, while google and fb both give
  // GP-. The relogin flag selects the answer that asks the client to sign in again.
  for (const Case c : {Case{"gamecenter", false, "GC-u1-secret-77"},
                       Case{"google", false, "GP-u1-secret-77"}, Case{"gamecenter", true, "GC-u1-secret-77"},
                       Case{"fb", true, "GP-u1-secret-77"}}) {
    SCOPED_TRACE(std::string(c.type) + (c.relogin ? " relogin" : ""));
    Bound("", "");
    // Tips, calls and the window are reset for each case, so the checks below do not see what the
    // previous case left.
    TipsMgr::ResetForTesting();
    calls.clear();
    WindowMgr::Instance().ClearAll();
    Answer<Msg::BindA>(c.relogin ? "NeedRelogin: true" : "");
    Settings();
    ASSERT_TRUE(Tap(Pane(), "BindAccountBtn"));
    SignIn(std::string("OnLogin,ok,") + c.type + ",u1-secret-77,Ann");
    EXPECT_TRUE(root()->modalWaiting());
    // Between the sign-in and the answer the wait is up and the binding is still empty, so a lost
    // link could not leave a half-made binding behind.
    EXPECT_EQ(GameData::LastLoginID(), "");  // nothing saved before the answer
    const auto sent = Sent<Msg::BindR>();
    EXPECT_EQ(sent.id(), c.id);
    EXPECT_TRUE(sent.needbind());
    ASSERT_TRUE(UntilUnlocked());
    EXPECT_EQ(GameData::LastLoginID(), c.id);
    EXPECT_EQ(GameData::LastLoginName(), "Ann");
    // When the server asks for a new login, the binding is saved all the same. Then the link is
    // closed and the login scene loaded, without a success tip.
    if (c.relogin) {
      EXPECT_FALSE(Linked());
      EXPECT_EQ(calls, std::vector<std::string>{"scene Scenes/login single"});
      EXPECT_TRUE(AnimatedTips().empty());
      ExpectLinkClosed();
      EXPECT_EQ(Stored(), std::make_pair(std::string(c.id), std::string("Ann")));
      // The window closed the link, so the next case needs a new one.
      Connect();
    } else {
      EXPECT_TRUE(Linked());
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(AnimatedTips(), std::vector<std::string>{"Bound"});
      EXPECT_EQ(Title("BindAccountBtn"), "Ann");
    }
  }
  // The bound id is a credential: no log line carries it.
  for (const auto& line : log.lines) EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
}

TEST_F(SettingsTest, AFailedSignInOrABindWithoutAnswerTipsFailureAndKeepsTheEarlierBinding) {
  Connect();
  Settings();
  // A failed sign-in: nothing is asked of the server.
  ASSERT_TRUE(Tap(Pane(), "BindAccountBtn"));
  SignIn("OnLogin,fail,google");
  // Without a platform id there is nothing to send, so no wait is opened.
  EXPECT_FALSE(root()->modalWaiting());
  EXPECT_EQ(AnimatedTips(), std::vector<std::string>{"Bind failed"});
  EXPECT_EQ(GameData::LastLoginID(), "");
  // A result with too few fields: one warning, nothing else.
  TipsMgr::ResetForTesting();
  const auto before = Warnings();
  // A successful result has five fields, and this one lacks the name. It is dropped with a warning
  // and without a tip, unlike the well-formed failure above.
  SignIn("OnLogin,ok,google,u2");
  EXPECT_EQ(Warnings(), before + 1);
  EXPECT_TRUE(AnimatedTips().empty());
  EXPECT_FALSE(root()->modalWaiting());

  // The link drops at the bind: the indicator closes, the failure shows, the values stay.
  Bound("GP-old", "Old");
  GameData::LastLoginID("");  // unbound, but the name of the last sign-in is kept
  // The link goes down on the bind request, so the sign-in itself succeeds but no answer arrives.
  DropLink<Msg::BindR>();
  ASSERT_TRUE(Tap(Pane(), "BindAccountBtn"));
  SignIn("OnLogin,ok,google,u3,New");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(AnimatedTips(), std::vector<std::string>{"Bind failed"});
  EXPECT_EQ(GameData::LastLoginID(), "");
  // The new name is not stored either; id and name change together or not at all.
  EXPECT_EQ(GameData::LastLoginName(), "Old");
  // The button goes by the id and not by the name, so it offers to bind although "Old" is still
  // stored.
  EXPECT_EQ(Title("BindAccountBtn"), "Bind");
}

TEST_F(SettingsTest, TheSocialBindingOpensTheRewardOnlyWhenTheServerAgrees) {
  Connect();
  user->curLevelIndex = 5;  // past the chapter of system 14
  Settings();
  EXPECT_EQ(Page(Pane(), "", "unlock_bind_fb"), 1);
  EXPECT_EQ(Page(Pane(), "", "account_state"), 0);
  EXPECT_EQ(Title("FBBtn"), "Link");

  // Refused, then a failed sign-in: the failure each time, no reward.
  Answer<Msg::BindFbA>("ok: false");
  ASSERT_TRUE(Tap(Pane(), "FBBtn"));
  SignIn("OnLogin,ok,fb,fb-9,Ann");
  EXPECT_TRUE(root()->modalWaiting());
  // The id goes out as the platform gave it, without the prefix that the account binding adds.
  EXPECT_EQ(Sent<Msg::BindFbR>().mail(), "fb-9");
  ASSERT_TRUE(UntilUnlocked());
  ASSERT_TRUE(Tap(Pane(), "FBBtn"));
  SignIn("OnLogin,fail,fb");
  // Both ways to fail end in the same tip: the server's refusal and the failed sign-in. The second
  // tap also shows that the refusal left the button usable.
  EXPECT_EQ(AnimatedTips(), (std::vector<std::string>{"Link failed", "Link failed"}));
  EXPECT_FALSE(Showing<BindAccountWindow>());

  Answer<Msg::BindFbA>("ok: true");
  ASSERT_TRUE(Tap(Pane(), "FBBtn"));
  SignIn("OnLogin,ok,fb,fb-9,Ann");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(Showing<BindAccountWindow>());
  // The open window switches to the linked state at once, without being opened again.
  EXPECT_EQ(Page(Pane(), "", "account_state"), 1);
  EXPECT_EQ(Title("FBBtn"), "Linked");
}

TEST_F(SettingsTest, TheSocialBindingUnlocksOutsideStoreReviewOncePastItsChapter) {
  struct Case {
    bool review;
    int chapter;
    int unlocked;
  };
  // Chapter 4 is not past the condition of 4, but 5 is. In store review the binding stays hidden
  // even at 5.
  for (const Case c : {Case{false, 4, 0}, Case{false, 5, 1}, Case{true, 5, 0}}) {
    SCOPED_TRACE(std::to_string(c.chapter) + (c.review ? " in review" : ""));
    WindowMgr::Instance().ClearAll();
    GameData::IsIosAudit() = c.review;
    user->curLevelIndex = c.chapter;
    // The account id is filled in just for the unlocked case, so the linked state is expected
    // there and nowhere else.
    user->accountId = c.unlocked ? "mira@example.com" : "";
    Settings();
    EXPECT_EQ(Page(Pane(), "", "unlock_bind_fb"), c.unlocked);
    EXPECT_EQ(Page(Pane(), "", "account_state"), c.unlocked);
    EXPECT_EQ(Title("FBBtn"), c.unlocked ? "Linked" : "Link");
  }
}

TEST_F(SettingsTest, TheAccountButtonWhileBoundAsksBeforeDroppingTheBinding) {
  Connect();
  // With an id stored, the same button that started a sign-in now asks whether to log out.
  Bound("GP-u1", "Ann");
  Settings();
  EXPECT_EQ(Title("BindAccountBtn"), "Ann");
  ASSERT_TRUE(Tap(Pane(), "BindAccountBtn"));
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Text(Prompt()->contentPane(), "title"), "Notice");
  EXPECT_EQ(Text(Prompt()->contentPane(), "content"), "Log out?");
  ASSERT_TRUE(Tap(Prompt()->contentPane(), "CancelBtn"));
  // Gives the prompt time to close, and an action fired by mistake time to show, before the
  // binding is checked.
  RealSeconds(0.2);
  EXPECT_EQ(GameData::LastLoginID(), "GP-u1");
  EXPECT_TRUE(Linked());
  EXPECT_TRUE(calls.empty());

  ASSERT_TRUE(Tap(Pane(), "BindAccountBtn"));
  // The link closes inside the tap on OkBtn, as the check right after it, with no wait between,
  // shows. The errors are therefore announced beforehand.
  ExpectLinkClosed();
  ASSERT_TRUE(Tap(Prompt()->contentPane(), "OkBtn"));
  EXPECT_FALSE(Linked());
  EXPECT_EQ(calls, std::vector<std::string>{"scene Scenes/login single"});
  // Both id and name are gone from the preferences too, so a restart does not bring the binding
  // back.
  EXPECT_EQ(Stored(), std::make_pair(std::string(), std::string()));
}

TEST_F(SettingsTest, FeedbackAsksThenWritesOnePlainMailToTheSupportAddress) {
  GameConfig::SupportMail = "support@example.com";
  auto* w = Settings();
  sounds.clear();
  ASSERT_TRUE(Tap(Pane(), "FeedBackBtn"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Text(Prompt()->contentPane(), "content"), "Write to us?");
  // The mail is written on confirmation and not on the first tap.
  EXPECT_TRUE(engine::Application::SentMails().empty());
  ASSERT_TRUE(Tap(Prompt()->contentPane(), "OkBtn"));
  // Six empty lines leave room for the player's own words above the rule. Below it the language
  // appears as its id, "English", not as the name shown on the button.
  const std::string body =
      "\r\n\r\n\r\n\r\n\r\n\r\n---------------------------\r\nPlayerId:Mira 12345678901\r\nVersion:2.3.1\r\n"
      "Language:English\r\n";
  ASSERT_EQ(engine::Application::SentMails().size(), 1u);
  const engine::MailRequest& mail = engine::Application::SentMails()[0];
  EXPECT_EQ(mail.recipient, "support@example.com");
  EXPECT_EQ(mail.subject, "[Feedback] Korvant!");
  EXPECT_EQ(mail.body, body);
  EXPECT_TRUE(w->isShowing());
  // Lets the first prompt go away before the button is tapped again.
  RealSeconds(0.2);

  // Cancelled: nothing. Without a support address: one line and no mail.
  ASSERT_TRUE(Tap(Pane(), "FeedBackBtn"));
  ASSERT_TRUE(Tap(Prompt()->contentPane(), "CancelBtn"));
  RealSeconds(0.2);
  GameConfig::SupportMail.clear();
  ASSERT_TRUE(Tap(Pane(), "FeedBackBtn"));
  ASSERT_TRUE(Tap(Prompt()->contentPane(), "OkBtn"));
  // The count is still 1 after a cancelled prompt and after a confirmed one without an address, so
  // neither added a mail.
  EXPECT_EQ(engine::Application::SentMails().size(), 1u);
  EXPECT_TRUE(log.Contains("no support address"));
}

TEST_F(SettingsTest, AResultAfterTheWindowWentReachesNothing) {
  Connect();
  Settings();
  ASSERT_TRUE(Tap(Pane(), "BindAccountBtn"));
  WindowMgr::Instance().ClearAll();  // a scene change disposes the window
  // The sign-in was started by a window that no longer exists. Its late result must not reach that
  // window, open a wait or store a binding.
  SignIn("OnLogin,ok,google,u1,Ann");
  // Two frames give anything deferred by the result a chance to show before the checks.
  Frame(2);
  EXPECT_FALSE(root()->modalWaiting());
  EXPECT_EQ(GameData::LastLoginID(), "");
}

}  // namespace
}  // namespace XGame::testing
