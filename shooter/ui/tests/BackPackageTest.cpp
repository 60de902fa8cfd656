// The viewer's card strip and bag on the battle HUD, against the loopback live-room server:
// slots and bag as built, taps, double taps and drags, the last wave and the daily prompt,
// the answers of the item requests and their outcomes, the free card's cool-down, the name
// lines, and bad input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/TestSupport.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/items/XItemCmds.h"
#include "shooter/live/model/XBackPackageModel.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/XBackPackage.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/live/LivePanels.h"
#include "shooter/ui/testkit/ScreenTest.h"
#include "tests/support/Peers.h"

namespace XGame::testing {
namespace {

using nlohmann::json;

// Packs the local calendar day into one integer, year * 10000 + month * 100 + day, so 5 March ends
// in 0305. The tests compare it with the day stored under kLastTimeKey. On the first of a month
// Today() - 1 ends in 00, which is no real day but still a smaller number than today's.
int Today() {
  const std::time_t now = std::chrono::system_clock::to_time_t(engine::Time::UtcNow());
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// A shop entry. With cardtype 0 the slot shows the price and GetCardType() gives 2; with cardtype
// 1 it shows cardnum and GetCardType() gives 1.
XServerData::Item Shop(int id, int cardtype, int price, int cardnum, int show) {
  XServerData::Item item;
  item.id = id;
  item.cardtype = cardtype;
  item.price = price;
  item.cardnum = cardnum;
  item.show = show;
  return item;
}

// An owned card and its count. A count of 0 keeps the card out of the bag.
XServerData::Prop Owned(int id, int n) {
  XServerData::Prop prop;
  prop.itemid = id;
  prop.itemn = n;
  return prop;
}

// One recorded call of the prompt hook. Nothing is pressed by itself: a test confirms by calling
// first() and cancels by calling second(). Type 0 is used by the plain tips, type 1 by the
// questions.
struct Prompt {
  std::string text;
  int type = 0;
  std::function<void()> first, second;
  bool hideClose = false;
};

// Fixture with a live socket to the loopback server, a fixed shop and four fixed cards. SetUp()
// builds no HUD, so a test can still change cards, owned items or preferences before it calls
// Start().
class BackPackageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    GamePlayUIMgr::ResetForTesting();
    XTipsPanel::ResetForTesting();
    for (const char* p : {"Battle", "Menu", "Common", "Card"}) Package(p);
    Texts("English", {{"mybag", "My bag"}, {"battle_lv_title", "Level {0}/{1}"}, {"round_num", "Wave {0}"}, {"mybag1", "Bag"}, {"item_name", "Free card"}, {"send", "Send"},
                      {"items_des_11", "{0} for {1}, {2}!"}, {"items_des_12", "{1} x {0}"},
                      {"monsters_name_1", "Slime"}, {"bosses_name_2", "Dragon"}, {"buffs_name_7", "Bread"},
                      {"buffs_name_11", "Wings"}, {"mini_bosses_name_1", "Ogre"}, {"teji_name_1", "Blessing"},
                      {"buffs_name_9", "Curse"}, {"player_num", "Players"}, {"queue_num", "Queue"},
                      {"items_des_13", "{0}"}, {"items_des_3001", "{0} x{1}"}, {"anchor_rule_5", "Rules"}, {"cost_diamond_txt", "Diamonds?"},
                      {"dating_pub_tip_100", "Last wave"}, {"dating_pub_tip_101", "t101"},
                      {"dating_pub_tip_58", "t58"}, {"dating_pub_tip_57", "t57"}, {"dating_pub_tip_110", "t110"}});
    // The row's chapter matches the GameData::Chapter() set below.
    Rows<Config::level_config>({"chapter: 3 play_type: 2"});
    // Cards 11 and 14 point to the same monster, and 13 and 3001 to different buffs. Item 14
    // deliberately gets no shop entry.
    Rows<Config::item>({"id: 11 table_name: \"monsters\" table_id: 1 icon_name: \"card_monster\"",
                        "id: 12 table_name: \"bosses\" table_id: 2 icon_name: \"card_boss\"",
                        "id: 13 table_name: \"buffs\" table_id: 7 icon_name: \"card_gift\"",
                        "id: 14 table_name: \"monsters\" table_id: 1 icon_name: \"card_monster\"",
                        "id: 3001 table_name: \"buffs\" table_id: 11 icon_name: \"card_gift\""});
    MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    GameData::Chapter() = 3;
    GameData::ChapterLv() = 1;
    UiNeighbours::startNewGame.Bind([](bool, int) {});
    UiNeighbours::showPrompt.Bind([this](const std::string& text, int type, std::function<void()> first,
                                         std::function<void()> second, bool hideClose) {
      prompts.push_back({text, type, std::move(first), std::move(second), hideClose});
    });
    // Marks today as already asked, so sends go out without the daily question. The test of that
    // question sets the key back by one.
    engine::Prefs::SetInt(XBackPackageModel::kLastTimeKey, Today());

    user.Init();
    // 13 is the spare: it is in the shop but in none of the four slots set below, so a refill of
    // slot 1 has exactly one card to take.
    user.GameData.items = {Shop(11, 0, 5, 0, 1), Shop(12, 1, 0, 3, 1), Shop(13, 0, 7, 0, 1),
                           Shop(3001, 1, 0, 2, 0)};
    model.Init();
    // Set after Init() so that the strip starts from known cards: slot 0 is the free card, 1 a
    // price card, 2 and 3 count cards.
    model.m_itemIds = {0, 11, 12, 3001};

    XConfig::SocketID = 50100;
    // The server reports its port once it listens, so the address can be put into the environment
    // only after this event and before the connection starts.
    const int port = peer.Expect("listening").value().value("port", 0);
    ::setenv("TREVIK_LIVEROOM_SOCKET", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    mgr = engine::GameObject::Create("World")->AddComponent<XNetSocketMgr>();
    auto connect = mgr->StartCoroutine(mgr->IConnect());
    // A fatal failure in SetUp() keeps the test body from running, so the tests can use mgr
    // without checking the connection again.
    ASSERT_TRUE(Until([&] { return connect.IsFinished(); }));
    ASSERT_TRUE(mgr->Connected());
  }
  void TearDown() override {
    // The HUD goes first, while the models and the server, which are members of the fixture, still
    // exist. The environment variable is removed after the world is gone.
    GamePlayUIMgr::ResetForTesting();
    XTipsPanel::ResetForTesting();
    GameMgr::FinishCurrentGame();
    engine::World::DestroyAll();
    Frame();
    ::unsetenv("TREVIK_LIVEROOM_SOCKET");
    ScreenTest::TearDown();
  }

  // The viewer's battle HUD with its backpack.
  void Start() {
    // May be called again in one test: both pointers below are borrowed from the HUD manager and
    // are fetched anew each time, so a component pointer taken before a second call must not be
    // used after it.
    GamePlayUIMgr::Instance()->InitNewBattle(false);
    bp = GamePlayUIMgr::Instance()->m_backPackage.get();
    ASSERT_NE(bp, nullptr);
    bar = bp->m_backPackageComp.get();
  }
  ui::Component* Hud() { return GamePlayUIMgr::Instance()->mCom.get(); }
  // Goes through bp, so it needs Start() first and a backpack that still exists.
  ui::Component* SlotCom(int i) { return bp->m_fourItems[static_cast<std::size_t>(i)]->m_Com.get(); }
  // Frames until `done` holds (the socket and the server take real time).
  bool Until(const std::function<bool()>& done) {
    return engine::test::WaitUntil(done, [this] { Frame(); });
  }
  // Sets the server's answer for one event. Clear goes along with each script, so an answer from
  // an earlier call does not linger; the error loops rely on this to get a new code in each round.
  void Script(const std::string& event, const json& answer) {
    ASSERT_TRUE(peer.Do({{"cmd", "script"}, {"clear", true}, {"answers", {{event, answer}}}}));
  }
  // The requests the server read until now (a marker request closes the batch), as event
  // and payload.
  std::vector<std::pair<std::string, json>> Requests() {
    // The marker is sent last on the same connection, so whatever the client sent before it is
    // read first. That is what makes an empty result proof that nothing was sent, without waiting
    // for a timeout.
    auto marker = XGameKacaCmd::New();
    marker->Request().Reset("marker", {});
    marker->Send();
    std::vector<std::pair<std::string, json>> out;
    for (;;) {
      const auto frame = peer.Expect("frame");
      if (!frame) {
        // Without a marker the batch may be incomplete, so the test is failed here and the caller
        // gets what was read so far.
        ADD_FAILURE() << "no marker";
        return out;
      }
      const json payload = json::parse((*frame)["payload"].get<std::string>());
      if ((*frame)["event"] == "kaca" && payload.value("action", "") == "marker") break;
      // Frames are consumed as they are read, so the next call reports just what was sent after
      // this marker. Payloads are kept as parsed JSON, and comparing them does not depend on key
      // order.
      out.emplace_back((*frame)["event"], payload);
    }
    Frame();
    return out;
  }
  // The request of a card send. The tests expect costtype 1 for a price card from a slot, 3 for a
  // count card from a slot and 2 for a card from the bag; force is 1 after a confirmed diamond
  // question.
  static std::pair<std::string, json> UseItems(int costtype, int itemid, int force) {
    return {"pkgame.useitems", {{"costtype", costtype}, {"itemid", itemid}, {"forceConvert", force}}};
  }
  // The notice that a card was selected, as opposed to sent.
  static std::pair<std::string, json> Kaca(const std::string& action) {
    return {"kaca", {{"action", action}, {"infos", json::array()}}};
  }
  // A touch on the slot, moved so that the slot's top ends at HUD y `y`, released.
  void DragSlotTo(int i, float y) {
    // The touch holds the slot's middle, so moving it by y - top moves the top to y. With the top
    // at 700 and y at 574, the touch goes up by 63 and then to 126 in total.
    ui::Component* slot = SlotCom(i);
    const glm::vec2 begin = slot->LocalToGlobal({slot->width() / 2, slot->height() / 2});
    const float top = slot->LocalToGlobal({0, 0}).y;
    ASSERT_TRUE(engine::test::TouchBeginOn(slot));
    ui::Stage::Instance().TouchMove({begin.x, begin.y + (y - top) / 2});
    ui::Stage::Instance().TouchMove({begin.x, begin.y + (y - top)});
    ui::Stage::Instance().TouchEnd();
  }
  // False can mean that the transition is missing, has stopped or runs the other way. For a slot's
  // "t0", forward is the selection and reversed the deselection.
  bool Playing(ui::Component* com, const char* t, bool reversed = false) {
    auto* tr = com->GetTransition(t);
    return tr && tr->playing() && tr->reversed() == reversed;
  }

  // Declared before the models, so it is destroyed after them.
  trevik::test::EventPeer peer{"liveroom_server.js"};
  XNetSocketMgr* mgr = nullptr;
  XUserModel user;
  XBackPackageModel model;
  // Null until Start(); owned by the HUD manager, as is bar.
  XBackPackage* bp = nullptr;
  ui::Component* bar = nullptr;
  std::vector<Prompt> prompts;
};

TEST_F(BackPackageTest, TheStripAndTheBagAreBuiltFromTheCardModelAndTheShop) {
  Start();
  Start();  // a second battle replaces the bag button's and background's listeners
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(model.StartPoint[static_cast<std::size_t>(i)], SlotCom(i)->position());
    EXPECT_FALSE(Child(SlotCom(i), "n16")->visible());
  }
  // Still four after two starts: building the strip again must not add to the animations of the
  // first battle.
  EXPECT_EQ(model.m_fourAnims.size(), 4u);
  // Page 1 of "c1" is the closed bag and page 0 the open one; page 1 of "c2" is the empty bag and
  // page 0 one with entries.
  EXPECT_EQ(Page(bar, "", "c1"), 1);
  EXPECT_EQ(Page(bar, "", "c2"), 1);  // nothing owned
  EXPECT_EQ(Text(bar, "n7"), "Bag");
  EXPECT_EQ(Text(bar, "n5"), "My bag");
  EXPECT_EQ(Child(bar, "n9")->sortingOrder(), 10);
  EXPECT_FALSE(Child(bar, "n9")->visible());

  // Free slot; a price card; a count card; 3001 a count card too.
  EXPECT_EQ(Page(SlotCom(0), "", "c1"), 3);
  EXPECT_EQ(Page(SlotCom(0), "n14", "c1"), 0);
  EXPECT_TRUE(Child(SlotCom(0), "n14")->IsVisibleInTree());
  EXPECT_EQ(Text(SlotCom(0), "n2"), "Free card");
  EXPECT_EQ(Page(SlotCom(1), "", "c1"), 1);
  EXPECT_EQ(Text(SlotCom(1), "n9"), "5");
  EXPECT_EQ(bp->m_fourItems[1]->GetCardType(), 2);
  EXPECT_EQ(Page(SlotCom(2), "", "c1"), 0);
  EXPECT_EQ(Text(SlotCom(2), "n8"), "3");
  EXPECT_EQ(bp->m_fourItems[2]->GetCardType(), 1);
  EXPECT_FALSE(Child(SlotCom(1), "n14")->IsVisibleInTree());
  // The template is picked by item id and filled with name, price or count, and name again. For
  // 11, "{0} for {1}, {2}!" becomes Slime for 5, Slime; for 12, "{1} x {0}" puts the 3 before
  // Dragon. Names are wrapped in the colour of their grade.
  EXPECT_EQ(Text(SlotCom(1), "n1.n1"), "[color=#95eef4]Slime[/color] for 5, [color=#95eef4]Slime[/color]!");
  EXPECT_EQ(Text(SlotCom(2), "n1.n1"), "3 x [color=#ff614f]Dragon[/color]");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(SlotCom(1), "n7.n1"))->url(), "ui://Card/card_monster");
  EXPECT_EQ(Text(SlotCom(2), "n2"), "Dragon");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SlotCom(i)->draggable());

  // Bag button: opens (one listener, so it does not close again at once), then closes.
  EXPECT_TRUE(Tap(Hud(), "n24"));
  EXPECT_TRUE(bp->m_isBag);
  EXPECT_EQ(Page(bar, "", "c1"), 0);
  EXPECT_TRUE(Child(bar, "n9")->visible());
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on"}));
  EXPECT_TRUE(TapAt(bar, "n2", {560, 20}));  // the backdrop beside the bag's titles
  EXPECT_FALSE(bp->m_isBag);
  EXPECT_EQ(Page(bar, "", "c1"), 1);
  EXPECT_FALSE(Child(bar, "n9")->visible());
  EXPECT_TRUE(Tap(Hud(), "n24"));
  EXPECT_TRUE(Tap(Hud(), "n24"));
  EXPECT_FALSE(bp->m_isBag);

  // A backpack that went leaves no handler behind on the HUD it was on.
  ui::Component* slot = SlotCom(1);
  GamePlayUIMgr::Instance()->m_backPackage.reset();
  EXPECT_TRUE(Tap(Hud(), "n24"));
  EXPECT_TRUE(Tap(slot, "n12"));
  ASSERT_TRUE(engine::test::TouchBeginOn(slot));
  // A height of 100 is far above the sending limit, so a drag handler that survived would show up
  // as a request.
  ui::Stage::Instance().TouchMove({slot->x(), 100});
  ui::Stage::Instance().TouchEnd();
  EXPECT_TRUE(Requests().empty());
}

TEST_F(BackPackageTest, NameColoursFollowTheGradeAndGiftKind) {
  Rows<Config::item>({"id: 1 table_name: \"monsters\" table_id: 1", "id: 2 table_name: \"mini_bosses\" table_id: 1",
                      "id: 3 table_name: \"bosses\" table_id: 2", "id: 4 table_name: \"buffs\" table_id: 7",
                      "id: 5 table_name: \"teji\" table_id: 1", "id: 6 table_name: \"buffs\" table_id: 11",
                      "id: 7 table_name: \"buffs\" table_id: 9"});
  // Monsters, mini bosses, bosses and teji are coloured by their table, while buffs are told apart
  // by row: 7, 11 and 9 each have their own colour. The outline is the same for all seven.
  const std::pair<int, const char*> cases[] = {{1, "#95eef4"}, {2, "#ffd27a"}, {3, "#ff614f"}, {4, "#64e580"},
                                               {5, "#fff4a2"}, {6, "#fdd4ff"}, {7, "#c066ff"}};
  for (const auto& [id, colour] : cases) {
    SCOPED_TRACE(id);
    auto field = std::make_shared<ui::TextField>();
    XBackPackage::UpdateNameColor(field, id);
    EXPECT_EQ(field->color(), *ui::Color::FromHex(colour));
    EXPECT_EQ(field->strokeColor(), *ui::Color::FromHex("#002039"));
  }
}

TEST_F(BackPackageTest, TapsSelectDoubleTapsAndHighDragsSend) {
  Start();
  // A single tap on an unselected slot selects it and tells the server.
  EXPECT_TRUE(Tap(SlotCom(1), "n7"));
  EXPECT_TRUE(Playing(SlotCom(1), "t0"));
  EXPECT_EQ(model.SelectIndex(), 1);
  RealSeconds(1);  // no double tap with the next one
  EXPECT_TRUE(Tap(SlotCom(1), "n7"));  // the selected slot: nothing
  RealSeconds(1);
  EXPECT_TRUE(Tap(SlotCom(0), "n14"));  // the free slot; the old one is deselected
  EXPECT_TRUE(Playing(SlotCom(1), "t0", true));
  EXPECT_EQ(model.SelectIndex(), 0);
  // Three taps but two requests: the tap on the slot that was already selected sends nothing, and
  // the free slot has its own action name.
  EXPECT_EQ(Requests(), (std::vector<std::pair<std::string, json>>{Kaca("OnClickPropItem"),
                                                                    Kaca("OnClickFreePropItem")}));
  RealSeconds(1);
  // A double tap on an unselected slot selects it with the first tap and sends with the
  // second; its send button sends too.
  EXPECT_TRUE(DoubleTap(SlotCom(2), "n7"));
  RealSeconds(1);
  EXPECT_TRUE(Tap(SlotCom(1), "n12"));
  // The double tap accounts for the first two entries, one per tap. The send button adds just the
  // item request: it moves the selection to slot 1 without a selection notice.
  EXPECT_EQ(Requests(),
            (std::vector<std::pair<std::string, json>>{Kaca("OnClickPropItem"), UseItems(3, 12, 0), UseItems(1, 11, 0)}));
  EXPECT_EQ(model.SendItemId, 11);
  EXPECT_EQ(model.SelectIndex(), 1);

  // Drags: released at 575 the slot goes home, at 574 it is sent.
  model.SelectIndex(3);
  DragSlotTo(2, 575);
  EXPECT_EQ(model.SelectIndex(), -1);  // a drag start deselects
  EXPECT_TRUE(Playing(SlotCom(3), "t0", true));
  EXPECT_EQ(SlotCom(2)->position(), model.StartPoint[2]);
  EXPECT_FALSE(model.StartTouch);
  EXPECT_TRUE(Requests().empty());
  DragSlotTo(3, 574);
  // A drag sends without any selection notice before it.
  EXPECT_EQ(Requests(), (std::vector<std::pair<std::string, json>>{UseItems(3, 3001, 0)}));
}

TEST_F(BackPackageTest, WhileASlotIsDraggedNoSlotTakesTouches) {
  Start();
  ui::Component* slot = SlotCom(1);
  ASSERT_TRUE(engine::test::TouchBeginOn(slot));
  // Moves the touch from the slot's middle to 40 above its top, enough to start the drag, and
  // holds it there.
  ui::Stage::Instance().TouchMove(slot->LocalToGlobal({slot->width() / 2, -40}));
  EXPECT_TRUE(model.StartTouch);
  EXPECT_FALSE(Child(SlotCom(0), "n14")->touchable());
  EXPECT_FALSE(Child(SlotCom(2), "n7")->touchable());
  EXPECT_FALSE(SlotCom(2)->draggable());
  // The dragged slot itself must stay draggable, or the running drag could not be finished.
  EXPECT_TRUE(slot->draggable());
  ui::Stage::Instance().TouchEnd();
  EXPECT_FALSE(model.StartTouch);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(SlotCom(i)->draggable());
    // The free slot takes its taps on "n14", the other three on "n7".
    EXPECT_TRUE(Child(SlotCom(i), i == 0 ? "n14" : "n7")->touchable());
  }
}

TEST_F(BackPackageTest, TheLastWaveRefusesWithATipAndTheSlotGoesBack) {
  user.Props = {Owned(11, 2)};
  Start();
  GameMgr::StartNewGame(false, GameType::Default);
  // With three waves, wave 3 refuses and wave 2 still lets a card go, which pins the comparison
  // from both sides.
  GameMgr::Ins()->MaxWave = 3;
  GameMgr::Ins()->CurrentWave(3);
  EXPECT_TRUE(Tap(SlotCom(2), "n12"));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].text, "Last wave");
  EXPECT_EQ(prompts[0].type, 0);
  // The selection and the item id are set even though the send is refused. The selection has to be
  // there, as the outcome two frames later uses it to choose the animation: slot i plays "t"
  // followed by i + 1, here "t3".
  EXPECT_EQ(model.SelectIndex(), 2);
  EXPECT_EQ(model.SendItemId, 12);
  Frame(2);
  EXPECT_TRUE(Playing(bar, "t3"));
  EXPECT_EQ(model.SelectIndex(), -1);
  // The bag gets the same tip.
  EXPECT_TRUE(Tap(Hud(), "n24"));
  Frame();
  ASSERT_EQ(bp->m_list2->numItems(), 1);
  EXPECT_TRUE(Tap(bp->m_list2->GetChildAt<ui::Component>(0).get(), "n12"));
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].text, "Last wave");
  EXPECT_TRUE(Requests().empty());
  // One wave before the last the card goes.
  GameMgr::Ins()->CurrentWave(2);
  EXPECT_TRUE(Tap(SlotCom(2), "n12"));
  EXPECT_EQ(Requests(), (std::vector<std::pair<std::string, json>>{UseItems(3, 12, 0)}));
}

TEST_F(BackPackageTest, TheFirstSendOfADayAsksAndLaterOnesGoAtOnce) {
  engine::Prefs::SetInt(XBackPackageModel::kLastTimeKey, Today() - 1);
  Start();
  EXPECT_TRUE(Tap(SlotCom(1), "n12"));
  // The day is stored when the question appears, not when it is confirmed, so a cancelled question
  // also counts as asked for that day.
  EXPECT_EQ(engine::Prefs::GetInt(XBackPackageModel::kLastTimeKey, 0), Today());
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].text, "Rules");
  EXPECT_EQ(prompts[0].type, 1);
  EXPECT_TRUE(prompts[0].hideClose);
  prompts[0].second();  // cancel: the slot goes back, nothing sent
  // Cancelling takes the same two-frame path as a failed send: the selection stays until the bar's
  // animation starts.
  EXPECT_EQ(model.SelectIndex(), 1);
  Frame(2);
  EXPECT_EQ(model.SelectIndex(), -1);
  EXPECT_TRUE(Requests().empty());
  // The next attempt that day goes at once, from the bag as from a slot.
  EXPECT_TRUE(Tap(SlotCom(1), "n12"));
  // The bag was empty at the start. Opening it lists the owned cards anew, so the entry for 13
  // exists after the next tap.
  user.Props = {Owned(13, 1)};
  EXPECT_TRUE(Tap(Hud(), "n24"));
  EXPECT_TRUE(Tap(bp->m_list2->GetChildAt<ui::Component>(0).get(), "n12"));
  EXPECT_EQ(prompts.size(), 1u);
  EXPECT_EQ(Requests(), (std::vector<std::pair<std::string, json>>{UseItems(1, 11, 0), UseItems(2, 13, 0)}));
  EXPECT_EQ(model.SendItemId, 13);

  // A confirmed first attempt sends.
  engine::Prefs::SetInt(XBackPackageModel::kLastTimeKey, Today() - 1);
  EXPECT_TRUE(Tap(SlotCom(2), "n12"));
  ASSERT_EQ(prompts.size(), 2u);
  prompts[1].first();
  EXPECT_EQ(Requests(), (std::vector<std::pair<std::string, json>>{UseItems(3, 12, 0)}));
}

TEST_F(BackPackageTest, AnAcceptedCardRefillsItsSlotAndFliesAfterTwoFrames) {
  Start();
  // An empty payload object is the plain acceptance: no diamonds to ask about and no changed
  // counts.
  Script("pkgame.useitems", {{"payload", json::object()}});
  EXPECT_TRUE(Tap(SlotCom(1), "n7"));
  RealSeconds(1);
  EXPECT_TRUE(Tap(SlotCom(1), "n12"));
  ASSERT_TRUE(Until([&] { return model.m_itemIds[1] != 11; }));
  // 11 has just been used, 12 and 3001 sit in the other slots, so 13 is what remains.
  EXPECT_EQ(model.m_itemIds[1], 13);  // the one shop card in no slot
  EXPECT_EQ(bp->m_fourItems[1]->m_itemId, 13);
  EXPECT_EQ(Text(SlotCom(1), "n9"), "7");
  EXPECT_TRUE(Playing(SlotCom(1), "t0", true));
  // The card is replaced at once, but the selection must last two more frames, since the flight is
  // chosen by it.
  EXPECT_EQ(model.SelectIndex(), 1);
  Frame(2);
  EXPECT_TRUE(Playing(bar, "t2"));
  EXPECT_EQ(model.SelectIndex(), -1);

  // Slot 3 takes 3001 again.
  model.SelectIndex(3);
  // Calls the outcome directly, without the server. Card 11 is in no slot by now, yet slot 3 must
  // not take it.
  bp->SendFourCardOk(3);
  EXPECT_EQ(model.m_itemIds[3], 3001);
}

TEST_F(BackPackageTest, TheOutcomeFinishesTheSelectionMadeDuringItsTwoFrames) {
  Start();
  model.SelectIndex(2);
  bp->SendFourCardFaild(2);
  Frame();
  // The animation follows the selection at the end of the wait, not the slot passed in: index 1
  // plays "t2", though the failure was reported for slot 2.
  model.SelectIndex(1);  // a new selection within the two frames
  Frame();
  EXPECT_TRUE(Playing(bar, "t2"));
  EXPECT_FALSE(Playing(bar, "t3"));
  EXPECT_EQ(model.SelectIndex(), -1);
  EXPECT_EQ(model.m_itemIds[2], 12);  // a failure keeps the card
}

TEST_F(BackPackageTest, DiamondPromptsAndErrorsOfTheItemRequest) {
  Start();
  // A needed diamond amount in the answer turns it into a question; the card counts as neither
  // sent nor failed until that is answered.
  Script("pkgame.useitems", {{"payload", {{"costInfo", {{"needReduceDiamond", 2}}}}}});
  EXPECT_TRUE(Tap(SlotCom(1), "n12"));
  ASSERT_TRUE(Until([&] { return !prompts.empty(); }));
  EXPECT_EQ(prompts[0].text, "Diamonds?");
  EXPECT_EQ(prompts[0].type, 1);
  // Replaced before confirming, so that the forced request is accepted and does not ask again.
  Script("pkgame.useitems", {{"payload", json::object()}});
  prompts[0].first();
  // Checked without waiting: confirming refills the slot before the server has answered. The
  // forced request must still carry the old card, 11, now with costtype 3.
  EXPECT_EQ(model.m_itemIds[1], 13);  // SendOk at once
  EXPECT_EQ(Requests(), (std::vector<std::pair<std::string, json>>{UseItems(1, 11, 0), UseItems(3, 11, 1)}));
  // The forced request's answer confirms the slot once more; it must come before the next slot is chosen.
  ASSERT_TRUE(Until([&] { return log.CountContaining("force:1") == 1; }));
  // Lets the two-frame outcome of that answer run out; otherwise it would clear the selection made
  // in the first round below.
  Frame(3);

  const struct {
    int code;
    const char* tip;
  } errors[] = {{1007, "t101"}, {1004, "t58"}, {1003, "t57"}, {1234, nullptr}};
  // The last code stands for those without a tip: the slot still goes back, but no prompt appears.
  for (const auto& e : errors) {
    SCOPED_TRACE(e.code);
    prompts.clear();
    Script("pkgame.useitems", {{"payloadError", {{"code", e.code}, {"message", "no"}}}});
    EXPECT_TRUE(Tap(SlotCom(2), "n12"));
    // The codes differ, so each log line is counted from zero and the wait really ends with this
    // round's answer.
    ASSERT_TRUE(Until([&] { return log.CountContaining("code:" + std::to_string(e.code)) == 1; }));
    EXPECT_EQ(prompts.size(), e.tip ? 1u : 0u);
    if (e.tip) {
      EXPECT_EQ(prompts[0].text, e.tip);
    }
    EXPECT_EQ(model.m_itemIds[2], 12);
    EXPECT_TRUE(Playing(SlotCom(2), "t0", true));
    Frame(2);
    EXPECT_EQ(model.SelectIndex(), -1);
  }
}

TEST_F(BackPackageTest, ABagSendRebuildsTheBagFromTheAnswer) {
  user.Props = {Owned(11, 2), Owned(12, 0), Owned(13, 1)};
  Start();
  // 12 is owned zero times and is left out, while the order of the others is kept.
  EXPECT_EQ(bp->m_itemsData, (std::vector<std::int32_t>{11, 13}));
  EXPECT_EQ(Page(bar, "", "c2"), 0);
  // The answer carries the new count of 11. At 0 the card leaves the bag, so one entry remains
  // without the test touching the owned cards.
  Script("pkgame.useitems", {{"payload", {{"prop_update", {{{"itemid", 11}, {"itemn", 0}}}}}}});
  EXPECT_TRUE(Tap(Hud(), "n24"));
  auto* entry = bp->m_list2->GetChildAt<ui::Component>(0).get();
  EXPECT_TRUE(Tap(entry, "n12"));
  ASSERT_TRUE(Until([&] { return bp->m_itemsData.size() == 1; }));
  EXPECT_EQ(bp->m_itemsData, (std::vector<std::int32_t>{13}));
  EXPECT_EQ(model.SelectIndex(), -1);  // no slot involved
  user.Props.clear();
  // The list does not follow the owned cards by itself; it has to be refreshed after they change.
  bp->RefreshList2();
  EXPECT_EQ(Page(bar, "", "c2"), 1);
}

TEST_F(BackPackageTest, TheBagListsAtMostTheRowLimitOfCards) {
  // Five times the limit of 100 rows. The first ones are kept, so cards 1 to 100 are listed, and
  // the cut is logged.
  for (std::int32_t id = 1; id <= 500; ++id) user.Props.push_back(Owned(id, 1));
  Start();
  EXPECT_EQ(bp->m_itemsData.size(), engine::RowLimit::kListRows);
  EXPECT_EQ(bp->m_itemsData.front(), 1);
  EXPECT_EQ(bp->m_list2->numItems(), static_cast<int>(engine::RowLimit::kListRows));
  EXPECT_TRUE(log.Contains("XBackPackage: the bag: 500 entries, the first 100 shown"));
}

TEST_F(BackPackageTest, BagEntriesShowCountsPicturesAndTheirOwnSelection) {
  // 100013 has no item row of its own, yet its entry shows the name of card 13 and an extra
  // picture in "n16", which the plain card 11 does not have.
  user.Props = {Owned(100013, 4), Owned(11, 2)};
  user.GameData.items.push_back(Shop(13, 0, 7, 0, 1));
  Start();
  // Looks the entry up at each use, because the list is rendered several times in this test.
  auto entry = [&](int i) { return bp->m_list2->GetChildAt<ui::Component>(i).get(); };
  EXPECT_EQ(Text(entry(0), "n2"), "Bread");
  EXPECT_TRUE(Child(entry(0), "n16")->visible());
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(entry(0), "n16"))->url(), "ui://Card/1_3");
  EXPECT_FALSE(Child(entry(1), "n16")->visible());
  EXPECT_FALSE(Child(entry(1), "n1")->visible());
  EXPECT_EQ(Text(entry(0), "n8"), "4");
  EXPECT_EQ(Page(entry(0), "", "c1"), 0);
  for (const char* language : {"ChineseSimplified", "ChineseTraditional", "Indonesian"}) {
    Texts(language, {{"buffs_name_7", "Bread"}, {"monsters_name_1", "Slime"}, {"send", "Send"}});
  }
  const std::pair<const char*, const char*> languages[] = {
      {"ChineseSimplified", "ui://Card/1_2"}, {"ChineseTraditional", "ui://Card/1_1"}, {"Indonesian", "ui://Card/1_4"}};
  for (const auto& [language, picture] : languages) {
    SCOPED_TRACE(language);
    LanguagesTool::ResetLanguage(language);
    // The picture is chosen while rendering, so a change of language shows after a refresh.
    bp->RefreshList2();
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(entry(0), "n16"))->url(), picture);
  }
  LanguagesTool::ResetLanguage("English");
  // Open: counts in "n10", page 2.
  EXPECT_TRUE(Tap(Hud(), "n24"));
  EXPECT_EQ(Text(entry(1), "n10"), "2");
  EXPECT_EQ(Page(entry(1), "", "c1"), 2);
  // A single tap selects the entry; a second single tap does nothing; a double tap sends.
  EXPECT_TRUE(Tap(entry(1), "n7"));
  EXPECT_EQ(bp->m_selectIndex, 1);
  EXPECT_TRUE(Playing(entry(1), "t0"));
  RealSeconds(1);
  EXPECT_TRUE(Tap(entry(1), "n7"));
  RealSeconds(1);
  EXPECT_TRUE(DoubleTap(entry(1), "n7"));
  // The first tap of the double tap lands on the entry that is already selected and sends nothing,
  // so there is one selection notice in all, from the first single tap.
  EXPECT_EQ(Requests(), (std::vector<std::pair<std::string, json>>{Kaca("OnClickPropItem"), UseItems(2, 11, 0)}));
  // A render drops the selection; each render keeps one tap handler per button.
  bp->RefreshList2();
  EXPECT_EQ(bp->m_selectIndex, -1);
  // Rendering binds the handlers again. If they added up, one tap would be handled several times.
  EXPECT_EQ(Child(entry(1), "n7")->Listener(ui::EventType::Click).size(), 1u);
  EXPECT_EQ(Child(entry(1), "n12")->Listener(ui::EventType::Click).size(), 1u);
}

TEST_F(BackPackageTest, TheFreeCardCoolsDownForTenSeconds) {
  Start();
  Script("pkgame.useFreeItem", {{"payload", {{"itemid", 0}}}});
  EXPECT_TRUE(Tap(SlotCom(0), "n12"));
  ui::Component* mask = dynamic_cast<ui::Component*>(Child(SlotCom(0), "n14"));
  // Page 1 of the mask is the cool-down. By the time it shows, the flight "t1" is running and the
  // selection is already cleared.
  ASSERT_TRUE(Until([&] { return Page(mask, "", "c1") == 1; }));
  EXPECT_EQ(Requests(), (std::vector<std::pair<std::string, json>>{{"pkgame.useFreeItem", json::object()}}));
  EXPECT_TRUE(Playing(bar, "t1"));
  EXPECT_EQ(model.SelectIndex(), -1);
  EXPECT_FALSE(mask->touchable());
  EXPECT_FALSE(Child(SlotCom(0), "n12")->touchable());
  EXPECT_FALSE(SlotCom(0)->draggable());
  std::vector<std::string> texts;
  auto* clock = dynamic_cast<ui::Image*>(Child(mask, "n3"));
  // 40 steps of 0.25 seconds are the full ten seconds, and they bound the loop if the cool-down
  // never ends. Only changes of the text are kept, which gives ten entries from 00:10 to 00:01;
  // entry 5 is 10 - 5, and 00:00 does not appear.
  for (int i = 0; i < 40 && Page(mask, "", "c1") == 1; ++i) {
    Frame(1, 0.25);
    const std::string t = Text(mask, "n4");
    if (texts.empty() || texts.back() != t) texts.push_back(t);
  }
  EXPECT_EQ(texts.front(), "00:10");
  EXPECT_EQ(texts.back(), "00:01");
  EXPECT_EQ(texts.size(), 10u);
  EXPECT_EQ(texts[5], "00:05");
  EXPECT_FLOAT_EQ(clock->fillAmount(), 0.0f);
  EXPECT_EQ(Page(mask, "", "c1"), 0);
  EXPECT_TRUE(mask->touchable());
  EXPECT_TRUE(SlotCom(0)->draggable());

  // Errors: the slot goes back; 1006 tips, 2007 does not.
  const std::pair<int, std::size_t> errors[] = {{2007, 0}, {1006, 1}};
  for (const auto& [code, tips] : errors) {
    SCOPED_TRACE(code);
    prompts.clear();
    ExpectError("pkgame.useFreeItem error");
    Script("pkgame.useFreeItem", {{"payloadError", {{"code", code}, {"message", "x"}}}});
    EXPECT_TRUE(Tap(SlotCom(0), "n12"));
    // The selection is -1 when a round begins and is cleared again two frames after the outcome,
    // so it is 0 just while the refusal is being handled.
    ASSERT_TRUE(Until([&] { return model.SelectIndex() == 0; }));
    EXPECT_EQ(prompts.size(), tips);
    Frame(2);
    EXPECT_EQ(model.SelectIndex(), -1);
    // A refused free card must not start the cool-down.
    EXPECT_EQ(Page(mask, "", "c1"), 0);
  }
}

TEST_F(BackPackageTest, WideNamesScrollAndNarrowOnesAreCentred) {
  Start();
  XBackPackageItem& item = *bp->m_fourItems[1];
  auto field = std::make_shared<ui::TextField>();
  auto holder = std::make_shared<ui::Component>();
  holder->AddChild(field);
  field->SetText("short");
  const float narrow = field->width();
  ASSERT_LE(narrow, 154);
  item.CardNameAnim(field.get());
  // The name line is 154 wide. A name 100 wide would start at (154 - 100) / 2 = 27.
  EXPECT_FLOAT_EQ(field->x(), (154 - narrow) / 2);
  field->SetText(std::string(60, 'W'));
  const float w = field->width();
  ASSERT_GT(w, 154);
  item.CardNameAnim(field.get());
  // A wide name starts just outside the right edge and runs leftwards until it has left on the
  // other side.
  EXPECT_FLOAT_EQ(field->x(), 154);
  Frame();
  const float x0 = field->x();
  EXPECT_LT(x0, 154);
  Frame(30);  // one second: 60 units to the left
  EXPECT_NEAR(field->x(), x0 - 60, 0.5);
  // One whole run later (from 154 to -w) the line is back where it was.
  const float period = (154 + w) / 60;
  const float before = field->x();
  float lowest = before;
  for (int i = 0; i < static_cast<int>(std::lround(period * 30)); ++i) {
    Frame();
    lowest = std::min(lowest, field->x());
  }
  EXPECT_NEAR(field->x(), before, 1.0);
  EXPECT_NEAR(lowest, -w, 3.0);
  EXPECT_TRUE(item.m_tween && item.m_tween->isActive());
  // The animation must not outlive its field: it stops by the next frame after the field is
  // disposed, though the test still holds the pointer.
  field->Dispose();
  Frame();
  EXPECT_FALSE(item.m_tween->isActive());
}

TEST_F(BackPackageTest, CardsWithoutTheirRowsAndOutcomesForUnknownSlotsAreLoggedOnly) {
  model.m_itemIds = {0, 14, 99, 3001};  // 14 has no shop entry, 99 no item row
  Start();
  EXPECT_EQ(log.CountContaining("card 14 has no shop entry"), 1);
  EXPECT_EQ(log.CountContaining("card 99 has no item row"), 1);
  EXPECT_EQ(Text(SlotCom(1), "n2"), "");
  // Both slots stay blank, and their send buttons must not send a card that could not be resolved.
  EXPECT_TRUE(Tap(SlotCom(1), "n12"));
  EXPECT_TRUE(Tap(SlotCom(2), "n12"));
  EXPECT_EQ(Requests(), (std::vector<std::pair<std::string, json>>{}));
  // An answer for a slot outside 0..3 sends every slot home; slot 3 stays usable.
  SlotCom(3)->SetY(100);
  model.SelectIndex(7);
  // Without an argument the outcome is for the selected slot, here the nonexistent 7.
  model.SendFourCardOk();
  EXPECT_EQ(SlotCom(3)->position(), model.StartPoint[3]);
  bp->SendFourCardFaild(9);
  EXPECT_EQ(log.CountContaining("no card slot 9"), 1);
  EXPECT_TRUE(Tap(SlotCom(3), "n12"));
  EXPECT_EQ(Requests(), (std::vector<std::pair<std::string, json>>{UseItems(3, 3001, 0)}));
}

// The card name line before any card model: it waits while its field lives, and no longer.
class CardNameTest : public ScreenTest {};

TEST_F(CardNameTest, WithoutACardModelTheNameWaitsOnlyAsLongAsItsField) {
  // The precondition of the whole test: with a card model present the name would be coloured at
  // once and there would be nothing to wait for.
  ASSERT_EQ(XBackPackageModel::Ins(), nullptr);
  // Two ways for a field to end: disposed while a pointer is still held, and released by its last
  // owner.
  auto disposed = std::make_shared<ui::TextField>();
  auto released = std::make_shared<ui::TextField>();
  const engine::RoutineHandle a = XBackPackage::UpdateNameColor(disposed, 1);
  const engine::RoutineHandle b = XBackPackage::UpdateNameColor(released, 1);
  Frame(3);
  EXPECT_TRUE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  disposed->Dispose();
  // The waiting routine must not keep the field alive, or this release would have no effect and
  // the routine would wait on.
  released.reset();
  Frame(1);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_FALSE(b.IsRunning());
  // Ending the wait leaves the field as it was; no name is written late.
  EXPECT_EQ(disposed->text(), "");
}

}  // namespace
}  // namespace XGame::testing
