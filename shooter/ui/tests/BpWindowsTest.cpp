// The windows around the battle-pass page: the pass offer with the kit's platform store, the
// reward, help and new-season windows, and their callers' bindings.

#include <string>
#include <vector>

#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Package.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/MainUIMgr.h"
#include "shooter/ui/progression/battlepass/BpWindows.h"
#include "shooter/ui/progression/battlepass/UIFormBattlePass.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Drives the battle-pass offer, reward, help and new-season windows through the screen kit against
// a few config rows, a player in season 1 and a scripted store and server. A test sets the prices
// or answers first, opens a window, taps its children by name and runs frames before it reads
// texts, events or the window's state. The window and form managers hand back the instance they
// already hold, so pointers taken from a first show stay in use over later ones until a manager is
// reset. Pass data sits in GameData, outside the windows, so a test can change it between two
// shows.
class BpWindowsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The template registry is static, so it is emptied first; only the two models registered
    // below can then be found.
    engine::BuiltinResources::Clear();
    for (const char* path : {"3DModels/chicken/chicken8_2", "3DModels/chicken/chicken_wing"}) {
      // The 17 characters cut off are "3DModels/chicken/", which leaves "chicken8_2" and
      // "chicken_wing" as object names. The search for "chicken_wing(Clone)" in the offer's model
      // depends on that name.
      engine::BuiltinResources::RegisterTemplate(path, {{"name", std::string(path).substr(17)}});
    }
    Package("Common");
    Package("BattlePass");
    Rows<Config::battle_pass_config>(
        {"id: 1 bp_score_gem: 2 bp_final_reward_max_times: 2 new_season_tips_time: 86400 bp_season_dur: 2592000"});
    // The pass line's skins of every season count; the first one shows.
    Rows<Config::battle_pass>({
        "id: 1 index: 1 is_buy: 0 type: 17 reward_id: 9 num: 50 need_score: 50 season: 1",
        "id: 2 index: 1 is_buy: 1 type: 17 reward_id: 6 num: 3 season: 2",
        "id: 3 index: 1 is_buy: 1 type: 17 reward_id: 5 num: 4 season: 1",
        "id: 4 index: 2 is_buy: 1 type: 2 num: 10 season: 1",
        "id: 5 index: 3 is_buy: 2 type: 6 num: 1 need_score: 10 season: 1",
    });
    // Skin 9 appears only on the is_buy 0 row with num 50, so counting that line by mistake would
    // turn the offer's 7 into 57. Skin 6 belongs to a season 2 row that stands before skin 5's
    // season 1 row, which tells table order from season order.
    Rows<Config::skin>({"id: 5 chicken_id: 7 skin_index: 0 gem: 30", "id: 6 chicken_id: 8 skin_index: 1 gem: 50",
                        "id: 9 chicken_id: 7 skin_index: 2 gem: 10"});
    Rows<Config::iap_config>({R"(id: 11 product_id_android: "bp_pass")"});
    Rows<Config::subscription>({"id: 1 buff_id: 31 add_bp_exp: 20 add_equipment_drop_rate: 15"});
    // Two args, so that "Buff 12" proves the benefit text takes the first one.
    Rows<Config::buffs>({"id: 31 args: 12 args: 99"});
    // Equipment quality does not match the row number here: the quality 3 piece in the reward test
    // gets its name colour, 40;50;60, from row 2.
    Rows<Config::roles_quality>({R"(quality: 1 quality_color: "1;1;1" quality_name_color: "2;2;2")",
                                 R"(quality: 2 quality_color: "10;20;30" quality_name_color: "40;50;60")",
                                 R"(quality: 6 quality_color: "1;2;3" quality_name_color: "4;5;6")"});
    Texts("English", {{"bp_season_title", "Season {0}"}, {"subscription_item1", "Buff {0}"},
                      {"subscription_item2", "Score +{0}%"}, {"subscription_item3", "Drops +{0}%"},
                      {"chicken_name8_1", "Puff"}, {"new_season_title", "Season {0} begins"},
                      {"bp_end_time", "Ends in {0}"}, {"bp_f_reward_des", "{0}"}, {"equipment_name", "Piece "}});
    Player().Set(&UserDataModel::curLevelIndex, 1);
    Player().Pass("season: 1 seasonEndTime: 2000000");
  }
  // Dereferences the player's current pass state, so it may be called only while one is set; the
  // new-season test resets it.
  MyBpInfo& pass() { return *GameData::BPInfo(); }
};

// The order matters: the button has to be seen disabled and without a title before any time
// passes, since the price arrives only through polling.
TEST_F(BpWindowsTest, TheOfferPollsItsPriceListsTheBenefitsAndShowsTheFirstPassSkin) {
  Store().Price("bp_pass", "US$4.99", 2);
  auto* w = Open<BpWindow>();
  ui::Component* com = w->contentPane();
  EXPECT_EQ(w->mProductId, "bp_pass");
  EXPECT_FALSE(w->mBuyBtn->enabled());
  EXPECT_EQ(Text(com, "n28.title"), "");
  EXPECT_EQ(Text(com, "ItemDes1"), "Buff 12");
  EXPECT_EQ(Text(com, "ItemDes2"), "Score +20%");
  EXPECT_EQ(Text(com, "ItemDes3"), "Drops +15%");
  EXPECT_EQ(Text(com, "Season"), "Season 1");
  // One real second per step, five at most, ending as soon as the price enables the button. If it
  // never comes, the ASSERT below stops the test.
  for (int s = 0; s < 5 && !w->mBuyBtn->enabled(); ++s) RealSeconds(1);
  ASSERT_TRUE(w->mBuyBtn->enabled());
  EXPECT_EQ(Text(com, "n28.title"), "US$4.99");
  EXPECT_FALSE(w->polling());

  // Skin 6 (the first pass-line skin row of the table), seven tokens over both seasons.
  EXPECT_EQ(Text(com, "n56.num"), "×7");
  EXPECT_EQ(Page(com, "n56", "is_vip"), 1);
  EXPECT_EQ(Page(com, "n56", "state"), 0);
  EXPECT_EQ(Text(com, "Name"), "Puff");
  engine::GameObject* model = w->model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->transform().localPosition(), glm::vec3(0, 0, 500));
  EXPECT_EQ(model->transform().localScale(), glm::vec3(200));
  // The angle is compared with a tolerance because it is a floating-point value; position and
  // scale are expected exactly.
  EXPECT_NEAR(model->transform().localEulerAngles().y, 210, 1e-3);
  EXPECT_NE(model->FindInChildren("chicken_wing(Clone)"), nullptr);
  auto* hold = dynamic_cast<ui::Graph*>(Child(com, "Hold"));
  EXPECT_EQ(hold->nativeObject()->target(), model);

  // Every hide destroys the model; the next show makes a new one.
  const engine::Ref<engine::GameObject> first = model;
  // `first` reads null once the object is destroyed, which a raw pointer cannot show. `model` must
  // not be used after this hide.
  w->Hide();
  Frame(10);
  EXPECT_EQ(w->model(), nullptr);
  EXPECT_EQ(first.get(), nullptr);
  // The result is dropped on purpose: the same window is shown again, so `w` and `hold` remain
  // valid and only the model differs.
  Open<BpWindow>();
  ASSERT_NE(w->model(), nullptr);
  EXPECT_EQ(hold->nativeObject()->target(), w->model());
}

TEST_F(BpWindowsTest, TheOfferCountsOnlyThePassLineSkinsThePlayerDoesNotOwn) {
  // The pass pays gems for an owned skin's row (the pass page rewrites it): skin 5's 4 tokens
  // are not the pass's to give.
  Player().Skin("cfgId: 5 own: true").Skin("cfgId: 6 token: 1");
  // Skin 6 is held as one token but not owned, so its 3 still count: 3 + 4 - 4 = 3. Having tokens
  // must not be taken for owning the skin.
  ui::Component* com = Open<BpWindow>()->contentPane();
  EXPECT_EQ(Text(com, "n56.num"), "×3");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(com, "n56.icon"))->url(), UIUrlHelper::GetResUrlByType(17, 6));
  EXPECT_EQ(Text(com, "Name"), "Puff");
}

TEST_F(BpWindowsTest, APurchaseSetsThePassAndARefusedOneKeepsTheOfferOpen) {
  Store().Price("bp_pass", "US$4.99");
  Record<RefreshBpStateEvent>("bp");
  Record<RefreshSubscriptionState>("subscription");
  auto* w = Open<BpWindow>();
  Frame(10);
  Connect();
  // Set once for the whole test; the three attempts below all start from this order.
  Answer<Msg::PreIapA>("orderNo: 41");

  // Cancelled in the store: the lock goes, the offer stays.
  Store().PaysNothing();
  ASSERT_TRUE(Tap(w->contentPane(), "n28"));
  // The tap only starts the purchase. The result may be checked once the screen lock has gone,
  // which must happen on failure as well as on success.
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(w->isShowing());
  EXPECT_FALSE(pass().IsVip);

  // Refused by the server: the same.
  Store().Pays();
  Refuse<Msg::BuyIapPromotionA>(3);
  ASSERT_TRUE(Tap(w->contentPane(), "n28"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(w->isShowing());
  // Covers both failed attempts: neither the cancelled nor the refused purchase may announce a new
  // state.
  EXPECT_TRUE(events.empty());

  // Takes the place of the refusal set above, so the same tap now succeeds.
  Answer<Msg::BuyIapPromotionA>("rlt: Success");
  ASSERT_TRUE(Tap(w->contentPane(), "n28"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(pass().IsVip);
  // The order is part of the check: the battle-pass event comes before the subscription one, each
  // once, and the pass is already set by then.
  EXPECT_EQ(events, (std::vector<std::string>{"bp", "subscription"}));
  // The store counts attempts, not successes: cancelled, refused and paid make three.
  EXPECT_EQ(Store().purchases.size(), 3u);
  Frame(10);
  EXPECT_FALSE(w->isShowing());

  // With the pass, the buy button only closes.
  Open<BpWindow>();
  Frame(10);
  ASSERT_TRUE(Tap(w->contentPane(), "n28"));
  Frame(10);
  EXPECT_FALSE(w->isShowing());
  // Still three, so the last tap closed the window without reaching the store.
  EXPECT_EQ(Store().purchases.size(), 3u);

  // A disposed offer polls no more.
  Store().Price("bp_pass", "", 0);
  WindowMgr::ResetForTesting();
  // The reset makes this a new window, and the empty price keeps it polling. Without that, the
  // check after Dispose would prove nothing; `w` belongs to the old manager state and is not used
  // again.
  auto* again = Open<BpWindow>();
  EXPECT_TRUE(again->polling());
  again->Dispose();
  EXPECT_FALSE(again->polling());
}

TEST_F(BpWindowsTest, TheOffersPageButtonOpensThePageUnlessOneIsShowing) {
  auto panel = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("BattlePass", "Btn"));
  root()->AddChild(panel);
  // A static that outlives the test, so it is reset at the end. It stands in for the lobby's
  // panel, and the page must become its child.
  MainUIMgr::OtherPanel = panel;
  auto* w = Open<BpWindow>();
  Frame(10);
  ASSERT_TRUE(Tap(w->contentPane(), "n61"));
  auto* page = UIFormMgr::Instance().GetUIForm<UIFormBattlePass>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isShowing());
  EXPECT_EQ(page->com()->parent(), panel.get());
  Frame(10);
  EXPECT_FALSE(w->isShowing());

  // The page is still showing from the first tap, so this second tap has to find it and leave it
  // as it is.
  Open<BpWindow>();
  Frame(10);
  ASSERT_TRUE(Tap(w->contentPane(), "n61"));
  EXPECT_EQ(UIFormMgr::Instance().GetUIForm<UIFormBattlePass>(), page);  // not made again
  MainUIMgr::OtherPanel.reset();
}

TEST_F(BpWindowsTest, TheRewardWindowShowsAPlainIconAnEquipmentCardOrASkinCard) {
  // Rewards name a piece by its own id, 70 or 71, while the icon comes from its cfgId: reward 70
  // shows the icon of 12.
  Player()
      .Equipment("id: 70 cfgId: 12 quality: 7 lv: 0")
      .Equipment("id: 71 cfgId: 13 quality: 3 lv: 0");
  // One reward and what the window should show for it. `num` is false just where Num is 1, and
  // `cardType` is read only when `card` is true, so -1 marks the plain icons.
  struct Case {
    const char* name;
    GetBpRewardWindowData data;
    bool num, icon, card;
    int cardType;
  };
  const std::vector<Case> cases = {
      {"one key", {7, 0, 1}, false, true, false, -1},
      {"two skin-pack keys", {15, 0, 2}, true, true, false, -1},
      {"top equipment", {16, 70, 1}, false, false, true, 5},
      {"equipment", {16, 71, 3}, true, false, true, 5},
      {"skin", {17, 6, 4}, true, false, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* w = Open<GetBpRewardWindow>(c.data);
    ui::Component* com = w->contentPane();
    EXPECT_TRUE(w->isShowing());
    EXPECT_EQ(Child(com, "num")->visible(), c.num);
    // The number is written even when it is hidden, so this holds for every case.
    EXPECT_EQ(Text(com, "num"), std::to_string(c.data.Num));
    EXPECT_EQ(Child(com, "icon")->visible(), c.icon);
    EXPECT_EQ(Child(com, "n7")->visible(), c.card);
    // One window serves all cases, so both transitions have to start again at each show.
    EXPECT_TRUE(com->GetTransition("t0")->playing());
    EXPECT_TRUE(com->GetTransition("t1")->playing());
    if (c.icon) {
      EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(com, "icon"))->url(), UIUrlHelper::GetResUrlByType(c.data.Type, 0));
    }
    if (c.card) {
      EXPECT_EQ(Page(com, "n7", "type"), c.cardType);
      EXPECT_FALSE(Child(com, "n7.num")->visible());
      EXPECT_FALSE(Child(com, "n7.n6")->visible());
    }
    ASSERT_TRUE(Tap(com, "Btn"));
    // No frame runs between the tap and this check: the reward window closes at once, unlike the
    // offer, which is given frames to close.
    EXPECT_FALSE(w->isShowing());
  }
  // The quality-7 piece: its icon, the card of quality 5 and the star; quality 3: no star.
  auto* w = Open<GetBpRewardWindow>(GetBpRewardWindowData{16, 70, 1});
  ui::Component* card = dynamic_cast<ui::Component*>(Child(w->contentPane(), "n7"));
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(card, "icon"))->url(), UIUrlHelper::EquipmentIconUrl(12));
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(card, "n4"))->url(), UIUrlHelper::CardBg(5));
  EXPECT_TRUE(Child(card, "n15")->visible());
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(card, "n15"))->url(), UIUrlHelper::EquipmentQIcon(4));
  EXPECT_EQ(Child(card, "title")->color(), UIHelper::GetEquipmentNameColorByQ(7));
  EXPECT_EQ(Child(card, "n16")->color(), UIHelper::GetEquipmentColorByQ(7));
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  Open<GetBpRewardWindow>(GetBpRewardWindowData{16, 71, 1});
  // The card is the one that just showed the quality 7 piece, so the star has to be hidden again
  // explicitly.
  EXPECT_FALSE(Child(card, "n15")->visible());
  EXPECT_EQ(Child(card, "title")->color(), ui::Color(40, 50, 60, 255));
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  Open<GetBpRewardWindow>(GetBpRewardWindowData{17, 6, 1});
  // Skin row 6 resolves to chicken 8 with skin_index 1, hence the arguments 8 and 1.
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(card, "chickenIcon"))->url(), UIUrlHelper::ChickenIconWithSkinUrl(8, 1));
  EXPECT_EQ(Child(card, "title")->color(), UIHelper::GetEquipmentNameColorByQ(2));
  EXPECT_EQ(Child(card, "n16")->color(), UIHelper::GetSkinBgColor());
}

TEST_F(BpWindowsTest, TheHelpPlaysItsTransitionInAndReversedOut) {
  auto* w = Open<BpHelpPop>();
  ui::Transition* t0 = w->contentPane()->GetTransition("t0");
  EXPECT_TRUE(t0->playing());
  EXPECT_FALSE(t0->reversed());
  // Lets the opening transition run on first; clearing the sounds afterwards leaves only the tap's
  // own sound to compare.
  Frame(30);
  sounds.clear();
  ASSERT_TRUE(Tap(w->contentPane(), "n1"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  EXPECT_TRUE(t0->playing());
  EXPECT_TRUE(t0->reversed());
  // The window must outlive the tap, because it hides only when the reversed transition has ended.
  // The loop below allows that 60 frames.
  EXPECT_TRUE(w->isShowing());
  for (int i = 0; i < 60 && w->isShowing(); ++i) Frame();
  EXPECT_FALSE(w->isShowing());
}

TEST_F(BpWindowsTest, TheNewSeasonNoticeReportsEveryShowAndMovesTheQueueOn) {
  Connect();
  Record<ToNextPopEnvent>("next");
  auto* w = Open<BpNewSeasonWindow>();
  EXPECT_EQ(Text(w->contentPane(), "Text1"), "Season 1 begins");
  EXPECT_EQ(SentHex<Msg::LookNewSeason>(), "8c00");
  Frame(10);
  ASSERT_TRUE(Tap(w->contentPane(), "n53"));
  Frame(10);
  EXPECT_FALSE(w->isShowing());
  // Closing the notice is what moves the queue on, and it must do so exactly once.
  EXPECT_EQ(events, std::vector<std::string>{"next"});

  // Without a pass state the text stays as designed; the notice is still reported.
  GameData::BPInfo().reset();
  // Wipes "Season 1 begins", left by the first show. If the text is still empty after the next
  // show, the window wrote nothing to it.
  w->contentPane()->GetChild<ui::TextField>("Text1")->SetText("");
  Open<BpNewSeasonWindow>();
  EXPECT_EQ(Text(w->contentPane(), "Text1"), "");
  EXPECT_EQ(SentHex<Msg::LookNewSeason>(), "8c00");
}

TEST_F(BpWindowsTest, TheLobbyAndTheShopReachTheBattlePassScreensThroughTheirBindings) {
  // The kit's recorders stand in for the other screens; the battle pass serves its own.
  BindBattlePassScreens();
  UiNeighbours::showWindow("BpNewSeasonWindow", {});
  EXPECT_TRUE(Showing<BpNewSeasonWindow>());
  // SignWindow is not a battle-pass screen, so the call must still reach the kit's recorder after
  // the binding.
  UiNeighbours::showWindow("SignWindow", {});
  EXPECT_TRUE(IsOpen("SignWindow"));
  UIFormBase* page = UiNeighbours::addPage("UIFormBattlePass", "BattlePass", "BattlePassUI", root());
  EXPECT_EQ(page, UIFormMgr::Instance().GetUIForm<UIFormBattlePass>());
  // A page the battle pass does not serve gives null here, and the request is found in `calls`, so
  // it was passed on and not swallowed.
  EXPECT_EQ(UiNeighbours::addPage("UIFormWorking", "Working", "WorkingUI", root()), nullptr);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "page UIFormWorking Working/WorkingUI in " + root()->name()),
            calls.end());

  // The shop's subscription entry: the offer without the pass, the page with it.
  ASSERT_TRUE(CoreHooks::showBpWindow);
  CoreHooks::showBpWindow();
  EXPECT_TRUE(Showing<BpWindow>());
  // Both managers forget the screens opened so far. Otherwise the page made through addPage above
  // would satisfy the checks below even if openLobbyForm did nothing.
  WindowMgr::ResetForTesting();
  UIFormMgr::ResetForTesting();
  CoreHooks::openLobbyForm("BattlePass", "BattlePassUI");
  ASSERT_NE(UIFormMgr::Instance().GetUIForm<UIFormBattlePass>(), nullptr);
  EXPECT_TRUE(UIFormMgr::Instance().GetUIForm<UIFormBattlePass>()->isShowing());
}

}  // namespace
}  // namespace XGame::testing
