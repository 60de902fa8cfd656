// The lobby's shop page over the real player data, change commands and request routines,
// with the main server and the platform store of the screen test kit.

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/GateClient.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/ui/framework/ConnectionNotices.h"
#include "shooter/ui/progression/shop/ShopItems.h"
#include "shooter/ui/progression/shop/UIFormShop.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Fixture that runs the shop page against small tables that the tests can work out by hand. A test
// sets tables and player data, shows the page, scripts the server's answer, taps, and waits for
// the page to unlock before reading balances, calls and toasts. Tables and player data go in ahead
// of Shop(), because the page draws from them as it is built and shown; a later change shows once
// an event, a step or another Shop() redraws it.
class ShopTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Shop");
    // Four rows against three offers on the page, so row 4 must not appear. Row 1 costs no gems
    // and is drawn as the free, timed offer; the paid offers take their price and amount from rows
    // 2 and 3.
    Rows<Config::dgchange>({"id: 1 diam: 0 gold: 100", "id: 2 diam: 20 gold: 500", "id: 3 diam: 50 gold: 1500",
                            "id: 4 diam: 90 gold: 4000"});
    // The type decides how a gift is claimed: the type 1 row gives state 0 and the type 2 rows
    // give state 1. The "left" counter covers the type 2 rows alone, hence a total of 2 and not 3.
    Rows<Config::homegift>({"id: 1 num: 10 type: 1", "id: 2 num: 20 type: 2", "id: 3 num: 30 type: 2"});
    Rows<Config::shop_gem>({"id: 1 num: 60 iap_id: 1 show_hot: 0", "id: 2 num: 360 iap_id: 2 show_hot: 1"});
    Rows<Config::iap_config>({R"(id: 1 product_id_android: "gem_small")", R"(id: 2 product_id_android: "gem_big")"});
    // The gem prices of the senior packs and the skin pack. They differ from one another, so a
    // price read from the wrong column shows up in the button texts.
    Rows<Config::lua>({"id: 1 res_pack_price: 30 equipment_pack_price: 40 skin_pack_price: 50"});
    Rows<Config::unlock_sys>({"id: 18 unlock_condition: 0"});
    Texts("English", {{"shop_gold_name1", "Free gold"}, {"shop_gold_name2", "Gold bag"}, {"shop_gold_name3", "Gold chest"},
                      {"free", "Free"}, {"gem", "Gems"}, {"receive", "Claim"}, {"today_times", "{0}/{1} left"},
                      {"today_not_have_times", "None left"}, {"shop_gem_title1", "Pouch"}, {"shop_gem_title2", "Sack"}, {"shop_gem_title3", "Crate"},
                      {"shop_pack_time", "in {0}"}, {"time_out_tips", "ends in {0}"},
                      {"gem_not_enough", "Not enough gems"}, {"data_err", "Try again"}, {"net_disconnect", "The link dropped"},
                      {"net_disconnect_btn_text", "Retry"}, {"reconnect_success", "Back online"}});
    // 5 gems is below every paid price in the tables, so a test that wants a request to leave must
    // raise the gems first. Many later expectations, such as an untouched 50 gold, rest on these
    // starting balances.
    Player().Set(&UserDataModel::curLevelIndex, 1).Gold(50).Gems(5);
  }

  // The page built and shown, as the lobby does.
  UIFormShop* Shop() {
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormShop>("Shop", "ShopUI", root(), false);
    page->DoShow();
    return page;
  }
  UserDataModel& user() { return Player().user(); }
  // The offer at zero-based position i, in the order of the shop_gem rows. The raw pointer is good
  // for as long as the list holds the child; a test that needs it past a Dispose() must take
  // shared ownership itself.
  ui::Component* Gem(UIFormShop* page, int i) {
    return page->com()->GetChild<ui::List>("GemList")->GetChildAt<ui::Component>(i).get();
  }
  // The next NetMsgEvent states published, in order.
  std::vector<int> netStates;
  // Recording starts with this call, so it goes ahead of the request whose states are checked. The
  // handler writes into the fixture, which is why the connection is kept beside the vector it
  // fills.
  void RecordNetStates() {
    sub_ = MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([this](NetMsgEvent& e) { netStates.push_back(e.state); });
  }

 private:
  engine::Connection sub_;
};

// Taps the same paid offer three times: without enough gems, with a gain in gold, and with an
// answer holding less gold than the player has. It separates the check made on the page from what
// the server's answer changes.
TEST_F(ShopTest, ThreeGoldOffersFromTheFirstRowsAndAPaidExchangeAfterTheGemCheck) {
  UIFormShop* page = Shop();
  ui::Component* com = page->com();
  EXPECT_EQ(Page(com, "", "state"), 1);  // system 18 is open at level 1
  EXPECT_EQ(page->mGoldItems.size(), 3u);
  EXPECT_EQ(Text(com, "GoldItem1.title"), "Free gold");
  EXPECT_EQ(Text(com, "GoldItem3.title"), "Gold chest");
  EXPECT_EQ(Text(com, "GoldItem2.Btn.title"), "20");
  EXPECT_EQ(Text(com, "GoldItem3.Btn.title"), "50");
  EXPECT_EQ(Text(com, "GoldItem3.num"), "1500");

  // Too few gems: the tip, and nothing is asked for.
  ASSERT_TRUE(Tap(com, "GoldItem2.Btn"));
  EXPECT_EQ(toasts, std::vector<std::string>{"Not enough gems"});
  // A root that still takes touches shows that no request lock was put on.
  EXPECT_TRUE(root()->touchable());

  Connect();
  // The answer's 10 gems are deliberately not 25 - 20 = 5: the balance must be copied from the
  // answer, not worked out from the price. The answer is scripted before the tap so that it is
  // ready when the request arrives.
  Answer<Msg::ExchangeGoldA>("rlt: Success CurGold: 500 CurGem: 10");
  Player().Gems(25);
  sounds.clear();
  ASSERT_TRUE(Tap(com, "GoldItem2.Btn"));
  EXPECT_TRUE(root()->modalWaiting());
  // The first four hex digits stand ahead of the message body and are skipped. In the body 08 is
  // the protobuf tag of field 1 as a varint and 02 its value, the offer's one-based row id.
  EXPECT_EQ(SentHex<Msg::ExchangeGoldR>().substr(4), "0802");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().gold, 500);
  EXPECT_EQ(user().gem, 10);
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "Reward"}));
  // The flight carries the new total of 500, not the gain of 450.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "fly " + std::to_string(Msg::GR_Gold) + " 500"), calls.end());

  // A second exchange that brings no more gold than is held: gold and counter stay, gems change.
  Answer<Msg::ExchangeGoldA>("rlt: Success CurGold: 400 CurGem: 3");
  // Gold stands at 500 from the first exchange, so the answer's 400 is no gain. With no gain there
  // is no flight either, which is what the empty call list below checks.
  Player().Gems(23);
  calls.clear();
  ASSERT_TRUE(Tap(com, "GoldItem2.Btn"));
  EXPECT_EQ(Sent<Msg::ExchangeGoldR>().idx(), 2);
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().gold, 500);
  EXPECT_EQ(user().gem, 3);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ShopTest, TheFreeGoldOfferAfterAnAdStartsItsCountdown) {
  // In() sets a time relative to now, so -5 means the free offer has been due for five seconds and
  // the button starts in state 1.
  Player().In(&UserDataModel::nextFreeGoldPackTime, -5);
  ModelHelper::HasLookGoldPack = false;
  UIFormShop* page = Shop();
  ui::Component* com = page->com();
  EXPECT_EQ(Page(com, "GoldItem1.Btn", "state"), 1);
  EXPECT_EQ(Text(com, "GoldItem1.Btn.text"), "Free");
  EXPECT_TRUE(ModelHelper::HasLookGoldPack);  // seen on showing

  Connect();
  // NextFreeGoldBoxTime is a number of seconds from now, so 3600 comes out as a countdown starting
  // at 01:00:00.
  Answer<Msg::ExchangeGoldA>("rlt: Success CurGold: 150 CurGem: 5 NextFreeGoldBoxTime: 3600");
  ASSERT_TRUE(Tap(com, "GoldItem1.Btn"));
  EXPECT_FALSE(ModelHelper::HasLookGoldPack);  // cleared before the request goes
  EXPECT_EQ(SentHex<Msg::ExchangeGoldR>().substr(4), "0801");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(Page(com, "GoldItem1.Btn", "state"), 2);
  EXPECT_EQ(Text(com, "GoldItem1.Btn.text"), "01:00:00");
  // Moving the clock does not redraw anything by itself; the frame after it runs the page's step,
  // which rewrites the countdown. Both calls are needed, in this order.
  Clock(1);
  Frame();
  EXPECT_EQ(Text(com, "GoldItem1.Btn.text"), "00:59:59");

  // Waiting: a tap only plays "Error".
  sounds.clear();
  ASSERT_TRUE(Tap(com, "GoldItem1.Btn"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
  EXPECT_TRUE(root()->touchable());

  // Once the time has come the step sets the offer free again.
  Clock(3600);
  Frame();
  EXPECT_EQ(Page(com, "GoldItem1.Btn", "state"), 1);
  EXPECT_EQ(Text(com, "GoldItem1.Btn.text"), "Free");
}

TEST_F(ShopTest, ARefusedOrUnansweredExchangeShowsItsTipAndAlwaysUnlocks) {
  // Offer 3 costs 50 gems. Holding 100 lets the request go out, so the "Not enough gems" tip below
  // can come only from the server's refusal and not from the page's own check.
  Player().Gems(100);
  UIFormShop* page = Shop();
  Connect();
  struct Case {
    int rlt;
    std::string toast;
  };
  // Result 2 has its own tip, while 0 and 7 share the general one. The difference between those
  // two is in the log: 7 is reported as unknown, which is checked after the loop.
  for (const Case& c : {Case{2, "Not enough gems"}, Case{0, "Try again"}, Case{7, "Try again"}}) {
    SCOPED_TRACE(c.rlt);
    toasts.clear();
    Refuse<Msg::ExchangeGoldA>(c.rlt);
    ASSERT_TRUE(Tap(page->com(), "GoldItem3.Btn"));
    EXPECT_EQ(Sent<Msg::ExchangeGoldR>().idx(), 3);
    ASSERT_TRUE(UntilUnlocked());
    EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
    EXPECT_EQ(user().gem, 100);
  }
  EXPECT_TRUE(log.Contains("UIFormShop: the gold exchange answered the unknown result 7"));

  // The link drops under the request: no tip (the link is down), nothing applied, unlocked.
  toasts.clear();
  // With a message type given, the link goes down when that request is made, so the tap starts a
  // real request that gets no answer. The unlock must then come from the lost link.
  DropLink<Msg::ExchangeGoldR>();
  ASSERT_TRUE(Tap(page->com(), "GoldItem3.Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(user().gold, 50);
}

// Loses the link at three different points of a purchase and then reconnects. Balances must stay
// as they were until the reconnect's player record arrives, and must then equal that record,
// whether or not the server had booked the purchase.
TEST_F(ShopTest, ALinkDroppedDuringAPurchaseChangesNoCurrencyUntilTheReconnectsRecord) {
  // The lobby over a main server that plays the gate too, so that the disconnect window's
  // button runs the full reconnect.
  SetScene(MainClient::kLobbyScene);
  Package("Common");
  StartServer(true);
  engine::GameObject::Create("GateClient")->AddComponent<GateClient>();
  GateGivesMainServer();
  BindConnectionNotices();  // the start-up's binding in place of the kit's recorder
  int reconnects = 0;
  // Counts finished reconnections so that the loop can wait for a new one. The connection is kept
  // in a named variable for the whole test because the handler refers to a local counter.
  const engine::Connection counted = client->OnReconnected.Connect([&] { ++reconnects; });
  Player().Gold(50).Gems(100);
  Store().Price("gem_small", "US$0.99");
  Store().Pays();
  UIFormShop* page = Shop();
  auto* offer = dynamic_cast<ShopGemItem*>(Gem(page, 0));
  ASSERT_NE(offer, nullptr);
  // A gem offer's button is disabled until the store has given a price, so a tap before this point
  // would start no purchase.
  ASSERT_TRUE(UntilPlayed([&] { return offer->mBtn->enabled(); }));
  Connect();
  // What the server answers had the link held.
  Answer<Msg::PreIapA>("orderNo: 77");
  Answer<Msg::BuyGemA>("rlt: Success gem: 160");
  Answer<Msg::ExchangeGoldA>("rlt: Success CurGold: 1550 CurGem: 50");

  struct Case {
    const char* what;
    // A fatal check inside this callable ends the callable and not the test body, so the loop goes
    // on to its own wait after it.
    std::function<void()> buy;  // starts the purchase; the link is gone when it returns
    std::int64_t gems, gold;    // the refreshed record's
  };
  // The cases build on one another, because each starts from the record the previous one ended
  // with. Gems go 100 + 60 = 160, then 160 + 60 = 220, then 220 - 50 = 170 for the exchange, which
  // also takes gold from 50 to 50 + 1500 = 1550. Reordering them means recomputing the expected
  // records.
  const std::vector<Case> cases{
      {"the store's purchase outlasts the link",
       [&] {
         // Holding the store keeps the purchase open while the link is cut. The wait for one more
         // entry in the purchase list makes sure the order has reached the store before the link
         // goes; otherwise the drop would hit the earlier order request instead.
         Store().hold = true;
         const std::size_t bought = Store().purchases.size();
         ScrollTo(offer, "Btn");
         ASSERT_TRUE(Tap(offer, "Btn"));
         ASSERT_TRUE(UntilPlayed([&] { return Store().purchases.size() > bought; }));
         DropLink();
         Store().hold = false;
         ASSERT_TRUE(Store().Finish());  // the receipt comes with no link to confirm it on
       },
       160, 50},
      {"the confirmation is not answered",
       [&] {
         // Here the store part runs through, and the link goes down at the confirmation that would
         // have credited the gems.
         DropLink<Msg::BuyGemR>();
         ScrollTo(offer, "Btn");
         ASSERT_TRUE(Tap(offer, "Btn"));
       },
       220, 50},
      {"the gold exchange is not answered",
       [&] {
         DropLink<Msg::ExchangeGoldR>();
         ScrollTo(page->com(), "GoldItem3.Btn");
         ASSERT_TRUE(Tap(page->com(), "GoldItem3.Btn"));
       },
       170, 1550},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int64_t gems = user().gem, gold = user().gold;
    const std::int32_t lost = client->LostRequestCnt;
    c.buy();
    // Both conditions are needed: the counter shows that a request was really lost, and the modal
    // wait being gone shows that the page has finished handling it. Checking the balances earlier
    // could pass before anything had happened.
    ASSERT_TRUE(UntilPlayed([&] { return client->LostRequestCnt > lost && !root()->modalWaiting(); }));
    EXPECT_EQ(user().gem, gems);
    EXPECT_EQ(user().gold, gold);

    // The player reconnects: the record the server sends is the one that counts.
    ScriptFullReconnect({{"ID", 5}, {"Gem", c.gems}, {"Gold", c.gold}});
    auto* notice = WindowMgr::Instance().GetWindow<NetDisconnectWindow>();
    ASSERT_NE(notice, nullptr);
    // The tap is part of the condition: it is not tried until the window is showing, and it is
    // repeated until it lands.
    ASSERT_TRUE(UntilPlayed([&] { return notice->isShowing() && Tap(notice->contentPane(), "Btn"); }));
    const int before = reconnects;
    ASSERT_TRUE(UntilPlayed([&] { return reconnects > before; }));
    EXPECT_EQ(user().gem, c.gems);
    EXPECT_EQ(user().gold, c.gold);
    ASSERT_TRUE(UntilUnlocked());
  }
}

TEST_F(ShopTest, TwoGoldRowsLeaveTheThirdOfferInert) {
  // Replaces the fixture's rows before the page is built, leaving nothing for the third offer.
  Rows<Config::dgchange>({"id: 1 diam: 0 gold: 100", "id: 2 diam: 20 gold: 500"});
  // Enough gems for any gold offer, so the error sound below is down to the missing row and not to
  // the price.
  Player().Gems(100);
  UIFormShop* page = Shop();
  EXPECT_TRUE(log.Contains("UIFormShop: the dgchange table has 2 rows"));
  EXPECT_EQ(page->mGoldItems.size(), 3u);
  sounds.clear();
  ASSERT_TRUE(Tap(page->com(), "GoldItem3.Btn"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
  EXPECT_TRUE(root()->touchable());
}

// Walks the gift through its four states by setting how many gifts were taken and when the next is
// due, then lets a short wait run out on a live page.
TEST_F(ShopTest, TheFreeGemGiftShowsItsStateAmountAndTimes) {
  struct Case {
    const char* name;
    int index;
    int nextIn;  // seconds to nextGiftTime
    int state;
    std::string amount, top, bottom;
  };
  // The index is the number of gifts taken, so it picks the next row. Index 2 has used up rows 1
  // and 2, one of them type 2, which leaves 1 of 2. Index 3 has used all rows: the last amount
  // stays until the time comes, and then the cycle starts again as at index 0. State 2 shows its
  // countdown at the top, state 3 at the bottom. 90000 s is 86400 + 3600, hence "1d 01:00:00".
  const std::vector<Case> cases = {
      {"first gift, no ad", 0, -1, 0, "Gems x10", "Claim", "2/2 left"},
      {"second gift after an ad", 1, -1, 1, "Gems x20", "Claim", "2/2 left"},
      {"third gift not yet", 2, 90, 2, "Gems x30", "00:01:30", "1/2 left"},
      {"cycle taken", 3, 7200, 3, "Gems x30", "None left", "02:00:00"},
      {"cycle restarts", 3, -1, 0, "Gems x10", "Claim", "2/2 left"},
      {"a day and more", 3, 90000, 3, "Gems x30", "None left", "1d 01:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player().Set(&UserDataModel::curGiftIndex, c.index).In(&UserDataModel::nextGiftTime, c.nextIn);
    UIFormShop* page = Shop();
    ui::Component* gift = page->mFreeGemItem.get();
    EXPECT_EQ(page->mFreeGemItem->State(), c.state);
    EXPECT_EQ(Page(gift, "", "state"), c.state);
    EXPECT_EQ(Text(gift, "n8"), c.amount);
    EXPECT_EQ(Text(gift, "n15.TopText"), c.top);
    EXPECT_EQ(Text(gift, "n15.BottomText"), c.bottom);
  }
  // A claim waiting for its time only plays "Error"; the countdown runs and ends in a claim.
  Player().Set(&UserDataModel::curGiftIndex, 1).In(&UserDataModel::nextGiftTime, 2);
  UIFormShop* page = Shop();
  sounds.clear();
  ASSERT_TRUE(Tap(page->mFreeGemItem.get(), "n15"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
  Clock(1);
  Frame();
  EXPECT_EQ(Text(page->mFreeGemItem.get(), "n15.TopText"), "00:00:01");
  // This second step brings the time left to exactly zero, and the gift already counts as due.
  Clock(1);
  Frame();
  EXPECT_EQ(page->mFreeGemItem->State(), 1);
}

TEST_F(ShopTest, WithoutTypeTwoGiftsOrAnyGiftTheCountsAreZeroOrTheGiftWaits) {
  // With no type 2 row both numbers of the counter are zero. The gift itself still exists and is
  // 60 s away, so it waits in state 2.
  Rows<Config::homegift>({"id: 1 num: 10 type: 1"});
  Player().Set(&UserDataModel::curGiftIndex, 0).In(&UserDataModel::nextGiftTime, 60);
  UIFormShop* page = Shop();
  EXPECT_EQ(page->mFreeGemItem->State(), 2);
  EXPECT_EQ(Text(page->mFreeGemItem.get(), "n15.BottomText"), "0/0 left");

  // With no rows at all there is no gift to wait for. The page takes the "cycle taken" state 3,
  // although the player's index is still 0, and reports the empty table in the log.
  Rows<Config::homegift>({});
  page = Shop();
  EXPECT_EQ(page->mFreeGemItem->State(), 3);
  EXPECT_EQ(Text(page->mFreeGemItem.get(), "n15.TopText"), "None left");
  EXPECT_TRUE(log.Contains("UIFormShop: the homegift table has no rows"));
}

// Follows one page through a success, a refusal and a lost link. Progress and next time are taken
// from both kinds of answer, gems from the success alone, and nothing when no answer comes.
TEST_F(ShopTest, AGiftClaimTakesTheServersProgressFromEveryAnswerAndGemsFromASuccess) {
  RecordNetStates();
  Player().Set(&UserDataModel::curGiftIndex, 0).In(&UserDataModel::nextGiftTime, -1);
  UIFormShop* page = Shop();
  Connect();

  // Success: progress, the guide's event, the quest, the gems fly from "n7".
  Answer<Msg::ReceiveHomeGiftA>("rlt: Success curGem: 15 homeGiftProcess: 1 nextHomeGiftTime: 60");
  // Set by hand so that its clearing can be seen. Unlike the gold offer's flag, this one falls
  // with the answer and not with the tap: in the lost-link part at the end it stays true.
  ModelHelper::HasLookFreeGem = true;
  ASSERT_TRUE(Tap(page->mFreeGemItem.get(), "n15"));
  // The request names the gift by its one-based number, the gifts taken plus one: 1 here with none
  // taken, and 2 in the next claim.
  EXPECT_EQ(SentHex<Msg::ReceiveHomeGiftR>().substr(4), "0801");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_FALSE(ModelHelper::HasLookFreeGem);
  EXPECT_EQ(user().curGiftIndex, 1);
  EXPECT_EQ(user().nextGiftTime, ServerTime::FromNow(60));
  EXPECT_EQ(user().gem, 15);
  EXPECT_EQ(netStates, std::vector<int>{1});
  EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdateTask 8 1"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "fly " + std::to_string(Msg::GR_Gem) + " 15"), calls.end());
  EXPECT_EQ(page->mFreeGemItem->State(), 2);  // redrawn by the gift's update event

  // Refused, the gift already taken: no gems, but the gifts taken and the next time are the
  // server's; the guide hears 2, the tip shows, and the gift waits for its time instead of
  // being asked for again.
  Clock(60);
  Frame();
  ASSERT_EQ(page->mFreeGemItem->State(), 1);
  // The 99 gems are there to be ignored: after a refusal the balance must still be the 15 of the
  // earlier success.
  Answer<Msg::ReceiveHomeGiftA>("rlt: Err_HasReceived curGem: 99 homeGiftProcess: 2 nextHomeGiftTime: 600");
  netStates.clear();
  ASSERT_TRUE(Tap(page->mFreeGemItem.get(), "n15"));
  EXPECT_EQ(Sent<Msg::ReceiveHomeGiftR>().idx(), 2);
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().curGiftIndex, 2);
  EXPECT_EQ(user().nextGiftTime, ServerTime::FromNow(600));
  EXPECT_EQ(user().gem, 15);
  EXPECT_EQ(netStates, std::vector<int>{2});
  EXPECT_EQ(toasts, std::vector<std::string>{"Try again"});
  EXPECT_EQ(page->mFreeGemItem->State(), 2);
  sounds.clear();
  ASSERT_TRUE(Tap(page->mFreeGemItem.get(), "n15"));  // not due: only the error sound, nothing asked
  EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
  EXPECT_TRUE(root()->touchable());
  Clock(600);
  Frame();
  ASSERT_EQ(page->mFreeGemItem->State(), 1);

  // No answer: nothing applied.
  ModelHelper::HasLookFreeGem = true;
  // The refused claim left the index at 2, so an unchanged 2 and a flag still set show that the
  // lost request applied nothing.
  DropLink<Msg::ReceiveHomeGiftR>();
  ASSERT_TRUE(Tap(page->mFreeGemItem.get(), "n15"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(ModelHelper::HasLookFreeGem);
  EXPECT_EQ(user().curGiftIndex, 2);
}

// Runs claims over the edges of the balance: above the 32-bit range, the 64-bit maximum, zero, and
// the first and last negative values. Zero is a valid balance; the line is drawn between 0 and -1.
TEST_F(ShopTest, GemClaimsCountInSixtyFourBitsAndANegativeBalanceIsRefusedWithTheTip) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::string curGem;
    std::int64_t gems;  // after the claim, 100 held before
    bool refused;
  };
  const std::vector<Case> cases{{"3000000000", 3000000000, false},
                                {"9223372036854775807", kMax, false},
                                {"0", 0, false},
                                {"-1", 100, true},
                                {"-9223372036854775808", 100, true}};
  UIFormShop* page = Shop();
  Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curGem);
    Player().Gems(100).Set(&UserDataModel::curGiftIndex, 0).In(&UserDataModel::nextGiftTime, -1);
    // The player data was reset behind the page's back. The event makes the gift redraw, so that
    // it is claimable again before the tap; the next check stops the test if it is not.
    MainContainer::Instance().Bus().Publish<UpdateGiftUIEvent>();
    ASSERT_LT(page->mFreeGemItem->State(), 2);
    toasts.clear();
    calls.clear();
    Answer<Msg::ReceiveHomeGiftA>("rlt: Success curGem: " + c.curGem + " homeGiftProcess: 0 nextHomeGiftTime: 0");
    ScrollTo(page->mFreeGemItem.get(), "n15");
    ASSERT_TRUE(Tap(page->mFreeGemItem.get(), "n15"));
    SentHex<Msg::ReceiveHomeGiftR>();
    ASSERT_TRUE(UntilUnlocked());
    EXPECT_EQ(user().gem, c.gems);
    EXPECT_EQ(toasts, c.refused ? std::vector<std::string>{"Try again"} : std::vector<std::string>{});
    // A flight is expected for every accepted total, even for 0, which is less than the 100 held.
    // A refused total must play none.
    const bool flew = std::find(calls.begin(), calls.end(), "fly 2 " + c.curGem) != calls.end();
    EXPECT_EQ(flew, !c.refused);
    EXPECT_EQ(log.CountContaining("UIFormShop: the home gift's gems came as " + c.curGem), c.refused ? 1u : 0u);
  }
}

// Checks that an answer is taken whole or not at all: one negative amount among two is enough to
// leave both gold and gems alone. The second half does the same for the single total of a gem
// purchase.
TEST_F(ShopTest, AnExchangeOrPurchaseWithANegativeBalanceChangesNothingAndShowsTheTip) {
  UIFormShop* page = Shop();
  ui::Component* com = page->com();
  Connect();
  // Gold alone negative, gems alone negative, then both. In the first two the other amount is
  // valid and must still not be applied.
  for (const std::string answer : {"CurGold: -9223372036854775808 CurGem: 10", "CurGold: 500 CurGem: -9223372036854775808",
                                   "CurGold: -1 CurGem: -1"}) {
    SCOPED_TRACE(answer);
    // Balances are set anew for each answer; 25 gems cover the price of 20, so every tap reaches
    // the server.
    Player().Gold(50).Gems(25);
    toasts.clear();
    calls.clear();
    Answer<Msg::ExchangeGoldA>("rlt: Success " + answer);
    ScrollTo(com, "GoldItem2.Btn");
    ASSERT_TRUE(Tap(com, "GoldItem2.Btn"));
    SentHex<Msg::ExchangeGoldR>();
    ASSERT_TRUE(UntilUnlocked());
    EXPECT_EQ(user().gold, 50);
    EXPECT_EQ(user().gem, 25);
    EXPECT_EQ(toasts, std::vector<std::string>{"Try again"});
    // A prefix test: rfind from position 0 finds "fly" at the very start or not at all, so a
    // flight of any kind or amount fails the check.
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("fly", 0) == 0; }));
  }
  EXPECT_EQ(log.CountContaining("UIFormShop: the gold exchange's gold came as -9223372036854775808"), 1u);
  EXPECT_EQ(log.CountContaining("UIFormShop: the gold exchange's gems came as -9223372036854775808"), 1u);

  // A bought pack of gems: a negative total is refused, the largest the answer can carry taken.
  Store().Price("gem_small", "US$0.99");
  auto* gems = dynamic_cast<ShopGemItem*>(Gem(page, 0));
  // The price is polled in real time, so this loop waits real seconds instead of moving the test
  // clock. It gives up after five, and the check below then stops the test.
  for (int s = 0; s < 5 && !gems->mBtn->enabled(); ++s) RealSeconds(1);
  ASSERT_TRUE(gems->mBtn->enabled());
  Answer<Msg::PreIapA>("orderNo: 77");
  Store().Pays();
  struct Case {
    std::string gem;
    std::int64_t total;
  };
  for (const Case& c : std::vector<Case>{{"-2147483648", 100}, {"2147483647", 2147483647}}) {
    SCOPED_TRACE(c.gem);
    Player().Gems(100);
    toasts.clear();
    Answer<Msg::BuyGemA>("rlt: Success gem: " + c.gem);
    ScrollTo(Gem(page, 0), "Btn");
    ASSERT_TRUE(Tap(Gem(page, 0), "Btn"));
    ASSERT_TRUE(UntilUnlocked());
    EXPECT_EQ(user().gem, c.total);
    // A total of 100 is what was held before, so it marks the refused case and asks for the tip.
    // The accepted case expects no toast.
    EXPECT_EQ(toasts, c.total == 100 ? std::vector<std::string>{"Try again"} : std::vector<std::string>{});
  }
  EXPECT_EQ(log.CountContaining("ShopGemItem: the purchase's gems came as -2147483648"), 1u);
}

// A sign-in record whose gold the player data cannot hold leaves the gold as it was, so the
// exchange after it computes its gain on two totals that fit.
TEST_F(ShopTest, ASignInWithGoldAtTheLowestThenAGoldExchangeTakesTheExchangesTotals) {
  // The record is taken field by field: the gold is dropped and the fixture's 50 stays, while the
  // 25 gems are stored and pay for the exchange below.
  user().Parse(FromText<Msg::Player>("Gold: -9223372036854775808 Gem: 25 ChapterIndex: 1"));
  EXPECT_EQ(user().gold, 50);
  EXPECT_EQ(user().gem, 25);
  UIFormShop* page = Shop();
  Connect();
  // The gain is 550 - 50 = 500. Had the lowest 64-bit value been stored as gold, the same
  // subtraction would overflow.
  Answer<Msg::ExchangeGoldA>("rlt: Success CurGold: 550 CurGem: 5");
  ScrollTo(page->com(), "GoldItem2.Btn");
  ASSERT_TRUE(Tap(page->com(), "GoldItem2.Btn"));
  SentHex<Msg::ExchangeGoldR>();
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().gold, 550);
  EXPECT_EQ(user().gem, 5);
  EXPECT_EQ(log.CountContaining("UserDataModel: the record's Gold came as -9223372036854775808"), 1u);
}

// Follows gem offers from waiting for a price to a paid purchase, a cancelled one and disposal. Of
// the three offers one gets a price, one keeps asking for it, and one has no product to ask about.
TEST_F(ShopTest, GemOffersWaitForTheStorePriceAndAddTheBoughtGems) {
  Rows<Config::shop_gem>({"id: 1 num: 60 iap_id: 1 show_hot: 0", "id: 2 num: 360 iap_id: 2 show_hot: 1",
                          "id: 3 num: 900 iap_id: 9 show_hot: 0"});
  Store().Price("gem_small", "US$0.99", 2);
  UIFormShop* page = Shop();
  // The failed lookup happens while the page builds the third offer, so the expected error is
  // named after the page is shown.
  ExpectError("GetRecordById 9 = null");  // no iap_config row 9
  ui::Component* small = Gem(page, 0);
  ui::Component* big = Gem(page, 1);
  auto* smallItem = dynamic_cast<ShopGemItem*>(small);
  ASSERT_NE(smallItem, nullptr);
  EXPECT_EQ(smallItem->mProductId, "gem_small");
  EXPECT_EQ(smallItem->mIcon->url(), "ui://Shop/shop_gem1");
  EXPECT_FALSE(smallItem->mHotTag->visible());
  EXPECT_TRUE(dynamic_cast<ShopGemItem*>(big)->mHotTag->visible());
  EXPECT_EQ(Text(big, "title"), "Sack");
  EXPECT_EQ(Text(big, "num"), "360");

  // Disabled until the store has a price, asked for again each second.
  EXPECT_FALSE(smallItem->mBtn->enabled());
  EXPECT_EQ(Text(small, "Btn.title"), "");
  for (int s = 0; s < 5 && !smallItem->mBtn->enabled(); ++s) RealSeconds(1);
  ASSERT_TRUE(smallItem->mBtn->enabled());
  EXPECT_EQ(Text(small, "Btn.title"), "US$0.99");
  EXPECT_FALSE(smallItem->polling());
  // The store was given a price for the first product alone. The second offer stays disabled and
  // goes on polling, which the disposal check at the end relies on.
  EXPECT_FALSE(dynamic_cast<ShopGemItem*>(big)->mBtn->enabled());
  auto* orphan = dynamic_cast<ShopGemItem*>(Gem(page, 2));
  // Without an iap_config row the offer must neither become buyable nor keep asking the store.
  EXPECT_FALSE(orphan->mBtn->enabled());
  EXPECT_FALSE(orphan->polling());
  EXPECT_EQ(Store().Polls(""), 0);

  // A purchase: the store's receipt confirmed, the gems added from "icon".
  Connect();
  Answer<Msg::PreIapA>("orderNo: 77");
  // The answer carries the new total, 5 held + 60 bought = 65, and the page stores it as it
  // stands.
  Answer<Msg::BuyGemA>("rlt: Success gem: 65");
  Store().Pays();
  ScrollTo(small, "Btn");
  ASSERT_TRUE(Tap(small, "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().gem, 65);
  ASSERT_EQ(Store().purchases.size(), 1u);
  // The order number from the server's first answer must reach the store along with the purchase.
  EXPECT_EQ(Store().purchases[0].orderNo, 77);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "fly " + std::to_string(Msg::GR_Gem) + " 65"), calls.end());

  // Cancelled in the store: only the lock goes.
  Store().PaysNothing();
  ScrollTo(small, "Btn");
  ASSERT_TRUE(Tap(small, "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().gem, 65);
  EXPECT_TRUE(toasts.empty());

  // A disposed offer polls no more (held here: the list held it alone).
  const auto bigItem = std::dynamic_pointer_cast<ShopGemItem>(big->shared_from_this());
  ASSERT_NE(bigItem, nullptr);
  EXPECT_TRUE(bigItem->polling());
  bigItem->Dispose();
  EXPECT_FALSE(bigItem->polling());
}

TEST_F(ShopTest, ShowAndHideStepAndFlagTheOffersAvailableAndAGuideStopsDrags) {
  // Two offers are due, the chick pack and the gift, and two are 30 s away. Showing the page
  // should mark just the due ones as looked at.
  Player()
      .In(&UserDataModel::nextFreeChickPackTime, -1)
      .In(&UserDataModel::nextFreeEquipmentPackTime, 30)
      .In(&UserDataModel::nextFreeGoldPackTime, 30)
      .Set(&UserDataModel::curGiftIndex, 1)
      .In(&UserDataModel::nextGiftTime, -1);
  // All flags start false, so a true one afterwards was set by the showing.
  ModelHelper::HasLookChickenPack = ModelHelper::HasLookEquipmentPack = false;
  ModelHelper::HasLookGoldPack = ModelHelper::HasLookFreeGem = false;
  UIFormShop* page = Shop();
  EXPECT_TRUE(log.Contains("UIFormShop OnShow"));
  EXPECT_TRUE(ModelHelper::HasLookChickenPack);
  EXPECT_TRUE(ModelHelper::HasLookFreeGem);
  EXPECT_FALSE(ModelHelper::HasLookEquipmentPack);
  EXPECT_FALSE(ModelHelper::HasLookGoldPack);

  page->DoHide();
  EXPECT_TRUE(log.Contains("UIFormShop OnHide"));
  const std::string shown = Text(page->com(), "GoldItem1.Btn.text");
  Clock(5);
  Frame();
  EXPECT_EQ(Text(page->com(), "GoldItem1.Btn.text"), shown);  // no step while hidden
  page->DoShow();
  Clock(1);
  Frame();
  // 30 s less the 5 s spent hidden and this 1 s leaves 24. The countdown follows the clock and not
  // the number of steps, so it is right again after a pause.
  EXPECT_EQ(Text(page->com(), "GoldItem1.Btn.text"), "00:00:24");

  ASSERT_NE(page->com()->scrollPane(), nullptr);
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{.isShow = true});
  EXPECT_FALSE(page->com()->scrollPane()->touchEffect());
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{.isShow = false});
  EXPECT_TRUE(page->com()->scrollPane()->touchEffect());
}

// Drives one pack item directly through its states, without a server link, to pin down which
// method each state hands to its click handler.
TEST_F(ShopTest, APackItemsStateSelectsItsPageAndTheMethodSent) {
  UIFormShop* page = Shop();
  ShopPackItem* item = page->mChickenItem.get();
  std::vector<int> methods;
  item->SetBtnOnClick([&](std::int32_t m) { methods.push_back(m); });
  struct Case {
    int state;
    bool des;
    int method;  // 0: none, "Error" only
  };
  // States 0 and 4 are the free openings and both send method 3. State 1 opens with a key and
  // sends 2, state 2 pays gems and sends 1, and state 3 is a wait that sends nothing.
  for (const Case& c : {Case{0, false, 3}, Case{1, true, 2}, Case{2, true, 1}, Case{3, true, 0}, Case{4, false, 3}}) {
    SCOPED_TRACE(c.state);
    methods.clear();
    sounds.clear();
    item->State(c.state);
    EXPECT_EQ(Page(item, "Btn", "state"), c.state);
    EXPECT_EQ(Child(item, "des")->visible(), c.des);
    ScrollTo(item, "Btn");
    ASSERT_TRUE(Tap(item, "Btn"));
    EXPECT_EQ(methods, c.method ? std::vector<int>{c.method} : std::vector<int>{});
    EXPECT_EQ(sounds, std::vector<std::string>{c.method ? "Button_on" : "Error"});
  }
}

// Sets up each pack's keys and free time and checks the state and texts drawn from them; the
// second half lets the page's step change the state by itself.
TEST_F(ShopTest, PacksShowKeysFreeOpeningsPricesAndCountdowns) {
  struct Case {
    const char* name;
    std::function<void(PlayerFixture&)> player;
    std::shared_ptr<ShopPackItem> UIFormShop::*item;
    int state;
    // The cost is compared in every case. An empty icon or des means that text is not checked, not
    // that it must be empty.
    std::string cost, icon, des;
  };
  const std::string gem = "ui://Common/diamond_icon_b";
  // Keys and free openings rank differently: a chick pack with keys uses them even when a free
  // opening is due, while a senior equipment pack takes the free opening first. "1/2" is one key
  // needed of two held. Player data carries over between cases, so "equipment keys" still has the
  // wait of the case before. Durations drop their smaller units: 3725 s reads "1h2m", 90061 s
  // reads "1d1h1m".
  const std::vector<Case> cases = {
      {"chick keys", [](PlayerFixture& p) { p.Set(&UserDataModel::chickenPackKey, 2).In(&UserDataModel::nextFreeChickPackTime, -9); },
       &UIFormShop::mChickenItem, 1, "1/2", "ui://Common/pack_icon1", ""},
      {"chick free", [](PlayerFixture& p) { p.Set(&UserDataModel::chickenPackKey, 0).In(&UserDataModel::nextFreeChickPackTime, -9); },
       &UIFormShop::mChickenItem, 0, "Free", "", ""},
      {"equipment waits", [](PlayerFixture& p) { p.In(&UserDataModel::nextFreeEquipmentPackTime, 3725); },
       &UIFormShop::mEquipmentItem, 3, "", "", "in 1h2m"},
      {"equipment keys", [](PlayerFixture& p) { p.Set(&UserDataModel::equipmentPackKey, 1); },
       &UIFormShop::mEquipmentItem, 1, "1/1", "ui://Common/pack_icon3", ""},
      {"senior chick keys", [](PlayerFixture& p) { p.Set(&UserDataModel::superChickenPackKey, 3); },
       &UIFormShop::mSuperChickenItem, 1, "1/3", "ui://Common/pack_icon2", ""},
      {"senior chick gems", [](PlayerFixture& p) { p.Set(&UserDataModel::superChickenPackKey, 0); },
       &UIFormShop::mSuperChickenItem, 2, "30", gem, ""},
      {"senior equipment free with keys",
       [](PlayerFixture& p) { p.Set(&UserDataModel::superEquipmentPackKey, 4).In(&UserDataModel::nextFreeSuperEquipmentPackTime, -1); },
       &UIFormShop::mSuperEquipmentItem, 4, "Free", "", ""},
      {"senior equipment keys",
       [](PlayerFixture& p) { p.Set(&UserDataModel::superEquipmentPackKey, 4).In(&UserDataModel::nextFreeSuperEquipmentPackTime, 125); },
       &UIFormShop::mSuperEquipmentItem, 1, "1/4", "ui://Common/pack_icon4", "in 2m5s"},
      {"skin gems", [](PlayerFixture& p) { p.Set(&UserDataModel::skinPackKey, 0).In(&UserDataModel::nextFreeSkinPackTime, 90061); },
       &UIFormShop::mSkinItem, 2, "50", gem, "in 1d1h1m"},
      {"skin keys", [](PlayerFixture& p) { p.Set(&UserDataModel::skinPackKey, 1).In(&UserDataModel::nextFreeSkinPackTime, 9); },
       &UIFormShop::mSkinItem, 1, "1/1", "ui://Common/pack_icon5", "in 9s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A named object, because the case's function takes the fixture by non-const reference.
    PlayerFixture p = Player();
    c.player(p);
    UIFormShop* page = Shop();
    ShopPackItem* item = (page->*c.item).get();
    EXPECT_EQ(item->State(), c.state);
    EXPECT_EQ(Text(item, "Btn.costValue"), c.cost);
    if (!c.icon.empty()) {
      EXPECT_EQ(item->mCostIcon->url(), c.icon);
    }
    if (!c.des.empty()) {
      EXPECT_EQ(Text(item, "des"), c.des);
    }
  }

  // The step: a waiting ordinary pack turns free once its time has come; a senior equipment
  // pack leaves its free state when a new free time is set.
  Player().Set(&UserDataModel::chickenPackKey, 0).In(&UserDataModel::nextFreeChickPackTime, 61)
      .Set(&UserDataModel::superEquipmentPackKey, 0).In(&UserDataModel::nextFreeSuperEquipmentPackTime, -1);
  UIFormShop* page = Shop();
  EXPECT_EQ(Text(page->mChickenItem.get(), "des"), "in 1m1s");
  // 61 - 2 = 59 s crosses the minute, so the text changes its form from "1m1s" to "59s".
  Clock(2);
  Frame();
  EXPECT_EQ(Text(page->mChickenItem.get(), "des"), "in 59s");
  Clock(60);
  Frame();
  EXPECT_EQ(page->mChickenItem->State(), 0);
  EXPECT_EQ(page->mSuperEquipmentItem->State(), 4);
  // No event is published here: the next step alone must notice the new time. With no keys held
  // the pack falls back to its gem price of 40.
  Player().In(&UserDataModel::nextFreeSuperEquipmentPackTime, 30);
  Frame();
  EXPECT_EQ(page->mSuperEquipmentItem->State(), 2);
  EXPECT_EQ(Text(page->mSuperEquipmentItem.get(), "Btn.costValue"), "40");
}

TEST_F(ShopTest, ASeniorChickPackBoughtWithGemsStoresItsChicksAndOpensThePackWindow) {
  Player().Gems(100).Set(&UserDataModel::superChickenPackKey, 0).Chick("cfgId: 3 piceCnt: 4 owned: false");
  UIFormShop* page = Shop();
  Connect();
  // Chick 3 is on the roster and chick 99 is not. The totals are those after paying: 100 - 30 = 70
  // gems and no senior key.
  Answer<Msg::OpenSeniorChickBoxA>(
      "rlt: Success chicks { cfgId: 3 piceCnt: 6 } chicks { cfgId: 99 piceCnt: 1 } curSeniorKey: 0 curGem: 70 "
      "nextFreeSeniorChickBoxTime: -1");
  sounds.clear();
  ScrollTo(page->mSuperChickenItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mSuperChickenItem.get(), "Btn"));
  const std::string sent = SentHex<Msg::OpenSeniorChickBoxR>();
  EXPECT_EQ(ProtocDecode("OpenSeniorChickBoxR", sent), "method: 1\n");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().gem, 70);
  // The answer's pieces are added to those held, 4 + 6 = 10, and the chick becomes owned.
  EXPECT_EQ(GameData::AllMember()[3].PiceCnt, 10);
  EXPECT_TRUE(static_cast<bool>(GameData::AllMember()[3].Owned));
  EXPECT_EQ(GameData::AllMember().count(99), 0u);
  EXPECT_TRUE(log.Contains("gave chick 99, which the roster does not hold"));
  ASSERT_EQ(packWindows.size(), 1u);
  EXPECT_EQ(packWindows[0].q, 1);
  EXPECT_EQ(packWindows[0].type, 0);
  // The unknown chick is not stored but is still shown among the rewards.
  EXPECT_EQ(packWindows[0].Rewards.size(), 2u);
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "OpenBox"}));
  // Gives the position of the first matching call, or the size of the list when there is none. The
  // last of the three comparisons requires the window call to be present, and with the chain
  // before it that proves all three calls happened and in this order.
  const auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
  EXPECT_LT(at("UpdateTask 10 1"), at("UpdateTask 11 1"));
  EXPECT_LT(at("UpdateTask 11 1"), at("OpenPackWindow 1 0"));
  EXPECT_LT(at("OpenPackWindow 1 0"), static_cast<std::ptrdiff_t>(calls.size()));
  EXPECT_EQ(page->mSuperChickenItem->State(), 2);

  // With too few gems for the price nothing is sent.
  Player().Gems(10);
  toasts.clear();
  ScrollTo(page->mSuperChickenItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mSuperChickenItem.get(), "Btn"));
  EXPECT_EQ(toasts, std::vector<std::string>{"Not enough gems"});
  EXPECT_TRUE(root()->touchable());
}

// Opens chick, equipment and skin packs in turn on one page, so later steps use the keys, gems and
// times left by earlier ones. Successes send the guide no state, a refusal sends 2.
TEST_F(ShopTest, PackOpeningsFileTheirRewardsAndRefusalsTellTheGuide) {
  RecordNetStates();
  Player()
      .Gems(100)
      .Set(&UserDataModel::chickenPackKey, 1)
      .Set(&UserDataModel::skinPackKey, 0)
      .In(&UserDataModel::nextFreeSkinPackTime, 600)
      .Set(&UserDataModel::equipmentPackKey, 1)
      .Skin("cfgId: 5 token: 2");
  UIFormShop* page = Shop();
  Connect();

  // A key opening that answers no keys and no wait leaves the chick pack free at once.
  Answer<Msg::OpenChickBoxA>("rlt: Success chicks { cfgId: 7 piceCnt: 1 } curOrdinaryKey: 0 nextFreeChickBoxTime: 0");
  ModelHelper::HasLookChickenPack = true;
  ScrollTo(page->mChickenItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mChickenItem.get(), "Btn"));
  EXPECT_EQ(Sent<Msg::OpenChickBoxR>().method(), 2);
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_FALSE(ModelHelper::HasLookChickenPack);
  EXPECT_EQ(page->mChickenItem->State(), 0);
  EXPECT_TRUE(netStates.empty());

  // Equipment is filed by id, replacing a piece of the same id.
  Answer<Msg::OpenEquipmentBoxA>(
      "rlt: Success equipments { id: 41 } equipments { id: 41 } curOrdinaryKey: 0 nextFreeEquipmentBoxTime: 300");
  ScrollTo(page->mEquipmentItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mEquipmentItem.get(), "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllEquipment().count(41), 1u);
  EXPECT_EQ(page->mEquipmentItem->State(), 3);
  ASSERT_FALSE(packWindows.empty());
  EXPECT_EQ(packWindows.back().q, 2);
  EXPECT_EQ(packWindows.back().type, 2);

  // A skin opening with gems: its token counts.
  Answer<Msg::OpenSkinBoxA>("rlt: Success skins { cfgId: 5 token: 3 } curKey: 0 curGem: 50 nextFreeSkinBoxTime: -1");
  ScrollTo(page->mSkinItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mSkinItem.get(), "Btn"));
  EXPECT_EQ(SentHex<Msg::OpenSkinBoxR>().substr(4), "0801");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllSkin()[5].Token, 5);
  EXPECT_EQ(user().gem, 50);
  EXPECT_EQ(packWindows.back().q, 4);
  EXPECT_EQ(packWindows.back().type, 1);
  EXPECT_EQ(user().nextFreeSkinPackTime, ServerTime::FromNow(600));  // -1 keeps the time

  // Refused: the guide hears 2 first, then the tip; nothing is stored.
  Refuse<Msg::OpenSkinBoxA>(2);
  toasts.clear();
  ScrollTo(page->mSkinItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mSkinItem.get(), "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(netStates, std::vector<int>{2});
  EXPECT_EQ(toasts, std::vector<std::string>{"Not enough gems"});
  EXPECT_EQ(user().gem, 50);

  // An empty opening and an unknown result are one line each.
  Answer<Msg::OpenSkinBoxA>("rlt: Success curKey: 0 curGem: 0 nextFreeSkinBoxTime: 2147483648");
  ScrollTo(page->mSkinItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mSkinItem.get(), "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(log.Contains("UIFormShop: the skin pack opened with no rewards"));
  EXPECT_TRUE(log.Contains("UIFormShop: the skin pack's next free time came as 2147483648 s from now"));
  EXPECT_EQ(user().nextFreeSkinPackTime, ServerTime::FromNow(2147483648LL));
  // The opening before left 0 gems. Without new ones the page's own check would stop the tap and
  // the unknown result would never be asked for.
  Player().Gems(100);
  Refuse<Msg::OpenSkinBoxA>(9);
  ScrollTo(page->mSkinItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mSkinItem.get(), "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(log.Contains("UIFormShop: the skin pack answered the unknown result 9"));

  // No answer: the looked-at flag stays, nothing is applied.
  Player().Set(&UserDataModel::chickenPackKey, 1);
  // The item still stands in the free state from the first opening. The event redraws it from the
  // new key before the tap.
  MainContainer::Instance().Bus().Publish<UpdateChickPackKeyUIEvent>();
  ModelHelper::HasLookChickenPack = true;
  DropLink<Msg::OpenChickBoxR>();
  ScrollTo(page->mChickenItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mChickenItem.get(), "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(ModelHelper::HasLookChickenPack);
  EXPECT_EQ(user().chickenPackKey, 1);
}

// Feeds each kind of pack one or more entries that must be dropped next to one that must be kept.
// Dropped entries are missing from the pack window's rewards as well as from the stored data.
TEST_F(ShopTest, AnOpeningCreditsNoNegativeCountAndFilesNoPieceWithoutAnId) {
  Player()
      .Set(&UserDataModel::chickenPackKey, 2)
      .Set(&UserDataModel::equipmentPackKey, 2)
      .Set(&UserDataModel::skinPackKey, 2)
      .In(&UserDataModel::nextFreeSkinPackTime, 600)
      .Chick("cfgId: 3 piceCnt: 4 owned: true")
      .Skin("cfgId: 5 token: 2");
  UIFormShop* page = Shop();
  Connect();
  // The negative count is skipped, and the largest 32-bit count is added to the 4 pieces held. The
  // sum does not fit, so the result must stop at 2147483647 and not wrap around.
  Answer<Msg::OpenChickBoxA>(
      "rlt: Success chicks { cfgId: 3 piceCnt: -2147483648 } chicks { cfgId: 3 piceCnt: 2147483647 } curOrdinaryKey: 1");
  ScrollTo(page->mChickenItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mChickenItem.get(), "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllMember()[3].PiceCnt, 2147483647);
  ASSERT_EQ(packWindows.size(), 1u);
  EXPECT_EQ(packWindows.back().Rewards.size(), 1u);

  Answer<Msg::OpenSkinBoxA>("rlt: Success skins { cfgId: 5 token: -1 } skins { cfgId: 5 token: 3 } curKey: 1");
  ScrollTo(page->mSkinItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mSkinItem.get(), "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  // 2 held + 3 given; the entry with -1 token takes nothing away.
  EXPECT_EQ(GameData::AllSkin()[5].Token, 5);
  EXPECT_EQ(packWindows.back().Rewards.size(), 1u);

  // A piece without an id would read as an empty worn slot: it is not filed.
  Answer<Msg::OpenEquipmentBoxA>(
      "rlt: Success equipments { id: 0 cfgId: 1 } equipments { id: -9223372036854775808 cfgId: 1 } "
      "equipments { id: 41 cfgId: 1 } curOrdinaryKey: 1");
  ScrollTo(page->mEquipmentItem.get(), "Btn");
  ASSERT_TRUE(Tap(page->mEquipmentItem.get(), "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  // The size is checked besides the id, so a piece filed under 0 or under the negative id would be
  // noticed.
  EXPECT_EQ(GameData::AllEquipment().size(), 1u);
  EXPECT_EQ(GameData::AllEquipment().count(41), 1u);
  EXPECT_EQ(packWindows.back().Rewards.size(), 1u);
  for (const std::string line : {"UIFormShop: the chick pack gave chick 3 -2147483648 pieces; none are credited",
                                 "UIFormShop: the skin pack gave skin 5 -1 tokens; none are credited",
                                 "UIFormShop: the equipment pack gave a piece of id 0; it is not filed",
                                 "UIFormShop: the equipment pack gave a piece of id -9223372036854775808; it is not filed"}) {
    // One line for each dropped entry, no more; the streamed text names the line that failed.
    EXPECT_EQ(log.CountContaining(line), 1u) << line;
  }
}

// Takes the ad-free offer from running to run out on one page. A tap must open its window in state
// 0 and do nothing in state 1.
TEST_F(ShopTest, TheAdFreeOfferOpensItsWindowOnlyWhenNotRunningAndShowsTheTimeLeft) {
  Player().In(&UserDataModel::adVipEndTime, 3600);
  UIFormShop* page = Shop();
  AdVipItem* vip = page->mAdVipItem.get();
  EXPECT_EQ(vip->State(), 1);
  Frame();
  EXPECT_EQ(Text(vip, "Time"), "ends in 1h");
  ASSERT_TRUE(Tap(vip));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "AdVipWindow"), 0);
  // 3600 - 3570 leaves 30 s, so the text passes from hours to seconds. The 30 s after that bring
  // it to exactly zero, which already counts as ended.
  Clock(3570);
  Frame();
  EXPECT_EQ(Text(vip, "Time"), "ends in 30s");
  Clock(30);
  Frame();
  EXPECT_EQ(vip->State(), 0);
  ASSERT_TRUE(Tap(vip));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "AdVipWindow"), 1);
}

}  // namespace
}  // namespace XGame::testing
