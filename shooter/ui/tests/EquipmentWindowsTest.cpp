// The equipment item components and windows over the real toolkit, tables and player data,
// with requests against the kit's main server; waits are frames.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Transition.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/battle/Random.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/roster/equipment/Equipment10Item.h"
#include "shooter/ui/roster/equipment/EquipmentAttrPop.h"
#include "shooter/ui/roster/equipment/EquipmentCompositionWindows.h"
#include "shooter/ui/roster/equipment/EquipmentItem.h"
#include "shooter/ui/roster/equipment/EquipmentLvupWindow.h"
#include "shooter/ui/roster/equipment/EquipmentTokenWindows.h"
#include "shooter/ui/roster/equipment/EquipmentWindow.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Drives the equipment items, level-up, token, ad-offer, composition and bag windows through taps,
// and checks what they draw, send, store and announce. A test fills the player data first, scripts
// the server's answer, taps, reads the request with SentHex, then pumps frames until the store or
// a window shows the result. Recorded sounds, toasts, events and calls build up within a test, so
// counts include earlier steps unless a list is cleared. Later fixtures derive from this one and
// add helpers for the bag and the ten-draw tile.
class EquipmentWindowsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("ChooseRole");
    RosterRows();
    Texts("English", {{"common_lv", "Lv.{0}"}, {"receive", "Receive"}, {"equipment_name1", "Helm"},
                      {"equipment_q_name2", "Green"}, {"equipment_lv_with_max", "Lv {0}/{1}"},
                      {"equip_attr_1", "Attack"}, {"equip_attr_5", "Crit"}, {"data_err", "data_err"},
                      {"gold_not_enough", "gold_not_enough"}, {"euquipment_token_not_enough", "tokens short"},
                      {"equipment_token_name", "Token"}, {"gold", "Gold"},
                      {"equipment_name2", "Boots"}, {"equip_attr_2", "Speed"}, {"net_disconnect", "Link lost"},
                      {"net_disconnect_btn_text", "Retry"}, {"sort_by_quality", "By quality"},
                      {"sort_by_part", "By part"}, {"batch_choose", "Batch"}, {"quick_composition", "Quick"},
                      {"decomposition_tips", "Salvage levelled pieces?"}, {"prompt", "Prompt"},
                      {"ok", "OK"}, {"cancel", "Cancel"}, {"equip_attr_3", "Defence"}, {"gem_not_enough", "gem_not_enough"}});
    // Recorded events end up by name in the events list, whose exact content and order the tests
    // compare. An event that is not recorded here or in a test does not appear there.
    Record<ChangeEquipmentEvent>("ChangeEquipmentEvent");
    Record<ShowBackMainGuideEvent>("ShowBackMainGuideEvent");
    // These events are kept whole, apart from the name list, because the tests look at their state
    // and target.
    netRecorders_.push_back(MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([this](NetMsgEvent& e) {
      netMsgs.push_back(e);
    }));
  }
  void TearDown() override {
    // The subscriptions capture this fixture, so their handles are dropped before the base class
    // takes the rest down.
    netRecorders_.clear();
    ScreenTest::TearDown();
  }

  UserDataModel& User() { return Player().user(); }
  // The player's worn pieces (by part type) and token counts.
  void Slots(std::vector<std::int64_t> worn, std::vector<int> tokens) {
    // Both vectors are indexed by part type minus one and are replaced whole. Worn {0, 7, 0, 0}
    // puts piece 7 in the slot of part 2, and 0 marks an empty slot.
    Player().Set(&UserDataModel::curEquipment, std::move(worn)).Set(&UserDataModel::equipmentToken, std::move(tokens));
  }
  static std::shared_ptr<EquipmentItem> NewItem(const char* name = "EquipmentItem") {
    return std::dynamic_pointer_cast<EquipmentItem>(ui::Package::CreateObject("ChooseRole", name));
  }
  static ExEquipment Piece(std::int64_t id, int cfg, int lv, int q, bool ad = false) {
    // The piece is built from a message and returned without being filed in the player's store,
    // which suits items and windows that take their piece as data.
    Msg::Equipment e;
    e.set_id(id), e.set_cfgid(cfg), e.set_lv(lv), e.set_quality(q), e.set_isadpromotion(ad);
    return ExEquipment(e);
  }
  ui::Component* ItemCom(ui::Component* from, const std::string& list, int i) {
    auto* l = dynamic_cast<ui::List*>(Child(from, list));
    // An index at or past the end, or a child that is not a list, gives null, so callers assert
    // the count before they read an item.
    return l && i < l->numChildren() ? dynamic_cast<ui::Component*>(l->GetChildAt(i).get()) : nullptr;
  }
  int Count(ui::Component* from, const std::string& list) {
    auto* l = dynamic_cast<ui::List*>(Child(from, list));
    // The -1 keeps a missing list apart from an empty one: a test expecting 0 rows fails if the
    // path names no list.
    return l ? l->numChildren() : -1;
  }
  std::string Url(ui::Component* from, const std::string& path) {
    auto* loader = dynamic_cast<ui::Loader*>(Child(from, path));
    return loader ? loader->url() : std::string();
  }
  // The condition is tested before each frame and once more after the last, so one that holds
  // already costs no frame. The defaults allow 600 frames of 1/30 s, which is 20 seconds of engine
  // time; a wait that runs out returns false for the caller's assertion.
  bool FramesUntil(const std::function<bool()>& done, int limit = 600, double dt = 1.0 / 30.0) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame(1, dt);
    }
    return done();
  }
  std::size_t CountOf(const std::vector<std::string>& list, const std::string& what) {
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), what));
  }

  std::vector<NetMsgEvent> netMsgs;
  std::vector<engine::Connection> netRecorders_;
};

// --- Item components

TEST_F(EquipmentWindowsTest, QualityIsDrawnByOneTableOfBadgeBackgroundAndBorder) {
  // The expected look of each quality. The frame number does not follow the quality: quality 1
  // uses frame 1 and quality 2 uses frame 0. Qualities 6 and 7 share frame 5 and the border 255,
  // 61, 61, so the badge alone tells them apart.
  struct Row {
    int q;
    bool badge;
    int frame;
    ui::Color border;
  };
  // roles_quality colours: grade g is (30 g - 20, 30 g - 10, 30 g).
  const std::vector<Row> rows{{1, false, 1, {10, 20, 30}},  {2, false, 0, {150, 227, 68}}, {3, false, 2, {40, 50, 60}},
                              {4, false, 3, {70, 80, 90}},  {5, false, 4, {100, 110, 120}}, {6, false, 5, {255, 61, 61}},
                              {7, true, 5, {255, 61, 61}}};
  for (const Row& r : rows) {
    // A fresh item for each row, so that nothing drawn for one quality can pass for the next.
    auto item = NewItem();
    ASSERT_NE(item, nullptr);
    item->Init(Piece(1, 3, 4, r.q));
    EXPECT_EQ(Child(item.get(), "n1")->visible(), r.badge) << r.q;
    if (r.badge) {
      EXPECT_EQ(Url(item.get(), "n1"), "ui://Common/equipment_q_icon4");
    }
    EXPECT_EQ(Url(item.get(), "n0"), UIUrlHelper::CardBgS(r.frame)) << r.q;
    const ui::Color c = Child(item.get(), "n8")->color();
    // Only the three colour channels are compared; the alpha is left out, and the hex form is
    // printed when a row fails.
    EXPECT_TRUE(c.r == r.border.r && c.g == r.border.g && c.b == r.border.b) << r.q << " " << c.ToHex();
    EXPECT_EQ(Url(item.get(), "icon"), UIUrlHelper::EquipmentIconUrl(3));
    EXPECT_EQ(Text(item.get(), "lvText"), "Lv.4");
  }
  // The maximum level of every quality is 10 here.
  for (const auto& [lv, max] : std::vector<std::pair<int, int>>{{9, 0}, {10, 1}, {11, 1}}) {
    // The page turns at the maximum and stays there above it: level 9 gives 0, levels 10 and 11
    // give 1.
    auto item = NewItem();
    // The dot is switched on before Init to show that Init resets it.
    item->ShowDot(true);
    item->Init(Piece(1, 1, lv, 2));
    EXPECT_EQ(Page(item.get(), "", "lv_max"), max) << lv;
    EXPECT_EQ(Page(item.get(), "", "show_dot"), 0) << lv;
  }
}

TEST_F(EquipmentWindowsTest, ItemsClickOnlyWithAnActionAndTheListItemsSelectionStates) {
  auto item = NewItem();
  root()->AddChild(item);
  // Without an action the tap still reaches the item, so Tap is true, yet no sound is played. A
  // second Init with an action makes the same item click with Button_on.
  item->Init(Piece(1, 1, 1, 1));
  ASSERT_TRUE(Tap(item.get()));
  EXPECT_TRUE(sounds.empty());
  int clicks = 0;
  item->Init(Piece(1, 1, 1, 1), [&] { ++clicks; });
  ASSERT_TRUE(Tap(item.get()));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  item->ShowLv(false);
  EXPECT_EQ(Page(item.get(), "", "show_type"), 1);

  auto listed = std::dynamic_pointer_cast<EquipmentItemS>(NewItem("EquipmentItemS"));
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(Text(listed.get(), "ReceiveText"), "Receive");
  // The lock is set before Init on purpose: the page is 0 afterwards, so a reused list item does
  // not carry over its former state.
  listed->Lock(true);
  listed->Init(Piece(2, 1, 1, 7, true));
  EXPECT_EQ(Page(listed.get(), "", "selected"), 0);
  EXPECT_EQ(Page(listed.get(), "", "is_ad_promotion"), 1);
  EXPECT_TRUE(listed->IsAdPromotion());
  EXPECT_TRUE(Child(listed.get(), "n1")->visible());
  EXPECT_EQ(Child(listed.get(), "n9")->color().r, 255);
  listed->Lock(true);
  EXPECT_TRUE(listed->Lock());
  listed->Lock(false);
  EXPECT_EQ(Page(listed.get(), "", "selected"), 0);
  // Chosen and locked are pages of the one selected controller, so an item is never both: with
  // Selected true, Lock reads false.
  listed->Selected(true);
  EXPECT_TRUE(listed->Selected());
  EXPECT_FALSE(listed->Lock());
  // Filling the item again with an ordinary piece must undo both the ad mark and the choice left
  // from the piece before.
  listed->Init(Piece(2, 1, 1, 1, false));
  EXPECT_EQ(Page(listed.get(), "", "is_ad_promotion"), 0);
  EXPECT_EQ(Page(listed.get(), "", "selected"), 0);

  // The message carries no count, yet the record's Num is 1: one message stands for one piece.
  const MyEquipment4UI record = MyEquipment4UI::Parse(FromText<Msg::Equipment>("id: 9 cfgId: 3 lv: 5 quality: 4"));
  EXPECT_EQ(record.CfgId, 3);
  EXPECT_EQ(record.Lv, 5);
  EXPECT_EQ(record.Quality, 4);
  EXPECT_EQ(record.Num, 1);
}

// --- The level-up window

TEST_F(EquipmentWindowsTest, LevelUpWindowShowsThePieceItsCostsAndAttributes) {
  // Piece 7: part 1 (attributes 1 and 5), quality 2, level 2; worn. Quality 2 costs 2 tokens
  // and 200 gold a level; attribute a gives 2 a per level.
  Player().Equipment("id: 7 cfgId: 1 lv: 2 quality: 2").Equipment("id: 8 cfgId: 1 lv: 10 quality: 2").Gold(10000);
  Slots({7, 0, 0, 0}, {1, 0, 0, 0});
  // The window takes the piece's id and looks the piece up in the player's data, so piece 7 has to
  // be filed before the window opens.
  auto* w = Open<EquipmentLvupWindow>(ExLong(7));
  ui::Component* com = w->contentPane();
  ASSERT_NE(com, nullptr);
  EXPECT_EQ(Page(com, "", "state"), 1);
  EXPECT_EQ(Text(com, "Name"), "Helm");
  const ui::Color name = Child(com, "Name")->color();
  EXPECT_TRUE(name.r == 150 && name.g == 227 && name.b == 68);
  EXPECT_EQ(Text(com, "QualityDes"), "Green");
  EXPECT_EQ(Url(com, "n15"), UIUrlHelper::EquipmentTokenIconUrl(1));
  EXPECT_EQ(Text(com, "n21.lvText"), "Lv.2");
  EXPECT_EQ(Page(com, "", "max_lv"), 0);
  EXPECT_EQ(Text(com, "n6"), "Lv 2/10");
  // Short of tokens, with gold enough: red.
  EXPECT_EQ(Text(com, "n17"), "1/2");
  // The green channel is enough to tell the two colours apart: red has 0 there and white has 255.
  EXPECT_EQ(Child(com, "n17")->color().g, 0);
  EXPECT_EQ(Text(com, "LvupBtn.costValue"), "200");
  ASSERT_EQ(Count(com, "AttrList"), 2);
  struct Attr {
    std::string title, num, add;
  };
  // The values come from quality 2 at level 2. Attribute 1 has 2 x 1 x 2 = 4 and gains 2 with the
  // next level; attribute 5 has 2 x 5 x 2 = 20 and gains 10.
  const std::vector<Attr> attrs{{"Attack", "+4", "++2"}, {"Crit", "+20", "++10"}};
  for (int i = 0; i < 2; ++i) {
    ui::Component* a = ItemCom(com, "AttrList", i);
    EXPECT_EQ(Text(a, "title"), attrs[i].title);
    EXPECT_EQ(Text(a, "num"), attrs[i].num);
    EXPECT_EQ(Text(a, "add"), attrs[i].add);
    // Page 0 goes with the missing token, 1 held of 2 needed; the same rows turn to page 1 below
    // once two tokens are held.
    EXPECT_EQ(Page(a, "", "state"), 0);
  }
  // The guide pointer follows half a second after the show.
  EXPECT_TRUE(netMsgs.empty());
  ASSERT_TRUE(FramesUntil([&] { return !netMsgs.empty(); }));
  EXPECT_EQ(netMsgs[0].state, 1);
  // The pointer is aimed at the very button node in this window, so the addresses are compared and
  // not just the names.
  EXPECT_EQ(netMsgs[0].target.get(), com->GetChild("EquipBtn").get());

  // Tokens enough: white, the attributes can level.
  Slots({7, 0, 0, 0}, {2, 0, 0, 0});
  // The token count was changed behind the window's back, so the window is told to read it again.
  // With 2 held of 2 needed the cost turns white.
  w->RefreshLv();
  EXPECT_EQ(Child(com, "n17")->color().g, 255);
  EXPECT_EQ(Page(ItemCom(com, "AttrList", 0), "", "state"), 1);

  // At the maximum: the last step's cost, "state" 2 (whose page leaves the step out); not
  // worn.
  ASSERT_TRUE(TapAt(com, "n2", {375, 1050}));  // the backdrop below the buttons
  ASSERT_TRUE(FramesUntil([&] { return !Showing<EquipmentLvupWindow>(); }));
  // The window object is kept between openings, so com still names its content pane, now filled
  // with piece 8.
  Open<EquipmentLvupWindow>(ExLong(8));
  EXPECT_EQ(Page(com, "", "state"), 0);
  EXPECT_EQ(Page(com, "", "max_lv"), 1);
  EXPECT_EQ(Text(com, "n6"), "Lv 10/10");
  EXPECT_EQ(Text(com, "LvupBtn.costValue"), "200");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Page(ItemCom(com, "AttrList", i), "", "state"), 2);
    EXPECT_FALSE(Child(ItemCom(com, "AttrList", i), "add")->IsVisibleInTree());
  }
  // At level 10 attribute 1 gives 2 x 1 x 10 = 20.
  EXPECT_EQ(Text(ItemCom(com, "AttrList", 0), "num"), "+20");
}

TEST_F(EquipmentWindowsTest, LevelUpChecksAskTheServerAndApplyOnlyAnArrivedAnswer) {
  Player().Equipment("id: 7 cfgId: 1 lv: 2 quality: 2").Gold(100);
  Slots({7, 0, 0, 0}, {5, 0, 0, 0});
  // The error is announced before the step that logs it, so that the logged line counts as
  // expected.
  ExpectError("GetRecordById 3 = null");  // the kit's weak guides are 1 and 2
  Connect();
  auto* w = Open<EquipmentLvupWindow>(ExLong(7));
  ui::Component* com = w->contentPane();
  // Too little gold, then too few tokens: a toast with the error sound, no request.
  ASSERT_TRUE(Tap(com, "LvupBtn"));
  // Each check is reached on its own. With 100 gold of 200 the gold check stops the tap although 5
  // tokens are held; with 1000 gold and 1 token of 2 the token check does.
  Player().Gold(1000);
  Slots({7, 0, 0, 0}, {1, 0, 0, 0});
  ASSERT_TRUE(Tap(com, "LvupBtn"));
  EXPECT_EQ(toasts, (std::vector<std::string>{"gold_not_enough", "tokens short"}));
  EXPECT_EQ(CountOf(sounds, "Error"), 2u);

  // A level-up: gold, tokens and level from the answer, the effect shown for its "t1".
  Slots({7, 0, 0, 0}, {5, 0, 0, 0});
  // The answer holds the new totals and not the differences: 5 - 2 = 3 tokens, 1000 - 200 = 800
  // gold and level 3. It must be scripted before the tap that sends the request.
  Answer<Msg::EquipmentLvUpA>("curToken: 3 curGold: 800 curLv: 3");
  ASSERT_TRUE(Tap(com, "LvupBtn"));
  const std::string hex = SentHex<Msg::EquipmentLvUpR>();
  EXPECT_EQ(ProtocDecode("EquipmentLvUpR", hex), "id: 7\n");
  // The answer arrives over the connection in a later frame, so the level in the store is awaited
  // before anything else is read.
  ASSERT_TRUE(Pump([] { return GameData::AllEquipment()[7].Lv.Value() == 3; }));
  EXPECT_EQ(User().gold, 800);
  EXPECT_EQ(User().equipmentToken[0], 3);
  EXPECT_EQ(CountOf(sounds, "equipment_lvup"), 1u);
  EXPECT_EQ(events, std::vector<std::string>{"ChangeEquipmentEvent"});
  EXPECT_EQ(Text(com, "n6"), "Lv 3/10");
  EXPECT_EQ(Text(com, "n17"), "3/2");
  EXPECT_TRUE(Child(com, "LvupAnim")->visible());
  // The transition is fetched while the effect shows; its end is what hides the effect again, and
  // the window itself stays open.
  auto* t1 = dynamic_cast<ui::Component*>(Child(com, "LvupAnim"))->GetTransition("t1");
  ASSERT_TRUE(FramesUntil([&] { return !t1->playing(); }));
  EXPECT_FALSE(Child(com, "LvupAnim")->visible());
  EXPECT_TRUE(Showing<EquipmentLvupWindow>());
  EXPECT_TRUE(UntilUnlocked());

  // A refusal (the level unchanged): the tip; a refusal changes nothing, its gold and tokens
  // included.
  Answer<Msg::EquipmentLvUpA>("curToken: 2 curGold: 500 curLv: 3");
  // The answer's level 3 equals the level held, which marks a refusal. Its 500 gold and 2 tokens
  // must then not overwrite the 800 and 3 held.
  ASSERT_TRUE(Tap(com, "LvupBtn"));
  SentHex<Msg::EquipmentLvUpR>();
  // Two toasts are left from the checks above, so the refusal's tip is the third.
  ASSERT_TRUE(Pump([&] { return toasts.size() == 3; }));
  EXPECT_EQ(toasts.back(), "data_err");
  EXPECT_EQ(User().gold, 800);
  EXPECT_EQ(User().equipmentToken[0], 3);
  EXPECT_EQ(GameData::AllEquipment()[7].Lv.Value(), 3);
  EXPECT_EQ(events.size(), 1u);

  // The weak guide due (chapter 2) and no worn piece left to level: back to the main page.
  Player().Set(&UserDataModel::curLevelIndex, 2).Gold(200);
  Answer<Msg::EquipmentLvUpA>("curToken: 0 curGold: 0 curLv: 4");
  ASSERT_TRUE(Tap(com, "LvupBtn"));
  ASSERT_TRUE(Pump([&] { return GameData::AllEquipment()[7].Lv.Value() == 4; }));
  EXPECT_EQ(events, (std::vector<std::string>{"ChangeEquipmentEvent", "ChangeEquipmentEvent", "ShowBackMainGuideEvent"}));

  // A lost link: the answer that did not come changes nothing.
  Player().Gold(5000);
  Slots({7, 0, 0, 0}, {9, 0, 0, 0});
  // The link is cut when the request arrives, so the window meets a request without an answer. It
  // has to release the screen lock and leave gold, tokens and level alone.
  DropLink<Msg::EquipmentLvUpR>();
  ASSERT_TRUE(Tap(com, "LvupBtn"));
  ASSERT_TRUE(Pump([&] { return !Linked(); }));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(User().gold, 5000);
  EXPECT_EQ(User().equipmentToken[0], 9);
  EXPECT_EQ(GameData::AllEquipment()[7].Lv.Value(), 4);
}

TEST_F(EquipmentWindowsTest, WearingAndTakingOffOverTheMainServer) {
  Player().Equipment("id: 7 cfgId: 2 lv: 2 quality: 2").Equipment("id: 9 cfgId: 2 lv: 1 quality: 1");
  // Piece 7 is of part 2 and therefore sits at index 1 of the worn slots, while the request below
  // counts parts from 1 and sends index 2.
  Slots({0, 7, 0, 0}, {0, 0, 0, 0});
  Connect();
  // Taking off sends -1 for the part's slot.
  Answer<Msg::EquipmentUseA>("ok: true");
  auto* w = Open<EquipmentLvupWindow>(ExLong(7));
  ui::Component* com = w->contentPane();
  ASSERT_TRUE(Tap(com, "UnEquipBtn"));
  const std::string off = SentHex<Msg::EquipmentUseR>();
  // The first four hex digits are the two type bytes of the message and are cut off. In protobuf a
  // negative number is sign-extended to 64 bits, so -1 takes ten bytes.
  EXPECT_EQ(off.substr(4), "080210ffffffffffffffffff01");
  EXPECT_EQ(ProtocDecode("EquipmentUseR", off), "index: 2\nid: -1\n");
  // The request carries -1 for an empty place, but the player's data marks it with 0.
  ASSERT_TRUE(Pump([&] { return User().curEquipment[1] == 0; }));
  EXPECT_EQ(CountOf(sounds, "equipment_equip"), 1u);
  EXPECT_EQ(events, std::vector<std::string>{"ChangeEquipmentEvent"});
  ASSERT_FALSE(netMsgs.empty());
  EXPECT_EQ(netMsgs.back().state, 3);
  ASSERT_TRUE(FramesUntil([&] { return !Showing<EquipmentLvupWindow>(); }));
  ASSERT_TRUE(UntilUnlocked());

  // Wearing over a worn piece: the slot takes the new id, the old piece is unworn.
  Slots({0, 9, 0, 0}, {0, 0, 0, 0});
  Open<EquipmentLvupWindow>(ExLong(7));
  EXPECT_EQ(Page(com, "", "state"), 0);
  ASSERT_TRUE(Tap(com, "EquipBtn"));
  EXPECT_EQ(ProtocDecode("EquipmentUseR", SentHex<Msg::EquipmentUseR>()), "index: 2\nid: 7\n");
  ASSERT_TRUE(Pump([&] { return User().curEquipment[1] == 7; }));
  EXPECT_EQ(Page(com, "", "state"), 1);
  ASSERT_TRUE(UntilUnlocked());

  // A refusal: the tip, nothing changed, the window stays.
  Answer<Msg::EquipmentUseA>("ok: false");
  Open<EquipmentLvupWindow>(ExLong(7));
  Frame(10);
  ASSERT_TRUE(Tap(com, "UnEquipBtn"));
  SentHex<Msg::EquipmentUseR>();
  // The toast is the sign that the refusal arrived; only then does an unchanged slot prove
  // anything.
  ASSERT_TRUE(Pump([&] { return !toasts.empty(); }));
  EXPECT_EQ(toasts, std::vector<std::string>{"data_err"});
  EXPECT_EQ(User().curEquipment[1], 7);
  EXPECT_TRUE(Showing<EquipmentLvupWindow>());
}

TEST_F(EquipmentWindowsTest, PiecesWithoutRowsOrWithAnUnknownQualityAreLoggedAndChangeNothing) {
  // This table replaces the earlier rows. Config 99, used by piece 7, has no row at all, while
  // config 6 exists but its main attribute 9 has none, so the two pieces fail at different
  // lookups.
  Rows<Config::equipment>({"id: 1 part_type: 1 main_id: 1 sub_id: 5", "id: 6 part_type: 1 main_id: 9 sub_id: 2"});
  Player().Equipment("id: 7 cfgId: 99 lv: 2 quality: 2").Equipment("id: 8 cfgId: 6 lv: 1 quality: 0").Gold(10000);
  Slots({0, 0, 0, 0}, {9, 9, 9, 9});
  // These lines cover each lookup the two windows are expected to miss: the equipment row, the
  // attribute, the colour, the bonus, the cost and the texts.
  ExpectError("GetRecordById 99 = null");
  ExpectError("GetRecordById 9 = null");
  ExpectError("equipment quality 0 has no colour");
  ExpectError("equipment_add_value: no quality 0");
  ExpectError("equipment_cost has no quality 0");
  ExpectError("has no bonus for quality 0");
  ExpectError("GetRecordById 0 = null");
  for (const char* key : {"equipment_name99", "equipment_name6", "equipment_q_name0"}) ExpectError(std::string("GetRecordById ") + key);
  Connect();
  // No `equipment` row: nothing of the part or the attributes, and no request.
  ui::Component* com = Open<EquipmentLvupWindow>(ExLong(7))->contentPane();
  EXPECT_EQ(Count(com, "AttrList"), 0);
  ASSERT_TRUE(Tap(com, "EquipBtn"));
  // Without a row the part type reads as 0, which has no slot, so the tap ends in a log line and
  // sends nothing.
  EXPECT_EQ(log.CountContaining("has no slot (part type 0)"), 1u);
  ASSERT_TRUE(TapAt(com, "n2", {375, 1050}));  // the backdrop below the buttons
  ASSERT_TRUE(FramesUntil([&] { return !Showing<EquipmentLvupWindow>(); }));
  // An attribute without its row is left out; quality 0 is logged.
  Open<EquipmentLvupWindow>(ExLong(8));
  // Of main attribute 9 and second attribute 2 only the latter has a row, so one line is left, the
  // one titled Speed.
  EXPECT_EQ(Count(com, "AttrList"), 1);
  EXPECT_EQ(Text(ItemCom(com, "AttrList", 0), "title"), "Speed");
  EXPECT_GE(log.CountContaining("quality 0 is none of 1 to 7"), 1u);
  EXPECT_EQ(GameData::AllEquipment().size(), 2u);
  EXPECT_EQ(User().curEquipment, (std::vector<std::int64_t>{0, 0, 0, 0}));
}

// --- The token window

// A merge answer of 100,000 new pieces lists the row limit of them.
TEST_F(EquipmentWindowsTest, TokenWindowListsAtMostAHundredNewPieces) {
  Msg::CompositionEquipmentA made;
  // Ids rise from 1000 and the configs cycle through 1 to 4, so the pieces are distinct and the
  // limit is the one thing that shortens the list.
  for (int i = 0; i < 100000; ++i) {
    Msg::Equipment* piece = made.add_newequipment();
    piece->set_id(1000 + i), piece->set_cfgid(1 + i % 4), piece->set_quality(2);
  }
  ui::Component* com = Open<EquipmentGetTokenWindow>(EquipmentGetTokenWindowData{std::nullopt, made})->contentPane();
  EXPECT_EQ(Count(com, "List"), 100);
  EXPECT_EQ(log.CountContaining("EquipmentGetTokenWindow: the new pieces: 100000 entries, the first 100 shown"), 1u);
}

TEST_F(EquipmentWindowsTest, TokenWindowListsPiecesThenAmountsRevealsThemAndCreditsOnce) {
  Player().Gold(100);
  Slots({0, 0, 0, 0}, {0, 1, 0, 0});
  const auto answer = FromText<Msg::CompositionEquipmentA>(
      "newEquipment { id: 21 cfgId: 3 lv: 2 quality: 7 } newEquipment { id: 22 cfgId: 4 lv: 1 quality: 2 } "
      "getToken2: 3 getGold: 50");
  // The data has two optional answers, salvage first and composition second; here the composition
  // one is filled. Two pieces, token 2 and gold make four rows, in that order.
  auto* w = Open<EquipmentGetTokenWindow>(EquipmentGetTokenWindowData{std::nullopt, answer});
  ui::Component* com = w->contentPane();
  ASSERT_EQ(Count(com, "List"), 4);
  ui::Component* piece = ItemCom(com, "List", 0);
  // Page 5 is used for a piece and page 1 for an amount such as tokens or gold.
  EXPECT_EQ(Page(piece, "", "type"), 5);
  EXPECT_EQ(Url(piece, "icon"), UIUrlHelper::EquipmentIconUrl(3));
  EXPECT_TRUE(Child(piece, "n15")->visible());
  EXPECT_EQ(Url(piece, "n4"), UIUrlHelper::CardBg(5));
  EXPECT_EQ(Child(piece, "n16")->color().r, 255);
  EXPECT_FALSE(Child(ItemCom(com, "List", 1), "n15")->visible());
  // The backgrounds follow the same frames as the small items: 5 for quality 7 and 0 for quality
  // 2.
  EXPECT_EQ(Url(ItemCom(com, "List", 1), "n4"), UIUrlHelper::CardBg(0));
  ui::Component* token = ItemCom(com, "List", 2);
  EXPECT_EQ(Page(token, "", "type"), 1);
  EXPECT_EQ(Url(token, "icon"), UIUrlHelper::EquipmentTokenIconUrl(2));
  EXPECT_EQ(Text(token, "num"), "+3");
  EXPECT_EQ(Text(token, "title"), "Token");
  ui::Component* gold = ItemCom(com, "List", 3);
  EXPECT_EQ(Url(gold, "icon"), UIUrlHelper::GoldIconUrl());
  EXPECT_EQ(Text(gold, "num"), "+50");
  EXPECT_EQ(Text(gold, "title"), "Gold");

  // Revealed one by one with growing pauses, in frames of 10 ms of engine time.
  std::vector<double> revealed;
  // Each row plays one sound as it appears, so the sounds serve as time marks. The inner loop adds
  // a time for each sound not yet noted, and the 200 frames of 10 ms give the reveal at most 2
  // seconds.
  ASSERT_TRUE(FramesUntil(
      [&] {
        while (revealed.size() < CountOf(sounds, "BattleOverReward")) revealed.push_back(engine::Time::unscaledTime());
        return revealed.size() == 4;
      },
      200, 0.01));
  // The pauses should be 0.1, 0.2 and 0.3 seconds. A row can only appear on a frame, so the
  // tolerance is one 10 ms frame and a little for rounding.
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(revealed[i] - revealed[i - 1], 0.1 * i, 0.011) << i;
  EXPECT_FALSE(Child(com, "n4")->visible());
  ASSERT_TRUE(Tap(com, "List"));  // before the end taps do nothing
  EXPECT_EQ(User().gold, 100);
  // Gold is the last row, so the end of its transition ends the reveal; the hint n4 appears with
  // it and taps count from then on.
  auto* lastT0 = gold->GetTransition("t0");
  ASSERT_TRUE(FramesUntil([&] { return !lastT0->playing(); }));
  EXPECT_TRUE(Child(com, "n4")->visible());

  // The first tap credits each amount once; a second does nothing; it hides 500 ms later.
  ASSERT_TRUE(Tap(com));  // a tap anywhere
  // 100 + 50 = 150 gold, and the second token goes from 1 to 4. The credit is made at the tap and
  // not when the window is gone.
  EXPECT_EQ(User().gold, 150);
  EXPECT_EQ(User().equipmentToken[1], 4);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "fly 1 150"), calls.end());
  ASSERT_TRUE(Tap(com));  // a tap anywhere
  EXPECT_EQ(User().gold, 150);
  EXPECT_EQ(User().equipmentToken[1], 4);
  EXPECT_TRUE(Showing<EquipmentGetTokenWindow>());
  // The change event is held back until the window has hidden, though the amounts were credited
  // earlier.
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(FramesUntil([&] { return !Showing<EquipmentGetTokenWindow>(); }));
  EXPECT_EQ(events, std::vector<std::string>{"ChangeEquipmentEvent"});
}

TEST_F(EquipmentWindowsTest, TokenWindowWithNothingToCreditClosesAtOnceAndASalvageListsItsGold) {
  Player().Gold(10);
  Slots({0, 0, 0, 0}, {0, 0, 0, 0});
  // Several new pieces and nothing else: the tap closes at once.
  const auto made = FromText<Msg::CompositionEquipmentA>(
      "newEquipment { id: 21 cfgId: 3 lv: 2 quality: 3 } newEquipment { id: 22 cfgId: 4 lv: 1 quality: 2 }");
  ui::Component* com = Open<EquipmentGetTokenWindow>(EquipmentGetTokenWindowData{std::nullopt, made})->contentPane();
  EXPECT_EQ(Count(com, "List"), 2);
  ASSERT_TRUE(FramesUntil([&] { return Child(com, "n4")->visible(); }));
  ASSERT_TRUE(Tap(com));  // a tap anywhere
  // With no amounts to credit there is no delay after the tap: the pane stops taking touches in
  // the same call.
  EXPECT_FALSE(com->touchable());  // hiding already
  EXPECT_EQ(User().gold, 10);
  ASSERT_TRUE(FramesUntil([&] { return !events.empty(); }));

  // A salvage with gold only, and a composition of one piece (shown elsewhere): the gold.
  for (const EquipmentGetTokenWindowData& data :
       {EquipmentGetTokenWindowData{FromText<Msg::DecompositionEquipmentA>("getGold: 40"), std::nullopt},
        EquipmentGetTokenWindowData{std::nullopt, FromText<Msg::CompositionEquipmentA>(
                                                      "newEquipment { id: 23 cfgId: 3 lv: 1 quality: 3 } getGold: 40")}}) {
    // Gold adds up over the two rounds, 10 to 50 to 90, so each round compares with the amount it
    // started from.
    const std::int64_t before = User().gold;
    com = Open<EquipmentGetTokenWindow>(data)->contentPane();
    // The second answer holds a piece as well as gold, but a single new piece is not listed here,
    // so both rounds have one row.
    ASSERT_EQ(Count(com, "List"), 1);
    EXPECT_EQ(Text(ItemCom(com, "List", 0), "num"), "+40");
    ASSERT_TRUE(FramesUntil([&] { return Child(com, "n4")->visible(); }));
    ASSERT_TRUE(Tap(com));  // a tap anywhere
    EXPECT_EQ(User().gold, before + 40);
    ASSERT_TRUE(FramesUntil([&] { return !Showing<EquipmentGetTokenWindow>(); }));
  }
}

// --- The ad-offer window

TEST_F(EquipmentWindowsTest, AdOfferClaimsThePieceUnderItsNewIdOrChangesNothing) {
  // The offer is an ordinary entry in the player's store, set apart by its isAdPromotion flag.
  Player().Equipment("id: 5 cfgId: 2 lv: 3 quality: 4 isAdPromotion: true");
  Slots({0, 0, 0, 0}, {0, 0, 0, 0});
  Connect();
  auto* w = Open<EquipmentAdPromotionWindow>(std::int64_t{5});
  ui::Component* com = w->contentPane();
  EXPECT_FALSE(Child(com, "n15")->visible());  // English

  // A failed claim: no tip, nothing changed, the window stays.
  Answer<Msg::ReceiveEquipmentAdPromotionA>("id: 0");
  ASSERT_TRUE(Tap(com, "Btn"));
  // The task counter moves with the tap, even though this claim is refused.
  EXPECT_EQ(CountOf(calls, "UpdateTask 1 1"), 1u);
  // Four hex digits are the two type bytes, so the message has an empty body.
  EXPECT_EQ(SentHex<Msg::ReceiveEquipmentAdPromotionR>().size(), 4u);  // no fields
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(GameData::AllEquipment()[5].IsAdPromotion.Value());
  EXPECT_TRUE(Showing<EquipmentAdPromotionWindow>());

  Answer<Msg::ReceiveEquipmentAdPromotionA>("id: 77");
  ASSERT_TRUE(Tap(com, "Btn"));
  // The claim files the piece under the new id 77 and removes the entry under 5, so the store
  // holds the piece once throughout. Config, level and quality are carried over from the offer,
  // and only the ad flag is cleared.
  ASSERT_TRUE(Pump([] { return GameData::AllEquipment().count(77) == 1; }));
  EXPECT_EQ(GameData::AllEquipment().count(5), 0u);
  const ExEquipment& claimed = GameData::AllEquipment()[77];
  EXPECT_EQ(claimed.Id.Value(), 77);
  EXPECT_EQ(claimed.CfgId.Value(), 2);
  EXPECT_EQ(claimed.Lv.Value(), 3);
  EXPECT_EQ(claimed.Quality.Value(), 4);
  EXPECT_FALSE(claimed.IsAdPromotion.Value());
  ASSERT_TRUE(FramesUntil([&] { return !Showing<EquipmentAdPromotionWindow>(); }));
  EXPECT_EQ(events, std::vector<std::string>{"ChangeEquipmentEvent"});
  ASSERT_TRUE(UntilUnlocked());

  // An offer no longer held: logged, the store as it was.
  Open<EquipmentAdPromotionWindow>(std::int64_t{5});
  ASSERT_TRUE(Tap(com, "Btn"));
  ASSERT_TRUE(Pump([&] { return log.CountContaining("no longer held") == 1; }));
  EXPECT_EQ(GameData::AllEquipment().size(), 1u);
}

TEST_F(EquipmentWindowsTest, AdOfferClaimedUnderTheIdOfAnotherHeldPieceLeavesBothPieces) {
  Player().Equipment("id: 5 cfgId: 2 lv: 3 quality: 4 isAdPromotion: true").Equipment("id: 77 cfgId: 1 lv: 9 quality: 2");
  Slots({0, 0, 0, 0}, {0, 0, 0, 0});
  Connect();
  auto* w = Open<EquipmentAdPromotionWindow>(std::int64_t{5});
  Answer<Msg::ReceiveEquipmentAdPromotionA>("id: 77");
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  // The window closes here too, unlike after an answer of id 0, where it stays open for another
  // try.
  ASSERT_TRUE(UntilPlayed([&] { return !Showing<EquipmentAdPromotionWindow>(); }));
  ASSERT_TRUE(UntilUnlocked());
  auto& pieces = GameData::AllEquipment();
  EXPECT_EQ(pieces.size(), 2u);
  // Piece 77 keeps config 1 and level 9, and the offer under id 5 keeps its ad flag. Filing over
  // 77 would have lost a piece the player owns.
  EXPECT_EQ(pieces[77].CfgId.Value(), 1);
  EXPECT_EQ(pieces[77].Lv.Value(), 9);
  EXPECT_TRUE(pieces[5].IsAdPromotion.Value());
  EXPECT_EQ(log.CountContaining("EquipmentAdPromotionWindow: the claimed piece's new id 77 is held already; it is not filed"), 1u);
}

TEST_F(EquipmentWindowsTest, AdOfferNoteShowsInOtherLanguages) {
  // The language is changed before the window opens, since the note is decided for the language in
  // force then.
  LanguagesTool::ResetLanguage("ChineseSimplified");
  ASSERT_EQ(LanguagesTool::LanguageName(), "ChineseSimplified");
  EXPECT_TRUE(Child(Open<EquipmentAdPromotionWindow>(std::int64_t{5})->contentPane(), "n15")->visible());
  // The language is set through a static call and is not part of this fixture, so the test puts
  // English back itself.
  LanguagesTool::ResetLanguage("English");
}

// --- The composition windows

TEST_F(EquipmentWindowsTest, ProposalJoinsTheHighestFreePieceWithTheTwoLowest) {
  // The proposal is a plain function of a piece map and the worn ids, so this test needs no window
  // and no server.
  std::map<std::int64_t, ExEquipment> pieces;
  // Group (1, q3): L1 ... L7 at levels 9 ... 3 under ids 11 ... 17, filed out of order.
  for (const int id : {14, 11, 17, 13, 16, 12, 15}) pieces[id] = Piece(id, 1, 20 - id, 3);
  // (2, q4): one set, first by quality; equal levels keep the order of their ids.
  for (int id = 21; id <= 23; ++id) pieces[id] = Piece(id, 2, 1, 4);
  for (int id = 31; id <= 33; ++id) pieces[id] = Piece(id, 0, 1, 3);  // (0, q3): before CfgId 1
  for (int id = 41; id <= 46; ++id) pieces[id] = Piece(id, 3, 1, 7);  // the top quality: never
  for (int id = 51; id <= 53; ++id) pieces[id] = Piece(id, 4, 1, 2);  // one of them worn: too few
  // A set takes three pieces of the same config and quality, so a group of two yields nothing.
  pieces[61] = Piece(61, 4, 1, 1), pieces[62] = Piece(62, 4, 1, 1);    // too few
  for (int id = 71; id <= 73; ++id) pieces[id] = Piece(id, 5, 1, 9);  // no such quality (logged)
  // Piece 52 is worn, which leaves 51 and 53 of its group, one short of a set.
  const auto sets = EquipmentQuickCompositionWindow::Proposal(pieces, {0, 52, 0, 0});
  std::vector<std::vector<std::int64_t>> ids;
  for (const auto& set : sets) {
    ids.push_back({});
    for (const ExEquipment& p : set) ids.back().push_back(p.Id.Value());
  }
  // Sets come by falling quality, then rising config. In the group of seven the best piece 11
  // takes the lowest two, 17 and 16; then 12 takes 15 and 14, and 13 is left over. With equal
  // levels the lowest id leads and the highest follow, as in 21, 23, 22.
  EXPECT_EQ(ids, (std::vector<std::vector<std::int64_t>>{{21, 23, 22}, {31, 33, 32}, {11, 17, 16}, {12, 15, 14}}));
  // One line for each of the three pieces 71 to 73.
  EXPECT_EQ(log.CountContaining("quality 9, none of 1 to 7"), 3u);
}

TEST_F(EquipmentWindowsTest, QuickWindowPreviewsCancelsAndSendsAllSetsInOneRequest) {
  // Two possible sets: config 1 at quality 2 with levels 1 to 3, and config 2 at quality 3 with
  // levels 6, 1 and 2. Piece 20 is alone in its group and must not show up.
  for (int id = 1; id <= 3; ++id) Player().Equipment("id: " + std::to_string(id) + " cfgId: 1 lv: " + std::to_string(id) + " quality: 2");
  for (const auto& [id, lv] : std::vector<std::pair<int, int>>{{5, 6}, {9, 1}, {12, 2}}) {
    Player().Equipment("id: " + std::to_string(id) + " cfgId: 2 lv: " + std::to_string(lv) + " quality: 3");
  }
  Player().Equipment("id: 20 cfgId: 3 lv: 1 quality: 3");
  Slots({0, 0, 0, 0}, {0, 0, 0, 0});
  Connect();
  auto* w = Open<EquipmentQuickCompositionWindow>();
  ui::Component* com = w->contentPane();
  ASSERT_EQ(Count(com, "List"), 2);
  ui::Component* first = ItemCom(com, "List", 0);
  EXPECT_EQ(Url(first, "item1.icon"), UIUrlHelper::EquipmentIconUrl(2));
  EXPECT_EQ(Url(first, "item4.icon"), UIUrlHelper::EquipmentIconUrl(2));
  // The preview of the result takes the highest level of the three, 6, and the next quality, 4,
  // for its frame.
  EXPECT_EQ(Text(first, "item4.lvText"), "Lv.6");
  EXPECT_EQ(Url(first, "item4.n0"), UIUrlHelper::CardBgS(UIHelper::GetEquipmentQ(4)));
  ui::Component* second = ItemCom(com, "List", 1);
  // The second set holds piece 3 first, as the highest at level 3, then the lowest, level 1, then
  // level 2.
  EXPECT_EQ(Text(second, "item1.lvText"), "Lv.3");
  EXPECT_EQ(Text(second, "item2.lvText"), "Lv.1");
  EXPECT_EQ(Text(second, "item3.lvText"), "Lv.2");
  EXPECT_EQ(Url(second, "item4.n0"), UIUrlHelper::CardBgS(UIHelper::GetEquipmentQ(3)));
  EXPECT_TRUE(Child(first, "cancel")->visible());

  // Dropping the second set leaves one, whose "cancel" is hidden.
  ASSERT_TRUE(Tap(second, "cancel"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  ASSERT_EQ(Count(com, "List"), 1);
  EXPECT_FALSE(Child(ItemCom(com, "List", 0), "cancel")->visible());

  // One set merged: the result window with the pieces sent, no token window without gold.
  Answer<Msg::CompositionEquipmentA>("newEquipment { id: 30 cfgId: 2 lv: 4 quality: 4 }");
  ASSERT_TRUE(Tap(com, "Btn"));
  const std::string hex = SentHex<Msg::CompositionEquipmentR>();
  // After the two type bytes the ids travel as one comma-separated string, not as a list of
  // numbers.
  EXPECT_EQ(hex.substr(4), "0a06352c392c3132");
  EXPECT_EQ(ProtocDecode("CompositionEquipmentR", hex), "ids: \"5,9,12\"\n");
  ASSERT_TRUE(Pump([] { return GameData::AllEquipment().count(30) == 1; }));
  // The three merged pieces leave the store in the same step that files piece 30.
  for (const int id : {5, 9, 12}) EXPECT_EQ(GameData::AllEquipment().count(id), 0u) << id;
  EXPECT_EQ(CountOf(sounds, "equipment_o"), 1u);
  EXPECT_EQ(events, std::vector<std::string>{"ChangeEquipmentEvent"});
  ASSERT_TRUE(UntilUnlocked());
  ASSERT_TRUE(Showing<EquipmentCompositionWindow>());
  auto* result = WindowMgr::Instance().GetWindow<EquipmentCompositionWindow>();
  // The result window keeps the pieces that were sent, although the store has dropped them by now.
  ASSERT_TRUE(result->mItems.size() == 3 && result->mItems[1]);
  EXPECT_EQ(result->mNewData.Id.Value(), 30);
  // No answer is handed on when it brings no gold, so no token window follows the result.
  EXPECT_FALSE(result->mMsgA.has_value());
  ASSERT_TRUE(FramesUntil([&] { return !Showing<EquipmentQuickCompositionWindow>(); }));
}

TEST_F(EquipmentWindowsTest, AMergedPieceWithoutAnIdIsNotFiled) {
  // Six equal pieces make two sets, so the answer is expected to hold two new pieces.
  for (int id = 1; id <= 6; ++id) Player().Equipment("id: " + std::to_string(id) + " cfgId: 1 lv: 1 quality: 2");
  Slots({0, 0, 0, 0}, {0, 0, 0, 0});
  Connect();
  Answer<Msg::CompositionEquipmentA>("newEquipment { id: 0 cfgId: 1 lv: 1 quality: 3 } "
                                     "newEquipment { id: 51 cfgId: 1 lv: 1 quality: 3 }");
  ui::Component* com = Open<EquipmentQuickCompositionWindow>()->contentPane();
  ASSERT_TRUE(Tap(com, "Btn"));
  SentHex<Msg::CompositionEquipmentR>();
  ASSERT_TRUE(Pump([] { return GameData::AllEquipment().count(51) == 1; }));
  ASSERT_TRUE(UntilUnlocked());
  // The six merged pieces are gone and only piece 51 is filed. An entry under id 0 would clash
  // with the 0 that marks an empty slot.
  EXPECT_EQ(GameData::AllEquipment().size(), 1u);
  EXPECT_EQ(log.CountContaining("EquipmentQuickCompositionWindow: a new piece came with id 0; it is not filed"), 1u);
}

TEST_F(EquipmentWindowsTest, QuickMergeOfSeveralSetsGoesToTheTokenWindowAndFailuresChangeNothing) {
  for (int id = 1; id <= 6; ++id) Player().Equipment("id: " + std::to_string(id) + " cfgId: 1 lv: 1 quality: 2");
  Player().Equipment("id: 40 cfgId: 4 lv: 1 quality: 1");
  Slots({0, 0, 0, 0}, {0, 0, 0, 0});
  Connect();
  // No new piece: the tip, every piece in place.
  Answer<Msg::CompositionEquipmentA>("getGold: 5");
  ui::Component* com = Open<EquipmentQuickCompositionWindow>()->contentPane();
  ASSERT_EQ(Count(com, "List"), 2);
  ASSERT_TRUE(Tap(com, "Btn"));
  // Both sets go in one string, set after set: 1 with 6 and 5, then 2 with 4 and 3. The levels are
  // equal, so the ids decide.
  EXPECT_EQ(ProtocDecode("CompositionEquipmentR", SentHex<Msg::CompositionEquipmentR>()), "ids: \"1,6,5,2,4,3\"\n");
  ASSERT_TRUE(Pump([&] { return !toasts.empty(); }));
  EXPECT_EQ(toasts, std::vector<std::string>{"data_err"});
  // The answer has gold but no new piece, which counts as a failure: the six pieces sent and piece
  // 40 are still held.
  EXPECT_EQ(GameData::AllEquipment().size(), 7u);
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(Showing<EquipmentQuickCompositionWindow>());

  // New pieces with an id held already and one given twice (logged, not filed over).
  Answer<Msg::CompositionEquipmentA>("newEquipment { id: 50 cfgId: 1 lv: 1 quality: 3 } "
                                     "newEquipment { id: 40 cfgId: 1 lv: 1 quality: 3 } "
                                     "newEquipment { id: 50 cfgId: 1 lv: 1 quality: 3 } getToken1: 2");
  ASSERT_TRUE(Tap(com, "Btn"));
  SentHex<Msg::CompositionEquipmentR>();
  ASSERT_TRUE(Pump([] { return GameData::AllEquipment().count(50) == 1; }));
  // Of the seven pieces six are merged away and 50 is added once, leaving 40 and 50. Piece 40
  // keeps its config 4 although the answer named the same id.
  EXPECT_EQ(GameData::AllEquipment().size(), 2u);
  EXPECT_EQ(GameData::AllEquipment()[40].CfgId.Value(), 4);
  EXPECT_EQ(log.CountContaining("40 is held already"), 1u);
  EXPECT_EQ(log.CountContaining("50 is held already"), 1u);
  ASSERT_TRUE(UntilUnlocked());
  ASSERT_TRUE(Showing<EquipmentGetTokenWindow>());
  EXPECT_FALSE(Showing<EquipmentCompositionWindow>());
  // The window lists the answer as it came: three pieces, the repeated and the refused id
  // included, and one row for token 1.
  EXPECT_EQ(Count(WindowMgr::Instance().GetWindow<EquipmentGetTokenWindow>()->contentPane(), "List"), 4);

  // Nothing left to propose: "Btn" sends nothing.
  ui::Component* again = Open<EquipmentQuickCompositionWindow>()->contentPane();
  // Pieces 40 and 50 differ in config and quality, so there is no set and the button is disabled.
  EXPECT_EQ(Count(again, "List"), 0);
  EXPECT_FALSE(Child(again, "Btn")->enabled());
}

TEST_F(EquipmentWindowsTest, ResultWindowRevealsTheNewPieceAndClosesOnATapAfterItsAnimation) {
  Slots({0, 0, 0, 0}, {0, 0, 0, 0});
  Player().Gold(0);
  // The window is opened with data made by hand, so neither the store nor the server takes part.
  EquipmentCompositionWindowData data;
  data.OldList = {Piece(1, 1, 5, 2), Piece(2, 1, 1, 2), Piece(3, 1, 2, 2)};
  data.NewEquipment = Piece(30, 1, 5, 3);
  data.a = FromText<Msg::CompositionEquipmentA>("newEquipment { id: 30 cfgId: 1 lv: 5 quality: 3 } getGold: 60");
  auto* w = Open<EquipmentCompositionWindow>(data);
  ui::Component* com = w->contentPane();
  // The pane starts with its backdrop transparent and the panel n12 hidden; both appear after an
  // opening animation.
  EXPECT_EQ(Child(com, "n2")->alpha(), 0.0f);
  EXPECT_FALSE(Child(com, "n12")->visible());
  EXPECT_EQ(Text(com, "n12.Item1.lvText"), "Lv.5");
  // Before the change the old piece shows frame 0 of quality 2; from the ChangeInfo label on it
  // shows frame 2 of quality 3.
  EXPECT_EQ(Url(com, "n12.Item1.n0"), UIUrlHelper::CardBgS(0));
  EXPECT_EQ(Text(com, "n12.Item3.lvText"), "Lv.2");
  ASSERT_EQ(Count(com, "n12.AttrList"), 2);
  // The bonus is worked out for the new piece at quality 3 and level 5. Attribute 1 gives 15 and
  // attribute 5 gives 3 x 5 x 5 = 75.
  EXPECT_EQ(Text(ItemCom(com, "n12.AttrList", 0), "num"), "+15");  // 3 x 1 x 5
  EXPECT_EQ(Text(ItemCom(com, "n12.AttrList", 1), "num"), "+75");

  ASSERT_TRUE(FramesUntil([&] { return Child(com, "n12")->visible(); }));
  EXPECT_EQ(Child(com, "n2")->alpha(), 1.0f);
  auto* t0 = dynamic_cast<ui::Component*>(Child(com, "n12"))->GetTransition("t0");
  ASSERT_TRUE(t0->playing());
  // Tap reports that the touch landed, not that it had an effect, so the window still showing is
  // the real check.
  ASSERT_TRUE(Tap(com));  // anywhere, during "t0": nothing
  EXPECT_TRUE(Showing<EquipmentCompositionWindow>());
  ASSERT_TRUE(FramesUntil([&] { return t0->time() >= t0->LabelTime("ChangeInfo"); }));
  EXPECT_EQ(Url(com, "n12.Item1.n0"), UIUrlHelper::CardBgS(2));
  ASSERT_TRUE(FramesUntil([&] { return !t0->playing(); }));
  // The reveal has played sounds of its own, so the list is emptied before the closing tap is
  // checked.
  sounds.clear();
  ASSERT_TRUE(Tap(com));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  ASSERT_TRUE(FramesUntil([&] { return !Showing<EquipmentCompositionWindow>(); }));
  EXPECT_EQ(events.front(), "ChangeEquipmentEvent");
  // The gold that came back follows in the token window.
  ASSERT_TRUE(Showing<EquipmentGetTokenWindow>());
  ui::Component* tokens = WindowMgr::Instance().GetWindow<EquipmentGetTokenWindow>()->contentPane();
  ASSERT_EQ(Count(tokens, "List"), 1);
  EXPECT_EQ(Text(ItemCom(tokens, "List", 0), "num"), "+60");

  // Without gold it just closes.
  data.a.reset();
  com = Open<EquipmentCompositionWindow>(data)->contentPane();
  // The token window from the first round is still open and would spoil the last check, so it is
  // hidden first.
  WindowMgr::Instance().GetWindow<EquipmentGetTokenWindow>()->Hide();
  ASSERT_TRUE(FramesUntil([&] { return !Showing<EquipmentGetTokenWindow>(); }));
  // The transition belongs to the kept content pane, so t0 is still valid for the second opening.
  // Both conditions are needed: it is also at rest before the panel appears.
  ASSERT_TRUE(FramesUntil([&] { return !t0->playing() && Child(com, "n12")->visible(); }));
  ASSERT_TRUE(Tap(com));  // a tap anywhere
  ASSERT_TRUE(FramesUntil([&] { return !Showing<EquipmentCompositionWindow>(); }));
  EXPECT_FALSE(Showing<EquipmentGetTokenWindow>());
}

// --- The bag

class EquipmentBagTest : public EquipmentWindowsTest {
 protected:
  // Pieces "id cfg lv q" (text), all unworn unless `worn` names them.
  void Pieces(const std::vector<std::array<int, 4>>& pieces, std::vector<std::int64_t> worn = {0, 0, 0, 0}) {
    // Pieces are added to those the player holds already; nothing is removed. The Slots call does
    // replace the worn pieces and sets the tokens to zero.
    for (const auto& [id, cfg, lv, q] : pieces) {
      Player().Equipment("id: " + std::to_string(id) + " cfgId: " + std::to_string(cfg) + " lv: " + std::to_string(lv) +
                         " quality: " + std::to_string(q));
    }
    Slots(std::move(worn), {0, 0, 0, 0});
  }
  EquipmentWindow* Bag() { return Open<EquipmentWindow>(); }
  static std::vector<std::int64_t> Ids(const EquipmentWindow* w) {
    std::vector<std::int64_t> ids;
    // Reads the order of the window's own data, which is the order of the list's children as well.
    for (const ExEquipment& p : w->mEquipments) ids.push_back(p.Id.Value());
    return ids;
  }
  static EquipmentItemS* ItemOf(const EquipmentWindow* w, std::int64_t id) {
    // The position in mEquipments is the child index in the list; the two must run in step for
    // this lookup. A piece that is not listed marks the test as failed and gives null.
    for (std::size_t i = 0; i < w->mEquipments.size(); ++i) {
      if (w->mEquipments[i].Id.Value() == id) return dynamic_cast<EquipmentItemS*>(w->mList->GetChildAt(static_cast<int>(i)).get());
    }
    ADD_FAILURE() << "piece " << id << " is not listed";
    return nullptr;
  }
  bool TapPiece(const EquipmentWindow* w, std::int64_t id) {
    // A piece outside the visible part of the list cannot be hit, so it is scrolled into view and
    // looked up again for the tap.
    ScrollTo(ItemOf(w, id));
    return Tap(ItemOf(w, id));
  }
  // The "selected" page of every listed piece, in list order.
  static std::vector<int> States(const EquipmentWindow* w) {
    std::vector<int> states;
    for (int i = 0; i < w->mList->numChildren(); ++i) {
      auto* item = dynamic_cast<EquipmentItemS*>(w->mList->GetChildAt(i).get());
      // An entry of -1 marks a child that is not an equipment item, which no expected page equals.
      states.push_back(item ? item->mSelected->selectedIndex() : -1);
    }
    return states;
  }
  static std::vector<std::int64_t> Chosen(const EquipmentWindow* w) {
    std::vector<std::int64_t> ids;
    // mDDates holds the salvage choice keyed by id; the tests expect the ids in rising order,
    // whatever the order of the taps.
    for (const auto& [id, piece] : w->mDDates) ids.push_back(id);
    return ids;
  }
  void Salvage(EquipmentWindow* w) {
    // The bag remembers its mode over closing, so the tab is tapped only when the bag is not in
    // salvage mode yet.
    if (w->mShowState->selectedIndex() == 0) {
      ASSERT_TRUE(Tap(w->contentPane(), "ChangeTagBtn2"));
    }
  }
  ui::Component* PopItem(EquipmentWindow* w, int k) {
    // The groups of the pop-up are numbered from 1, as in the names of its children.
    return dynamic_cast<ui::Component*>(Child(w->mPop.get(), "n2.item" + std::to_string(k)));
  }
};

TEST_F(EquipmentBagTest, ListsUnwornPiecesByModeAndKeepsModeAndSortButNotTheChoicesOverClosing) {
  Pieces({{{1, 1, 1, 2}}, {{2, 2, 1, 7}}, {{3, 3, 1, 2}}, {{4, 4, 1, 1}}}, {1, 0, 0, 0});
  // This event is recorded for this test alone, so other tests can compare their event lists
  // without it.
  Record<HidePageAndBottomEvent>("HidePageAndBottomEvent");
  auto* w = Bag();
  ui::Component* com = w->contentPane();
  ASSERT_NE(com, nullptr);
  // Shown at once, without an animation, and the lobby asked to hide its page, tabs and top bar.
  EXPECT_TRUE(Showing<EquipmentWindow>());
  EXPECT_EQ(com->alpha(), 1.0f);
  EXPECT_EQ(events, std::vector<std::string>{"HidePageAndBottomEvent"});
  EXPECT_EQ(Page(com, "", "show_state"), 0);
  // Quality 7 cannot be merged any further, so the composition mode leaves piece 2 out; salvage
  // lists it below.
  EXPECT_EQ(Ids(w), (std::vector<std::int64_t>{3, 4}));  // worn 1 and quality 7 left out
  EXPECT_EQ(Count(com, "List"), 2);
  EXPECT_EQ(Text(com, "n23.title"), "By quality");
  EXPECT_EQ(Text(com, "n46.title"), "Quick");
  EXPECT_FALSE(Child(com, "n46")->visible());  // nothing to merge

  // Salvage mode lists quality 7; "n46" is the batch choice and always shown.
  ASSERT_TRUE(Tap(com, "ChangeTagBtn2"));
  EXPECT_EQ(Page(com, "", "show_state"), 1);
  EXPECT_EQ(Ids(w), (std::vector<std::int64_t>{2, 3, 4}));
  EXPECT_EQ(Text(com, "n46.title"), "Batch");
  EXPECT_TRUE(Child(com, "n46")->visible());
  ASSERT_TRUE(Tap(com, "n23"));
  EXPECT_EQ(Text(com, "n23.title"), "By part");
  ASSERT_TRUE(TapPiece(w, 3));
  EXPECT_EQ(Chosen(w), std::vector<std::int64_t>{3});
  // A weak pointer lets the test see the pop-up go without keeping it alive itself.
  std::weak_ptr<ui::Component> pop = w->mPop;
  ASSERT_FALSE(pop.expired());

  // Hidden at once; the pop-up disposed.
  ASSERT_TRUE(Tap(com, "ReturnBtn"));
  EXPECT_FALSE(Showing<EquipmentWindow>());
  EXPECT_TRUE(pop.expired() || pop.lock()->isDisposed());
  EXPECT_EQ(events.back(), "HidePageAndBottomEvent");

  // Mode and sort kept; the salvage choice cleared.
  w = Bag();
  EXPECT_EQ(Page(com, "", "show_state"), 1);
  EXPECT_FALSE(w->mSortByQuality);
  EXPECT_EQ(Text(com, "n23.title"), "By part");
  EXPECT_TRUE(Chosen(w).empty());
  EXPECT_FALSE(Child(com, "DBtn")->enabled());
  ASSERT_NE(w->mPop, nullptr);
  // Opening the bag again makes a new pop-up, in place of the one disposed when the bag closed.
  EXPECT_NE(w->mPop, pop.lock());

  // Every equipment change clears the choices and lists afresh.
  ASSERT_TRUE(TapPiece(w, 4));
  EXPECT_TRUE(Child(com, "DBtn")->enabled());
  Player().Equipment("id: 9 cfgId: 1 lv: 1 quality: 1");
  // Filing piece 9 changes the store only; the event makes the bag read it again. The list then
  // has 2, 3, 4 and 9, with piece 1 still worn.
  MainContainer::Instance().Bus().Publish(ChangeEquipmentEvent{});
  EXPECT_TRUE(Chosen(w).empty());
  EXPECT_FALSE(Child(com, "DBtn")->enabled());
  EXPECT_EQ(Ids(w).size(), 4u);
  EXPECT_EQ(Page(ItemOf(w, 4), "", "selected"), 0);
}

TEST_F(EquipmentBagTest, OneSortTableOverMixedPiecesWithComposablePiecesAndSlotOneMatchesFirst) {
  // (id, cfg = part, lv, q); 10, 11, 12 are the one group of three; 21 and 25 a pair.
  Pieces({{{20, 1, 1, 5}}, {{10, 2, 1, 3}}, {{24, 1, 1, 1}}, {{11, 2, 2, 3}}, {{22, 3, 4, 4}}, {{12, 2, 1, 3}},
          {{23, 4, 9, 2}}, {{21, 3, 4, 5}}});
  // Piece 25 matches 21 in config and quality but has the lower level, so it follows 21 in the
  // orders below.
  Player().Equipment("id: 25 cfgId: 3 lv: 1 quality: 5");
  auto* w = Bag();
  ui::Component* com = w->contentPane();
  // Mode, sort and whether piece 25 sits in slot 1, with the order they lead to. By quality the
  // rank is quality falling, config rising, level falling, id rising: 11 at level 2 precedes 10
  // and 12. By part the config comes before the quality, so 24 of quality 1 comes right after 20.
  struct Case {
    bool composition, byQuality, slotOne;
    std::vector<std::int64_t> order;
  };
  const std::vector<Case> cases{
      {false, true, false, {20, 21, 25, 22, 11, 10, 12, 23, 24}},
      {false, false, false, {20, 24, 11, 10, 12, 21, 25, 22, 23}},
      {true, true, false, {11, 10, 12, 20, 21, 25, 22, 23, 24}},
      {true, false, false, {11, 10, 12, 20, 24, 21, 25, 22, 23}},
      // Piece 25 in slot 1: the pieces of its CfgId and quality follow the composable ones.
      {true, true, true, {11, 10, 12, 21, 25, 20, 22, 23, 24}},
      {true, false, true, {11, 10, 12, 21, 25, 20, 24, 22, 23}},
  };
  for (const Case& c : cases) {
    // The slots are emptied between cases, since slot 1 takes part in the order and would carry
    // over into the next one.
    w->ClearO();
    // Mode and sort are reached by taps from wherever the previous case ended, so a tap is made
    // only when the state differs.
    if ((w->mShowState->selectedIndex() == 0) != c.composition) {
      ASSERT_TRUE(Tap(com, c.composition ? "ChangeTagBtn1" : "ChangeTagBtn2"));
    }
    if (w->mSortByQuality != c.byQuality) {
      ASSERT_TRUE(Tap(com, "n23"));
    }
    if (c.slotOne) {
      ASSERT_TRUE(TapPiece(w, 25));
    }
    // Listing anew puts the choice of slot 1 into the order; the pair 21 and 25 then moves up
    // behind 11, 10 and 12.
    w->RefreshList();
    EXPECT_EQ(Ids(w), c.order) << c.composition << c.byQuality << c.slotOne;
    EXPECT_EQ(Text(com, "n23.title"), c.byQuality ? "By quality" : "By part");
    // Two flips give the order back.
    ASSERT_TRUE(Tap(com, "n23"));
    ASSERT_TRUE(Tap(com, "n23"));
    EXPECT_EQ(Ids(w), c.order);
  }
  // Keys that agree in everything else are ranked by their last value. Two identical keys are not
  // before one another, as std::sort demands of its comparison.
  EXPECT_TRUE(EquipmentWindow::Before({false, false, 5, 1, 1, 1, 1}, {false, false, 5, 1, 1, 1, 2}, false, true));
  EXPECT_FALSE(EquipmentWindow::Before({false, false, 5, 1, 1, 1, 1}, {false, false, 5, 1, 1, 1, 1}, true, false));
}

TEST_F(EquipmentBagTest, SlotsTakeLikePiecesOnlyLockTheOthersAndEmptyingSlotOneEmptiesAll) {
  Pieces({{{1, 1, 1, 2}}, {{2, 1, 2, 2}}, {{3, 1, 3, 2}}, {{4, 1, 4, 2}}, {{5, 1, 1, 3}}, {{6, 2, 1, 2}}});
  auto* w = Bag();
  ui::Component* com = w->contentPane();
  // The four like pieces are composable; their items carry the dot.
  for (const int id : {1, 2, 3, 4}) EXPECT_EQ(Page(ItemOf(w, id), "", "show_dot"), 1) << id;
  for (const int id : {5, 6}) EXPECT_EQ(Page(ItemOf(w, id), "", "show_dot"), 0) << id;
  EXPECT_TRUE(Child(com, "n46")->visible());
  EXPECT_FALSE(Child(com, "QBtn")->enabled());

  ASSERT_TRUE(TapPiece(w, 2));
  // The three entries are the ids in the slots, in slot order, with 0 for an empty slot.
  EXPECT_EQ(w->mQDates, (std::vector<std::int64_t>{2, 0, 0}));
  EXPECT_EQ(Page(com, "Item1", "state"), 1);
  EXPECT_EQ(Text(com, "Item1.n5.lvText"), "Lv.2");
  EXPECT_EQ(Page(ItemOf(w, 2), "", "selected"), 1);
  EXPECT_EQ(Page(ItemOf(w, 1), "", "selected"), 0);
  // Piece 5 has another quality and piece 6 another config than the piece in slot 1, so both turn
  // to the locked page 2. Piece 1 is alike and stays at 0.
  for (const int id : {5, 6}) EXPECT_EQ(Page(ItemOf(w, id), "", "selected"), 2) << id;
  // Locked pieces ignore taps.
  ASSERT_TRUE(TapPiece(w, 5));
  ASSERT_TRUE(TapPiece(w, 6));
  EXPECT_EQ(w->mQDates, (std::vector<std::int64_t>{2, 0, 0}));

  ASSERT_TRUE(TapPiece(w, 4));
  EXPECT_FALSE(Child(com, "QBtn")->enabled());
  ASSERT_TRUE(TapPiece(w, 1));
  // Slots fill in the order of the taps, whatever the levels or ids. The button needs three pieces
  // and was still disabled with two.
  EXPECT_EQ(w->mQDates, (std::vector<std::int64_t>{2, 4, 1}));
  EXPECT_EQ(Page(com, "Item3", "state"), 1);
  EXPECT_TRUE(Child(com, "QBtn")->enabled());
  ASSERT_TRUE(TapPiece(w, 3));  // all three full
  EXPECT_EQ(w->mQDates, (std::vector<std::int64_t>{2, 4, 1}));

  // A tap on a chosen piece or on its slot empties that slot only...
  ASSERT_TRUE(TapPiece(w, 4));
  EXPECT_EQ(w->mQDates, (std::vector<std::int64_t>{2, 0, 1}));
  EXPECT_EQ(Page(com, "Item2", "state"), 0);
  EXPECT_FALSE(Child(com, "QBtn")->enabled());
  // The piece goes into the first gap, slot 2, and leaves piece 1 in slot 3 where it is.
  ASSERT_TRUE(TapPiece(w, 4));
  ASSERT_TRUE(Tap(com, "Item3.n5"));
  EXPECT_EQ(w->mQDates, (std::vector<std::int64_t>{2, 4, 0}));
  // ... but slot 1 takes all three with it and unlocks everything.
  ASSERT_TRUE(Tap(com, "Item1"));
  EXPECT_EQ(w->mQDates, (std::vector<std::int64_t>{0, 0, 0}));
  // Slot 1 sets what may be added, so with it empty nothing can stay locked, pieces 5 and 6
  // included.
  for (const int id : {1, 2, 3, 4, 5, 6}) EXPECT_EQ(Page(ItemOf(w, id), "", "selected"), 0) << id;
  EXPECT_EQ(Page(com, "Item2", "state"), 0);
  ASSERT_TRUE(Tap(com, "Item1"));  // an empty slot: nothing
  EXPECT_EQ(w->mQDates, (std::vector<std::int64_t>{0, 0, 0}));

  // "n46" opens the quick window in composition mode.
  ASSERT_TRUE(Tap(com, "n46"));
  EXPECT_TRUE(Showing<EquipmentQuickCompositionWindow>());
}

TEST_F(EquipmentBagTest, CompositionSendsTheSlotsInOrderAndFilesTheOneNewPiece) {
  Pieces({{{5, 2, 1, 3}}, {{9, 2, 6, 3}}, {{12, 2, 2, 3}}, {{40, 1, 1, 1}}});
  Connect();
  auto* w = Bag();
  ui::Component* com = w->contentPane();
  // The tap order sets the slot order, which is also the order of the ids in the request and of
  // the old pieces in the result window.
  for (const int id : {5, 9, 12}) ASSERT_TRUE(TapPiece(w, id));

  // Not exactly one new piece: the tip, every piece in place.
  Answer<Msg::CompositionEquipmentA>("newEquipment { id: 30 cfgId: 2 lv: 1 quality: 4 } newEquipment { id: 31 cfgId: 2 lv: 1 quality: 4 }");
  ASSERT_TRUE(Tap(com, "QBtn"));
  EXPECT_EQ(ProtocDecode("CompositionEquipmentR", SentHex<Msg::CompositionEquipmentR>()), "ids: \"5,9,12\"\n");
  ASSERT_TRUE(UntilUnlocked());
  // Two new pieces for one set count as a refusal. The slots keep their content, which is why the
  // next tap sends 5, 9 and 12 again without choosing anew.
  EXPECT_EQ(toasts, std::vector<std::string>{"data_err"});
  EXPECT_EQ(GameData::AllEquipment().size(), 4u);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(Showing<EquipmentCompositionWindow>());

  Answer<Msg::CompositionEquipmentA>("newEquipment { id: 30 cfgId: 2 lv: 6 quality: 4 } getGold: 7");
  sounds.clear();
  ASSERT_TRUE(Tap(com, "QBtn"));
  EXPECT_EQ(ProtocDecode("CompositionEquipmentR", SentHex<Msg::CompositionEquipmentR>()), "ids: \"5,9,12\"\n");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllEquipment().count(30), 1u);
  for (const int id : {5, 9, 12}) EXPECT_EQ(GameData::AllEquipment().count(id), 0u) << id;
  EXPECT_EQ(sounds.front(), "Button_on");
  EXPECT_EQ(CountOf(sounds, "equipment_o"), 1u);
  EXPECT_EQ(events, std::vector<std::string>{"ChangeEquipmentEvent"});
  ASSERT_TRUE(Showing<EquipmentCompositionWindow>());
  auto* result = WindowMgr::Instance().GetWindow<EquipmentCompositionWindow>();
  EXPECT_EQ(result->mNewData.Id.Value(), 30);
  ASSERT_TRUE(result->mMsgA.has_value());
  // The answer is handed on here because it brings 7 gold; the token window opens from it after
  // the result window closes.
  EXPECT_EQ(result->mMsgA->getgold(), 7);
  EXPECT_EQ(Text(result->contentPane(), "n12.Item2.lvText"), "Lv.6");  // the old list in slot order
  // The bag cleared its slots and lists the new piece.
  EXPECT_EQ(w->mQDates, (std::vector<std::int64_t>{0, 0, 0}));
  // The new piece of quality 4 comes before piece 40 of quality 1 in the sort by quality.
  EXPECT_EQ(Ids(w), (std::vector<std::int64_t>{30, 40}));
  result->Hide();
  ASSERT_TRUE(UntilPlayed([this] { return Showing<EquipmentGetTokenWindow>(); }));

  // Without gold back the result window has no answer; a new id held already is not filed
  // over, and a slot piece gone meanwhile is skipped.
  WindowMgr::Instance().GetWindow<EquipmentGetTokenWindow>()->Hide();
  // Hiding takes frames, and the token window must be gone before the bag's list can be tapped
  // again.
  ASSERT_TRUE(UntilPlayed([this] { return !Showing<EquipmentGetTokenWindow>(); }));
  Pieces({{{6, 3, 1, 2}}, {{7, 3, 1, 2}}, {{8, 3, 1, 2}}});
  w->RefreshList();
  for (const int id : {6, 7, 8}) ASSERT_TRUE(TapPiece(w, id));
  // Piece 8 leaves the store without an event, so slot 3 still names it. The request goes out with
  // its id, and the removal afterwards finds nothing to take away.
  GameData::AllEquipment().erase(8);
  Answer<Msg::CompositionEquipmentA>("newEquipment { id: 40 cfgId: 3 lv: 1 quality: 3 }");
  ASSERT_TRUE(Tap(com, "QBtn"));
  EXPECT_EQ(ProtocDecode("CompositionEquipmentR", SentHex<Msg::CompositionEquipmentR>()), "ids: \"6,7,8\"\n");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(log.CountContaining("the new piece 40 is held already"), 1u);
  EXPECT_EQ(log.CountContaining("EquipmentWindow: the sent piece 8 is no longer held"), 1u);
  EXPECT_EQ(GameData::AllEquipment()[40].CfgId.Value(), 1);
  // Pieces 30 and 40 remain: 6 and 7 were merged, 8 was gone already, and the new piece under the
  // held id 40 was not filed.
  EXPECT_EQ(GameData::AllEquipment().size(), 2u);
  EXPECT_FALSE(result->mMsgA.has_value());
}

TEST_F(EquipmentBagTest, BatchPopUpTogglesQualityGroupsAndATapOnItsButtonWhileOpenOnlyClosesIt) {
  Pieces({{{1, 1, 1, 1}}, {{2, 1, 1, 2}}, {{3, 1, 1, 3}}, {{4, 1, 1, 4}}, {{5, 1, 1, 5}}, {{6, 1, 1, 6}}, {{7, 1, 1, 7}},
          {{8, 2, 1, 2}}});
  auto* w = Bag();
  Salvage(w);
  ui::Component* com = w->contentPane();
  ASSERT_TRUE(Tap(com, "n46"));
  ASSERT_TRUE(root()->IsPopupShowing(w->mPop.get()));
  ui::Node* button = Child(com, "n46");
  // The pop-up must open below the button: its top edge is compared with the button's bottom edge
  // in root coordinates, with half a pixel allowed for rounding.
  EXPECT_GE(w->mPop->LocalToRoot({0, 0}).y, button->LocalToRoot({0, button->height()}).y - 0.5f);

  ASSERT_TRUE(Tap(PopItem(w, 2)));
  EXPECT_EQ(Page(PopItem(w, 2), "", "selected"), 1);
  // Group 2 covers qualities 2 and 3, here pieces 2, 8 and 3. Group 3 adds qualities 4 and 5, and
  // group 1 adds quality 1.
  EXPECT_EQ(Chosen(w), (std::vector<std::int64_t>{2, 3, 8}));
  ASSERT_TRUE(Tap(PopItem(w, 3)));
  EXPECT_EQ(Chosen(w), (std::vector<std::int64_t>{2, 3, 4, 5, 8}));
  ASSERT_TRUE(Tap(PopItem(w, 1)));
  EXPECT_EQ(Chosen(w), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 8}));
  // A tap on a piece closes the pop-up; 6 and 7 are chosen by hand only.
  ASSERT_TRUE(TapPiece(w, 6));
  ASSERT_TRUE(TapPiece(w, 7));
  EXPECT_FALSE(root()->hasAnyPopup());
  ASSERT_TRUE(TapPiece(w, 8));  // out by hand, back by hand
  ASSERT_TRUE(TapPiece(w, 8));
  // The tap on piece 6 did two things: it closed the pop-up and still chose the piece.
  EXPECT_EQ(Chosen(w), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  Frame();

  // Deselecting group 2 takes every listed piece of qualities 2 and 3, those chosen by hand too.
  ASSERT_TRUE(Tap(com, "n46"));
  ASSERT_TRUE(Tap(PopItem(w, 2)));
  EXPECT_EQ(Page(PopItem(w, 2), "", "selected"), 0);
  // Pieces 2, 3 and 8 leave the choice. Piece 8 had been put back by hand, but the group goes by
  // quality and not by how a piece was chosen.
  EXPECT_EQ(Chosen(w), (std::vector<std::int64_t>{1, 4, 5, 6, 7}));
  EXPECT_EQ(States(w)[0], 1);  // quality 7 first, chosen

  // "n46" while its pop-up is open: the pop-up closes and stays closed.
  ASSERT_TRUE(root()->IsPopupShowing(w->mPop.get()));
  ASSERT_TRUE(Tap(com, "n46"));
  EXPECT_FALSE(root()->hasAnyPopup());
  Frame();
  ASSERT_TRUE(Tap(com, "n46"));
  EXPECT_TRUE(root()->IsPopupShowing(w->mPop.get()));

  // Clearing the choice clears the groups of the pop-up.
  ASSERT_TRUE(Tap(com, "ChangeTagBtn1"));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Page(PopItem(w, k), "", "selected"), 0) << k;
  EXPECT_TRUE(Chosen(w).empty());

  // A scene change disposes the bag without hiding it: its open pop-up goes with it.
  ASSERT_TRUE(Tap(com, "ChangeTagBtn2"));
  Frame();
  ASSERT_TRUE(Tap(com, "n46"));
  ASSERT_TRUE(root()->hasAnyPopup());
  // Clearing the windows skips the bag's hiding step, so the open pop-up has to be taken down when
  // the bag is disposed.
  WindowMgr::Instance().ClearAll();
  EXPECT_FALSE(root()->hasAnyPopup());
}

TEST_F(EquipmentBagTest, PreviewPacksTheNonZeroAmountsFromTheFirstSlot) {
  // Part 3 only: gold 100 q lv and token 3 q lv back; quality 7 piece 4 of part 1 too.
  Pieces({{{1, 3, 1, 2}}, {{2, 3, 2, 1}}, {{3, 3, 0, 1}}, {{4, 1, 1, 7}}});
  // Each slot sums over the chosen pieces. Piece 1 gives 100 x 2 x 1 = 200 gold and 2 tokens,
  // piece 2 gives 100 x 1 x 2 = 200 and 2.
  auto* w = Bag();
  Salvage(w);
  ui::Component* com = w->contentPane();
  EXPECT_FALSE(Child(com, "DBtn")->enabled());
  ASSERT_TRUE(TapPiece(w, 3));  // level 0 gives nothing back
  EXPECT_TRUE(Child(com, "DBtn")->enabled());
  // The button is enabled by a choice and not by what it yields: level 0 multiplies to nothing, so
  // the five slots stay empty.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Page(com, "DItem" + std::to_string(i), "state"), 0) << i;
  ASSERT_TRUE(TapPiece(w, 1));
  ASSERT_TRUE(TapPiece(w, 2));
  struct Slot {
    int state;
    std::string icon, num;
  };
  auto check = [&](const std::vector<Slot>& slots) {
    for (int i = 1; i <= 5; ++i) {
      const std::string name = "DItem" + std::to_string(i);
      const Slot& s = slots[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(Page(com, name, "state"), s.state) << name;
      // The contents of an empty slot are not compared, since a node inside it may still hold an
      // earlier amount.
      if (s.state == 0) continue;
      EXPECT_EQ(Url(com, name + ".n7.n2"), s.icon) << name;
      EXPECT_EQ(Text(com, name + ".n7.num"), s.num) << name;
    }
  };
  check({{1, UIUrlHelper::GoldIconUrl(), "400"}, {1, UIUrlHelper::EquipmentTokenIconUrl(3), "4"}, {0, "", ""}, {0, "", ""}, {0, "", ""}});
  ASSERT_TRUE(TapPiece(w, 4));
  // Piece 4 adds 100 x 7 x 1 = 700 gold and 7 tokens of part 1. Those go in front of token 3, so
  // the amounts stay in token order and the former second slot moves to the third.
  check({{1, UIUrlHelper::GoldIconUrl(), "1100"},
         {1, UIUrlHelper::EquipmentTokenIconUrl(1), "7"},
         {1, UIUrlHelper::EquipmentTokenIconUrl(3), "4"},
         {0, "", ""},
         {0, "", ""}});
  ASSERT_TRUE(TapPiece(w, 1));
  ASSERT_TRUE(TapPiece(w, 2));
  ASSERT_TRUE(TapPiece(w, 4));
  // Piece 3 is still chosen at this point, but it adds nothing, so its choice leaves no slot
  // filled.
  check({{0, "", ""}, {0, "", ""}, {0, "", ""}, {0, "", ""}, {0, "", ""}});
}

TEST_F(EquipmentBagTest, SalvageAsksBeforeLevelledPiecesSendsTheIdsAndOpensTheTokenWindow) {
  Pieces({{{5, 3, 1, 1}}, {{9, 3, 1, 2}}, {{12, 1, 1, 1}}, {{20, 2, 2, 1}}});
  Player().Gold(0);
  Connect();
  auto* w = Bag();
  Salvage(w);
  ui::Component* com = w->contentPane();

  // A levelled piece: the prompt first; cancel sends nothing.
  ASSERT_TRUE(TapPiece(w, 20));
  ASSERT_TRUE(Tap(com, "DBtn"));
  auto* prompt = WindowMgr::Instance().GetWindow<PromptWindow>();
  ASSERT_TRUE(prompt && prompt->isShowing());
  EXPECT_EQ(Text(prompt->contentPane(), "content"), "Salvage levelled pieces?");
  // The prompt takes taps only after its opening animation, so both touchable and full opacity are
  // awaited.
  ASSERT_TRUE(UntilPlayed([&] { return prompt->contentPane()->touchable() && prompt->contentPane()->alpha() == 1.0f; }));
  ASSERT_TRUE(Tap(prompt->contentPane(), "CancelBtn"));
  // Without a waiting indicator no request is under way, and the choice survives the cancel.
  EXPECT_FALSE(root()->modalWaiting());
  EXPECT_EQ(Chosen(w), std::vector<std::int64_t>{20});

  // Refused (no gold back): the tip, the pieces stay. OK sends.
  Answer<Msg::DecompositionEquipmentA>("getToken2: 3");
  ASSERT_TRUE(UntilPlayed([this] { return !Showing<PromptWindow>(); }));
  ASSERT_TRUE(Tap(com, "DBtn"));
  ASSERT_TRUE(Showing<PromptWindow>());
  ASSERT_TRUE(UntilPlayed([&] { return prompt->contentPane()->touchable() && prompt->contentPane()->alpha() == 1.0f; }));
  ASSERT_TRUE(Tap(prompt->contentPane(), "OkBtn"));
  EXPECT_EQ(ProtocDecode("DecompositionEquipmentR", SentHex<Msg::DecompositionEquipmentR>()), "ids: 20\n");
  ASSERT_TRUE(Pump([&] { return !toasts.empty(); }));
  EXPECT_EQ(toasts, std::vector<std::string>{"data_err"});
  EXPECT_EQ(GameData::AllEquipment().count(20), 1u);
  EXPECT_FALSE(Showing<EquipmentGetTokenWindow>());
  ASSERT_TRUE(UntilUnlocked());

  // Level-1 pieces only go at once, in id order.
  ASSERT_TRUE(UntilPlayed([this] { return !Showing<PromptWindow>(); }));
  // Piece 20 is still chosen after the refusal, so this tap takes it out and leaves the three
  // pieces of level 1.
  ASSERT_TRUE(TapPiece(w, 20));
  for (const int id : {12, 9, 5}) ASSERT_TRUE(TapPiece(w, id));
  Answer<Msg::DecompositionEquipmentA>("getGold: 40 getToken3: 2");
  sounds.clear();
  ASSERT_TRUE(Tap(com, "DBtn"));
  EXPECT_FALSE(Showing<PromptWindow>());
  const std::string hex = SentHex<Msg::DecompositionEquipmentR>();
  // The ids are a packed list of numbers here, unlike the text string of a composition. They were
  // tapped as 12, 9, 5 and are sent in rising order.
  EXPECT_EQ(hex.substr(4), "0a0305090c");
  EXPECT_EQ(ProtocDecode("DecompositionEquipmentR", hex), "ids: 5\nids: 9\nids: 12\n");
  ASSERT_TRUE(Pump([] { return GameData::AllEquipment().size() == 1; }));
  EXPECT_EQ(GameData::AllEquipment().count(20), 1u);
  EXPECT_EQ(sounds.front(), "Button_on");
  EXPECT_EQ(CountOf(sounds, "equipment_d"), 1u);
  EXPECT_EQ(events, std::vector<std::string>{"ChangeEquipmentEvent"});
  EXPECT_TRUE(Chosen(w).empty());
  EXPECT_EQ(Ids(w), std::vector<std::int64_t>{20});
  ASSERT_TRUE(Showing<EquipmentGetTokenWindow>());
  auto* tokens = WindowMgr::Instance().GetWindow<EquipmentGetTokenWindow>();
  EXPECT_EQ(Count(tokens->contentPane(), "List"), 2);
  // Gold and tokens are the player's once the token window is dismissed.
  EXPECT_EQ(User().gold, 0);
  ASSERT_TRUE(UntilPlayed([&] { return Child(tokens->contentPane(), "n4")->visible(); }));
  ASSERT_TRUE(Tap(tokens->contentPane()));  // a tap anywhere
  ASSERT_TRUE(UntilPlayed([&] { return User().gold == 40; }));
  EXPECT_EQ(User().equipmentToken[2], 2);
}

TEST_F(EquipmentBagTest, SalvageSkipsPiecesNoLongerHeldAndCreditsNoNegativeAmounts) {
  Pieces({{{5, 3, 1, 1}}, {{9, 3, 1, 1}}});
  // Without a row the piece has no known part, so the preview cannot assign it any yield.
  Player().Equipment("id: 11 cfgId: 77 lv: 1 quality: 1");  // no equipment row
  ExpectError("GetRecordById 77 = null");
  Player().Gold(0);
  Connect();
  auto* w = Bag();
  Salvage(w);
  ui::Component* com = w->contentPane();
  for (const int id : {5, 9, 11}) ASSERT_TRUE(TapPiece(w, id));
  EXPECT_EQ(log.CountContaining("piece 11 has part type 0"), 1u);
  // Pieces 5 and 9 give 100 gold and 1 token each, at quality 1 and level 1. Piece 11 adds
  // neither.
  EXPECT_EQ(Text(com, "DItem1.n7.num"), "200");
  EXPECT_EQ(Text(com, "DItem2.n7.num"), "2");
  GameData::AllEquipment().erase(9);  // gone without a change notice
  Answer<Msg::DecompositionEquipmentA>("getGold: 5 getToken3: -4");
  ASSERT_TRUE(Tap(com, "DBtn"));
  // Piece 9 is dropped before sending because the store no longer has it. Piece 11 is held, so it
  // goes along despite its missing row.
  EXPECT_EQ(ProtocDecode("DecompositionEquipmentR", SentHex<Msg::DecompositionEquipmentR>()), "ids: 5\nids: 11\n");
  EXPECT_EQ(log.CountContaining("the chosen piece 9 is no longer held"), 1u);
  ASSERT_TRUE(UntilUnlocked());
  ASSERT_TRUE(Showing<EquipmentGetTokenWindow>());
  EXPECT_TRUE(GameData::AllEquipment().empty());
  EXPECT_EQ(log.CountContaining("gives -4 of token 3"), 1u);
  auto* tokens = WindowMgr::Instance().GetWindow<EquipmentGetTokenWindow>();
  ASSERT_TRUE(UntilPlayed([&] { return Child(tokens->contentPane(), "n4")->visible(); }));
  ASSERT_TRUE(Tap(tokens->contentPane()));  // a tap anywhere
  ASSERT_TRUE(UntilPlayed([&] { return User().gold == 5; }));
  // The -4 is logged and not applied, so the token count stays at 0 while the 5 gold arrive.
  EXPECT_EQ(User().equipmentToken[2], 0);
}

// --- The ten-draw tile and the bonus summary

class EquipmentOfferTest : public EquipmentBagTest {
 protected:
  void SetUp() override {
    EquipmentBagTest::SetUp();
    // The two prices the tile shows: 1500 as the earlier one and 980 as the one charged.
    Rows<Config::lua>({"id: 1 max_yoke_lv: 2 equipment10_pre_cost: 1500 equipment10_cost: 980"});
  }
  std::shared_ptr<Equipment10Item> Tile() {
    auto tile = std::dynamic_pointer_cast<Equipment10Item>(ui::Package::CreateObject("ChooseRole", "Equipment10Item"));
    // The tile is no window, so it is put under the root by hand to be reachable for taps.
    if (tile) root()->AddChild(tile);
    return tile;
  }
  static std::string TenPieces() {
    std::string text = "rlt: Success curGem: 20";
    // Ids run from 101 to 110 and the configs cycle through 1 to 4, so piece 104 has config 4. The
    // 20 gems are what is left of 1000 after paying 980.
    for (int i = 0; i < 10; ++i) text += " equipments { id: " + std::to_string(101 + i) + " cfgId: " + std::to_string(1 + i % 4) + " lv: 1 quality: 2 }";
    return text;
  }
};

TEST_F(EquipmentOfferTest, TenDrawChecksGemsFilesThePiecesAndShowsThemInASeededOrder) {
  Slots({0, 0, 0, 0}, {0, 0, 0, 0});
  // One gem short of the price of 980, so the check is met right at its edge.
  Player().Gems(979);
  auto tile = Tile();
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(Text(tile.get(), "value"), "1500");
  EXPECT_EQ(Text(tile.get(), "n18.costValue"), "980");

  // Short of gems: the tip, and the draw does not start.
  ASSERT_TRUE(Tap(tile.get(), "n18"));
  EXPECT_EQ(toasts, std::vector<std::string>{"gem_not_enough"});
  EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
  EXPECT_FALSE(root()->modalWaiting());

  Player().Gems(1000);
  Connect();
  Answer<Msg::OpenEquipment10A>(TenPieces());
  // The seed fixes the order in which the pieces are shown. The test replays it below, which works
  // as long as nothing else draws from Random between this line and the shuffle.
  Random::Seed(7);
  ASSERT_TRUE(Tap(tile.get(), "n18"));
  EXPECT_EQ(SentHex<Msg::OpenEquipment10R>(), "ab00");  // two type bytes, no body
  ASSERT_TRUE(Pump([&] { return !packWindows.empty(); }));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(User().gem, 20);
  EXPECT_EQ(GameData::AllEquipment().size(), 10u);
  EXPECT_EQ(GameData::AllEquipment()[104].CfgId.Value(), 4);
  ASSERT_EQ(packWindows.size(), 1u);
  EXPECT_EQ(packWindows[0].q, 5);
  EXPECT_EQ(packWindows[0].type, 2);
  // The order: from the indices left, one drawn with Range(0, left) each time.
  Random::Seed(7);
  std::vector<std::int64_t> left, expected, shown;
  for (int i = 0; i < 10; ++i) left.push_back(101 + i);
  // Repeats the shuffle: each draw picks one of the pieces left and removes it, so the range
  // shrinks from 10 to 1 and no piece comes twice.
  while (!left.empty()) {
    const int k = Random::Range(0, static_cast<int>(left.size()));
    expected.push_back(left[static_cast<std::size_t>(k)]);
    left.erase(left.begin() + k);
  }
  for (const PackReward& r : packWindows[0].Rewards) shown.push_back(std::get<Msg::Equipment>(r).id());
  EXPECT_EQ(shown, expected);
  std::vector<std::int64_t> sorted = shown;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::int64_t>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110}));
  // Guards against a plain list in id order, which would hold the right pieces without having been
  // shuffled.
  EXPECT_NE(shown, sorted);
  EXPECT_TRUE(events.empty());  // no equipment change is announced here
}

TEST_F(EquipmentOfferTest, TenDrawPiecesWithoutAnIdAreNeitherFiledNorShown) {
  Slots({0, 0, 0, 0}, {0, 0, 0, 0});
  Player().Gems(1000);
  auto tile = Tile();
  Connect();
  // The two extra pieces have id 0 and the lowest 32-bit number, so the check has to cover
  // negative ids and not just zero.
  Answer<Msg::OpenEquipment10A>(TenPieces() + " equipments { id: 0 cfgId: 1 } equipments { id: -2147483648 cfgId: 1 }");
  ASSERT_TRUE(Tap(tile.get(), "n18"));
  ASSERT_TRUE(Pump([&] { return !packWindows.empty(); }));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllEquipment().size(), 10u);
  EXPECT_EQ(GameData::AllEquipment().count(0), 0u);
  // The ten good pieces of the same answer are still filed and shown; a bad entry does not spoil
  // the draw.
  EXPECT_EQ(packWindows[0].Rewards.size(), 10u);
  EXPECT_EQ(log.CountContaining("a drawn piece came with id 0; it is not filed"), 1u);
  EXPECT_EQ(log.CountContaining("a drawn piece came with id -2147483648; it is not filed"), 1u);
}

TEST_F(EquipmentOfferTest, TenDrawRefusalsALostAnswerAndHeldIdsChangeNothing) {
  Slots({0, 0, 0, 0}, {0, 0, 0, 0});
  // Piece 101 is held at quality 6, while the draw brings an id 101 at quality 2, so the quality
  // shows later which of the two the store has.
  Player().Gems(1000).Equipment("id: 101 cfgId: 3 lv: 5 quality: 6");
  auto tile = Tile();
  Connect();
  Refuse<Msg::OpenEquipment10A>(Msg::OpenEquipment10A_Rlt_Err_NotEnoughGem);
  ASSERT_TRUE(Tap(tile.get(), "n18"));
  SentHex<Msg::OpenEquipment10R>();
  ASSERT_TRUE(Pump([&] { return !toasts.empty(); }));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(toasts, std::vector<std::string>{"gem_not_enough"});
  // Button_on comes first because the request was sent; a shortage found before sending plays
  // Error alone.
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "Error"}));
  EXPECT_EQ(User().gem, 1000);  // a refusal's curGem (left out: 0) is not the player's
  EXPECT_TRUE(packWindows.empty());

  // A piece held already is not filed over.
  Player().Gems(1000);
  Answer<Msg::OpenEquipment10A>(TenPieces());
  ASSERT_TRUE(Tap(tile.get(), "n18"));
  SentHex<Msg::OpenEquipment10R>();
  ASSERT_TRUE(Pump([&] { return !packWindows.empty(); }));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(log.CountContaining("the drawn piece 101 is held already"), 1u);
  EXPECT_EQ(GameData::AllEquipment()[101].Quality.Value(), 6);
  // The nine new pieces 102 to 110 join the piece 101 held before.
  EXPECT_EQ(GameData::AllEquipment().size(), 10u);

  // The link drops: no answer, the gems stay.
  Player().Gems(1000);
  DropLink<Msg::OpenEquipment10R>();
  ASSERT_TRUE(Tap(tile.get(), "n18"));
  ASSERT_TRUE(Pump([&] { return !Linked(); }));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(User().gem, 1000);
  // The one entry is the draw from the step before; the lost answer opens no further window.
  EXPECT_EQ(packWindows.size(), 1u);
  EXPECT_EQ(log.CountContaining("the draw had no answer"), 1u);
}

TEST_F(EquipmentOfferTest, BonusSummaryListsTheNonZeroSumsInTableOrderAndPlaysItsTransitionBothWays) {
  // Worn: piece 7 (part 1: attributes 1 and 5) and piece 8 (part 3: attribute 3), quality 2.
  Player().Equipment("id: 7 cfgId: 1 lv: 2 quality: 2").Equipment("id: 8 cfgId: 3 lv: 1 quality: 2");
  // Piece 9 has a high level and an attribute of its own, Speed, so counting it by mistake would
  // add a fourth row.
  Player().Equipment("id: 9 cfgId: 2 lv: 9 quality: 2");  // not worn
  Slots({7, 0, 8, 0}, {0, 0, 0, 0});
  auto* w = Open<EquipmentAttrPop>();
  ui::Component* com = w->contentPane();
  ASSERT_NE(com, nullptr);
  ui::Transition* t0 = com->GetTransition("t0");
  EXPECT_TRUE(t0->playing());
  ASSERT_EQ(Count(com, "n4.n3"), 3);
  // Quality 2 gives 2 x attribute x level: 2 x 1 x 2 = 4, 2 x 3 x 1 = 6 and 2 x 5 x 2 = 20. The
  // rows go by attribute number, not by the slot of the piece.
  const std::vector<std::pair<std::string, std::string>> rows{{"Attack", "+4"}, {"Defence", "+6"}, {"Crit", "+20"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Text(ItemCom(com, "n4.n3", i), "n3"), rows[static_cast<std::size_t>(i)].first) << i;
    EXPECT_EQ(Text(ItemCom(com, "n4.n3", i), "n4"), rows[static_cast<std::size_t>(i)].second) << i;
  }
  ASSERT_TRUE(UntilPlayed([&] { return !t0->playing(); }));
  ASSERT_TRUE(Tap(com, "n5"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  // The tap starts the same transition in reverse, and the window stays until that has run out.
  EXPECT_TRUE(t0->playing());
  EXPECT_TRUE(Showing<EquipmentAttrPop>());
  // Opened again while it plays backwards: it stays.
  Open<EquipmentAttrPop>();
  ASSERT_TRUE(UntilPlayed([&] { return !t0->playing(); }));
  EXPECT_TRUE(Showing<EquipmentAttrPop>());
  ASSERT_TRUE(Tap(com, "n5"));
  ASSERT_TRUE(UntilPlayed([this] { return !Showing<EquipmentAttrPop>(); }));
  // Played in reverse, the transition ends at its start, so its time is 0 once the window is gone.
  EXPECT_EQ(t0->time(), 0.0f);
}

}  // namespace
}  // namespace XGame::testing
