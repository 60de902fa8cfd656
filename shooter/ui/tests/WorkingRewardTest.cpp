// The working reward window: its reveal on the kit's frames, the ad button's guide rule and
// the claims with the main server of the screen test kit.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/List.h"
#include "engine/ui/Transition.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/progression/working/WorkingRewardWindow.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Drives the working reward window frame by frame, from a fixture that seeds one finished job, its
// texts and a player with 100 gold and 5 gems. A test opens the window with a list of rewards and
// steps frames until the buttons show. For a claim it scripts the server's answer first, then taps
// a button and checks the player data, the recorded events and the close. Recorders such as
// `sounds`, `events` and `net` are cleared just before the step under test, so that an exact
// comparison sees that step's entries alone.
constexpr double kFrame = 1.0 / 60.0;
// A change is noticed at the end of the frame it falls in, so a measured time can be up to one
// frame late. The extra 1e-4 takes up the rounding of the summed frame lengths.
constexpr double kTolerance = kFrame + 1e-4;

// The config row, the player's job record and the Id given by `Show` all carry job 2; they have to
// change together.
class WorkingRewardTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("Working");
    Rows<Config::working>({R"(id: 2 title: "t2" describe2: "s2" time: 600 unlock_chapter: 0)"});
    Texts("English", {{"s2", "A lucky find"}, {"working_ad_text", "Watch for more"}, {"gold", "Gold"}, {"gem", "Gems"},
                      {"energy", "Energy"}, {"working_end_ad_item_des", "More with an ad"},
                      {"chicken_name4_1", "Pip"}, {"leader_name_3", "Rex"}, {"data_err", "Try again"}});
    // Guide step 18 is the lowest one at which the ad button shows, so tests see both buttons
    // unless they set another step.
    Player().Set(&UserDataModel::curLevelIndex, 6).Set(&UserDataModel::guideIndex, 18).Gold(100).Gems(5);
    // With offWorkTime 0 the job counts as done, State 2. A claim that succeeds turns it to 0, a
    // refused one leaves it at 2.
    Player().Job("jobCfgId: 2 leftTimes: 1 offWorkTime: 0 isUnlocked: true");
    // Each guide message is kept as its state number and, if it has a target, the target's name:
    // "1 OkBtn" when the buttons show, a bare "3" when the window hides.
    sub_ = MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([this](NetMsgEvent& e) {
      net.push_back(std::to_string(e.state) + (e.target ? " " + e.target->name() : ""));
    });
    // The three event types go into `events` under short names, which lets a test compare the
    // order in which they were published.
    Record<WorkingInfoChangeEvent>("job");
    Record<CaptainChangeEvent>("captain");
    Record<ChickenChangeEvent>("chicken");
  }

  // A field left out of the text keeps its default, so a gold reward has rewardParam1 0 and
  // isExtra false.
  static Msg::WorkingReward Reward(const std::string& text) { return FromText<Msg::WorkingReward>(text); }
  WorkingRewardWindow* Show(std::vector<Msg::WorkingReward> rewards) {
    WorkingRewardWindowData data;
    data.Id = 2;
    data.Rewards = std::move(rewards);
    return Open<WorkingRewardWindow>(std::move(data));
  }
  // Gems 8, gold 500 and energy 4. The surprise mark goes on the gems, which stand first, where
  // the window expects it.
  std::vector<Msg::WorkingReward> Three(bool surprise) {
    return {Reward(std::string("rewardType: 2 rewardParam2: 8") + (surprise ? " isExtra: true" : "")),
            Reward("rewardType: 1 rewardParam2: 500"), Reward("rewardType: 5 rewardParam2: 4")};
  }
  // Frames of 1/60 s until `done`, at most `limit` seconds; the seconds run from `t`.
  double Until(const std::function<bool()>& done, double t = 0, double limit = 5.0) {
    // `limit` counts from `t`, not from zero, so a wait that continues an earlier one still gets
    // its full span.
    const double end = t + limit;
    // The condition is checked before the first frame; one that already holds costs no frame and
    // returns `t` unchanged.
    while (!done() && t < end) {
      Frame(1, kFrame);
      t += kFrame;
    }
    // A timeout records a failure and the test runs on, because a fatal assertion cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(done()) << "not by " << end << " s";
    return t;
  }
  // The window with its buttons shown.
  WorkingRewardWindow* Revealed(std::vector<Msg::WorkingReward> rewards) {
    WorkingRewardWindow* w = Show(std::move(rewards));
    // The main button marks the end of the reveal: with three plain entries it shows at 0.71 s,
    // just when the third entry reaches full size. It shows at guide steps with and without the ad
    // button, so the wait works for both.
    Until([&] { return w->mBtn->visible(); });
    return w;
  }

  std::vector<std::string> net;

 private:
  // Declared after `net`, so it is destroyed first and its callback never outlives the vector it
  // writes to.
  engine::Connection sub_;
};

TEST_F(WorkingRewardTest, EachShowingListsTheRewardsOnTheirFaces) {
  // Quality 3 comes back at the end of the test as the card background of the chick's entry.
  Player().Chick("cfgId: 4 quality: 3 owned: true");
  sounds.clear();
  WorkingRewardWindow* w = Show({Reward("rewardType: 10 rewardParam1: 4 rewardParam2: 6"),
                                 Reward("rewardType: 13 rewardParam1: 3 rewardParam2: 1"),
                                 Reward("rewardType: 1 rewardParam2: 500")});
  EXPECT_EQ(sounds, std::vector<std::string>{"receive_working_reward"});
  ui::Component* content = w->contentPane();
  EXPECT_EQ(Text(content, "n2"), "A lucky find");
  EXPECT_EQ(Text(content, "AdBtn.n3"), "Watch for more");
  EXPECT_FALSE(w->mBtn->visible());
  EXPECT_FALSE(w->mAdBtn->visible());
  EXPECT_FALSE(w->mExtraLight->visible());
  // Fatal, because the loop and the lines after it index the entries.
  ASSERT_EQ(w->mItems.size(), 3u);
  // What one entry's face should show: the page of its "type" controller, the loader that holds
  // the picture, that picture's address and the amount.
  struct Face {
    int type;
    const char* loader;
    std::string url;
    const char* num;
  };
  // Chicks and captains use "chickenIcon" and their rewardParam1 as the id, gold uses "icon" with
  // id 0. The controller pages 0, 2 and 1 do not follow the order of the reward types.
  const std::vector<Face> faces{{0, "chickenIcon", UIUrlHelper::GetResUrlByType(10, 4), "+6"},
                                {2, "chickenIcon", UIUrlHelper::GetResUrlByType(13, 3), "+1"},
                                {1, "icon", UIUrlHelper::GetResUrlByType(1, 0), "+500"}};
  for (std::size_t i = 0; i < faces.size(); ++i) {
    SCOPED_TRACE(i);
    ui::Component* face = w->mItems[i]->GetChild<ui::Component>("n1").get();
    EXPECT_EQ(Page(face, "", "type"), faces[i].type);
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(face, faces[i].loader))->url(), faces[i].url);
    EXPECT_EQ(Text(face, "num"), faces[i].num);
    EXPECT_FALSE(Child(face, "AdRate")->visible());
    // The entries exist from the start and are merely transparent; the reveal raises their alpha
    // later.
    EXPECT_FLOAT_EQ(w->mItems[i]->alpha(), 0.0f);
  }
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(w->mItems[0].get(), "n1.n4"))->url(), UIUrlHelper::CardBg(3));
  EXPECT_EQ(Text(w->mItems[2].get(), "n1.title"), "Gold");
}

TEST_F(WorkingRewardTest, WithoutASurpriseTheEntriesPopInOneAfterTheOtherAndTheButtonsFollow) {
  WorkingRewardWindow* w = Show(Three(false));
  // -1 means not seen yet. Each time is written once, on the first frame that meets its condition,
  // and one that stays -1 fails the comparisons below.
  std::vector<double> begun(3, -1), full(3, -1);
  double buttons = -1, t = 0;
  while ((buttons < 0 || full[2] < 0) && t < 3.0) {
    Frame(1, kFrame);
    t += kFrame;
    for (std::size_t i = 0; i < 3; ++i) {
      ui::Node* entry = w->mItems[i].get();
      if (begun[i] < 0 && entry->alpha() > 0.0f) {
        begun[i] = t;
        // On the first frame with any alpha the entry must still be below full scale, which shows
        // that it grows instead of appearing at full size.
        EXPECT_LT(entry->scaleX(), 1.0f) << i;
      }
      if (full[i] < 0 && entry->alpha() >= 1.0f && entry->scaleX() >= 1.0f) full[i] = t;
    }
    if (buttons < 0 && w->mBtn->visible()) buttons = t;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Entry i starts at 0.5 + 0.03 * i and needs 0.15 s to reach full size: the third starts at
    // 0.56 s and is full at 0.71 s.
    const double expected = 0.5 + 0.03 * static_cast<double>(i);
    EXPECT_NEAR(begun[i], expected, kTolerance);
    EXPECT_NEAR(full[i], expected + 0.15, kTolerance);
  }
  // 0.21 is two delays of 0.03 plus one growth of 0.15, so the buttons come together with the full
  // size of the third entry.
  EXPECT_NEAR(buttons, 0.5 + 0.21, kTolerance);
  // Page 0 belongs to a reveal without a surprise; the surprise test below sees page 1.
  EXPECT_EQ(w->mState->selectedIndex(), 0);
  EXPECT_TRUE(w->mAdBtn->visible());  // guide step 18
  EXPECT_EQ(net, std::vector<std::string>{"1 OkBtn"});
  EXPECT_TRUE(w->mAnims.empty());
}

TEST_F(WorkingRewardTest, ASurpriseCardBouncesFliesToTheFirstEntryAndTheOthersFollowItsLanding) {
  sounds.clear();
  WorkingRewardWindow* w = Show(Three(true));
  EXPECT_EQ(sounds, (std::vector<std::string>{"receive_working_reward", "working_reward_show1"}));
  ASSERT_TRUE(w->hasExtra);
  // The surprise has a card of its own beside the list. The first entry stays transparent until
  // that card has landed on it.
  ui::Component* card = w->mExtraItem.get();
  EXPECT_EQ(Text(card, "n1.num"), "+8");
  EXPECT_FALSE(card->visible());
  // Read from the transition itself, so the expected time follows the label if the animation is
  // edited.
  const float showCard = w->contentPane()->GetTransition("t0")->LabelTime("show_card");
  double shown = -1, big = -1, small = -1, landed = -1, buttons = -1, t = 0;
  std::vector<double> begun(3, -1);
  glm::vec2 landing{};
  while (buttons < 0 && t < 4.0) {
    Frame(1, kFrame);
    t += kFrame;
    if (shown < 0 && card->visible()) {
      shown = t;
      EXPECT_EQ(w->mState->selectedIndex(), 1);
      EXPECT_FLOAT_EQ(w->mItems[0]->alpha(), 0.0f);
      // The card and the entry have different parents, so the entry's point goes through root
      // coordinates into the space of the card's parent, where the card's x and y are measured.
      landing = card->parent()->RootToLocal(w->mItems[0]->GetChild("n2")->LocalToRoot({0, 0}));
    }
    if (shown >= 0 && big < 0 && card->scaleX() >= 1.1f - 1e-4f) big = t;
    // Looked for only after the 1.1 peak. The card starts at 0.7, which would already pass the
    // test for 0.9 or less.
    if (big >= 0 && small < 0 && card->scaleX() <= 0.9f + 1e-4f) small = t;
    // The card is hidden again when it lands. `shown` has to be set first, since the card is
    // hidden before its appearance too.
    if (shown >= 0 && landed < 0 && !card->visible()) {
      landed = t;
      EXPECT_FLOAT_EQ(card->x(), landing.x);
      EXPECT_FLOAT_EQ(card->y(), landing.y);
    }
    for (std::size_t i = 0; i < 3; ++i) {
      if (begun[i] < 0 && w->mItems[i]->alpha() > 0.0f) begun[i] = t;
    }
    if (w->mBtn->visible()) buttons = t;
  }
  EXPECT_NEAR(shown, 0.5 + showCard, kTolerance);
  EXPECT_NEAR(big - shown, 0.2, kTolerance);    // 0.7 to 1.1 in 0.2 s
  EXPECT_NEAR(small - shown, 0.3, kTolerance);  // to 0.9 in 0.1 s
  // The sum is about 0.667 s, 40 frames; its first two terms are the two scale steps checked
  // above.
  EXPECT_NEAR(landed - shown, 0.2 + 0.1 + 0.1 + 0.1 + 0.16666667, kTolerance);
  // Both times are taken from the same `t` in the same frame, hence the far smaller tolerance.
  EXPECT_NEAR(begun[0], landed, 1e-9);  // at once
  EXPECT_NEAR(begun[1] - landed, 0.03, kTolerance);
  EXPECT_NEAR(begun[2] - landed, 0.06, kTolerance);
  // Here the buttons come 0.18 s after the first entry starts, against 0.21 s in the reveal
  // without a surprise.
  EXPECT_NEAR(buttons - landed, 0.18, kTolerance);
}

TEST_F(WorkingRewardTest, ASurpriseListedSecondStillLandsOnTheFirstEntry) {
  WorkingRewardWindow* w = Revealed({Reward("rewardType: 1 rewardParam2: 500"), Reward("rewardType: 2 rewardParam2: 8 isExtra: true")});
  // The card takes its number from the marked reward, the second, although it flies to the first
  // entry.
  EXPECT_EQ(Text(w->mExtraItem.get(), "n1.num"), "+8");
  EXPECT_FLOAT_EQ(w->mItems[0]->alpha(), 1.0f);
  // The unusual order is reported in the log and the reveal still runs to its end.
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                          [](const auto& l) { return l.text.find("lists its surprise reward after the first") != std::string::npos; }));
}

TEST_F(WorkingRewardTest, TheAdButtonShowsOnlyPastGuideStepSeventeen) {
  // The two steps on either side of the limit. The index is set before the window opens, and the
  // window is hidden after each round so that the next one starts afresh.
  for (const int step : {17, 18}) {
    SCOPED_TRACE(step);
    Player().Set(&UserDataModel::guideIndex, step);
    WorkingRewardWindow* w = Revealed(Three(false));
    EXPECT_EQ(w->mAdBtn->visible(), step > 17);
    w->HideImmediately();
  }
}

TEST_F(WorkingRewardTest, APlainClaimAppliesTheAnswersAmountsFreesTheJobAndClosesHalfASecondLater) {
  Connect();
  // Neither the chick nor the captain is owned yet, and the chick has 2 pieces, so the claim has
  // something to change in both.
  Player().Chick("cfgId: 4 piceCnt: 2 quality: 1 owned: false").Captain("cfgId: 3 owned: false");
  WorkingRewardWindow* w = Revealed({Reward("rewardType: 1 rewardParam2: 500"),
                                     Reward("rewardType: 10 rewardParam1: 4 rewardParam2: 6"),
                                     Reward("rewardType: 13 rewardParam1: 3 rewardParam2: 1")});
  // The answer differs from the shown list on purpose: 700 gold instead of 500, 9 pieces instead
  // of 6, and a fourth reward of 50 gems that has no entry.
  Answer<Msg::ReceiveWorkingRewardsA>(
      "rlt: Success rewards { rewardType: 1 rewardParam2: 700 } rewards { rewardType: 10 rewardParam1: 4 "
      "rewardParam2: 9 } rewards { rewardType: 13 rewardParam1: 3 rewardParam2: 1 } rewards { rewardType: 2 "
      "rewardParam2: 50 }");
  calls.clear();
  events.clear();
  sounds.clear();
  ASSERT_TRUE(Tap(w->mBtn.get()));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  EXPECT_EQ(ProtocDecode("ReceiveWorkingRewardsR", SentHex<Msg::ReceiveWorkingRewardsR>()), "jobCfgId: 2\n");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_FALSE(w->mBtn->visible());
  EXPECT_FALSE(w->mAdBtn->visible());
  EXPECT_EQ(Player().user().gold, 800);  // the answer's amount
  EXPECT_EQ(Player().user().gem, 5);     // beyond the shown entries
  // 2 pieces held plus the answer's 9, not the 6 that were shown.
  EXPECT_EQ(GameData::AllMember()[4].PiceCnt, 11);
  EXPECT_TRUE(GameData::AllMember()[4].Owned);
  EXPECT_TRUE(GameData::AllLeader()[3].Owned);
  EXPECT_NE(std::find(GameData::NewLeader().begin(), GameData::NewLeader().end(), 3), GameData::NewLeader().end());
  EXPECT_EQ(GameData::AllWorkingInfo()[2].State, 0);
  // The rewards publish their changes in the order of the answer, and the freed job comes last.
  EXPECT_EQ(events, (std::vector<std::string>{"chicken", "captain", "job"}));
  // The flight is given the new total, 100 + 700, not the amount won.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "fly 1 800"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdateTask 7 1"), calls.end());
  // The close starts 500 ms after the answer.
  const double t = 0;
  double closing = t;
  // The pane stops taking touches when the close begins, so this flag marks its start, well before
  // the window stops showing.
  while (w->contentPane()->touchable() && closing < 2.0) {
    Frame(1, kFrame);
    closing += kFrame;
  }
  EXPECT_NEAR(closing, 0.5, kTolerance);
  net.clear();
  Until([&] { return !w->isShowing(); });
  EXPECT_EQ(net, std::vector<std::string>{"3"});
}

// A negative amount of gold or energy lowers nothing; the other rewards are applied.
TEST_F(WorkingRewardTest, ANegativeAmountOfGoldOrEnergyCreditsNothing) {
  Connect();
  Player().Energy(4);
  WorkingRewardWindow* w = Revealed({Reward("rewardType: 1 rewardParam2: 500"), Reward("rewardType: 5 rewardParam2: 4"),
                                     Reward("rewardType: 2 rewardParam2: 8")});
  // Gold and energy get negative amounts, energy the lowest a 32-bit integer holds. The gems
  // behind them show that the rest of the answer is still worked through.
  Answer<Msg::ReceiveWorkingRewardsA>(
      "rlt: Success rewards { rewardType: 1 rewardParam2: -60 } rewards { rewardType: 5 rewardParam2: -2147483648 } "
      "rewards { rewardType: 2 rewardParam2: 8 }");
  ASSERT_TRUE(Tap(w->mBtn.get()));
  SentHex<Msg::ReceiveWorkingRewardsR>();
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(Player().user().gold, 100);
  EXPECT_EQ(Player().user().energy, 4);
  // 5 gems held plus 8.
  EXPECT_EQ(Player().user().gem, 13);
  EXPECT_EQ(log.CountContaining("is below 0; nothing is credited"), 2u);
}

TEST_F(WorkingRewardTest, ACaptainWithoutAnIdAndNegativeChickPiecesAreNotApplied) {
  Connect();
  ExpectError("GetRecordById 0");  // the face of captain 0 has no row to draw
  Player().Chick("cfgId: 4 piceCnt: 2 quality: 1 owned: false");
  // The shown list has a valid chick amount; the negative one comes with the answer, so it is the
  // claim that has to turn it away.
  WorkingRewardWindow* w = Revealed({Reward("rewardType: 10 rewardParam1: 4 rewardParam2: 6"),
                                     Reward("rewardType: 13 rewardParam1: 0 rewardParam2: 1")});
  Answer<Msg::ReceiveWorkingRewardsA>(
      "rlt: Success rewards { rewardType: 10 rewardParam1: 4 rewardParam2: -3 } rewards { rewardType: 13 "
      "rewardParam1: 0 rewardParam2: 1 }");
  events.clear();
  ASSERT_TRUE(Tap(w->mBtn.get()));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllMember()[4].PiceCnt, 2);
  EXPECT_FALSE(GameData::AllMember()[4].Owned);
  // `count` looks without inserting, whereas indexing a map with 0 would create the very record
  // this line rules out.
  EXPECT_EQ(GameData::AllLeader().count(0), 0u);
  EXPECT_EQ(std::count(GameData::NewLeader().begin(), GameData::NewLeader().end(), 0), 0);
  EXPECT_EQ(log.CountContaining("WorkingRewardWindow: chick 4 was given -3 pieces; none are credited"), 1u);
  EXPECT_EQ(log.CountContaining("WorkingRewardWindow: a captain reward names captain 0; it is not filed"), 1u);
  // Nothing was credited, so no chicken or captain event goes out, but the job is still freed.
  EXPECT_EQ(events, std::vector<std::string>{"job"});
}

TEST_F(WorkingRewardTest, AnAdClaimChangesTheAmountsAtTheLabelAppliesThemAtTheEndAndClosesLater) {
  Connect();
  WorkingRewardWindow* w = Revealed(Three(false));
  // Twice each amount the window shows, so the old and the new number can be told apart on the
  // faces.
  Answer<Msg::ReceiveWorkingRewardsA>(
      "rlt: Success rewards { rewardType: 2 rewardParam2: 16 } rewards { rewardType: 1 rewardParam2: 1000 } "
      "rewards { rewardType: 5 rewardParam2: 8 }");
  ASSERT_TRUE(Tap(w->mAdBtn.get()));
  // The cut removes the first two bytes, four hex digits; the rest is compared exactly.
  EXPECT_EQ(SentHex<Msg::ReceiveWorkingRewardsR>().substr(4), "08021001");
  ASSERT_TRUE(UntilUnlocked());
  ui::Component* face = w->mItems[1]->GetChild<ui::Component>("n1").get();
  ui::Transition* t1 = face->GetTransition("t1");
  ASSERT_TRUE(t1->playing());
  EXPECT_EQ(Text(face, "num"), "+500");
  double closing = Until([&] { return Text(face, "num") == "+1000"; });
  EXPECT_NEAR(closing, t1->LabelTime("changeNum"), kTolerance);
  EXPECT_EQ(Player().user().gold, 100);  // not before the face's end
  // `closing` is passed on, so the seconds keep counting from the answer through both waits and
  // the loop below.
  closing = Until([&] { return !t1->playing(); }, closing);
  EXPECT_EQ(Player().user().gold, 1100);
  EXPECT_EQ(Player().user().gem, 21);
  while (w->contentPane()->touchable() && closing < 3.0) {
    Frame(1, kFrame);
    closing += kFrame;
  }
  // Counted from the answer, an ad claim closes after 1.5 s, a plain one after 0.5 s.
  EXPECT_NEAR(closing, 1.5, kTolerance);
  Until([&] { return !w->isShowing(); });
  EXPECT_EQ(Player().user().gold, 1100);  // once only
}

TEST_F(WorkingRewardTest, AnAdClaimsRewardsAreAppliedOnceWhenTheWindowHidesFirst) {
  Connect();
  WorkingRewardWindow* w = Revealed(Three(false));
  Answer<Msg::ReceiveWorkingRewardsA>("rlt: Success rewards { rewardType: 1 rewardParam2: 1000 }");
  ASSERT_TRUE(Tap(w->mAdBtn.get()));
  ASSERT_TRUE(UntilUnlocked());
  // The faces are still playing here, so the rewards are not applied yet and hiding has to apply
  // them.
  w->HideImmediately();
  EXPECT_EQ(Player().user().gold, 1100);
  // Two seconds, longer than the 1.5 s an ad claim takes to its close, so a second credit would
  // have come by now.
  Frame(120, kFrame);
  EXPECT_EQ(Player().user().gold, 1100);
}

TEST_F(WorkingRewardTest, ARefusedClaimKeepsTheWindowAndItsButtons) {
  Connect();
  WorkingRewardWindow* w = Revealed(Three(false));
  Refuse<Msg::ReceiveWorkingRewardsA>(Msg::ReceiveWorkingRewardsA::Err_AtWork);
  events.clear();
  ASSERT_TRUE(Tap(w->mBtn.get()));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(toasts, std::vector<std::string>{"Try again"});
  EXPECT_TRUE(w->mBtn->visible());
  EXPECT_TRUE(w->mAdBtn->visible());
  EXPECT_EQ(GameData::AllWorkingInfo()[2].State, 2);
  EXPECT_TRUE(events.empty());
  // 1.5 s is well past the 0.5 s after which an accepted plain claim starts to close.
  Frame(90, kFrame);
  EXPECT_TRUE(w->isShowing());
}

TEST_F(WorkingRewardTest, HidingDuringTheRevealKillsItsTweensAndTellsTheGuide) {
  WorkingRewardWindow* w = Show(Three(false));
  // Stops at about 0.5 s, when the first entry has begun and the third, due at 0.56 s, has not.
  Until([&] { return w->mItems[0]->alpha() > 0.0f; });
  net.clear();
  w->HideImmediately();
  EXPECT_EQ(net, std::vector<std::string>{"3"});
  EXPECT_TRUE(w->mAnims.empty());
  const float alpha = w->mItems[2]->alpha();
  // One second is more than the rest of the reveal needs, so a tween still alive would have
  // changed the alpha.
  Frame(60, kFrame);
  EXPECT_FLOAT_EQ(w->mItems[2]->alpha(), alpha);
  EXPECT_FALSE(w->mBtn->visible());
}

TEST_F(WorkingRewardTest, ARewardOfAnUnknownTypeIsLoggedAndLeftOut) {
  Connect();
  // The unknown type stands first, in the list and in the answer, so the gold behind it shows that
  // the handling goes on: 100 + 10.
  WorkingRewardWindow* w = Revealed({Reward("rewardType: 99 rewardParam2: 5"), Reward("rewardType: 1 rewardParam2: 10")});
  Answer<Msg::ReceiveWorkingRewardsA>(
      "rlt: Success rewards { rewardType: 99 rewardParam2: 5 } rewards { rewardType: 1 rewardParam2: 10 }");
  ASSERT_TRUE(Tap(w->mBtn.get()));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(Player().user().gold, 110);
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                          [](const auto& l) { return l.text.find("unknown type 99") != std::string::npos; }));
}

}  // namespace
}  // namespace XGame::testing
