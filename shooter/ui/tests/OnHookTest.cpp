// The idle reward window over the real `lua` row, player data, change commands and request
// routines, with the main server of the screen test kit.

#include <string>
#include <vector>

#include "engine/ui/List.h"
#include "shooter/core/data/Events.h"
#include "shooter/ui/progression/onhook/OnHookWindow.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

class OnHookTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("Menu");
    Lua(600, 28800, 2.0f);
    Texts("English", {{"data_err", "Try again"}});
    // The disconnect window of a link that is down carries texts this table leaves out.
    ExpectError("GetRecordById net_disconnect");
    Player().Set(&UserDataModel::onHookGoldPerMin, 12).In(&UserDataModel::onHookStartTime, -3600).Gold(100).Gems(5);
  }
  void Lua(int cd, int max, float multiplier) {
    Rows<Config::lua>({"id: 1 onhook_recieve_cd: " + std::to_string(cd) + " onhook_reward_max: " + std::to_string(max) +
                       " onhook_watch_ad_reward: " + std::to_string(multiplier)});
  }
  OnHookWindow* Show() { return Open<OnHookWindow>(); }
  ui::Component* Entry(OnHookWindow* w, int i) { return w->mList->GetChildAt<ui::Component>(i).get(); }
  // The window's reward refresh has come back.
  bool UntilRefreshed(OnHookWindow* w) {
    return Pump([w] { return !w->refreshing(); });
  }
};

TEST_F(OnHookTest, TheTextsShowTheRateTheCappedIdleTimeAndTheCooldown) {
  struct Case {
    std::int64_t start;  // seconds from now
    int cd, max;
    const char* time;
    int state;
    const char* remaining;
  };
  const std::vector<Case> cases{
      {-36000, 600, 28800, "08:00:00", 0, ""},         // ten hours, capped at eight
      {-108000, 600, 172800, "30:00:00", 0, ""},       // thirty hours under a two-day cap
      {-300, 600, 28800, "00:05:00", 1, "00:05:00"},   // half way through the cooldown
      {-600, 600, 28800, "00:10:00", 0, ""},           // the cooldown just over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Lua(c.cd, c.max, 2.0f);
    WindowMgr::ResetForTesting();
    Player().In(&UserDataModel::onHookStartTime, c.start);
    OnHookWindow* w = Show();
    ui::Component* content = w->contentPane();
    EXPECT_EQ(Text(content, "GoldText"), "+12/分");
    EXPECT_EQ(Text(content, "OnHookeTime"), std::string("挂机时间 ") + c.time);
    EXPECT_EQ(Page(content, "", "state"), c.state);
    if (c.state == 1) {
      EXPECT_EQ(Text(content, "ReceiveRemaining"), c.remaining);
    }
    EXPECT_EQ(Text(content, "AdBtn.title"), "领取200%奖励");
    w->HideImmediately();  // reset for the next case: the unlinked request's disconnect notice lies over the close button
  }
}

TEST_F(OnHookTest, TheCooldownCountsDownEachFrameAndOpensTheClaim) {
  Player().In(&UserDataModel::onHookStartTime, -300);
  OnHookWindow* w = Show();
  ui::Component* content = w->contentPane();
  ASSERT_EQ(Page(content, "", "state"), 1);
  Clock(299);
  Frame();
  EXPECT_EQ(Text(content, "ReceiveRemaining"), "00:00:01");
  EXPECT_EQ(Text(content, "OnHookeTime"), "挂机时间 00:09:59");
  Clock(1);
  Frame();
  EXPECT_EQ(Page(content, "", "state"), 0);
}

TEST_F(OnHookTest, TheRewardsAreAskedForAtShowingAndEverySixtyIdleSecondsOneRequestAtATime) {
  Connect();
  Answer<Msg::OnHookRewardInfoA>("rewards { type: GR_Gold num: 15 } rewards { type: GR_Gem num: 2 }");
  OnHookWindow* w = Show();
  EXPECT_EQ(SentHex<Msg::OnHookRewardInfoR>().substr(4), "");
  ASSERT_TRUE(UntilRefreshed(w));
  ASSERT_EQ(w->mList->numChildren(), 2);
  EXPECT_EQ(Text(Entry(w, 0), "num"), "15");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(Entry(w, 1), "icon"))->url(), UIUrlHelper::GetResUrlByType(2, 0));
  EXPECT_EQ(w->mItems.size(), 2u);

  Answer<Msg::OnHookRewardInfoA>("rewards { type: GR_Gold num: 16 }");
  Clock(59);
  Frame();
  EXPECT_FALSE(w->refreshing());
  Clock(1);
  Frame();
  EXPECT_TRUE(w->refreshing());
  Clock(60);  // due again while the first runs: no second request
  Frame();
  ASSERT_TRUE(UntilRefreshed(w));
  ASSERT_EQ(w->mList->numChildren(), 1);
  EXPECT_EQ(Text(Entry(w, 0), "num"), "16");
  Frame();
  EXPECT_FALSE(w->refreshing());

  // A refresh that gets no answer leaves the list as it was.
  DropLink<Msg::OnHookRewardInfoR>();
  Clock(60);
  Frame();
  ASSERT_TRUE(UntilRefreshed(w));
  EXPECT_EQ(Text(Entry(w, 0), "num"), "16");
}

// A reward amount below 0 credits nothing (it lowered gold 100 to 20 and set the energy to
// -7); the rest of the claim is taken.
TEST_F(OnHookTest, ARewardBelowZeroCreditsNothingAndTheRestIsTaken) {
  Connect();
  Player().Energy(30);
  Answer<Msg::OnHookRewardInfoA>("rewards { type: GR_Gold num: 15 }");
  OnHookWindow* w = Show();
  ASSERT_TRUE(UntilRefreshed(w));
  Answer<Msg::ReceiveOnHookRewardA>("rlt: Success rewards { type: GR_Gold num: -80 } rewards { type: GR_Power num: -7 } "
                                    "rewards { type: GR_Gem num: 3 } onHookStartTime: 0");
  ASSERT_TRUE(Tap(w->contentPane(), "ReceiveBtn"));
  SentHex<Msg::ReceiveOnHookRewardR>();
  ASSERT_TRUE(Pump([&] { return Player().user().gem == 8; }));
  EXPECT_EQ(Player().user().gold, 100);
  EXPECT_EQ(Player().user().energy, 30);
  EXPECT_EQ(log.CountContaining("OnHookWindow: a reward of -80 gold is below 0; nothing is credited"), 1u);
  EXPECT_EQ(log.CountContaining("OnHookWindow: a reward of -7 energy is below 0; nothing is credited"), 1u);
  EXPECT_EQ(*Player().user().onHookStartTime, ServerTime::Now());
}

TEST_F(OnHookTest, APlainClaimFliesTheRewardsStartsTheCooldownAndClosesASecondLater) {
  Connect();
  Answer<Msg::OnHookRewardInfoA>("rewards { type: GR_Gold num: 15 }");
  OnHookWindow* w = Show();
  ASSERT_TRUE(UntilRefreshed(w));
  Answer<Msg::ReceiveOnHookRewardA>(
      "rlt: Success rewards { type: GR_Gold num: 15 } rewards { type: GR_Gem num: 3 } onHookStartTime: 0");
  calls.clear();
  sounds.clear();
  ASSERT_TRUE(Tap(w->contentPane(), "ReceiveBtn"));
  EXPECT_EQ(ProtocDecode("ReceiveOnHookRewardR", SentHex<Msg::ReceiveOnHookRewardR>()), "");
  ASSERT_TRUE(Pump([&] { return Player().user().gold == 115; }));
  EXPECT_EQ(Player().user().gem, 8);
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "Reward"}));
  EXPECT_EQ(calls, std::vector<std::string>{"fly 1 115"});  // the gems have no entry to fly from
  EXPECT_EQ(*Player().user().onHookStartTime, ServerTime::Now());
  EXPECT_EQ(Page(w->contentPane(), "", "state"), 1);  // the cooldown from the new start
  EXPECT_TRUE(root()->modalWaiting());
  // No refresh runs after the claim.
  Clock(120);
  Frame();
  EXPECT_FALSE(w->refreshing());
  RealSeconds(1.0);
  EXPECT_FALSE(root()->modalWaiting());
  Frame(10);
  EXPECT_FALSE(w->isShowing());
}

TEST_F(OnHookTest, AnAdClaimMultipliesTheShownAmountsAndARefusalKeepsThem) {
  Lua(600, 28800, 1.5f);
  Connect();
  Answer<Msg::OnHookRewardInfoA>("rewards { type: GR_Gold num: 15 }");
  OnHookWindow* w = Show();
  EXPECT_EQ(Text(w->contentPane(), "AdBtn.title"), "领取150%奖励");
  ASSERT_TRUE(UntilRefreshed(w));
  Refuse<Msg::ReceiveOnHookRewardA>(Msg::ReceiveOnHookRewardA::Err_NotTime);
  ASSERT_TRUE(Tap(w->contentPane(), "AdBtn"));
  EXPECT_EQ(SentHex<Msg::ReceiveOnHookRewardR>().substr(4), "0801");
  ASSERT_TRUE(UntilUnlocked());
  auto* num = dynamic_cast<ui::TextField*>(Child(Entry(w, 0), "num"));
  EXPECT_EQ(num->text(), "23");
  EXPECT_EQ(num->color(), ui::Color(175, 255, 14));
  EXPECT_EQ(toasts, std::vector<std::string>{"Try again"});
  EXPECT_EQ(Player().user().gold, 100);
  EXPECT_TRUE(w->isShowing());
}

}  // namespace
}  // namespace XGame::testing
