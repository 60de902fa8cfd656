// The live room's small panels: the message dialogs, the sound switches and the notice.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/live/LivePanels.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

using nlohmann::json;

// Runs the message dialogs, the sound switches and the notice on a test screen and reads back
// their texts, pages and visibility. A dialog's buttons append to `actions`, while the host calls
// and sounds that the tests check arrive in `calls` and `sounds`, which come from the base
// fixture.
class LivePanelsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The dialog stacks are static, so dialogs left by an earlier test would change the counts and
    // the reuse order here. They are reset before a test and again after it.
    XTipsPanel::ResetForTesting();
    Package("Common");
    Package("Menu");
    Package("Main");
    // The labels expected below come from this table: "Tip", "Confirm" and "Cancel" for the
    // dialogs, the rest for the settings and notice panels.
    Texts("English", {{"dating_pub_tip_33", "Tip"}, {"dating_pub_tip_50", "Confirm"}, {"dating_pub_tip_51", "Cancel"},
                      {"settings", "Settings"}, {"music", "Music"}, {"sound", "Sound"}, {"settings_off", "Off"},
                      {"settings_on", "On"}, {"notice", "Notice"}, {"ok", "OK"}});
  }
  void TearDown() override {
    // Runs before the base teardown, so the static stacks drop their dialogs while the screen is
    // still up.
    XTipsPanel::ResetForTesting();
    ScreenTest::TearDown();
  }
  // The message is part of the recorded action, so a reused dialog that still ran an earlier
  // message's callback would show up: "cancel m0" instead of "cancel sixth".
  void Show(const std::string& text, TipsType type, bool hideClose = false) {
    XTipsPanel::ShowTips(text, type, [this, text] { actions.push_back("confirm " + text); },
                         [this, text] { actions.push_back("cancel " + text); }, hideClose);
  }
  std::vector<std::string> actions;
};

TEST_F(LivePanelsTest, ADialogShowsItsTextsAndLayoutAndEachButtonRunsOnlyItsAction) {
  XTipsPanel::ShowTips("two", TipsType::TwoBtn, [this] { actions.push_back("confirm"); },
                       [this] { actions.push_back("cancel"); }, true);
  // Showing a dialog first tells the host to take down its loading display.
  ASSERT_EQ(calls.front(), "host dismissLoading ");
  ASSERT_EQ(XTipsPanel::mShowTipsStack().size(), 1u);
  ui::Component* d = XTipsPanel::mShowTipsStack().back().get();
  EXPECT_EQ(d->parent(), root());
  EXPECT_EQ(d->sortingOrder(), 100);
  EXPECT_EQ(d->width(), 750);
  EXPECT_EQ(Text(d, "n3"), "Tip");
  EXPECT_EQ(Text(d, "n5"), "two");
  // The message is written to both "n5" and "n9", and the confirm label to both "n6" and "n10",
  // whichever layout is chosen.
  EXPECT_EQ(Text(d, "n9"), "two");
  // Page 1 of "c1" is the two-button layout and page 0 the one-button layout. The close button
  // "n2" depends on `hideClose` instead.
  EXPECT_EQ(Page(d, "", "c1"), 1);
  EXPECT_FALSE(Child(d, "n2")->visible());
  EXPECT_EQ(Text(d, "n6.n2"), "Confirm");
  EXPECT_EQ(Text(d, "n10.n2"), "Confirm");
  EXPECT_EQ(Text(d, "n7.n2"), "Cancel");

  struct Case {
    const char* button;
    std::vector<std::string> actions;
  };
  // Both confirm buttons run the confirm action, "n7" runs cancel, and the close button "n2"
  // closes without running either.
  for (const Case& c : {Case{"n10", {"confirm"}}, Case{"n6", {"confirm"}}, Case{"n7", {"cancel"}}, Case{"n2", {}}}) {
    SCOPED_TRACE(c.button);
    actions.clear();
    XTipsPanel::ShowTips("one", TipsType::OneBtn, [this] { actions.push_back("confirm"); },
                         [this] { actions.push_back("cancel"); }, false);
    ui::Component* tip = XTipsPanel::mShowTipsStack().back().get();
    EXPECT_EQ(Page(tip, "", "c1"), 0);
    EXPECT_TRUE(Child(tip, "n2")->visible());
    ASSERT_TRUE(Tap(tip, c.button));
    EXPECT_EQ(actions, c.actions);
    EXPECT_FALSE(tip->visible());
    EXPECT_EQ(tip->parent(), nullptr);
    // A closed dialog is hidden and taken off its parent but not thrown away: it waits in the hide
    // stack for a later message.
    EXPECT_EQ(XTipsPanel::mHideTipsStack().back().get(), tip);
  }
  EXPECT_TRUE(sounds.empty());
  // The first dialog is still up and in use: closing others never takes it out.
  EXPECT_EQ(XTipsPanel::mShowTipsStack().size(), 1u);
  EXPECT_EQ(XTipsPanel::mShowTipsStack().front().get(), d);
  EXPECT_TRUE(d->visible());
}

TEST_F(LivePanelsTest, ASixthDialogReusesTheOldestWithItsNewTextLayoutAndActions) {
  for (int i = 0; i < XTipsPanel::MAX_COUNT; ++i) Show("m" + std::to_string(i), TipsType::OneBtn);
  // The front of the show stack is the oldest dialog and the back the newest, so this is the one
  // showing "m0".
  const ui::Ptr<ui::Component> oldest = XTipsPanel::mShowTipsStack().front();
  Show("sixth", TipsType::TwoBtn, true);
  ASSERT_EQ(XTipsPanel::mShowTipsStack().size(), 5u);
  EXPECT_EQ(XTipsPanel::mShowTipsStack().back(), oldest);
  // The size alone would not reveal a dialog listed twice, at its old place and at the back; the
  // set of pointers does.
  std::set<ui::Component*> distinct;
  for (const auto& c : XTipsPanel::mShowTipsStack()) distinct.insert(c.get());
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_EQ(Text(oldest.get(), "n5"), "sixth");
  EXPECT_EQ(Page(oldest.get(), "", "c1"), 1);
  EXPECT_FALSE(Child(oldest.get(), "n2")->visible());
  ASSERT_TRUE(Tap(oldest.get(), "n7"));
  // Exactly one entry: the callbacks of "m0" were replaced, not added to.
  EXPECT_EQ(actions, std::vector<std::string>{"cancel sixth"});
  EXPECT_EQ(XTipsPanel::mShowTipsStack().size(), 4u);
  EXPECT_EQ(std::count(XTipsPanel::mShowTipsStack().begin(), XTipsPanel::mShowTipsStack().end(), oldest), 0);
  // The dialog it was closed into comes back first for the next message.
  Show("next", TipsType::OneBtn);
  EXPECT_EQ(XTipsPanel::mShowTipsStack().back(), oldest);
  EXPECT_TRUE(XTipsPanel::mHideTipsStack().empty());
}

TEST_F(LivePanelsTest, ADialogWhoseTextsWereDisposedIsHiddenAndDropped) {
  Show("first", TipsType::OneBtn);
  const ui::Ptr<ui::Component> dead = XTipsPanel::mShowTipsStack().back();
  ASSERT_TRUE(Tap(dead.get(), "n6"));
  // The dialog is closed and waiting for reuse when its text node goes, so the next message picks
  // up a broken one.
  dead->GetChild("n5")->Dispose();
  Show("second", TipsType::OneBtn);
  // The call that meets the broken dialog drops it and shows nothing in its place, so both stacks
  // end up empty and "second" is not displayed.
  EXPECT_FALSE(dead->visible());
  EXPECT_TRUE(XTipsPanel::mHideTipsStack().empty());
  EXPECT_TRUE(XTipsPanel::mShowTipsStack().empty());
  // The next message gets a new dialog.
  Show("third", TipsType::OneBtn);
  ASSERT_EQ(XTipsPanel::mShowTipsStack().size(), 1u);
  EXPECT_NE(XTipsPanel::mShowTipsStack().back(), dead);
  EXPECT_EQ(Text(XTipsPanel::mShowTipsStack().back().get(), "n5"), "third");
}

TEST_F(LivePanelsTest, TheLiveRoomsTipsReachTheDialogs) {
  InstallUiHooks();  // the screens' own binding of the prompt slot
  // Host calls go to a stub that ignores them and never runs the answer callback.
  UiNeighbours::callHost.Bind([](const std::string&, const std::string&, std::function<void(const std::string&)>) {});
  LiveHooks::Ui().ShowTips("from the room", TipsType::OneBtn, nullptr, nullptr, false);
  ASSERT_EQ(XTipsPanel::mShowTipsStack().size(), 1u);
  EXPECT_EQ(Text(XTipsPanel::mShowTipsStack().back().get(), "n5"), "from the room");
  ASSERT_TRUE(Tap(XTipsPanel::mShowTipsStack().back().get(), "n6"));  // no action given: only closes
  EXPECT_TRUE(XTipsPanel::mShowTipsStack().empty());
}

TEST_F(LivePanelsTest, TheSoundSwitchesAskTheHostAndChangeAVolumeOnlyOnItsAnswer) {
  // Music starts on and sound off, so the two switches must show different pages. The volumes are
  // set before the panel is built because the pages are chosen then.
  GameData::MusicVolume(1.0f);
  GameData::UIVolume(0.0f);
  auto* panel = UIFormMgr::Instance().AddUIForm<XSettingPanel>("Menu", "SettingWindow2", root(), false);
  panel->DoShow();
  ui::Component* c = panel->com();
  EXPECT_EQ(Text(c, "n5"), "Settings");
  EXPECT_EQ(Text(c, "n6"), "Music");
  EXPECT_EQ(Text(c, "n9.n2"), "Off");
  EXPECT_EQ(Text(c, "n10.n3"), "On");
  EXPECT_EQ(Child(c, "n8")->height(), 1104 + 200);
  // Page 0 means on and page 1 off. "n9" is the music switch and "n10" the sound switch; in both,
  // "n0" turns on and "n1" turns off.
  EXPECT_EQ(Page(c, "n9", XSettingPanel::kSwitchController), 0);
  EXPECT_EQ(Page(c, "n10", XSettingPanel::kSwitchController), 1);

  // Checks that the latest host call is a `switchSound` request and returns its JSON argument.
  const auto lastSwitch = [this] {
    const std::string& call = calls.back();
    EXPECT_EQ(call.rfind("host switchSound ", 0), 0u) << call;
    return json::parse(call.substr(std::string("host switchSound ").size()));
  };
  // Unanswered: sent, nothing changes.
  ASSERT_TRUE(Tap(c, "n10.n0"));
  // A request carries both switches: the tapped one with its new value, the other as its volume
  // stands. Here sound is asked on while music, at 1.0, stays true.
  EXPECT_EQ(lastSwitch(), (json{{"bgMusicSwitch", true}, {"dynamicMusicSwitch", true}}));
  EXPECT_EQ(GameData::UIVolume(), 0.0f);

  // From here the host answers; an empty object is enough for the volume to change.
  ScriptHost("switchSound", "{}");
  ASSERT_TRUE(Tap(c, "n10.n0"));
  EXPECT_EQ(GameData::UIVolume(), 1.0f);
  ASSERT_TRUE(Tap(c, "n9.n1"));
  EXPECT_EQ(lastSwitch(), (json{{"bgMusicSwitch", false}, {"dynamicMusicSwitch", true}}));
  EXPECT_EQ(GameData::MusicVolume(), 0.0f);
  ASSERT_TRUE(Tap(c, "n9.n0"));
  EXPECT_EQ(lastSwitch(), (json{{"bgMusicSwitch", true}, {"dynamicMusicSwitch", true}}));
  ASSERT_TRUE(Tap(c, "n9.n0"));  // already on: sent again
  EXPECT_EQ(lastSwitch(), (json{{"bgMusicSwitch", true}, {"dynamicMusicSwitch", true}}));
  ASSERT_TRUE(Tap(c, "n10.n1"));
  EXPECT_EQ(lastSwitch(), (json{{"bgMusicSwitch", true}, {"dynamicMusicSwitch", false}}));
  EXPECT_EQ(GameData::UIVolume(), 0.0f);
  // The controllers were set once, at build.
  EXPECT_EQ(Page(c, "n10", XSettingPanel::kSwitchController), 1);
  // The switches themselves are silent; the close button below is the first to make a sound.
  EXPECT_TRUE(sounds.empty());

  ASSERT_TRUE(Tap(c, "n2"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_off"});
  EXPECT_FALSE(panel->isShowing());
}

TEST_F(LivePanelsTest, TheNoticeShowsTheAnnouncementAndEitherButtonClosesIt) {
  // The second round also shows that the notice can be opened again after being closed.
  for (const char* button : {"n17", "n20"}) {
    SCOPED_TRACE(button);
    sounds.clear();
    ShowRoomNotice("Welcome to the room");
    auto* panel = UIFormMgr::Instance().GetUIForm<XNoticePanel>();
    ASSERT_NE(panel, nullptr);
    ui::Component* c = panel->com();
    EXPECT_EQ(Text(c, "n19"), "Notice");
    EXPECT_EQ(Text(c, "n20.n1"), "OK");
    EXPECT_EQ(Text(c, "n21.n0"), "Welcome to the room");
    ASSERT_TRUE(Tap(c, button));
    EXPECT_EQ(sounds, std::vector<std::string>{"Button_off"});
    EXPECT_FALSE(panel->isShowing());
  }
}

TEST_F(LivePanelsTest, TheRoomsGameModelReachesItsCaptainCurtainAndNoticeScreens) {
  EXPECT_EQ(UiNeighbours::liveRoomLeader(), std::nullopt);  // no room
  UiNeighbours::setPlayNewSceneAnim(true);                  // nothing to set: no crash
  XGameModel model;
  // After `Init` the neighbour hooks find this model; before it they had none to read or set.
  model.Init();
  model.Leader_ = 7;
  EXPECT_EQ(UiNeighbours::liveRoomLeader(), 7);
  UiNeighbours::setPlayNewSceneAnim(true);
  EXPECT_TRUE(model.PlayNewSceneAnim);
  // Setting it back to false shows that the argument is passed on, not just a fixed true.
  UiNeighbours::setPlayNewSceneAnim(false);
  EXPECT_FALSE(model.PlayNewSceneAnim);
  // The model's own call ends in the same notice panel that `ShowRoomNotice` opens.
  model.ShowNotice("The room closes at ten");
  auto* panel = UIFormMgr::Instance().GetUIForm<XNoticePanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isShowing());
  EXPECT_EQ(Text(panel->com(), "n21.n0"), "The room closes at ten");
}

}  // namespace
}  // namespace XGame::testing
