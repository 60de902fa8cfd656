// The main view controller and the views it sets up last: the HUD (balance, wallet, page
// buttons and their layout, the versions pop-up), the monster history, the raised-rate
// display, the version gate and the set-up order, against famb_server.js and the stand-in host.

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/tests/PomeloPeer.h"
#include "betting_b/common/tests/WindowTaps.h"
#include "betting_b/phoenix/tests/BattleFixture.h"
#include "betting_b/phoenix/view/SlotViewMain.h"
#include "engine/ui/List.h"
#include "engine/ui/TestSupport.h"
#include "tests/support/Peers.h"

// Asked by LeakSanitizer before its check at the process's end: off in a death test's child
// that ends mid-way, whose routines still wait (their frames are left to the process's end).
static bool g_endsMidway = false;
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return g_endsMidway ? 1 : 0; }

namespace betting_b::phoenix::test {
namespace {

using namespace std::chrono_literals;

std::string TextOf(const ui::Node* owner, std::initializer_list<std::string_view> path) {
  auto* t = FieldPath<ui::TextField>(owner, path);
  return t ? t->text() : "<none>";
}

LoginInfo Pages(std::string task, std::string rule, std::string rank, std::string shop) {
  LoginInfo info;
  info.taskUrl = std::move(task);
  info.ruleUrl = std::move(rule);
  info.rankingUrl = std::move(rank);
  info.exchangeShopUrl = std::move(shop);
  info.taskCount = 2;
  info.taskStatus = true;
  return info;
}

// ----- the HUD

template <class G>
class HudTest : public BattleFixture<G> {
 protected:
  using B = BattleFixture<G>;
  SlotHud& hud() { return SlotHudOf<G>::Ins(); }
  ui::Node* Hud(const char* name) { return FieldPath(this->main.get(), {"n263", name}); }
  std::string Balance() { return TextOf(this->main.get(), {"n266", "n17"}); }
};

using HudGame = Fresh<__COUNTER__, PhoenixGame>;
using HudBalance = HudTest<HudGame>;

// A process that ends without the module's quit (std::exit) with the slot's main view up and a
// spin under way: the world's teardown destroys what the game holds, and the end stays clean
// (a sanitizer's report would end the process with another status).
TEST_F(HudBalance, AProcessThatEndsWithoutQuitMidSpinEndsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(
      {
        user().userProfile.diamond = 5000;
        hud().init(main);
        events().SLOT.dispatch();
        Frames(0.1);
        ::g_endsMidway = true;
        trevik::test::EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(HudBalance, SpinCostAtOnceTheAnswersBalanceAfterAndTheWallet) {
  UserModel& u = user();
  u.loginInfo = Pages("https://pages.test/task", "", "", "");
  u.userProfile.diamond = 5000;
  hud().init(main);
  EXPECT_EQ(Balance(), "5000");
  ASSERT_EQ(HostRequests("openWallet").size(), 1u);
  EXPECT_EQ(json::parse(HostRequests("openWallet")[0].second), json({{"type", 10}}));

  // A spin in the 100 room shows the balance less 27 x 100 before any answer.
  events().SLOT.dispatch();
  EXPECT_EQ(Balance(), "2300");
  u.userProfile.diamond = 4100;
  events().SLOT_COMPLETE.dispatch();
  EXPECT_EQ(Balance(), "4100");
  u.userProfile.diamond = 4200;
  Ctx().events().signal(GameEventId::UPDATE_HUD_DIAMOND).dispatch();
  EXPECT_EQ(Balance(), "4200");
  // Beyond 32 bits.
  u.userProfile.diamond = 6000000000;
  logic().bet = 100000;
  events().SLOT.dispatch();
  EXPECT_EQ(Balance(), "5997300000");
  logic().bet = 100;

  // The top-up button and the recharge signal open the wallet at its top-up page.
  ASSERT_TRUE(engine::test::Tap(FieldPath(main.get(), {"n266", "n5"})));
  Ctx().events().signal(GameEventId::SHOW_RECHARGE).dispatch();
  ASSERT_EQ(HostRequests("openWallet").size(), 3u);
  EXPECT_EQ(json::parse(HostRequests("openWallet")[1].second), json({{"type", 4}}));
  EXPECT_EQ(json::parse(HostRequests("openWallet")[2].second), json({{"type", 4}}));

  // A wallet answer with "silver" sets the balance and syncs the profile; without, only a log.
  u.userToken = "phoenix-token";
  ASSERT_TRUE(AnswerHost("openWallet", 1, R"({"type":4,"silver":7777})"));
  ASSERT_TRUE(Pump([&] { return Balance() == "7777"; }));
  EXPECT_EQ(u.userProfile.diamond, 7777);
  EXPECT_EQ(LogCount("silver : 7777"), 1u);
  EXPECT_EQ(Http("sync", 1).size(), 1u);
  ASSERT_TRUE(AnswerHost("openWallet", 0, R"({"type":10})"));
  ASSERT_TRUE(Pump([&] { return LogCount("no silver0") == 1; }));
  ASSERT_TRUE(AnswerHost("openWallet", 2, R"({"silver":"lots"})"));  // unreadable: logged, kept
  ASSERT_TRUE(Pump([&] { return LogCount("no type0") == 1; }));
  Frames(0.05);
  EXPECT_EQ(Http("sync").size(), 1u);
}

using HudRelaunchGame = Fresh<__COUNTER__, PhoenixGame>;
using HudRelaunch = HudTest<HudRelaunchGame>;

// The slot opened again in the process: the game's tear-down emptied the recharge signal
// (GameComponent::OnDestroy), and the next launch's HUD opens the wallet on it, once.
TEST_F(HudRelaunch, TheRechargeSignalOpensTheWalletInTheNextLaunchToo) {
  hud().init(main);
  Ctx().events().signal(GameEventId::SHOW_RECHARGE).removeAll();
  hud().init(main);
  const std::size_t before = HostRequests("openWallet").size();
  Ctx().events().signal(GameEventId::SHOW_RECHARGE).dispatch();
  ASSERT_EQ(HostRequests("openWallet").size(), before + 1);
  EXPECT_EQ(json::parse(HostRequests("openWallet").back().second), json({{"type", 4}}));
}

using HudPagesGame = Fresh<__COUNTER__, PhoenixGame>;
using HudPages = HudTest<HudPagesGame>;

TEST_F(HudPages, ButtonRowsPageAddressesAndTheVersionsPopup) {
  QEGame& qe = Ctx().qeGame();
  qe.LiveModelType = DynValue("0");
  Ctx().locale().locale(std::string("en-US"));
  user().loginInfo = Pages("https://pages.test/task?x={0}", "https://pages.test/rule/{0}", "https://pages.test/rank?lang={code}",
                           "https://pages.test/shop/{0}");
  hud().init(main);
  // Right row from btn_quest's x leftwards, each step the button's own width + 13.
  const std::vector<std::pair<const char*, float>> right{
      {"btn_quest", 600}, {"btn_sound", 600 - 73}, {"btn_clean", 600 - 2 * 77}, {"btn_help", 600 - 3 * 63}};
  for (const auto& [name, x] : right) {
    EXPECT_TRUE(Hud(name)->visible()) << name;
    EXPECT_FLOAT_EQ(Hud(name)->x(), x) << name;
  }
  EXPECT_FLOAT_EQ(Hud("btn_rank")->x(), 20);
  EXPECT_FLOAT_EQ(Hud("btn_shop")->x(), 20 + 103);
  EXPECT_TRUE(Hud("btn_rank")->visible() && Hud("btn_shop")->visible());

  const char* buttons[] = {"btn_help", "btn_quest", "btn_shop", "btn_rank"};
  for (const char* b : buttons) ASSERT_TRUE(engine::test::Tap(Hud(b))) << b;
  const auto opened = HostRequests("openUrl");
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(json::parse(opened[0].second), json({{"url", "https://pages.test/rule/phoenix"}, {"type", 1}}));
  EXPECT_EQ(json::parse(opened[1].second), json({{"url", "https://pages.test/task?x={0}"}, {"type", 1}}));
  EXPECT_EQ(json::parse(opened[2].second), json({{"url", "https://pages.test/shop/phoenix"}, {"type", 1}}));
  EXPECT_EQ(json::parse(opened[3].second), json({{"url", "https://pages.test/rank?lang=en-US"}, {"type", 1}}));
  EXPECT_EQ(LogCount("rank url : https://pages.test/rank?lang={code}"), 1u);

  ASSERT_TRUE(engine::test::Tap(Hud("btn_clean")));
  EXPECT_EQ(HostRequests("clearScreen").size(), 1u);

  // The music switch turns both switches, twice back.
  ASSERT_TRUE(engine::test::Tap(Hud("btn_sound")));
  EXPECT_FALSE(qe.bgMusicSwitch);
  EXPECT_FALSE(qe.dynamicMusicSwitch);
  ASSERT_TRUE(engine::test::Tap(Hud("btn_sound")));
  EXPECT_TRUE(qe.bgMusicSwitch && qe.dynamicMusicSwitch);

  // A long press on the top-up button shows the environment and the versions.
  Ctx().counters().resVersion = "1.2.3";
  ASSERT_TRUE(engine::test::TouchBeginOn(FieldPath(main.get(), {"n266", "n5"})));
  Frames(1.4);
  EXPECT_TRUE(Open().empty());
  Frames(0.11);
  stage().TouchEnd();
  EXPECT_EQ(Open(), std::vector<std::string>{"env : alpha\ncodeVersion : 0.0.6\nresVersion : 1.2.3"});
}

using HudVideoGame = Fresh<__COUNTER__, PhoenixGame>;
using HudVideo = HudTest<HudVideoGame>;

TEST_F(HudVideo, AVideoRoomHasNoCleanOrRankAndBadAddressesAreNotOpened) {
  Ctx().qeGame().LiveModelType = DynValue("1");
  user().loginInfo = Pages("", "javascript:alert(1)", "https://pages.test/rank", "https://pages.test/shop?u={0}");
  user().loginInfo->taskCount = 5;
  hud().init(main);
  EXPECT_FALSE(Hud("btn_clean")->visible());
  EXPECT_FALSE(Hud("btn_rank")->visible());
  EXPECT_FALSE(Hud("btn_quest")->visible());
  EXPECT_FLOAT_EQ(Hud("btn_sound")->x(), 600);
  EXPECT_FLOAT_EQ(Hud("btn_help")->x(), 600 - 63) << "its own width";
  EXPECT_FLOAT_EQ(Hud("btn_shop")->x(), 20);
  ASSERT_TRUE(engine::test::Tap(Hud("btn_help")));
  EXPECT_TRUE(HostRequests("openUrl").empty()) << "only http and https pages open";
  // The quest mark shows the task status.
  EXPECT_EQ(CtrlOf(Hud("btn_quest"), "c1")->selectedIndex(), 1);
}

// ----- the history

using HistoryGame = Fresh<__COUNTER__, PhoenixGame>;
class History : public BattleFixture<HistoryGame> {
 protected:
  static json Entry(int damage, std::int64_t reward, json settlement = json::array()) {
    return {{"history", {{"settlement", settlement}, {"deathTime", 86400000}, {"createTime", 86399999}, {"totalHP", 1000}}},
            {"my", {{"damage", damage}, {"reward", reward}}}};
  }
  SlotHistoryBtn& btn() { return SlotHistoryBtnOf<HistoryGame>::Ins(); }
  ui::Component* View() { return btn().popup()->view(); }
  ui::List* List() { return FieldOf<ui::List>(View(), "n101"); }
  // The shown item of entry `i`.
  ui::Node* Item(int i) { return List()->GetChildAt(List()->ItemIndexToChildIndex(i)).get(); }
  const std::vector<PopupPtr>& ctxPopups() { return Ctx().uiLayer().popupLayer()->popups(); }
};

TEST_F(History, PrefetchShowRequeryTabsAndRecycledItems) {
  user().queryHistoryInfo.reset();
  user().roomConfig = std::vector<RoomInfo>{
      {"monster1", 100, 1000, 1}, {"monster2", 1000, 2000, 2}, {"monster3", 10000, 3000, 3}, {"monster4", 100000, 4000, 4}};
  json first = json::array();
  first.push_back(Entry(0, 0));
  for (int i = 1; i < 6; ++i) first.push_back(Entry(i == 5 ? 120 : 0, 360));
  Script("queryHistory", {{"reply", "body"}, {"body", {{"status", "ok"}, {"serverTime", 1}, {"error", 0}, {"history", first}}}});
  btn().init(main);
  ASSERT_EQ(Http("queryHistory", 1).size(), 1u);
  EXPECT_EQ(json::parse(Http("queryHistory")[0].at("body").get<std::string>()), json({{"roomId", 100}}));
  ASSERT_TRUE(Pump([&] { return user().queryHistoryInfo.has_value(); }));

  // During a spin the button does nothing.
  controls().button.init(main);
  controls().button.onRun();
  ASSERT_TRUE(controls().button.running());
  ASSERT_TRUE(engine::test::Tap(Part("n41").get()));
  EXPECT_TRUE(ctxPopups().empty());
  events().SLOT_COMPLETE.dispatch();

  // A show lists the stored answer, then asks for the tab's room again. Its settlement of 150
  // players shows their first 100.
  json settlement = json::array({{{"uid", "p-2"}, {"username", "other"}, {"damage", 300}, {"reward", 900}}});
  for (int k = 1; k < 150; ++k) settlement.push_back({{"uid", "p-" + std::to_string(k + 2)}, {"damage", 1}, {"reward", 1}});
  json again = json::array({Entry(50, 70, settlement)});
  Script("queryHistory", {{"reply", "body"}, {"body", {{"status", "ok"}, {"error", 0}, {"history", again}}}});
  ASSERT_TRUE(engine::test::Tap(Part("n41").get()));
  ASSERT_EQ(ctxPopups().size(), 1u);
  ASSERT_EQ(btn().popup()->data().size(), 6u);
  ui::Node* item = Item(0);
  EXPECT_EQ(CtrlOf(item, "c1")->selectedIndex(), 2) << "damage 0";
  EXPECT_FALSE(FieldOf(item, "n98")->visible());
  EXPECT_EQ(TextOf(item, {"n87"}), "monster1");
  EXPECT_EQ(TextOf(item, {"n88"}), "1000");
  EXPECT_EQ(CtrlOf(FieldOf(item, "n75"), "c1")->selectedIndex(), 0);
  EXPECT_EQ(TextOf(item, {"n89"}), "1970-1-1");
  EXPECT_EQ(TextOf(item, {"n90"}), "1970-1-2");
  EXPECT_EQ(FieldOf<ui::List>(item, "n97")->numChildren(), 0);

  // An item recycled for an entry with damage shows the player's box again.
  std::vector<ui::Node*> shown;
  for (const auto& child : List()->children()) shown.push_back(child.get());
  List()->scrollPane()->SetPosY(4 * 300);
  item = Item(5);
  ASSERT_NE(std::find(shown.begin(), shown.end(), item), shown.end()) << "entry 5 shows in a recycled item";
  EXPECT_EQ(CtrlOf(item, "c1")->selectedIndex(), 0);
  EXPECT_TRUE(FieldOf(item, "n98")->visible());
  EXPECT_EQ(TextOf(item, {"n98", "n95"}), "120");
  EXPECT_EQ(TextOf(item, {"n98", "n99"}), "360");

  ASSERT_EQ(Http("queryHistory", 2).size(), 2u);
  ASSERT_TRUE(Pump([&] { return btn().popup()->data().size() == 1; }));
  ASSERT_EQ(List()->numItems(), 1);
  EXPECT_EQ(FieldOf<ui::List>(Item(0), "n97")->numChildren(), 100);
  EXPECT_TRUE(log.Contains("HistoryItemInfo.settlement: 150 entries, the first 100 shown"));  // cut as read
  ui::Node* row = FieldOf<ui::List>(Item(0), "n97")->GetChildAt(0).get();
  EXPECT_EQ(TextOf(row, {"n91"}), "other");
  EXPECT_EQ(TextOf(row, {"n93"}), "900");
  EXPECT_EQ(TextOf(row, {"n95"}), "300");

  // Tab 3: the 10000 room, with that room's monster on every entry.
  Script("queryHistory", {{"reply", "body"},
                          {"body", {{"error", 0}, {"history", json::array({Entry(1, 2), {{"history", {{"deathTime", -1e18}}}}})}}}});
  CtrlOf(View(), "c1")->SetSelectedIndex(2);
  ASSERT_EQ(Http("queryHistory", 3).size(), 3u);
  EXPECT_EQ(json::parse(Http("queryHistory")[2].at("body").get<std::string>()), json({{"roomId", 10000}}));
  ASSERT_TRUE(Pump([&] { return btn().popup()->data().size() == 2; }));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(TextOf(Item(i), {"n87"}), "monster3");
    EXPECT_EQ(TextOf(Item(i), {"n88"}), "3000");
    EXPECT_EQ(CtrlOf(FieldOf(Item(i), "n75"), "c1")->selectedIndex(), 2);
  }
  // The entry with missing members and a date out of range shows what it can.
  EXPECT_EQ(TextOf(Item(1), {"n90"}), "");
  EXPECT_EQ(TextOf(Item(1), {"n89"}), "1970-1-1");
  EXPECT_EQ(LogCount("history: date out of range"), 1u);

  // A failed request changes nothing; the close frame hides the pop-up, which serves again.
  Script("queryHistory", {{"reply", "status"}, {"status", 500}});
  CtrlOf(View(), "c1")->SetSelectedIndex(3);
  ASSERT_EQ(Http("queryHistory", 4).size(), 4u);
  Frames(0.1);
  EXPECT_EQ(btn().popup()->data().size(), 2u);
  EXPECT_TRUE(Open().empty()) << "history errors stay hidden";
  ASSERT_TRUE(engine::test::Tap(FieldOf(View(), "frame")));
  EXPECT_TRUE(ctxPopups().empty());
  ASSERT_TRUE(engine::test::Tap(Part("n41").get()));
  EXPECT_EQ(ctxPopups().size(), 1u);
  EXPECT_EQ(CtrlOf(View(), "c1")->selectedIndex(), 0);
}

// Every window the slot opens, reached by taps (or by the version check, for its notice) and
// left by taps alone: its close frame, the backdrop beside it, or its button.
TEST_F(History, EveryWindowTheSlotOpensIsReachedAndLeftByTapsAlone) {
  user().queryHistoryInfo.reset();
  Script("queryHistory", {{"reply", "body"}, {"body", {{"status", "ok"}, {"serverTime", 1}, {"error", 0}, {"history", json::array({Entry(1, 10)})}}}});
  btn().init(main);
  ASSERT_TRUE(Pump([&] { return user().queryHistoryInfo.has_value(); }));
  ui::Node* history = Part("n41").get();
  const auto top = [&] { return betting_b::test::TopPopup(Ctx().uiLayer()); };
  const std::vector<betting_b::test::WindowCase> cases{
      {"the history", [&] { ASSERT_TRUE(engine::test::Tap(history)); }, [&] { return top() && engine::test::Tap(FieldOf(top()->view(), "frame")); }},
      {"the history, left beside it", [&] { ASSERT_TRUE(engine::test::Tap(history)); },
       [&] { return betting_b::test::TapBeside(Ctx().uiLayer()); }},
      {"a notice", [&] { Ctx().uiLayer().popup(std::make_shared<NotificationPopup>(Ctx()), PopupArgs{std::string("notice")}); },
       [&] { return betting_b::test::ConfirmNotice(Ctx().uiLayer()); }},
  };
  betting_b::test::ReachAndLeaveByTaps(
      Ctx().uiLayer(), history, cases, [this](const std::function<bool()>& done) { return Pump(done); },
      [this](double seconds) { Frames(seconds); });
}

// A history answer of the slot's server whose player's name the server cut inside an emoji is
// taken with its other members, in the forms such a half comes in: its three bytes (each UTF-16
// unit encoded on its own) or escaped (as a JavaScript server writes JSON). The name reads with
// U+FFFD for the half (an escaped half is one; its three bytes, of which no UTF-8 sequence can
// begin with the first two, are three, as any other ill-formed bytes of an answer), the player's
// reward and damage are shown, no dialog opens.
TEST_F(History, AnAnswerWithANameCutInsideAnEmojiIsTakenWhole) {
  struct Case {
    const char* name;
    const char* half;  // the name's end in the answer's text; "%s" stands for `unit`
    std::uint16_t unit;
    std::string shown;
  } cases[] = {
      {"the high half in its three bytes", "%s", 0xD83D, "ab\uFFFD\uFFFD\uFFFD"},
      {"the low half in its three bytes", "%s", 0xDE00, "ab\uFFFD\uFFFD\uFFFD"},
      {"the high half escaped", "\\ud83d", 0, "ab\uFFFD"},
  };
  user().queryHistoryInfo.reset();
  btn().init(main);
  ASSERT_TRUE(Pump([&] { return user().queryHistoryInfo.has_value(); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        R"({"status":"ok","serverTime":1,"error":0,"history":[{"history":{"settlement":[{"uid":"p-2","username":"ab)" +
        std::string(c.half) +
        R"(","damage":300,"reward":900}],"deathTime":86400000,"createTime":86399999,"totalHP":1000},)"
        R"("my":{"damage":100,"reward":300}}]})";
    const json reply = {{"reply", "units"}, {"units", betting_b::test::PomeloPeer::UnitsWith(text, c.unit)}};
    Script("queryHistory", reply);  // the button's query
    Script("queryHistory", reply);  // the window's own, as it opens
    const std::size_t asked = Http("queryHistory").size();
    user().queryHistoryInfo.reset();
    ASSERT_TRUE(engine::test::Tap(Part("n41").get()));
    ASSERT_TRUE(Pump([&] { return Http("queryHistory").size() == asked + 2; }));
    const auto row = [&]() -> ui::Node* {
      if (ctxPopups().empty() || List()->numItems() != 1) return nullptr;
      auto* rows = FieldOf<ui::List>(Item(0), "n97");
      return rows && rows->numChildren() == 1 ? rows->GetChildAt(0).get() : nullptr;
    };
    ASSERT_TRUE(Pump([&] { return row() && user().queryHistoryInfo.has_value(); }));
    ASSERT_EQ(user().queryHistoryInfo->history.size(), 1u);
    ASSERT_EQ(user().queryHistoryInfo->history[0].history.settlement.size(), 1u);
    EXPECT_EQ(user().queryHistoryInfo->history[0].history.settlement[0].username, c.shown);
    EXPECT_EQ(TextOf(row(), {"n91"}), c.shown);
    EXPECT_EQ(TextOf(row(), {"n93"}), "900");
    EXPECT_EQ(TextOf(row(), {"n95"}), "300");
    EXPECT_EQ(TextOf(Item(0), {"n98", "n95"}), "100");
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(LogCount("cannot read the answer"), 0u);
    ASSERT_TRUE(engine::test::Tap(FieldOf(View(), "frame")));
    ASSERT_TRUE(ctxPopups().empty());
  }
}

// ----- the raised rate

using RateGame = Fresh<__COUNTER__, PhoenixGame>;
class Rate : public BattleFixture<RateGame> {
 protected:
  ui::Ptr<ui::Component> Holder() { return Part("chushuzi02"); }
};

TEST_F(Rate, PanelAndScreenFrameFollowTheRate) {
  RateBarOf<RateGame>::Ins().init(main);
  RateScreenEffectOf<RateGame>::Ins().init(main);
  EXPECT_FALSE(Part("n223")->visible());
  EXPECT_EQ(Holder()->numChildren(), 0);

  user().taskRate = 3;
  events().MULTI_RATE_START.dispatch();
  events().SLOT_COMPLETE.dispatch();
  EXPECT_TRUE(Part("n223")->visible());
  EXPECT_EQ(TextOf(main.get(), {"n223", "n191"}), "3");
  EXPECT_EQ(TextOf(main.get(), {"n223", "n194"}), "1");
  ASSERT_EQ(Holder()->numChildren(), 1);
  EXPECT_TRUE(Holder()->visible());
  auto frame = RateScreenEffectOf<RateGame>::Ins().animation()->anim();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->loop);
  const int before = frame->getCurrentFrame();
  Frames(0.5);
  EXPECT_NE(frame->getCurrentFrame(), before) << "the frame plays";

  // A second raised spin adds a second frame; one stop removes both.
  events().MULTI_RATE_START.dispatch();
  EXPECT_EQ(Holder()->numChildren(), 2);
  events().MULTI_RATE_STOP.dispatch();
  EXPECT_EQ(Holder()->numChildren(), 0);
  EXPECT_FALSE(Holder()->visible());

  // A room change into a raised rate starts it, into rate 1 hides the panel and stops it.
  events().BET.dispatch();
  EXPECT_EQ(Holder()->numChildren(), 1);
  user().taskRate = 1;
  events().BET.dispatch();
  EXPECT_FALSE(Part("n223")->visible());
  EXPECT_EQ(Holder()->numChildren(), 0);
  // A rate of 0 is no raised rate.
  user().taskRate = 0;
  events().MULTI_RATE_START.dispatch();
  EXPECT_EQ(Holder()->numChildren(), 0);
  EXPECT_FALSE(Part("n223")->visible());
}

// ----- the main view controller

using MainGame = Fresh<__COUNTER__, PhoenixGame>;
class MainView : public BattleFixture<MainGame> {
 protected:
  using G = MainGame;
  // Signs in through the controller with `client` as the code version.
  void SignIn(SlotViewMain& view, const std::string& client) {
    const std::size_t codes = HostRequests("getCode").size(), logins = LogCount("finish login");
    Part("com_loading")->SetVisible(true);
    view.init(main, client);
    ASSERT_TRUE(AnswerHost("getCode", codes, R"({"code":"host-code"})"));
    ASSERT_TRUE(Pump([&] { return LogCount("finish login") > logins; }));
  }
};

TEST_F(MainView, TheVersionGate) {
  int setUp = 0;
  SlotViewMain view(Ctx(), user(), {{"count", [&](const ui::Ptr<ui::Component>&) { ++setUp; }}});
  struct Case {
    const char* minimum;
    const char* client;
    bool newEnough;
  };
  const Case cases[] = {{"1.0.0", "0.9.9", false}, {"0.0.6", "0.0.6", true}, {"0.1", "0.0.9", false},
                        {"0.0.7", "0.1.0", true},  {"0.0.6.1", "0.0.6", true}, {"", "0.0.1", true},
                        {"0.x.5", "0.0.6", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.minimum) + " / " + c.client);
    Script("login", {{"reply", "merge"}, {"with", {{"minForceUpdateVersion", c.minimum}}}});
    const int before = setUp;
    SignIn(view, c.client);
    EXPECT_FALSE(Part("com_loading")->visible()) << "the cover goes before the gate";
    EXPECT_EQ(setUp - before, c.newEnough ? 1 : 0);
    EXPECT_EQ(Open().size(), c.newEnough ? 0u : 1u);
    if (!c.newEnough) {
      EXPECT_EQ(Open()[0], "phoenix_old_version");
    }
    Ctx().uiLayer().popupLayer()->closeAll();
  }
  EXPECT_EQ(LogCount("version part is not a number, read as 0: \"x\""), 1u);
}

TEST_F(MainView, SetsThePartsUpInOrderAndOnlyTheFirstSevenHearTheFirstRoom) {
  // The sign-in puts the player in the 1000 room.
  Script("login", {{"reply", "merge"}, {"with", {{"roomInfo", {{"roomId", 1000}, {"rewardRate", 1}, {"collectUnit", 2}}}}}});
  std::vector<std::string> order;
  std::map<std::string, bool> heard;
  SlotViewMain::Parts parts;
  for (auto& [name, part] : SlotViewMainOf<G>::PartsOf()) {
    parts.emplace_back(name, [&order, name = std::string(name), part = part](const ui::Ptr<ui::Component>& m) {
      order.push_back(name);
      part(m);
    });
  }
  // What the first BET reaches is what is bound when the room selector sends it.
  events().BET.addOnce(SignalListener::Keyed(&heard, [&] {
    UIEvents& e = events();
    heard["logic"] = e.BET.has(SignalListener(&logic(), &SlotLogic::onBetChanged));
    heard["cost"] = e.BET.has(SignalListener(&controls().cost, &SlotCost::onBet));
    heard["button"] = e.BET.has(SignalListener(&controls().button, &SlotBtn::onBet));
    heard["collect"] = e.BET.has(SignalListener(&collect(), &SlotCollect::onTypeChange));
    heard["rateBar"] = e.BET.has(SignalListener(&RateBarOf<G>::Ins(), &RateBar::update));
    heard["rateEffect"] = e.BET.has(SignalListener(&RateScreenEffectOf<G>::Ins(), &RateScreenEffect::onTypeChange));
    heard["battle"] = e.BET.has(SignalListener(&control(), &SlotGameControl::onTypeChange));
  }));
  SlotViewMain view(Ctx(), user(), parts);
  SignIn(view, "0.0.6");
  EXPECT_EQ(order, (std::vector<std::string>{"SlotLogic", "SlotResult", "SlotHud", "SlotWheel", "SlotHistoryBtn", "SlotCost",
                                             "SlotBtn", "SlotBet", "SlotCollect", "CollectEffect", "RateBar",
                                             "RateScreenEffect", "SlotGameControl"}));
  EXPECT_EQ(heard, (std::map<std::string, bool>{{"battle", false}, {"button", true}, {"collect", false}, {"cost", true},
                                                {"logic", true}, {"rateBar", false}, {"rateEffect", false}}));
  EXPECT_EQ(logic().bet, 1000);
  EXPECT_EQ(controls().button.singleBet(), 27000);
  EXPECT_EQ(TextOf(main.get(), {"n266", "n17"}), "5000");
}

}  // namespace
}  // namespace betting_b::phoenix::test

namespace betting_b::phoenix::test {
namespace {

// ----- a whole game against the server's table (--rounds)

using WholeGame = Fresh<__COUNTER__, PhoenixGame>;
class Whole : public BattleFixture<WholeGame> {
 protected:
  void SetUp() override {
    StartServer({"--rounds", "3", "3", "3"});
    BattleFixture<WholeGame>::SetUp();
  }
  ui::Node* Spin(const char* part) { return FieldPath(main.get(), {"n9", part}); }
};

TEST_F(Whole, SignInSpinsAutomaticModeAndTheirEnds) {
  int shown = 0;
  events().SLOT_SHOW_RESULT.add(SignalListener::Keyed(&shown, [&shown] { ++shown; }));
  SlotViewMainOf<WholeGame>::Ins().init(main, "0.0.6");
  ASSERT_TRUE(AnswerHost("getCode", 0, R"({"code":"host-code"})"));
  ASSERT_TRUE(Net([&] { return LogCount("finish login") == 1; }));
  EXPECT_EQ(json::parse(Http("login", 1)[0].at("body").get<std::string>()).at("authCode"), "host-code");
  EXPECT_EQ(TextOf(main.get(), {"n266", "n17"}), "1000000");

  // A tap spins once in the 100 room; the answer wins 10800 on line 1.
  ASSERT_TRUE(engine::test::Tap(Spin("n12")));
  ASSERT_EQ(Http("getSlotElement", 1).size(), 1u);
  EXPECT_EQ(json::parse(Http("getSlotElement")[0].at("body").get<std::string>()), json({{"bet", 100}}));
  EXPECT_EQ(TextOf(main.get(), {"n266", "n17"}), "997300");
  // The answer is in before the game's clock runs on: the reels stop on it.
  ASSERT_TRUE(Net([&] { return results == 1; }));
  ASSERT_TRUE(Until([&] { return completes == 1; }, 30)) << "the spin completes";
  const auto& strips = *user().wheel.UNITS;
  const int stops[] = {2, 2, 2, 26, 15};
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(wheel().scrollers()[r]->getVisibleUnits().at(0), strips[r][stops[r] - 1]) << "reel " << r;
  EXPECT_EQ(controls().result.showResultPopup(), 1) << "the big win is presented";
  EXPECT_EQ(shown, 1);
  EXPECT_GE(collectEnds, 1);
  EXPECT_GE(monsterEnds, 1);
  EXPECT_EQ(TextOf(main.get(), {"n266", "n17"}), "1008100");
  EXPECT_FALSE(controls().button.running());
  Frames(2);
  EXPECT_EQ(completes, 1) << "once";

  // A long press starts automatic mode; the stop button ends it after the running spin.
  ASSERT_TRUE(engine::test::TouchBeginOn(Spin("n12")));
  Frames(1.1);
  stage().TouchEnd();
  EXPECT_TRUE(controls().button.isAuto());
  ASSERT_EQ(Http("getSlotElement", 2).size(), 2u);
  ASSERT_TRUE(engine::test::Tap(Spin("n13")));
  EXPECT_FALSE(controls().button.isAuto());
  ASSERT_TRUE(Net([&] { return results == 2; }));
  ASSERT_TRUE(Until([&] { return completes == 2; }, 30));
  Frames(1);
  EXPECT_EQ(Http("getSlotElement").size(), 2u) << "no spin after the stop";
  EXPECT_EQ(TextOf(main.get(), {"n266", "n17"}), "1005400");
}

}  // namespace
}  // namespace betting_b::phoenix::test
