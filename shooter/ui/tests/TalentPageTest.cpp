// The lobby's talent page and its values pop-up over the real store, player data, commands
// and request routines, with the kit's main server.

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/roster/UIFormTalent.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Three pages: stars 1 to 3; stars 4 to 7 with 5 and 6 free; star 8 alone.
const std::vector<std::string> kStars{
    "id: 1 talent_id: 1 lv: 1 constellation_id: 1 size: 1 posx: 100 posy: 100 need_gold: 100",
    "id: 2 talent_id: 2 lv: 1 constellation_id: 1 size: 2 posx: 300 posy: 300 need_gold: 200",
    "id: 3 talent_id: 3 lv: 1 constellation_id: 1 size: 3 posx: 500 posy: 100 need_gold: 300",
    "id: 4 talent_id: 1 lv: 2 constellation_id: 2 size: 1 posx: 100 posy: 100 need_gold: 400",
    "id: 5 talent_id: 2 lv: 2 constellation_id: 2 size: 1 posx: 300 posy: 100 need_gold: 0",
    "id: 6 talent_id: 3 lv: 2 constellation_id: 2 size: 1 posx: 500 posy: 100 need_gold: 0",
    "id: 7 talent_id: 4 lv: 1 constellation_id: 2 size: 2 posx: 600 posy: 300 need_gold: 700",
    "id: 8 talent_id: 4 lv: 2 constellation_id: 3 size: 3 posx: 300 posy: 300 need_gold: 800"};

// Each test sets the gold, ads or rows it needs and then builds the page through Talent(), since
// the page takes its state from them when shown. A test that changes player data afterwards calls
// UpdateBuyBtns or DrawPage itself before it looks at the buttons.
class TalentPageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Battle");  // the animated toasts
    Rows<Config::constellation>(kStars);
    // The values are indexed by level, with 0 for level 0. Talent t is worth 10t at level 1 and
    // 20t at level 2, so talent 3 gives 30 and then 60, and the expected texts below tell talent
    // and level apart.
    std::vector<std::string> talents;
    for (int t = 1; t <= 3; ++t) {
      const std::string id = std::to_string(t);
      talents.push_back("id: " + id + " add_value: [0, " + std::to_string(10 * t) + ", " + std::to_string(20 * t) +
                        "] icon: " + id + " ui_des: \"talent_ui_des" + id + "\" ui_des_tag: \"talent_tag" + id +
                        "\" ui_des_value: \"+{0}\"");
    }
    // Talent 4 has values large enough to be shortened, and "x{0}" where the others have "+{0}",
    // so the pop-up test can tell that the format comes from the row.
    talents.push_back(R"(id: 4 add_value: [0, 1400, 2600000] icon: 4 ui_des: "talent_ui_des4" ui_des_tag: "talent_tag4" ui_des_value: "x{0}")");
    Rows<Config::tianfu>(talents);
    // The total in the ad button's text: with 2 ads left it reads "Ad 2/5".
    Rows<Config::lua>({"id: 1 talent_ad_times: 5"});
    Texts("English", {{"constellation1", "Ram"}, {"constellation2", "Bull"}, {"constellation3", "Twins"},
                      {"talent_ui_des1", "Attack +{0}"}, {"talent_ui_des2", "Health +{0}"},
                      {"talent_ui_des3", "Speed +{0}"}, {"talent_ui_des4", "Gold +{0}"},
                      {"talent_tag1", "Attack"}, {"talent_tag4", "Gold"}, {"talent_ad_text", "Ad {0}/{1}"},
                      {"has_max_lv", "Max level"}, {"gold_not_enough", "Not enough gold"}, {"data_err", "Try again"}});
    // Enough for any single star in kStars, the dearest costing 800, so the gold button is usable
    // unless a test lowers this.
    Player().Gold(1000);
    Record<ShowBackMainGuideEvent>("ShowBackMainGuideEvent");
    Record<ShowGuideEvent>("ShowGuideEvent");
    // A successful purchase is seen here as state 1 and a refused or unanswered one as state 2.
    // The target is kept as a bare pointer, for comparing with a star on the page and nothing
    // else.
    netSub_ = MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([this](NetMsgEvent& e) {
      netStates.push_back(e.state);
      netTargets.push_back(e.target.get());
    });
  }

  // The page built and shown as the lobby does (the shipped outline unless one was added).
  UIFormTalent* Talent(int talentLv) {
    // The level has to be set before the page is built, because it decides the reached page and
    // which stars show as gained. Level n means that the first n stars are gained.
    Player().Set(&UserDataModel::talentLv, talentLv);
    if (!ui::Package::GetByName("Talent")) Package("Talent");
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormTalent>("Talent", "TalentUI", root(), false);
    page->DoShow();
    return page;
  }
  UserDataModel& user() { return Player().user(); }
  // In the tests below, 0 is the gold button, 1 the way back from a page that is not the reached
  // one, 2 everything gained and 3 the ad button.
  int State(UIFormTalent* page) { return Page(page->com(), "", "state"); }
  // Gives -1 for a null component or one without the controller, so a missing star or line can't
  // pass for state 0 or 1.
  static int StateOf(const ui::Ptr<ui::Component>& c) {
    ui::Controller* state = c ? c->GetController("state") : nullptr;
    return state ? state->selectedIndex() : -1;
  }
  ui::Transition* Transition(UIFormTalent* page, const char* name) { return page->com()->GetTransition(name); }
  // Frames until the purchase or turn has ended: the wait and the touch block gone.
  void Settle() { ASSERT_TRUE(UntilPlayed([this] { return !root()->modalWaiting() && root()->touchable(); })); }

  std::vector<int> netStates;
  std::vector<ui::Node*> netTargets;

 private:
  // Declared after the vectors its handler writes to, so it is destroyed before them.
  engine::Connection netSub_;
};

TEST_F(TalentPageTest, PagesComeFromTheRowsAndTheReachedPageShowsOnShow) {
  // Three stars gained means the next one is at zero-based position 3, which is star 4, the first
  // of page 2.
  UIFormTalent* page = Talent(3);
  EXPECT_EQ(page->mPageNum, 3);
  EXPECT_EQ(page->mReachPage, 2);  // the row at position 3 is star 4
  EXPECT_EQ(page->mCurPageIndex, 2);
  EXPECT_EQ(Text(page->com(), "n7"), "Bull");
  EXPECT_EQ(State(page), 0);
  EXPECT_EQ(Text(page->com(), "Btn.costValue"), "400");
  // The dot is on because 1000 gold covers the price of 400.
  EXPECT_EQ(Page(page->com(), "Btn", "dot"), 1);
  ASSERT_EQ(page->mItems.size(), 4u);
  // One line for each pair of neighbouring stars, so four stars have three lines.
  EXPECT_EQ(page->mLines.size(), 3u);
  // Counted from 0 within the page: the star to buy next is the page's first.
  EXPECT_EQ(page->mCurIndex, 0);
  EXPECT_EQ(page->mItems[3]->GetChild<ui::Loader>("n1")->url(), UIUrlHelper::TalentIconUrl(4));
  EXPECT_EQ(page->mItems[3]->x(), 600);
  EXPECT_EQ(page->mItems[3]->y(), 300);
  EXPECT_EQ(page->mItems[3]->width(), 80);  // "TalentItem2"

  // The page shown is not laid out again.
  const ui::Component* first = page->mItems[0].get();
  page->DrawPage(2, true);
  // The same pointer shows that the star was kept; a new layout would have made new components.
  EXPECT_EQ(page->mItems[0].get(), first);
  page->DoHide();
  page->DoShow();
  EXPECT_EQ(page->mItems[0].get(), first);

  // Gold short of the price: no dot.
  Player().Gold(399);
  // DrawPage leaves the page alone when its index equals mCurPageIndex. Setting -1 forces a
  // redraw, which looks at the gold again: 399 is one short of 400.
  page->mCurPageIndex = -1;
  page->DrawPage(2, true);
  EXPECT_EQ(Page(page->com(), "Btn", "dot"), 0);
}

TEST_F(TalentPageTest, StarsAndLinesShowWhatIsGained) {
  UIFormTalent* page = Talent(5);  // stars 4 and 5 of page 2 gained
  std::vector<int> stars, lines;
  for (const auto& star : page->mItems) stars.push_back(StateOf(star));
  for (const auto& line : page->mLines) lines.push_back(StateOf(line));
  // Star 6 costs nothing but still shows as not gained: free stars come with a purchase, not by
  // showing the page.
  EXPECT_EQ(stars, (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(lines, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(page->mCurIndex, 2);
}

TEST_F(TalentPageTest, ALineRunsFromAStarToTheNextScaledAndTurned) {
  struct Case {
    float ax, ay, bx, by;
    float scale, rotation;
  };
  // A line is 102 long at scale 1, so a distance of 204 gives scale 2. Only the x scale stretches;
  // the direction is left to the rotation. The third case starts away from the origin, to show
  // that the line sits at its first star, and runs to the left, for a half turn.
  const std::vector<Case> cases{{0, 0, 102, 0, 1, 0}, {0, 0, 0, 204, 2, 90}, {10, 10, -92, 10, 1, 180}};
  for (const Case& c : cases) {
    auto star = [](int id, float x, float y) {
      return "id: " + std::to_string(id) + " talent_id: 1 lv: 1 constellation_id: 1 size: 1 posx: " + std::to_string(x) +
             " posy: " + std::to_string(y) + " need_gold: 1";
    };
    // Two stars on one page give exactly one line. The new rows need a newly built page, hence the
    // call to Talent in each round.
    Rows<Config::constellation>({star(1, c.ax, c.ay), star(2, c.bx, c.by)});
    UIFormTalent* page = Talent(0);
    ASSERT_EQ(page->mLines.size(), 1u);
    const auto& line = page->mLines[0];
    EXPECT_EQ(line->x(), c.ax);
    EXPECT_EQ(line->y(), c.ay);
    EXPECT_NEAR(line->scaleX(), c.scale, 1e-5) << c.bx << "," << c.by;
    EXPECT_EQ(line->scaleY(), 1);
    // Brings negative angles into 0 to 360 first, so that -180 and 180 count as the same turn.
    EXPECT_NEAR(std::fmod(line->rotation() + 360.0f, 360.0f), c.rotation, 1e-3) << c.bx << "," << c.by;
  }
}

TEST_F(TalentPageTest, ATappedStarShowsItsEffectInTheBubbleOfItsSide) {
  UIFormTalent* page = Talent(0);
  ASSERT_TRUE(Tap(page->mItems[2].get()));  // x 500: the right-hand bubble
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  EXPECT_TRUE(root()->IsPopupShowing(page->mPop1.get()));
  // Star 3 is talent 3 at level 1, worth 30. The bubble shows what a star would give, gained or
  // not: the level here is 0.
  EXPECT_EQ(Text(page->mPop1.get(), "bubble.text"), "Speed +30");
  EXPECT_EQ(Page(page->mPop1.get(), "", "type"), 2);
  ASSERT_TRUE(Tap(page->mItems[0].get()));
  EXPECT_TRUE(root()->IsPopupShowing(page->mPop2.get()));
  EXPECT_EQ(Text(page->mPop2.get(), "bubble.text"), "Attack +10");
  EXPECT_EQ(Page(page->mPop2.get(), "", "type"), 0);

  // Values of a thousand and more are short.
  page = Talent(3);
  // Star 7 at x 600 uses the right-hand bubble, while star 8 at x 300 below still counts as left.
  ASSERT_TRUE(Tap(page->mItems[3].get()));
  EXPECT_EQ(Text(page->mPop1.get(), "bubble.text"), "Gold +1K");
  page = Talent(7);
  ASSERT_TRUE(Tap(page->mItems[0].get()));
  // Short values are rounded, not cut: 1400 becomes 1K and 2600000 becomes 3M.
  EXPECT_EQ(Text(page->mPop2.get(), "bubble.text"), "Gold +3M");
}

TEST_F(TalentPageTest, TheBuyButtonsFollowGoldAdsAndThePageShown) {
  struct Case {
    std::int64_t gold;
    int ads;
    int state;
  };
  // Star 4 costs 400. With 399 gold the ad button takes over only while ads are left; with neither
  // gold nor ads the gold button stays.
  for (const Case& c : std::vector<Case>{{1000, 2, 0}, {399, 2, 3}, {399, 0, 0}}) {
    Player().Gold(c.gold).Set(&UserDataModel::talentAdTimes, c.ads);
    UIFormTalent* page = Talent(3);
    EXPECT_EQ(State(page), c.state) << c.gold << " gold, " << c.ads << " ads";
    if (c.state == 3) {
      EXPECT_EQ(Text(page->com(), "n14.title"), "Ad 2/5");
    }
  }
  // Back to gold once it covers the price, or once no ad is left.
  Player().Gold(399).Set(&UserDataModel::talentAdTimes, 1);
  UIFormTalent* page = Talent(3);
  ASSERT_EQ(State(page), 3);
  Player().Gold(400);
  page->UpdateBuyBtns();
  EXPECT_EQ(State(page), 0);
  Player().Gold(0).Set(&UserDataModel::talentAdTimes, 1);
  page->UpdateBuyBtns();
  ASSERT_EQ(State(page), 3);
  Player().Set(&UserDataModel::talentAdTimes, 0);
  // The gold is still 0 here, so it is the lack of ads alone that brings the gold button back.
  page->UpdateBuyBtns();
  EXPECT_EQ(State(page), 0);

  // Another page: the way back names the reached one; all gained: state 2.
  ASSERT_TRUE(Tap(page->com(), "n5"));
  // A turn blocks touches while it runs, so the state is read only after it has ended.
  Settle();
  EXPECT_EQ(page->mCurPageIndex, 1);
  EXPECT_EQ(State(page), 1);
  EXPECT_EQ(Text(page->com(), "BackBtn.title"), "Bull");
  EXPECT_EQ(State(Talent(8)), 2);
}

TEST_F(TalentPageTest, APaidStarIsBoughtAndAnimatedAloneAsThePagesFirst) {
  Connect();
  // Star 1 costs 100, so the server reports 900. Gold and ads left are both taken from the answer.
  Answer<Msg::TalentLvUpA>("rlt: Success curGold: 900 adTimes: 3");
  UIFormTalent* page = Talent(0);
  // Drops the sounds made up to here, so the check at the end sees the purchase alone.
  sounds.clear();
  ASSERT_TRUE(Tap(page->com(), "Btn"));
  EXPECT_TRUE(root()->modalWaiting());
  const std::string plain = SentHex<Msg::TalentLvUpR>();
  // Four hex digits are the two bytes of the message type. Nothing follows, as the ad field is
  // false and so isn't written.
  EXPECT_EQ(plain.size(), 4u);  // the type alone: an empty body
  EXPECT_EQ(ProtocDecode("TalentLvUpR", plain), "");
  ASSERT_TRUE(UntilPlayed([&] { return user().talentLv == 1; }));
  EXPECT_FALSE(root()->touchable());  // the animation runs
  EXPECT_EQ(user().gold, 900);
  EXPECT_EQ(user().talentAdTimes, 3);
  // The talent's value is credited together with the level, before the animation has finished.
  EXPECT_EQ(GameData::AllTalentValues()[1].Value(), 10);
  EXPECT_EQ(netStates, std::vector<int>{1});
  EXPECT_EQ(netTargets, std::vector<ui::Node*>{page->mItems[0].get()});
  EXPECT_EQ(AnimatedTips(), std::vector<std::string>{"Attack +10"});
  // The page's own t0 belongs to completing a page, so it must stay still here; the t0 that plays
  // is the star's.
  EXPECT_TRUE(Transition(page, "t0") && !Transition(page, "t0")->playing());
  EXPECT_TRUE(page->mItems[0]->GetTransition("t0")->playing());
  // The star changes to gained only once its transition has ended, so it still shows 0 at this
  // point.
  EXPECT_EQ(StateOf(page->mItems[0]), 0);
  Settle();
  EXPECT_EQ(StateOf(page->mItems[0]), 1);
  EXPECT_EQ(StateOf(page->mLines[0]), 0);
  EXPECT_EQ(page->mCurIndex, 1);
  EXPECT_EQ(Text(page->com(), "Btn.costValue"), "200");
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "TalentLevelUp"}));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdateTask 5 1"), calls.end());
  // Task 6 is reported when a page is completed; this is one star of three.
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "UpdateTask 6 1"), calls.end());
}

TEST_F(TalentPageTest, TheNextStarFillsItsLineThenChangesItsIcon) {
  Connect();
  Answer<Msg::TalentLvUpA>("rlt: Success curGold: 800 adTimes: 3");
  UIFormTalent* page = Talent(1);
  ASSERT_TRUE(Tap(page->com(), "Btn"));
  // mLvUpAnim is set only while the line fills, so it marks the first half of the animation. The
  // line is lit at once and its fill grows to 1; the star's own transition starts after that.
  ASSERT_TRUE(UntilPlayed([&] { return page->mLvUpAnim != nullptr; }));
  EXPECT_EQ(StateOf(page->mLines[0]), 1);
  auto fill = page->mLines[0]->GetChild<ui::Image>("n1");
  EXPECT_LT(fill->fillAmount(), 1.0f);
  EXPECT_EQ(StateOf(page->mItems[1]), 0);
  ASSERT_TRUE(UntilPlayed([&] { return page->mLvUpAnim == nullptr; }));
  EXPECT_EQ(fill->fillAmount(), 1.0f);
  EXPECT_TRUE(page->mItems[1]->GetTransition("t0")->playing());
  Settle();
  EXPECT_EQ(StateOf(page->mItems[1]), 1);
  EXPECT_EQ(page->mCurIndex, 2);
}

TEST_F(TalentPageTest, FreeStarsComeWithThePaidOneAndAnimateStarByStar) {
  Connect();
  Answer<Msg::TalentLvUpA>("rlt: Success curGold: 600 adTimes: 3");
  // Star 4 is paid with 400, which leaves 600. Stars 5 and 6 cost 0 and follow, taking the level
  // from 3 to 6; star 7 costs 700 and ends the chain.
  UIFormTalent* page = Talent(3);
  ASSERT_TRUE(Tap(page->com(), "Btn"));
  ASSERT_TRUE(UntilPlayed([&] { return user().talentLv == 6; }));
  EXPECT_EQ(GameData::AllTalentValues()[1].Value(), 20);
  EXPECT_EQ(GameData::AllTalentValues()[2].Value(), 40);
  EXPECT_EQ(GameData::AllTalentValues()[3].Value(), 60);
  // At this point there is a single toast, for the last star of the chain, not one for each star.
  EXPECT_EQ(AnimatedTips(), std::vector<std::string>{"Speed +60"});
  // Each star changes only after the one before it, its line between them.
  ASSERT_TRUE(UntilPlayed([&] { return StateOf(page->mItems[0]) == 1; }));
  EXPECT_EQ(StateOf(page->mItems[1]), 0);
  EXPECT_EQ(StateOf(page->mLines[1]), 0);
  ASSERT_TRUE(UntilPlayed([&] { return StateOf(page->mItems[1]) == 1; }));
  EXPECT_EQ(StateOf(page->mItems[2]), 0);
  EXPECT_EQ(StateOf(page->mLines[2]), 0);
  EXPECT_FALSE(root()->touchable());
  Settle();
  EXPECT_EQ(StateOf(page->mItems[2]), 1);
  EXPECT_EQ(StateOf(page->mLines[1]), 1);
  EXPECT_EQ(StateOf(page->mItems[3]), 0);
  EXPECT_EQ(StateOf(page->mLines[2]), 0);
  EXPECT_EQ(page->mCurIndex, 3);
  EXPECT_EQ(Text(page->com(), "Btn.costValue"), "700");
  // The sound, unlike the toast, comes once for each star.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "TalentLevelUp"), 3);
}

TEST_F(TalentPageTest, APagesLastStarCountsTheConstellationAndTurnsToTheNext) {
  Connect();
  Answer<Msg::TalentLvUpA>("rlt: Success curGold: 700 adTimes: 3");
  // Star 3 is the last of page 1, so buying it completes the page.
  UIFormTalent* page = Talent(2);
  ASSERT_TRUE(Tap(page->com(), "Btn"));
  ASSERT_TRUE(UntilPlayed([&] { return Transition(page, "t0")->playing(); }));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdateTask 6 1"), calls.end());
  // The reached page moves on before the turn itself is over; the page shown and its panel are
  // checked only after Settle.
  EXPECT_EQ(page->mReachPage, 2);
  EXPECT_TRUE(page->com()->GetChild("Btn")->visible());
  EXPECT_FALSE(page->com()->GetChild("n14")->visible());
  Settle();
  EXPECT_EQ(page->mCurPageIndex, 2);
  // A turn lays the new page out on the other of the two panels, so the panel index goes from 0 to
  // 1.
  EXPECT_EQ(page->mCurPanelIndex, 1);
  EXPECT_EQ(State(page), 0);
  EXPECT_EQ(Text(page->com(), "Btn.costValue"), "400");
  EXPECT_EQ(page->mItems.size(), 4u);
}

TEST_F(TalentPageTest, TheLastStarEndsAllPagesAndTurningStillWorks) {
  Connect();
  Answer<Msg::TalentLvUpA>("rlt: Success curGold: 200 adTimes: 3");
  // Star 8 is alone on page 3 and the last of all. With no next page to turn to, the page plays t1
  // where a completed page otherwise plays t0.
  UIFormTalent* page = Talent(7);
  ASSERT_EQ(page->mCurPageIndex, 3);
  ASSERT_TRUE(Tap(page->com(), "Btn"));
  ASSERT_TRUE(UntilPlayed([&] { return Transition(page, "t1")->playing(); }));
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "UpdateTask 6 1"), calls.end());  // its first star too
  EXPECT_EQ(StateOf(page->mItems[0]), 1);
  Settle();
  EXPECT_EQ(State(page), 2);
  EXPECT_EQ(page->mReachPage, 3);
  ASSERT_TRUE(Tap(page->com(), "n6"));  // past the last page: page 1
  Settle();
  EXPECT_EQ(page->mCurPageIndex, 1);
  // Being on another page than the reached one comes before having gained everything: page 1 shows
  // the way back, and state 2 returns only on page 3.
  EXPECT_EQ(State(page), 1);
  ASSERT_TRUE(Tap(page->com(), "BackBtn"));
  Settle();
  EXPECT_EQ(page->mCurPageIndex, 3);
  EXPECT_EQ(State(page), 2);
}

TEST_F(TalentPageTest, TurnsSlideTheOtherPanelInAndWrapAtBothEnds) {
  UIFormTalent* page = Talent(0);
  ui::Component* n9 = page->mPanels[0].get();
  ui::Component* n13 = page->mPanels[1].get();
  // The panels' resting position, which both slides are measured from.
  const float x = page->mPanelX;
  // Backward from page 1: the last page, sliding in from the left.
  ASSERT_TRUE(Tap(page->com(), "n5"));
  EXPECT_EQ(n13->x(), x - 900);
  EXPECT_TRUE(n13->visible());
  EXPECT_EQ(n13->alpha(), 0);
  EXPECT_TRUE(Transition(page, "t01")->playing());
  EXPECT_TRUE(Transition(page, "t12")->playing());
  EXPECT_TRUE(Transition(page, "t12")->reversed());
  // mItems already belongs to the incoming page while the slide is still running, so code that
  // runs during a turn must not take these stars for the old page's.
  EXPECT_EQ(page->mItems.size(), 1u);  // page 3 laid out on the other panel
  EXPECT_FALSE(root()->touchable());
  Settle();
  // The outgoing panel is hidden only at the end of the turn; until then both are on screen.
  EXPECT_FALSE(n9->visible());
  EXPECT_EQ(page->mCurPanelIndex, 1);
  EXPECT_EQ(page->mCurPageIndex, 3);
  EXPECT_EQ(Text(page->com(), "n7"), "Twins");
  // Forward from the last page: page 1 from the right.
  ASSERT_TRUE(Tap(page->com(), "n6"));
  EXPECT_EQ(n9->x(), x + 900);
  EXPECT_TRUE(Transition(page, "t12")->playing());
  EXPECT_FALSE(Transition(page, "t12")->reversed());
  // The same two transitions serve both turns, with t12 now running forward and t01 backward.
  EXPECT_TRUE(Transition(page, "t01")->reversed());
  Settle();
  EXPECT_EQ(page->mCurPanelIndex, 0);
  EXPECT_EQ(page->mCurPageIndex, 1);
  EXPECT_FALSE(n13->visible());
  EXPECT_EQ(State(page), 0);
}

TEST_F(TalentPageTest, WithoutTheTransitionsTurnsAndAnimationsEndAtOnce) {
  engine::ui::PackageDesign design = PackageOutline::Load(PackageOutline::ShippedFolder(), "Talent");
  for (auto& item : design.items) item.transitions.clear();
  // Has to be added before Talent() is called, which loads the shipped package only when none
  // named "Talent" is there.
  ASSERT_NE(ui::Package::Add(design), nullptr);
  Connect();
  Answer<Msg::TalentLvUpA>("rlt: Success curGold: 700 adTimes: 3");
  UIFormTalent* page = Talent(2);
  ASSERT_TRUE(Tap(page->com(), "n6"));
  // With no transition to wait for, the turn is complete within the tap and no touch block is left
  // behind.
  EXPECT_TRUE(root()->touchable());
  EXPECT_EQ(page->mCurPageIndex, 2);
  // The purchase has to start from the reached page. Star 3 is next, so that is page 1, while the
  // tap above moved to page 2.
  ASSERT_TRUE(Tap(page->com(), "BackBtn"));
  ASSERT_TRUE(Tap(page->com(), "Btn"));
  ASSERT_TRUE(UntilPlayed([&] { return page->mCurPageIndex == 2; }));  // the star, then the page turn
  Settle();
  EXPECT_EQ(user().talentLv, 3);
  EXPECT_EQ(page->mReachPage, 2);
}

TEST_F(TalentPageTest, ARefusedPurchaseCreditsNothingButTakesTheServersAdsLeft) {
  struct Case {
    int rlt;
    std::string toast;
  };
  Connect();
  for (const Case& c : std::vector<Case>{{Msg::TalentLvUpA::Err_FullLv, "Max level"},
                                         {Msg::TalentLvUpA::Err_NotEnoughGold, "Not enough gold"},
                                         {Msg::TalentLvUpA::Other, "Try again"}}) {
    // The answer's gold of 5 must not be taken over on a refusal, while its 4 ads must be. Both
    // differ from the player's 1000 and 1, so a mix-up would show.
    Answer<Msg::TalentLvUpA>("rlt: " + std::to_string(c.rlt) + " curGold: 5 adTimes: 4");
    UIFormTalent* page = Talent(0);
    // Set again in every round, because the round before left the ads at 4.
    Player().Gold(1000).Set(&UserDataModel::talentAdTimes, 1);
    toasts.clear();
    sounds.clear();
    netStates.clear();
    ASSERT_TRUE(Tap(page->com(), "Btn"));
    Settle();
    EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
    EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "Error"}));
    EXPECT_EQ(netStates, std::vector<int>{2});
    EXPECT_EQ(user().talentAdTimes, 4);  // the server's count of ads left, whatever the result
    EXPECT_EQ(user().talentLv, 0);
    EXPECT_EQ(user().gold, 1000);
  }
  // An answer that never came leaves the ads left alone.
  UIFormTalent* page = Talent(0);
  Player().Set(&UserDataModel::talentAdTimes, 1);
  DropLink<Msg::TalentLvUpR>();
  // The last refusal left its state here, which would end the wait below at once.
  netStates.clear();
  ASSERT_TRUE(Tap(page->com(), "Btn"));
  ASSERT_TRUE(UntilPlayed([&] { return !netStates.empty(); }));
  EXPECT_EQ(netStates, std::vector<int>{2});
  EXPECT_EQ(user().talentAdTimes, 1);
  EXPECT_EQ(user().talentLv, 0);
}

TEST_F(TalentPageTest, GoldShortOfThePriceAsksNothingButTheAdBuysWithoutACheck) {
  Connect();
  Player().Gold(50).Set(&UserDataModel::talentAdTimes, 0);
  UIFormTalent* page = Talent(0);
  // Star 1 costs 100 and there are 50 gold and no ads, so the gold button is shown. The page
  // refuses by itself: a toast, but no wait and no touch block.
  ASSERT_TRUE(Tap(page->com(), "Btn"));
  EXPECT_EQ(toasts, std::vector<std::string>{"Not enough gold"});
  EXPECT_TRUE(root()->touchable());
  EXPECT_FALSE(root()->modalWaiting());

  Answer<Msg::TalentLvUpA>("rlt: Success curGold: 50 adTimes: 1");
  Player().Set(&UserDataModel::talentAdTimes, 2);
  page->UpdateBuyBtns();
  ASSERT_EQ(State(page), 3);
  ASSERT_TRUE(Tap(page->com(), "n14"));
  const std::string plain = SentHex<Msg::TalentLvUpR>();
  // Skips the four digits of the type. 08 is field 1 as a varint and 01 its value, true.
  EXPECT_EQ(plain.substr(4), "0801");
  EXPECT_EQ(ProtocDecode("TalentLvUpR", plain), "ad: true\n");
  Settle();
  // The ad bought the star although the 50 gold didn't cover its price.
  EXPECT_EQ(user().talentLv, 1);
  EXPECT_EQ(user().talentAdTimes, 1);
  // Star 2 costs 200 against 50 gold.
  EXPECT_EQ(State(page), 3);  // still short, one ad left
}

TEST_F(TalentPageTest, AWeakGuideEndsWithTheLastStarItWasForAndOnHide) {
  // A guide is reported as due, while no further star can be bought, so this purchase is the one
  // that ends the guide.
  UiNeighbours::needShowWeekGuideTips.Bind([] { return 2; });
  UiNeighbours::checkTalentCanLvUp.Bind([] { return false; });
  Connect();
  Answer<Msg::TalentLvUpA>("rlt: Success curGold: 900 adTimes: 3");
  UIFormTalent* page = Talent(0);
  ASSERT_TRUE(Tap(page->com(), "Btn"));
  Settle();
  EXPECT_EQ(events, std::vector<std::string>{"ShowBackMainGuideEvent"});
  // Raised by hand to show that hiding the page clears it and sends ShowGuideEvent.
  ModelHelper::NeedTalentWeekGuide = true;
  page->DoHide();
  EXPECT_FALSE(ModelHelper::NeedTalentWeekGuide);
  EXPECT_EQ(events, (std::vector<std::string>{"ShowBackMainGuideEvent", "ShowGuideEvent"}));
  EXPECT_GT(log.CountContaining("UIFormTalent OnShow"), 0u);
  EXPECT_GT(log.CountContaining("UIFormTalent OnHide"), 0u);

  // Without a due guide, hiding sends nothing.
  UiNeighbours::needShowWeekGuideTips.Bind([] { return 0; });
  events.clear();
  page->DoShow();
  page->DoHide();
  EXPECT_TRUE(events.empty());
}

TEST_F(TalentPageTest, TheValuesPopUpListsEveryTalentValue) {
  // Only these two talents have a value, so the list has two entries. The level is 0: the pop-up
  // goes by the stored values, not by the stars gained.
  Player().Talent(static_cast<ETalent>(1), 10).Talent(static_cast<ETalent>(4), 1400);
  UIFormTalent* page = Talent(0);
  ASSERT_TRUE(Tap(page->com(), "n3"));
  auto* pop = WindowMgr::Instance().GetWindow<TalentAttrPop>();
  ASSERT_NE(pop, nullptr);
  ASSERT_TRUE(pop->isShowing());
  ui::Transition* t0 = pop->contentPane()->GetTransition("t0");
  EXPECT_TRUE(t0->playing() && !t0->reversed());
  ASSERT_EQ(pop->mList->numChildren(), 2);
  auto entry = pop->mList->GetChildAt<ui::Component>(1);
  EXPECT_EQ(Text(entry.get(), "n3"), "Gold");
  // 1400 shortened to 1K and put into the row's own "x{0}".
  EXPECT_EQ(Text(entry.get(), "n4"), "x1K");
  EXPECT_EQ(entry->GetChildByPath<ui::Loader>("n2.n1")->url(), UIUrlHelper::TalentIconUrl(4));
  EXPECT_EQ(Text(pop->mList->GetChildAt<ui::Component>(0).get(), "n4"), "+10");
  // Lets the opening run on before the window is closed.
  Frame(30);
  ASSERT_TRUE(Tap(pop->contentPane(), "n5"));
  // Closing plays the opening transition backward, and the window counts as showing until that has
  // ended.
  EXPECT_TRUE(t0->playing() && t0->reversed());
  EXPECT_TRUE(pop->isShowing());
  ASSERT_TRUE(UntilPlayed([&] { return !pop->isShowing(); }));
}

TEST_F(TalentPageTest, BadRowsAreLoggedAndNothingBreaks) {
  // Star 4 is missing (ending the free chain after 3), star 3's talent has no row, star 2
  // asks for a level past its talent's values.
  Rows<Config::constellation>({"id: 1 talent_id: 1 lv: 1 constellation_id: 1 size: 1 posx: 0 posy: 0 need_gold: 10",
                               "id: 2 talent_id: 2 lv: 9 constellation_id: 1 size: 1 posx: 100 posy: 0 need_gold: 0",
                               "id: 3 talent_id: 9 lv: 1 constellation_id: 1 size: 1 posx: 200 posy: 0 need_gold: 0",
                               "id: 5 talent_id: 1 lv: 2 constellation_id: 1 size: 1 posx: 300 posy: 0 need_gold: 0"});
  // Talent 9 is asked for by star 3; row 4 is asked for when the free chain looks past star 3.
  ExpectError("GetRecordById 9 = null");
  ExpectError("GetRecordById 4 = null");
  Connect();
  Answer<Msg::TalentLvUpA>("rlt: Success curGold: 900 adTimes: 3");
  UIFormTalent* page = Talent(0);
  ASSERT_TRUE(Tap(page->com(), "Btn"));
  Settle();
  // Stars 2 and 3 count towards the level though neither can credit a value; bad rows don't stop
  // the chain, a missing star does.
  EXPECT_EQ(user().talentLv, 3);
  EXPECT_EQ(GameData::AllTalentValues()[1].Value(), 10);
  // Talent 2 has values for levels 0 to 2 only, so level 9 leaves it without an entry rather than
  // with a 0.
  EXPECT_EQ(GameData::AllTalentValues().count(2), 0u);
  EXPECT_GT(log.CountContaining("has no value at level 9"), 0u);

  // A level above the row count: every star gained, nothing more to buy.
  UIFormTalent* over = Talent(12);
  EXPECT_GT(log.CountContaining("talentLv 12 is above the 4 stars"), 0u);
  EXPECT_EQ(over->mReachPage, 1);
  EXPECT_EQ(State(over), 2);
  // Called directly, as state 2 offers nothing to buy. It must return without leaving the touch
  // block on.
  over->Buy(false);
  EXPECT_TRUE(root()->touchable());
}

TEST_F(TalentPageTest, TheLobbyMakesItAsPageFourAndTheGuidesFindIt) {
  // Loaded by hand, as this test doesn't go through Talent().
  Package("Talent");
  auto item = std::make_shared<ui::Component>();
  UIFormBase* made = UiNeighbours::createLobbyPage(4, item.get());
  ASSERT_NE(made, nullptr);
  // The page made for the lobby is the one registered with the form manager, not a second copy.
  EXPECT_EQ(made, UIFormMgr::Instance().GetUIForm<UIFormTalent>());
  EXPECT_EQ(UiNeighbours::pageComponent("UIFormTalent"), made->com());
  // A page that was not made gives null.
  EXPECT_EQ(UiNeighbours::pageComponent("UIFormChooseChicken"), nullptr);
}

}  // namespace
}  // namespace XGame::testing
