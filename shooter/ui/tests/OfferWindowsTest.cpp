// The offer windows: the ad-free and subscription windows with the kit's platform store, the
// ad promotion window against the kit's main server, the gift and resource-pack windows;
// waits are frames.

#include <limits>
#include <string>
#include <vector>

#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Package.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/progression/offers/AdPromotionWindow.h"
#include "shooter/ui/progression/offers/GiftWindows.h"
#include "shooter/ui/progression/offers/OfferWindows.h"
#include "shooter/ui/progression/shop/ShopItems.h"
#include "shooter/ui/roster/CaptainWindows.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Opens the offer windows over a known player, known config rows and scripted store and server
// answers. The tests read what happened from the lists events, sounds, toasts and calls, which
// grow in order until a test clears them; an exact comparison therefore covers everything recorded
// since the last clear. A server answer or store behaviour has to be set before the tap that leads
// to it.
class OfferWindowsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The templates are cleared first so that only the test folder's and the two below are
    // registered. An empty or missing folder fails here, and a fatal failure in SetUp keeps the
    // test body from running.
    engine::BuiltinResources::Clear();
    ASSERT_GT(engine::BuiltinResources::RegisterFolder(TREVIK_UI_TEST_RESOURCES), 0u);
    for (const char* path : {"3DModels/chicken/chicken1_2", "3DModels/chicken/chicken_wing"}) {
      // "3DModels/chicken/" is 17 characters long, so the templates are named "chicken1_2" and
      // "chicken_wing"; the subscription test looks for the wing's clone by that name.
      engine::BuiltinResources::RegisterTemplate(path, {{"name", std::string(path).substr(17)}});
    }
    for (const char* package : {"Common", "Shop", "Menu", "Main"}) Package(package);
    RosterRows();  // captains 1 and 2; buff 2 has the first argument 20
    // Product 20 is the one that offer 3 refers to through its iap_id. Products 9 and 10 are the
    // two buttons of the ad-free window and 8 is the subscription.
    Rows<Config::iap_config>({R"(id: 8 product_id_android: "sub")", R"(id: 9 product_id_android: "vip1")",
                              R"(id: 10 product_id_android: "vip2")", R"(id: 20 product_id_android: "promo")"});
    Rows<Config::subscription>({"id: 1 buff_id: 2 add_bp_exp: 20 add_equipment_drop_rate: 15"});
    // reward1 takes its amount, or the captain's id, from reward1_params, while reward2 takes its
    // amount from reward2_num. Kind 1 is gold, 2 gems, 7 a pack and 13 a captain.
    Rows<Config::shouyingli>({
        // An ad offer of gold with gems on top.
        "id: 1 a_type: 1 total_ad_count: 3 need_ad_count: 9 reward1: 1 reward1_params: 500 reward2: 2 reward2_num: 30",
        // An ad offer of captain 2, limited in time.
        "id: 2 a_type: 2 need_ad_count: 3 time_limit: 3600 values: 5 reward1: 13 reward1_params: 2",
        // A purchase offer of a pack with gold on top.
        "id: 3 a_type: 1 iap_id: 20 reward1: 7 reward1_params: 1 reward2: 1 reward2_num: 100",
        // A purchase offer whose product has no row.
        "id: 4 a_type: 1 iap_id: 99 reward1: 6 reward1_params: 1 reward2: 7 reward2_num: 1",
        // An ad offer of captain 4, the one whose captain-change guide follows.
        "id: 5 a_type: 2 need_ad_count: 3 reward1: 13 reward1_params: 4",
    });
    // The number of rows is the length of the gift cycle: three rows give the "/3" in the gift
    // button's title.
    Rows<Config::homegift>({"id: 1 num: 10", "id: 2 num: 20", "id: 3 num: 30"});
    Texts("English", {{"ad_vip_btn1_text", "1 day {0}"}, {"ad_vip_btn2_text", "7 days {0}"},
                      {"time_out_tips", "ends in {0}"}, {"subscription_btn_text", "Subscribe {0}"},
                      {"subscription_actived_text", "Active"}, {"subscription_item1_value", "Damage +{0}%"},
                      {"ad_active_title1", "Premiere"}, {"ad_active_title2", "Captain premiere"},
                      {"ad_active_condition1", "{0} more ads"}, {"ad_active_condition2", "{0} ads left"},
                      {"ad_active_condition3", "Buy to get"}, {"ad_promotion_remaining_time", "Ends in {0}"},
                      {"ad_active_des1", "A new captain"}, {"ad_active_des2", "{0}x{1} {2}x{3}"},
                      {"data_err", "data_err"}, {"gold", "Gold"}, {"gem", "Gems"}, {"chicken_pack", "Pack"},
                      {"super_chicken_pack", "Big pack"}, {"net_disconnect", "Link lost"},
                      {"net_disconnect_btn_text", "Retry"}});
    // The totals expected further down start from these: 1000 + 500 gold from offer 1 makes 1500,
    // and 100 + 30 gems makes 130.
    Player().Gold(1000).Gems(100);
    // A static flag that the promotion window turns off once its opening transition has ended, so
    // it is set again before each test and restored after it.
    ModelHelper::NeedCheckShowAdPromotion = true;
    // Publishing one of these events adds its name to events. The tests compare that list exactly,
    // so recording a further event type here can change what they expect.
    Record<RefreshAdVipState>("RefreshAdVipState");
    Record<RefreshSubscriptionState>("RefreshSubscriptionState");
    Record<RefreshAdPromotionEvent>("RefreshAdPromotionEvent");
    Record<CaptainChangeEvent>("CaptainChangeEvent");
    Record<ToNextPopEnvent>("ToNextPopEnvent");
  }
  void TearDown() override {
    // The guide and the flag are static and would otherwise carry over into the next test. The
    // templates are cleared only after the base class's teardown, so they are still registered
    // while it runs.
    NewLeaderGuideMgr::ResetForTesting();
    ModelHelper::NeedCheckShowAdPromotion = true;
    ScreenTest::TearDown();
    engine::BuiltinResources::Clear();
  }
  UserDataModel& user() { return Player().user(); }
  // For lists in which other entries may stand beside the expected one, as with sounds and toasts.
  bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  // Null when the node at the path is not a button; the callers use the result unchecked, so a
  // wrong path crashes the test instead of failing an expectation.
  ui::Button* Button(ui::Component* from, const std::string& path) { return dynamic_cast<ui::Button*>(Child(from, path)); }
  // Purchases through the kit's server: a pre-purchase answer and the store completing.
  void Purchases() {
    // Only the pre-purchase step is answered here. The confirming BuyIapPromotionA is left to the
    // test, which sets it with Answer or Refuse before tapping.
    Connect();
    Answer<Msg::PreIapA>("orderNo: 41");
    Store().Pays();
  }

  // The ad promotion window of the offer, shown and past its transition.
  AdPromotionWindow* Promotion(const std::string& offer) {
    // The wait matters because the window ignores its ad and receive buttons while mAnimationing
    // is set. A test about that phase opens the window itself. EXPECT is used since ASSERT cannot
    // stand in a function that returns a value.
    Player().AdPromotion(offer);
    auto* w = Open<AdPromotionWindow>();
    EXPECT_TRUE(UntilPlayed([w] { return !w->mAnimationing; }));
    return w;
  }
  // The offer's controls and controllers are looked up under mPanel, not under the content pane as
  // in the other windows.
  ui::Component* Panel(AdPromotionWindow* w) { return w->mPanel.get(); }
};

// --- The ad-free window

TEST_F(OfferWindowsTest, AdFreeButtonsWaitForTheirPricesAndPollOncePerWindow) {
  Store().Price("vip1", "$1", 2);
  Store().Price("vip2", "$5");
  auto* w = Open<AdVipWindow>();
  ui::Component* com = w->contentPane();
  EXPECT_EQ(w->mProductId1, "vip1");
  EXPECT_EQ(w->mProductId2, "vip2");
  EXPECT_FALSE(w->mBtn1->enabled());
  EXPECT_EQ(Text(com, "Btn1.title"), "");
  // By the time the first button is enabled the second has its price too and the polling has
  // ended, which the next lines check without a further wait.
  ASSERT_TRUE(UntilPlayed([w] { return w->mBtn1->enabled(); }));
  EXPECT_EQ(Text(com, "Btn1.title"), "1 day $1");
  EXPECT_TRUE(w->mBtn2->enabled());
  EXPECT_EQ(Text(com, "Btn2.title"), "7 days $5");
  EXPECT_FALSE(w->polling());

  // Shown again: no new poll, the titles stay.
  const int polls = Store().Polls("vip1");
  // The poll count was taken before closing. After the second show and 40 frames, time enough for
  // another poll, it must be unchanged.
  ASSERT_TRUE(Tap(com, "CloseBtn"));
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  Open<AdVipWindow>();
  Frame(40);
  EXPECT_EQ(Store().Polls("vip1"), polls);
  EXPECT_EQ(Text(com, "Btn1.title"), "1 day $1");
  EXPECT_TRUE(sounds.empty());

  // A disposed window asks no more.
  Store().Price("vip1", "", 0);
  // Forgetting the windows makes the next Open build a new one, which polls afresh. With vip1's
  // price now empty the poll is still running when Dispose is called, so it is Dispose that ends
  // it.
  WindowMgr::ResetForTesting();
  auto* again = Open<AdVipWindow>();
  EXPECT_TRUE(again->polling());
  again->Dispose();
  EXPECT_FALSE(again->polling());
}

TEST_F(OfferWindowsTest, AnAdFreePurchaseSetsTheEndAndAnUnconfirmedOneChangesNothing) {
  Store().Price("vip1", "$1");
  Store().Price("vip2", "$5");
  Purchases();
  auto* w = Open<AdVipWindow>();
  // Gives the price poll time to finish, since the buttons do nothing useful until they are
  // enabled.
  Frame(10);

  // Refused (2 to 4) or not completed in the store: the lock goes, the window stays, no tip.
  for (int rlt : {0, 2, 3, 4}) {
    // The answer is set before the tap, and UntilUnlocked then waits for the input lock of the
    // purchase to be lifted. A failure that left the lock on would stop here, with rlt naming the
    // case.
    Refuse<Msg::BuyIapPromotionA>(rlt);
    ASSERT_TRUE(Tap(w->contentPane(), "Btn2"));
    ASSERT_TRUE(UntilUnlocked()) << rlt;
    EXPECT_TRUE(w->isShowing()) << rlt;
  }
  Store().PaysNothing();
  ASSERT_TRUE(Tap(w->contentPane(), "Btn1"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(w->isShowing());
  EXPECT_FALSE(user().adVipEndTime.has_value());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(toasts.empty());
  // Four taps on the second button and one on the first make five store purchases: the server's
  // refusal comes after the store was asked, and a purchase the store does not complete is
  // recorded too.
  ASSERT_EQ(Store().purchases.size(), 5u);
  EXPECT_EQ(Store().purchases[0].productId, "vip2");

  // The same window is used after five failures, so this also shows that a failed attempt does not
  // block a later one.
  Store().Pays();
  Answer<Msg::BuyIapPromotionA>("rlt: Success adVipEndTime: 3600");
  ASSERT_TRUE(Tap(w->contentPane(), "Btn1"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(Store().purchases.back().productId, "vip1");
  // The single entry belongs to the confirmed purchase; events was still empty after the failed
  // ones.
  EXPECT_EQ(events, (std::vector<std::string>{"RefreshAdVipState"}));
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));

  // The shop's entry: running, an hour left.
  auto item = std::dynamic_pointer_cast<AdVipItem>(ui::Package::CreateObject("Shop", "AdVipItem"));
  ASSERT_NE(item, nullptr);
  // CheckState picks the state from the end time that the purchase stored, and SetTime writes what
  // is left: 3600 seconds show as "1h".
  item->CheckState();
  item->SetTime();
  EXPECT_EQ(item->State(), 1);
  EXPECT_EQ(Text(item.get(), "Time"), "ends in 1h");
}

TEST_F(OfferWindowsTest, TheShopEntryOpensTheAdFreeWindow) {
  // Connects the neighbour hooks to the real windows; it has to run before a hook is called.
  BindOfferScreens();
  UiNeighbours::openAdVipWindow();
  EXPECT_TRUE(Showing<AdVipWindow>());
}

// --- The subscription window

TEST_F(OfferWindowsTest, TheSubscriptionOfferShowsItsBenefitsTheWingedChickAndItsPrice) {
  Store().Price("sub", "$3", 1);
  auto* w = Open<SubscriptionWindow>();
  ui::Component* com = w->contentPane();
  // The three benefits come from subscription row 1: its buff_id 2 leads to the buff's first
  // argument 20, add_bp_exp is 20 and add_equipment_drop_rate is 15.
  EXPECT_EQ(Text(com, "Add1"), "Damage +20%");
  EXPECT_EQ(Text(com, "Add2"), "+20");
  EXPECT_EQ(Text(com, "Add3"), "+15");
  const ModelView chick = ModelIn(dynamic_cast<ui::Graph*>(Child(com, "n36")));
  ASSERT_NE(chick.object, nullptr);
  EXPECT_EQ(chick.templatePath, "3DModels/chicken/chicken1_2");
  EXPECT_EQ(chick.position, glm::vec3(0, 0, 500));
  EXPECT_EQ(chick.scale, glm::vec3(200));
  EXPECT_TRUE(chick.Turned({0, 210, 0}));
  // Instances carry the template's name with "(Clone)" added. Finding the wing among the chick's
  // children shows that it hangs on the chick, so it goes when the chick is destroyed.
  EXPECT_NE(chick.object->FindInChildren("chicken_wing(Clone)"), nullptr);

  EXPECT_EQ(w->mProductId, "sub");
  EXPECT_FALSE(w->mBtn->enabled());
  ASSERT_TRUE(UntilPlayed([w] { return w->mBtn->enabled(); }));
  EXPECT_EQ(Text(com, "n28.title"), "Subscribe $3");

  // Closing destroys the chick; the next show makes a new one in the same holder.
  const engine::Ref<engine::GameObject> first = chick.object;
  ASSERT_TRUE(Tap(com, "CloseBtn"));
  Frame();
  // A Ref reads as null once its object is destroyed, so this can be checked without touching a
  // freed object. It is checked after one frame, before waiting for the hide to end.
  EXPECT_EQ(first.get(), nullptr);
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  Open<SubscriptionWindow>();
  EXPECT_NE(w->model(), nullptr);
  EXPECT_EQ(ModelIn(dynamic_cast<ui::Graph*>(Child(com, "n36"))).object, w->model());
}

TEST_F(OfferWindowsTest, ASubscriptionPurchaseTurnsTheButtonActiveAndTheWindowStays) {
  Store().Price("sub", "$3");
  Purchases();
  auto* w = Open<SubscriptionWindow>();
  Frame(10);
  // The refusal must leave the button as an offer to buy: no event and the price still in the
  // title.
  Refuse<Msg::BuyIapPromotionA>(3);
  ASSERT_TRUE(Tap(w->contentPane(), "n28"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Text(w->contentPane(), "n28.title"), "Subscribe $3");

  Answer<Msg::BuyIapPromotionA>("rlt: Success subscriptionEndTime: 86400");
  ASSERT_TRUE(Tap(w->contentPane(), "n28"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(events, (std::vector<std::string>{"RefreshSubscriptionState"}));
  ASSERT_TRUE(user().subscriptionEndTime.has_value());
  // The buff id comes from row 1's buff_id and is only expected now that the end time is set.
  EXPECT_EQ(ModelHelper::SubscriptionBuffId(), 2);
  EXPECT_EQ(Text(w->contentPane(), "n28.title"), "Active");
  // Unlike the ad-free window, which hides after a purchase, this one has to be still showing some
  // frames later.
  Frame(10);
  EXPECT_TRUE(w->isShowing());

  // While it runs the button does nothing: no lock, no purchase.
  const std::size_t bought = Store().purchases.size();
  ASSERT_TRUE(Tap(w->contentPane(), "n28"));
  // Read right after the tap: a purchase would have locked the root by now. The frames that follow
  // give a late purchase time to show up in the count.
  EXPECT_TRUE(root()->touchable());
  Frame(10);
  EXPECT_EQ(Store().purchases.size(), bought);
}

TEST_F(OfferWindowsTest, WithThePassBoughtTheSubscriptionShowsActiveAtOnceAndAsksNoPrice) {
  Rows<Config::battle_pass_config>({"id: 1 bp_season_dur: 2592000"});
  // A bought pass counts as a running subscription here, although the player has no
  // subscriptionEndTime of their own.
  Player().Pass("season: 1 isVip: true seasonEndTime: 2000000");
  Store().Price("sub", "$3");
  auto* w = Open<SubscriptionWindow>();
  EXPECT_TRUE(w->mBtn->enabled());
  EXPECT_EQ(Text(w->contentPane(), "n28.title"), "Active");
  // 40 frames would let a poll happen if one had been started; the count of 0 shows that none was.
  Frame(40);
  EXPECT_EQ(Store().Polls("sub"), 0);
  EXPECT_FALSE(w->polling());
}

// --- The ad promotion window

TEST_F(OfferWindowsTest, TheConditionLineCountsTheAdsLeft) {
  struct Case {
    std::string offer;
    std::string condition;
    int state;
  };
  // state becomes 1 when no ads are left: offer 1 with adTimes 3 gives 3 - 3 = 0. The purchase
  // offer has no ads to count, so its adTimes of 7 changes neither the line nor the state.
  const std::vector<Case> cases{
      {"cfgId: 2 adTimes: 1", "2 ads left", 0},     // need_ad_count 3
      {"cfgId: 2 adTimes: 5", "0 ads left", 1},     // never below 0
      {"cfgId: 1 adTimes: 1", "2 more ads", 0},     // total_ad_count 3 over need_ad_count 9
      {"cfgId: 1 adTimes: 3", "0 more ads", 1},
      {"cfgId: 3 adTimes: 7", "Buy to get", 0},     // a purchase offer
  };
  for (const Case& c : cases) {
    auto* w = Promotion(c.offer);
    EXPECT_EQ(Text(Panel(w), "condition"), c.condition) << c.offer;
    EXPECT_EQ(Page(Panel(w), "", "state"), c.state) << c.offer;
    // The window must be fully hidden before the next case, so that each offer goes through a
    // complete show of its own.
    w->Hide();
    ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  }
}

TEST_F(OfferWindowsTest, TheOfferShowsItsTitleRewardsMultiplierAndCountdown) {
  struct Case {
    std::string offer;
    std::string title;
    int getType, showRate, mainReward, subReward;
    std::string rate;
    bool countdown;
  };
  // get_type is 1 for the ad offers and 0 for the purchase. Only offer 2 has a multiplier, values
  // 5, which gives "x5" and turns show_rate on; without one the text is "x0" and the page stays 0.
  // main_reward is 0 for the captain and 1 for the pack.
  const std::vector<Case> cases{
      {"cfgId: 1", "Premiere", 1, 0, -1, 1, "x0", false},
      {"cfgId: 2 remainingTime: 90061", "Captain premiere", 1, 1, 0, 0, "x5", true},
      {"cfgId: 3", "Premiere", 0, 0, 1, 0, "x0", false},
  };
  for (const Case& c : cases) {
    auto* w = Promotion(c.offer);
    ui::Component* panel = Panel(w);
    EXPECT_EQ(Text(panel, "title"), c.title) << c.offer;
    EXPECT_EQ(Page(panel, "", "get_type"), c.getType) << c.offer;
    EXPECT_EQ(Page(panel, "", "show_rate"), c.showRate) << c.offer;
    // A mainReward of -1 means that the page is not checked for this offer, whose main reward is
    // gold.
    if (c.mainReward >= 0) {
      EXPECT_EQ(Page(panel, "", "main_reward"), c.mainReward) << c.offer;
    }
    EXPECT_EQ(Page(panel, "", "sub_reward"), c.subReward) << c.offer;
    EXPECT_EQ(Text(panel, "rateText"), c.rate) << c.offer;
    EXPECT_EQ(Child(panel, "remainingTime")->visible(), c.countdown) << c.offer;
    w->Hide();
    ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  }

  // The item offer's description names both rewards; without a time limit nothing counts
  // down.
  auto* w = Promotion("cfgId: 1");
  // ad_active_des2 is filled with both rewards' names and amounts in turn: Gold, 500, Gems, 30.
  EXPECT_EQ(Text(Panel(w), "n35.title"), "Goldx500 Gemsx30");
  auto* remaining = dynamic_cast<ui::TextField*>(Child(Panel(w), "remainingTime"));
  // A marker text: a countdown that ran would overwrite it in the next frame.
  remaining->SetText("kept");
  Frame();
  EXPECT_EQ(remaining->text(), "kept");

  // The countdown of a limited offer runs every frame while shown.
  w->Hide();
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  w = Promotion("cfgId: 2 remainingTime: 90061");
  EXPECT_EQ(Text(Panel(w), "n35.title"), "A new captain");
  // 90061 seconds are 86400 + 3600 + 60 + 1, that is one day, one hour, one minute and one second.
  EXPECT_EQ(Text(Panel(w), "remainingTime"), "Ends in 1d 01:01:01");
  // Clock moves the time on by the given seconds. 90061 - 90000 leaves 61, and with less than a
  // day left the day part is dropped.
  Clock(90000);
  Frame();
  EXPECT_EQ(Text(Panel(w), "remainingTime"), "Ends in 00:01:01");
  // Another 100 seconds go 39 past the end, and the display stops at zero instead of turning
  // negative.
  Clock(100);
  Frame();
  EXPECT_EQ(Text(Panel(w), "remainingTime"), "Ends in 00:00:00");
  EXPECT_TRUE(w->isShowing());  // nothing closes it

  // Hidden, the countdown is gone.
  w->Hide();
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  // remaining was fetched during an earlier show; it is still the right field because the window
  // and its panel are reused.
  remaining->SetText("kept");
  Frame();
  EXPECT_EQ(remaining->text(), "kept");
}

TEST_F(OfferWindowsTest, ACaptainOfferShowsItsModelAndReusesTheHolderAtFullSize) {
  auto* w = Promotion("cfgId: 2");
  auto* hold = dynamic_cast<ui::Graph*>(Child(Panel(w), "n37.n5"));
  const ModelView captain = ModelIn(hold);
  ASSERT_NE(captain.object, nullptr);
  // Offer 2's reward1_params is 2, which selects the captain2 model.
  EXPECT_EQ(captain.templatePath, "3DModels/captain/captain2");
  EXPECT_EQ(captain.position, glm::vec3(0, 0, 500));
  EXPECT_EQ(captain.scale, glm::vec3(250));
  EXPECT_TRUE(captain.Turned({0, 150, 0}));
  // speed is set explicitly to 0 for the preview; at fails if the window never set it.
  EXPECT_EQ(captain.floats.at("speed"), 0.0f);
  EXPECT_TRUE(Has(sounds, "show_ad_promotion"));
  const auto holder = hold->nativeObject();

  // The hide shrinks the holder and destroys the model.
  const engine::Ref<engine::GameObject> first = captain.object;
  w->Hide();
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  // The holder itself survives the hide at scale 0. The next show has to bring it back to 1, or
  // the new model would be invisible inside it.
  EXPECT_EQ(hold->scaleX(), 0.0f);
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(w->model(), nullptr);

  // No offer is set again: the one stored by Promotion is still there, and reopening shows it in
  // the same holder with a new model.
  Open<AdPromotionWindow>();
  EXPECT_EQ(hold->nativeObject(), holder);
  EXPECT_EQ(hold->scaleX(), 1.0f);
  EXPECT_NE(ModelIn(hold).object, nullptr);
  EXPECT_EQ(ModelIn(hold).object, w->model());
}

TEST_F(OfferWindowsTest, APurchaseOfferNotifiesTheServerOnEveryShowAndWaitsForItsPrice) {
  Connect();
  Store().Price("promo", "$2", 2);
  auto* w = Promotion("cfgId: 3 ShowTimes: 4");
  EXPECT_EQ(w->mProductId, "promo");
  const std::string notice = SentHex<Msg::ShowAdPromotion>();
  // The exact bytes are compared and then decoded, so a change in either the framing or the field
  // is noticed.
  EXPECT_EQ(notice, "af000803");
  EXPECT_EQ(ProtocDecode("ShowAdPromotion", notice), "cfgId: 3\n");
  ui::Button* buy = Button(Panel(w), "BuyBtn");
  ASSERT_TRUE(UntilPlayed([buy] { return buy->enabled(); }));
  EXPECT_EQ(buy->title(), "$2");

  w->Hide();
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  // The second show must send the notice again and wait for the price again. buy stays valid
  // because the panel is the same.
  Open<AdPromotionWindow>();
  EXPECT_EQ(SentHex<Msg::ShowAdPromotion>(), "af000803");
  ASSERT_TRUE(UntilPlayed([buy] { return buy->enabled(); }));
  EXPECT_EQ(buy->title(), "$2");
}

TEST_F(OfferWindowsTest, TheAdAndReceiveButtonsWaitForTheTransitionThenCountAndReceive) {
  Connect();
  Answer<Msg::WatchAdPromotionA>("adTimes: 3");
  Player().AdPromotion("cfgId: 1 adTimes: 2");
  // Opened without Promotion, which would wait the transition out; this test needs the window
  // while it is still animating.
  auto* w = Open<AdPromotionWindow>();
  ASSERT_TRUE(w->mAnimationing);
  ASSERT_TRUE(Tap(Panel(w), "AdBtn"));
  Frame();
  // A request would show as modal waiting. Its absence means that the tap was dropped, not put off
  // until the transition ends.
  EXPECT_FALSE(root()->modalWaiting());  // no request
  EXPECT_TRUE(ModelHelper::NeedCheckShowAdPromotion);
  ASSERT_TRUE(UntilPlayed([w] { return !w->mAnimationing; }));
  EXPECT_FALSE(ModelHelper::NeedCheckShowAdPromotion);

  // The ad is counted by the server.
  ASSERT_TRUE(Tap(Panel(w), "AdBtn"));
  // The request has to go out before the answer is of use; the count shown afterwards is the
  // server's 3, not a local 2 + 1.
  Sent<Msg::WatchAdPromotionR>();
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AdPromotionInfo()->AdTimes, 3);
  // total_ad_count is 3, so a count of 3 leaves none and the panel changes to its receive state.
  EXPECT_EQ(Page(Panel(w), "", "state"), 1);
  EXPECT_EQ(Text(Panel(w), "condition"), "0 more ads");

  // Refused: the error tip, the offer stays.
  Answer<Msg::ReceiveAdPromotionA>("ok: false");
  ASSERT_TRUE(Tap(Panel(w), "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(Has(toasts, "data_err"));
  EXPECT_TRUE(Has(sounds, "Error"));
  EXPECT_TRUE(w->isShowing());
  // The offer must still be stored, since the next tap receives this same offer.
  ASSERT_TRUE(GameData::AdPromotionInfo().has_value());

  // Received: the gold is added without a fly-in, the gems fly in from the reward picture.
  Answer<Msg::ReceiveAdPromotionA>("ok: true");
  // Dropped so that the exact comparison below sees only the calls made by this receipt.
  calls.clear();
  ASSERT_TRUE(Tap(Panel(w), "Btn"));
  const std::string sent = SentHex<Msg::ReceiveAdPromotionR>();
  EXPECT_EQ(ProtocDecode("ReceiveAdPromotionR", sent), "cfgId: 1\n");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().gold, 1500);
  EXPECT_EQ(user().gem, 130);
  // Each entry holds the kind and the new total, so this is gems at 130. The gold was credited
  // above but makes no entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"fly 2 130"}));
  EXPECT_FALSE(GameData::AdPromotionInfo().has_value());
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  // events was not cleared in this test, so the list also shows that neither the counted ad nor
  // the refusal published a recorded event. The refresh comes before the queue moves on.
  EXPECT_EQ(events, (std::vector<std::string>{"RefreshAdPromotionEvent", "ToNextPopEnvent"}));
}

TEST_F(OfferWindowsTest, AnAdCountWithoutAnAnswerIsNotStored) {
  Connect();
  auto* w = Promotion("cfgId: 1 adTimes: 2");
  // The link goes down on this request, so no answer comes. The lock must still be lifted, the
  // stored count stays at 2 and the line still says 3 - 2 = 1.
  DropLink<Msg::WatchAdPromotionR>();
  ASSERT_TRUE(Tap(Panel(w), "AdBtn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AdPromotionInfo()->AdTimes, 2);
  EXPECT_EQ(Text(Panel(w), "condition"), "1 more ads");
}

TEST_F(OfferWindowsTest, ReceivingACaptainOpensItsWindowAndOnlyTheGuidedOneHoldsTheQueueForItsGuide) {
  Connect();
  // Set once for both passes of the loop below.
  Answer<Msg::ReceiveAdPromotionA>("ok: true");
  // guideId is -1 when no guide is due. The expected events differ only in ToNextPopEnvent, which
  // is missing when a guide is due.
  struct Case {
    int offer, captain;
    int guideId;  // NeedLeaderGuideId afterwards
    std::vector<std::string> events;
  };
  // Captain 4's window starts the captain-change guide, whose end moves the queue on; for
  // any other captain no guide is due and the hide moves it on at once.
  for (const Case& c : {Case{2, 2, -1, {"CaptainChangeEvent", "RefreshAdPromotionEvent", "ToNextPopEnvent"}},
                        Case{5, 4, 4, {"CaptainChangeEvent", "RefreshAdPromotionEvent"}}}) {
    SCOPED_TRACE(c.captain);
    // Static state from the previous pass: the guide id goes back to none and the windows are
    // forgotten, so each captain gets a newly built window.
    NewLeaderGuideMgr::NeedLeaderGuideId = -1;
    WindowMgr::ResetForTesting();
    // The captain has to start unowned for the receipt to grant it, and adTimes 3 meets the
    // offers' need_ad_count of 3.
    Player().Captain("cfgId: " + std::to_string(c.captain) + " lv: 0 owned: false")
        .AdPromotion("cfgId: " + std::to_string(c.offer) + " adTimes: 3");
    auto* w = Open<AdPromotionWindow>();
    ASSERT_TRUE(Tap(Panel(w), "Btn"));  // while "t1" plays: ignored
    Frame();
    EXPECT_TRUE(root()->touchable());
    ASSERT_TRUE(UntilPlayed([w] { return !w->mAnimationing; }));
    // The opening may have recorded events; only those of the receipt and the hide are compared.
    events.clear();
    ASSERT_TRUE(Tap(Panel(w), "Btn"));
    EXPECT_EQ(ProtocDecode("ReceiveAdPromotionR", SentHex<Msg::ReceiveAdPromotionR>()),
              "cfgId: " + std::to_string(c.offer) + "\n");
    ASSERT_TRUE(UntilUnlocked());
    EXPECT_TRUE(GameData::AllLeader().at(c.captain).Owned.Value());
    EXPECT_EQ(NewLeaderGuideMgr::NeedLeaderGuideId, c.guideId);
    EXPECT_TRUE(Showing<GetCaptainWindow>());
    const auto& fresh = GameData::NewLeader();
    // The captain is also listed as new, besides being owned.
    EXPECT_NE(std::find(fresh.begin(), fresh.end(), c.captain), fresh.end());
    ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
    EXPECT_EQ(events, c.events);
  }
  NewLeaderGuideMgr::NeedLeaderGuideId = -1;
}

TEST_F(OfferWindowsTest, ABoughtOfferGrantsItsRewardsAndAnUnconfirmedOneKeepsIt) {
  Store().Price("promo", "$2");
  Purchases();
  Player().Set(&UserDataModel::chickenPackKey, 0);
  auto* w = Promotion("cfgId: 3");
  // The store completes this purchase but the server refuses it, so the window and the offer both
  // stay for another try.
  Refuse<Msg::BuyIapPromotionA>(2);
  ASSERT_TRUE(Tap(Panel(w), "BuyBtn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(w->isShowing());
  EXPECT_TRUE(GameData::AdPromotionInfo().has_value());

  Answer<Msg::BuyIapPromotionA>("rlt: Success");
  calls.clear();
  ASSERT_TRUE(Tap(Panel(w), "BuyBtn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(Store().purchases.back().productId, "promo");
  // The 100 gold are offer 3's second reward. They do make a fly-in entry, unlike the gold that is
  // offer 1's first reward.
  EXPECT_EQ(user().gold, 1100);
  EXPECT_EQ(calls, (std::vector<std::string>{"fly 1 1100"}));
  EXPECT_FALSE(GameData::AdPromotionInfo().has_value());
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"RefreshAdPromotionEvent", "ToNextPopEnvent"}));
}

TEST_F(OfferWindowsTest, BuyingWithoutAnOfferOnlyHides) {
  Store().Price("promo", "$2");
  Purchases();
  auto* w = Promotion("cfgId: 3");
  // Takes the offer away while its window is open. The tap must then neither reach the store nor
  // leave the root locked.
  GameData::AdPromotionInfo().reset();
  ASSERT_TRUE(Tap(Panel(w), "BuyBtn"));
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  EXPECT_TRUE(Store().purchases.empty());
  EXPECT_TRUE(root()->touchable());
}

TEST_F(OfferWindowsTest, ClosingMovesTheQueueOnAndTheLobbyOpensTheWindowsByName) {
  auto* w = Promotion("cfgId: 1");
  ASSERT_TRUE(Tap(Panel(w), "n24"));
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  // Closing gives up nothing: without RefreshAdPromotionEvent in the list, only the queue of
  // pop-ups moves on.
  EXPECT_EQ(events, (std::vector<std::string>{"ToNextPopEnvent"}));

  BindOfferScreens();
  for (const char* name : {"AdPromotionWindow", "GiftWindow", "SubscriptionWindow", "AdVipWindow"}) {
    // Each name must reach its own window through the hooks that BindOfferScreens set; all four
    // are then showing together.
    UiNeighbours::showWindow(name, {});
  }
  EXPECT_TRUE(Showing<AdPromotionWindow>());
  EXPECT_TRUE(Showing<GiftWindow>());
  EXPECT_TRUE(Showing<SubscriptionWindow>());
  EXPECT_TRUE(Showing<AdVipWindow>());
  UiNeighbours::showWindow("OnHookWindow", {});  // handed on to the recorder
  EXPECT_TRUE(IsOpen("OnHookWindow"));
}

TEST_F(OfferWindowsTest, MissingRowsAreLoggedAndNothingBreaks) {
  // An offer without its row.
  ExpectError("GetRecordById 77 = null");
  auto* w = Promotion("cfgId: 77");
  // Runs the receipt directly, without a tap. With no row for offer 77 it has to end by itself and
  // leave the input unlocked.
  engine::StartRoutine(w->ReceiveAsync());
  Frame(5);
  EXPECT_TRUE(root()->touchable());
  w->Hide();
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));

  // A purchase offer whose product has no row: nothing to price or buy.
  ExpectError("GetRecordById 99 = null");
  w = Promotion("cfgId: 4");
  // Offer 4 has iap_id 99, which iap_config lacks. The product id stays empty, so no price is
  // polled and the button is never enabled.
  EXPECT_EQ(w->mProductId, "");
  EXPECT_FALSE(Button(Panel(w), "BuyBtn")->enabled());
  EXPECT_FALSE(w->polling());

  // No subscription row 1: the benefits stay as designed.
  ExpectError("GetRecordById 1 = null");
  // The table now holds only row 5, so the window's lookup of row 1 finds nothing.
  Rows<Config::subscription>({"id: 5 buff_id: 2"});
  auto* sub = Open<SubscriptionWindow>();
  EXPECT_EQ(Text(sub->contentPane(), "Add1"), "");
  EXPECT_TRUE(sub->isShowing());
}

// --- The gift window

TEST_F(OfferWindowsTest, TheGiftButtonCountsTheGiftsLeftThenTheTimeToTheNextCycle) {
  // curGiftIndex counts the gifts already taken: 3 - 1 leaves 2 of 3.
  Player().Set(&UserDataModel::curGiftIndex, 1);
  auto* w = Open<GiftWindow>();
  ui::Component* com = w->contentPane();
  EXPECT_TRUE(w->mBtn->enabled());
  EXPECT_EQ(Text(com, "Btn.title"), "立即领取\n2/3");
  w->mRemainingTime->SetText("designed");
  Frame();
  EXPECT_EQ(Text(com, "Btn.remianingTime"), "designed");  // not touched while gifts are left

  // All taken: the countdown, then the next cycle.
  Player().Set(&UserDataModel::curGiftIndex, 3).In(&UserDataModel::nextGiftTime, 93784);
  // The button is refreshed by this event; the frames alone only drive the countdown.
  MainContainer::Instance().Bus().Publish<UpdateGiftUIEvent>();
  EXPECT_FALSE(w->mBtn->enabled());
  Frame();
  // 93784 seconds are 86400 + 2 * 3600 + 3 * 60 + 4.
  EXPECT_EQ(Text(com, "Btn.remianingTime"), "1d 02:03:04");
  // Moves on by 90239 seconds, which leaves 3545, or 59 minutes and 5 seconds.
  Clock(93784 - 3545);
  Frame();
  EXPECT_EQ(Text(com, "Btn.remianingTime"), "00:59:05");
  EXPECT_EQ(Text(com, "Btn.title"), "立即领取\n2/3");  // kept
  // The remaining 3545 seconds pass, so the countdown reaches zero in the next frame: the index
  // goes back to 0 and all three gifts are on offer again.
  Clock(3545);
  Frame();
  EXPECT_EQ(user().curGiftIndex, 0);
  EXPECT_TRUE(w->mBtn->enabled());
  EXPECT_EQ(Text(com, "Btn.title"), "立即领取\n3/3");

  // The button plays the ad and grants nothing.
  calls.clear();
  ASSERT_TRUE(Tap(com, "Btn"));
  // Index and gems are unchanged right after the tap, and the root is not locked.
  EXPECT_EQ(user().curGiftIndex, 0);
  EXPECT_EQ(user().gem, 100);
  EXPECT_TRUE(Has(sounds, "Button_on"));
  EXPECT_TRUE(root()->touchable());
}

TEST_F(OfferWindowsTest, AGiftCountFromTheServerOutsideTheCycleCountsAsItsNearerEnd) {
  struct Case {
    std::int32_t taken;
    bool enabled;
    std::string title;
  };
  // The count is held between 0 and 3. The smallest and largest 32-bit values are included because
  // plain arithmetic such as 3 - taken would overflow at the lower one.
  for (const Case& c : std::vector<Case>{{std::numeric_limits<std::int32_t>::min(), true, "立即领取\n3/3"},
                                         {-1, true, "立即领取\n3/3"},
                                         {std::numeric_limits<std::int32_t>::max(), false, ""}}) {
    SCOPED_TRACE(c.taken);
    // The next cycle is put 600 seconds ahead, so the index is not reset by the countdown during
    // the check.
    Player().Set(&UserDataModel::curGiftIndex, c.taken).In(&UserDataModel::nextGiftTime, 600);
    auto* w = Open<GiftWindow>();
    // Emptied so that a title from an earlier pass cannot satisfy the check. With all gifts taken
    // the refresh writes no title, which is why the last case expects an empty one.
    w->mBtn->SetTitle("");
    MainContainer::Instance().Bus().Publish<UpdateGiftUIEvent>();
    EXPECT_EQ(w->mBtn->enabled(), c.enabled);
    EXPECT_EQ(Text(w->contentPane(), "Btn.title"), c.title);
  }
}

// --- The resource-pack window

TEST_F(OfferWindowsTest, TheResourcePackListsEachRewardAndATapCreditsTheSumPerKind) {
  const auto box = FromText<Msg::OpenResBoxA>(
      "rewards { type: GR_Gold num: 100 } rewards { type: GR_Gem num: 5 } rewards { type: GR_Gold num: 50 }");
  auto* w = Open<GetResPackWindow>(box);
  // Gold comes twice in the box and is listed twice; the sum per kind is made only when it is
  // credited.
  ASSERT_EQ(w->mList->numChildren(), 3);
  auto* first = dynamic_cast<ui::Component*>(w->mList->GetChildAt(0).get());
  auto* second = dynamic_cast<ui::Component*>(w->mList->GetChildAt(1).get());
  EXPECT_EQ(Text(first, "num"), "+100");
  // The kinds given as GR_Gold and GR_Gem must lead to the same pictures as resource types 1 and
  // 2.
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(first, "icon"))->url(), UIUrlHelper::GetResUrlByType(1, 0));
  EXPECT_EQ(Text(second, "num"), "+5");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(second, "icon"))->url(), UIUrlHelper::GetResUrlByType(2, 0));
  ui::Component* com = w->contentPane();
  EXPECT_TRUE(com->GetTransition("t0")->playing());
  EXPECT_TRUE(com->GetTransition("t1")->playing());

  calls.clear();
  // The tap is on a list entry, not on a button: a tap inside the window collects everything. Gold
  // gets 100 + 50 in a single credit, gems get 5.
  ASSERT_TRUE(Tap(first));
  EXPECT_EQ(user().gold, 1150);
  EXPECT_EQ(user().gem, 105);
  EXPECT_EQ(calls, (std::vector<std::string>{"fly 1 1150", "fly 2 105"}));
  ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));

  // Shown again with unknown kinds: logged and left out.
  auto odd = FromText<Msg::OpenResBoxA>("rewards { type: GR_Gem num: 1 }");
  // The value is cast in because the enum has no such kind. The box then holds two rewards, of
  // which only the gem is listed.
  odd.add_rewards()->set_type(static_cast<Msg::GameResType>(999));
  Open<GetResPackWindow>(odd);
  EXPECT_EQ(w->mList->numChildren(), 1);
  EXPECT_TRUE(log.Contains("999"));
  // This time the pane itself is tapped. w is the window from the first show, reused for the
  // second, and only the one gem is added: 105 + 1.
  ASSERT_TRUE(Tap(w->contentPane()));
  EXPECT_EQ(user().gem, 106);
}

}  // namespace
}  // namespace XGame::testing
