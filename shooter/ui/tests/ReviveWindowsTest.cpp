// The revive, extra-life and skip-ad windows against the loopback main server: the countdown,
// the button rules, each revive answer, a revive across a lost link, the extra life's answer
// and the skip by gems.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Root.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/ReviveWindows.h"
#include "shooter/ui/framework/ConnectionNotices.h"
#include "shooter/ui/tests/BattleWindowTest.h"

namespace XGame::testing {
namespace {

using AdResult = UIHelper::EAdCallbackType;

// The toasts, events, calls and answers compared below are logs that keep growing during a test,
// so tests that loop over cases clear the ones they compare at the start or end of a round.
class ReviveWindowsTest : public BattleWindowTest {
 protected:
  void SetUp() override {
    BattleWindowTest::SetUp();
    // One settings row supplies the numbers expected later: 60 on the gem revive button, 500 in
    // the extra life's text and 30 as the price of skipping an ad.
    Rows<Config::lua>({"id: 1 fuhuozuanshi: 60 add_life_hp: 500 ad_cost_gem: 30"});
    // Each key gets its own wording, so a toast shows which refusal ran: too few gems, no revive
    // left, or a failed answer.
    Words({{"rebirth_text", "{0} left"}, {"not_has_times", "No more"}, {"gem_not_enough", "Too few gems"},
                      {"data_err", "Failed"}, {"add_life_des", "Gain {0} HP"}});
    // The container takes ownership and battle merely points into it, so the pointer must not be
    // deleted or kept beyond the registration.
    battle = &MainContainer::Instance().Register(std::make_unique<BattleDataModel>());
    battle->rebirthRemaining = 2;
    // 100 gems cover both the 60 of a revive and the 30 of a skip; tests of a shortage lower this
    // to one below the price.
    user->gem = 100;
    Record<GameOverEvnet>("over");
    Record<ShowAdEvent>("ad shown");
    SetScene("battle");
    // The battle stands still while an offer is open. With the scale at 0 a countdown on game time
    // would not move, so the tests advance real seconds, and a later scale of 1.0 shows that
    // closing the window resumed the battle.
    engine::Time::SetTimeScale(0.0);
  }
  // A single frame passes after opening, so the countdown can still be read at its first value.
  RebirthWindow* OpenRebirth() {
    auto* w = Open<RebirthWindow>();
    Frame(1);
    return w;
  }
  // The cast gives null for a child that is not a button, and callers use the result directly, so
  // pass the name of a real button.
  ui::Button* Button(ui::Window* w, const std::string& name) {
    return dynamic_cast<ui::Button*>(Child(w->contentPane(), name));
  }
  // The revive request the server got, decoded.
  std::string Reborn() {
    // The newest frame is the one decoded. If none arrived the result is an empty string, which
    // fails the caller's comparison instead of reading past an empty list.
    const auto frames = FramesUntil("RebornR");
    return frames.empty() ? "" : ProtocDecode("RebornR", frames.back()["plain"].get<std::string>());
  }
  // The modal wait covers the time a request is in flight. Tests pump until it ends to know that
  // the answer has been handled.
  bool Waiting() { return root()->modalWaiting(); }

  BattleDataModel* battle = nullptr;
};

TEST_F(ReviveWindowsTest, LeftAloneTheOfferCountsDownTenSecondsThenTheBattleIsLost) {
  auto* w = OpenRebirth();
  EXPECT_EQ(Text(w->contentPane(), "Text"), "2 left");
  EXPECT_EQ(Button(w, "GemBtn")->title(), "60");
  std::vector<std::string> shown;
  // The text is read before each second passes, so the first read is 10 and the tenth, after nine
  // seconds, is 1. The tenth second then runs the offer out.
  for (int s = 0; s < 10; ++s) {
    shown.push_back(Text(w->contentPane(), "Remaining"));
    RealSeconds(1.0);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
  Frame(10);
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(events, std::vector<std::string>{"over"});
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
}

TEST_F(ReviveWindowsTest, TheButtonsShowAndRefuseByTheRevivesUsed) {
  // gem and ad are the revives of each kind already used. The letter d selects the used icon and b
  // the free one. A refused flag of false means that the tap is not tried, not that it would
  // succeed.
  struct Case {
    int gem, ad;
    const char* gemIcon;
    const char* adIcon;
    bool gemRefused, adRefused;
  };
  const std::string d = RebirthWindow::kUsedIcon, b = RebirthWindow::kFreeIcon;
  // The last case is the subtle one: a used ad revive marks the ad button while the gem revive is
  // unused, as in {0, 1}, but with both used, {1, 1}, the ad button is expected to show the free
  // icon again.
  for (const Case c : {Case{0, 0, "b", "b", false, false}, Case{1, 0, "d", "b", true, false},
                       Case{0, 1, "b", "d", false, true}, Case{1, 1, "d", "b", true, false}}) {
    // With an argument these calls set the count; without one, as further down, they read it.
    GamePlayUIMgr::Instance()->RebirthGemTimes(c.gem);
    GamePlayUIMgr::Instance()->RebirthAdTimes(c.ad);
    auto* w = OpenRebirth();
    EXPECT_EQ(Button(w, "GemBtn")->icon(), std::string(c.gemIcon) == "d" ? d : b) << c.gem << c.ad;
    EXPECT_EQ(Button(w, "AdBtn")->icon(), std::string(c.adIcon) == "d" ? d : b) << c.gem << c.ad;
    toasts.clear();
    if (c.gemRefused) {
      ASSERT_TRUE(Tap(w->contentPane(), "GemBtn"));
      EXPECT_EQ(toasts, std::vector<std::string>{"No more"});
    }
    toasts.clear();
    if (c.adRefused) {
      ASSERT_TRUE(Tap(w->contentPane(), "AdBtn"));
      EXPECT_EQ(toasts, std::vector<std::string>{"No more"});
      // Refusing must come before the ad starts, or the player would watch one for nothing.
      EXPECT_EQ(Ads(), 0);
    }
    // The next round opens the window anew with its own counts, so this one must be gone first.
    w->HideImmediately();
  }
}

TEST_F(ReviveWindowsTest, AGemReviveChecksTheGemsBeforeAnyRequest) {
  // 59 is one gem short of the price of 60. The link is up, so a request could have been sent, and
  // the absence of a wait shows that the check ran before it.
  user->gem = 59;
  Connect();
  auto* w = OpenRebirth();
  ASSERT_TRUE(Tap(w->contentPane(), "GemBtn"));
  EXPECT_EQ(toasts, std::vector<std::string>{"Too few gems"});
  EXPECT_FALSE(Waiting());
  // A refusal by this local check leaves the countdown running; a refusal by the server, tested
  // further down, stops it.
  RealSeconds(1.0);
  EXPECT_EQ(Text(w->contentPane(), "Remaining"), "9");  // still counting
}

TEST_F(ReviveWindowsTest, ASuccessfulReviveBringsTheCaptainBackAndTheBattleGoesOn) {
  struct Case {
    const char* button;
    const char* sent;
  };
  // The request tells the two ways apart by its type: 1 pays with gems, 2 with an ad.
  for (const Case c : {Case{"GemBtn", "type: 1\n"}, Case{"AdBtn", "type: 2\n"}}) {
    // The counts outlive the window, so without this reset the gem revive of the first round would
    // still be counted in the second.
    GamePlayUIMgr::Instance()->RebirthGemTimes(0);
    GamePlayUIMgr::Instance()->RebirthAdTimes(0);
    StatisticalHelper::RebirthTimes(0);
    battle->rebirthRemaining = 2;
    // The captain starts out dead, so that reading false after the answer proves the revive
    // cleared it.
    GameData::LeaderDie(true);
    calls.clear();
    events.clear();
    // 40 is 100 less the price of 60, but the ad round gets it as well although no gems are spent.
    // The expected 40 in both rounds shows that the total is taken from the answer and not
    // subtracted locally.
    Script("RebornR", "RebornA", {{"rlt", "Success"}, {"curGem", 40}});
    // The link of the first round is still up in the second.
    if (!Linked()) Connect();
    auto* w = OpenRebirth();
    ASSERT_TRUE(Tap(w->contentPane(), c.button));
    EXPECT_TRUE(Waiting());
    EXPECT_EQ(Reborn(), c.sent);
    ASSERT_TRUE(Pump([&] { return !Waiting(); }));
    Frame(10);
    EXPECT_FALSE(w->isShowing());
    EXPECT_EQ(user->gem, 40);
    EXPECT_EQ(StatisticalHelper::RebirthTimes(), 1);
    EXPECT_EQ(GamePlayUIMgr::Instance()->RebirthGemTimes(), c.button == std::string("GemBtn") ? 1 : 0);
    EXPECT_EQ(GamePlayUIMgr::Instance()->RebirthAdTimes(), c.button == std::string("AdBtn") ? 1 : 0);
    EXPECT_EQ(battle->rebirthRemaining, 1);
    EXPECT_EQ(Count(calls, "reBirth 1.000000"), 1);
    EXPECT_EQ(Count(calls, "stopLeader false"), 1);
    EXPECT_FALSE(GameData::LeaderDie());
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
    // Hiding the window without a revive publishes the lost battle, so a successful revive has to
    // close it without that event.
    EXPECT_EQ(Count(events, "over"), 0) << c.button;
    EXPECT_EQ(Count(events, "ad shown"), c.button == std::string("AdBtn") ? 1 : 0);
    // Gems and time scale go back to their starting values for the second button.
    user->gem = 100;
    engine::Time::SetTimeScale(0.0);
  }
}

TEST_F(ReviveWindowsTest, ARefusedReviveTipsAndLeavesTheOfferOpenWithoutItsCountdown) {
  struct Case {
    const char* rlt;
    const char* toast;
  };
  Connect();
  // Only the gem shortage has a text of its own; the other two results, even the one about the
  // number of times, share the general failure text.
  for (const Case c : {Case{"Err_NotEnoughGem", "Too few gems"}, Case{"Other", "Failed"},
                       Case{"Err_NotEnoughTimes", "Failed"}}) {
    Script("RebornR", "RebornA", {{"rlt", c.rlt}, {"curGem", 100}});
    toasts.clear();
    auto* w = OpenRebirth();
    ASSERT_TRUE(Tap(w->contentPane(), "GemBtn"));
    ASSERT_TRUE(Pump([&] { return !Waiting(); }));
    EXPECT_EQ(toasts, std::vector<std::string>{c.toast}) << c.rlt;
    const std::string left = Text(w->contentPane(), "Remaining");
    // Twelve seconds exceed the whole ten-second offer, so a countdown still running would have
    // closed the window by now.
    RealSeconds(12.0);
    EXPECT_TRUE(w->isShowing());
    EXPECT_EQ(Text(w->contentPane(), "Remaining"), left);
    // A refused revive must not use up the one gem revive.
    EXPECT_EQ(GamePlayUIMgr::Instance()->RebirthGemTimes(), 0);
    EXPECT_TRUE(events.empty());
    w->HideImmediately();  // given up: the battle is lost
    EXPECT_EQ(events, std::vector<std::string>{"over"});
    // Hiding has just logged the lost battle; the next round expects an empty log until it hides
    // its own window.
    events.clear();
  }
}

TEST_F(ReviveWindowsTest, ALostLinkKeepsTheWaitAndTheReviveIsSentAgainOnReconnection) {
  Connect();
  auto* w = OpenRebirth();
  ASSERT_TRUE(Tap(w->contentPane(), "GemBtn"));
  EXPECT_EQ(Reborn(), "type: 1\n");
  // The link goes only after the server is known to hold the request, which leaves the client
  // waiting for an answer that has not been scripted yet.
  DropLink();
  Frame(2);
  // The lost request's disconnect notice (the battle's, over the wait) is up; the offer waits.
  EXPECT_TRUE(Showing<NetDisconnectWindow>());
  EXPECT_TRUE(w->isShowing());
  EXPECT_EQ(user->gem, 100);  // nothing applied
  Script("RebornR", "RebornA", {{"rlt", "Success"}, {"curGem", 40}});
  Connect();
  // The reconnection is reported by hand; this is what makes the open offer send its request a
  // second time.
  client->OnReconnected();
  EXPECT_EQ(Reborn(), "type: 1\n");
  ASSERT_TRUE(Pump([&] { return !Waiting(); }));
  EXPECT_EQ(user->gem, 40);
  client->OnReconnected();  // no longer subscribed
  Frame(10);
  EXPECT_FALSE(w->isShowing());
  auto marker = engine::StartRoutine(UIHelper::UnlockSystem(5));
  EXPECT_EQ(FramesUntil("UnlockFightR").size(), 1u);  // no further revive was sent
  EXPECT_EQ(GamePlayUIMgr::Instance()->RebirthGemTimes(), 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(ReviveWindowsTest, AReviveTheServerChargedBeforeTheLinkWentIsSentAgainAndItsAnswerDecides) {
  // revived tells whether the second answer ends the offer; toasts holds what the player is told
  // in that round.
  struct Case {
    const char* rlt;
    bool revived;
    std::vector<std::string> toasts;
  };
  const Case cases[] = {{"Success", true, {}}, {"Err_NotEnoughGem", false, {"Too few gems"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rlt);
    GamePlayUIMgr::Instance()->RebirthGemTimes(0);
    // Exactly the price, so the tap passes the local gem check and the first request goes out.
    user->gem = 60;
    toasts.clear();
    events.clear();
    if (!Linked()) Connect();
    Script("RebornR", "");  // the first request goes unanswered: its answer is lost with the link
    auto* w = OpenRebirth();
    ASSERT_TRUE(Tap(w->contentPane(), "GemBtn"));
    EXPECT_EQ(Reborn(), "type: 1\n");
    DropLink();
    user->gem = 0;  // the record the sign-in after the reconnection brought: already charged
    Script("RebornR", "RebornA", {{"rlt", c.rlt}, {"curGem", 0}});
    Connect();
    client->OnReconnected();
    // The player now has 0 of the 60 gems, so a resend that repeated the tap's gem check would
    // stop here with a toast. It has to go out regardless, since the server may already have taken
    // the payment.
    EXPECT_EQ(Reborn(), "type: 1\n");
    ASSERT_TRUE(Pump([&] { return !Waiting(); }));
    Frame(10);
    EXPECT_EQ(toasts, c.toasts);
    // Success closes the offer; the refusal keeps it open with its toast, as on an unbroken link.
    EXPECT_EQ(w->isShowing(), !c.revived);
    EXPECT_EQ(GamePlayUIMgr::Instance()->RebirthGemTimes(), c.revived ? 1 : 0);
    EXPECT_EQ(user->gem, 0);
    if (w->isShowing()) w->HideImmediately();
  }
}

TEST_F(ReviveWindowsTest, AnAnswerThatArrivesAsTheLinkDropsIsAppliedAndNotSentAgain) {
  // The dropped link is logged as this error, so the test announces it beforehand.
  ExpectError("与主服务器断开连接");
  Connect();
  // The server charges, answers and ends the link in one write.
  Script("RebornR", "RebornA", {{"rlt", "Success"}, {"curGem", 40}});
  // This arms the drop for the moment the revive request arrives, after its answer has been
  // written, so it has to be set before the tap.
  ASSERT_TRUE(server->Do({{"cmd", "drop"}, {"request", "RebornR"}, {"answered", true}}));
  auto* w = OpenRebirth();
  ASSERT_TRUE(Tap(w->contentPane(), "GemBtn"));
  EXPECT_EQ(Reborn(), "type: 1\n");
  // The two waits are separate: first the answer is applied, then the client notices that the link
  // is gone.
  ASSERT_TRUE(Pump([&] { return !Waiting(); }));
  ASSERT_TRUE(Pump([&] { return !Linked(); }));
  Frame(10);
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(user->gem, 40);
  EXPECT_EQ(GamePlayUIMgr::Instance()->RebirthGemTimes(), 1);
  EXPECT_EQ(battle->rebirthRemaining, 1);
  EXPECT_EQ(Count(calls, "reBirth 1.000000"), 1);
  EXPECT_TRUE(events.empty());
  // Back on the link, the paid revive is not asked for again.
  Connect();
  client->OnReconnected();
  auto marker = engine::StartRoutine(UIHelper::UnlockSystem(5));
  // The unlock request serves as an end mark. Anything sent earlier would arrive before it, so a
  // single frame means that no revive went out again.
  EXPECT_EQ(FramesUntil("UnlockFightR").size(), 1u);
}

// --- Extra life

TEST_F(ReviveWindowsTest, TheExtraLifeAnswersOneAfterTheAdElseZero) {
  struct Case {
    const char* button;
    int answer;
  };
  // Closing the offer still sends an answer, with choice 0, so whoever waits for the choice is not
  // left hanging; the ad sends 1.
  for (const Case c : {Case{"CloseBtn", 0}, Case{"AdBtn", 1}}) {
    answers.clear();
    auto* w = Open<AddLifeWindow>();
    Frame(10);
    EXPECT_EQ(Text(w->contentPane(), "Text"), "Gain 500 HP");
    ASSERT_TRUE(Tap(w->contentPane(), c.button));
    Frame(10);
    EXPECT_FALSE(w->isShowing());
    // Exactly one answer is allowed per offer, and the assertion also guards the indexing below.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].eventType, EBattleUIEvent::AddLife);
    EXPECT_EQ(answers[0].chooseId, c.answer) << c.button;
  }
}

// --- Skip an ad

class SkipAdTest : public ReviveWindowsTest {
 protected:
  SkipAdWindow* OpenSkip() {
    SkipAdWindowData data;
    // Each call of the callback adds one entry, so the length of the list shows whether the reward
    // came not at all, once or twice. The rewarded paths tested below report 0.
    data.callback = [this](AdResult r) { outcomes.push_back(static_cast<int>(r)); };
    data.type = StatisticalHelper::EAdType::Rebirth;
    auto* w = Open<SkipAdWindow>(std::move(data));
    Frame(10);
    return w;
  }
  std::string Skip() {
    Frame(2);  // the request goes out in the next frame
    const auto frames = FramesUntil("SkipAdInBattleR");
    return frames.empty() ? "" : ProtocDecode("SkipAdInBattleR", frames.back()["plain"].get<std::string>());
  }
  std::vector<int> outcomes;
};

TEST_F(SkipAdTest, PayingGemsSkipsTheAdAndRewardsThroughTheCallback) {
  // 70 is the 100 gems less the price of 30, sent by the server as the new total.
  Script("SkipAdInBattleR", "SkipAdInBattleA", {{"curGem", 70}, {"curAdToken", 1}});
  Connect();
  auto* w = OpenSkip();
  EXPECT_EQ(Text(w->contentPane(), "n9.costValue"), "30");
  ASSERT_TRUE(Tap(w->contentPane(), "n9"));
  EXPECT_EQ(Skip(), "type: 1\n");
  ASSERT_TRUE(Pump([&] { return !outcomes.empty(); }));
  Frame(10);
  EXPECT_EQ(outcomes, std::vector<int>{0});
  EXPECT_EQ(user->gem, 70);
  EXPECT_FALSE(Waiting());
  EXPECT_FALSE(w->isShowing());
}

TEST_F(SkipAdTest, ARefusedOrUnansweredSkipTipsAndGrantsNothing) {
  // A negative total marks the refusal. It must not be copied into the player's gems, which stay
  // at 100.
  Script("SkipAdInBattleR", "SkipAdInBattleA", {{"curGem", -1}});
  Connect();
  auto* w = OpenSkip();
  ASSERT_TRUE(Tap(w->contentPane(), "n9"));
  EXPECT_EQ(Skip(), "type: 1\n");
  ASSERT_TRUE(Pump([&] { return !Waiting(); }));
  EXPECT_EQ(toasts, std::vector<std::string>{"Failed"});
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(user->gem, 100);
  EXPECT_TRUE(w->isShowing());

  Script("SkipAdInBattleR", "");  // no answer any more
  // The refused offer is still open, so the same window takes the second tap.
  ASSERT_TRUE(Tap(w->contentPane(), "n9"));
  EXPECT_EQ(Skip(), "type: 1\n");
  // Here a lost link ends the wait with nothing granted, unlike the revive, which keeps waiting
  // and sends again.
  DropLink();
  ASSERT_TRUE(Pump([&] { return !Waiting(); }));
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(user->gem, 100);
}

TEST_F(SkipAdTest, TooFewGemsSendNothingAndWatchingHandsTheOfferToTheAd) {
  // One gem below the price of 30.
  user->gem = 29;
  auto* w = OpenSkip();
  ASSERT_TRUE(Tap(w->contentPane(), "n9"));
  EXPECT_EQ(toasts, std::vector<std::string>{"Too few gems"});
  EXPECT_FALSE(Waiting());
  // In this window the cancel button is the way to watch the ad, so the reward still arrives
  // through the same callback.
  ASSERT_TRUE(Tap(w->contentPane(), "CancelBtn"));
  Frame(10);
  EXPECT_EQ(outcomes, std::vector<int>{0});
  EXPECT_EQ(events, std::vector<std::string>{"ad shown"});
  EXPECT_FALSE(w->isShowing());
}

TEST_F(SkipAdTest, WatchingClosesTheOfferAlsoInTheAdFreeTimeSoTheRewardComesOnce) {
  skipAd = true;  // the ad-free time: the ad rewards at once and is not shown
  auto* w = OpenSkip();
  ASSERT_TRUE(Tap(w->contentPane(), "CancelBtn"));
  Frame(10);
  EXPECT_EQ(outcomes, std::vector<int>{0});
  EXPECT_TRUE(events.empty());  // no ad shown
  EXPECT_FALSE(w->isShowing());
  // The hidden window's button can no longer be reached, so a second tap cannot bring a second
  // reward.
  EXPECT_FALSE(Reaches(w->contentPane(), "CancelBtn"));
  EXPECT_EQ(outcomes, std::vector<int>{0});
}

}  // namespace
}  // namespace XGame::testing
