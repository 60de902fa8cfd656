// The carnival edition's rank, pop-ups, last reward and boards against the family-B test
// server, over the edition's shipped packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/GameEvent.h"
#include "betting_b/common/HttpDownload.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/WindowTaps.h"
#include "betting_b/greedy/bet/Bet.h"
#include "betting_b/greedy/mods/Hud.h"
#include "betting_b/greedy/mods/Notices.h"
#include "betting_b/greedy/mods/Rank.h"
#include "betting_b/greedy/popups/CarnivalPopups.h"
#include "betting_b/greedy/popups/MyRewardPopup.h"
#include "betting_b/greedy/popups/RankPopup.h"
#include "betting_b/greedy/tests/GreedyFixture.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/MainThread.h"
#include "engine/ui/List.h"
#include "engine/ui/TestSupport.h"
#include "engine/ui/Widgets.h"
#include "tests/support/Peers.h"

namespace betting_b::greedy::test {
namespace {

namespace ui = engine::ui;

// Expected strings in the tests below come from these texts, so an edit here changes what they
// must compare with. A %c is replaced in order: "%c winners of %c" becomes "2 winners of 2", and
// "Ends in %c" takes the formatted countdown.
constexpr const char* kTexts = R"({"btn_confirm":"OK","btn_cancel":"Cancel","errorcode_011":"No money",
  "carnival_today_win":"Today","carnival_rank_title":"Ranking","carnival_rank_001":"Day","carnival_rank_002":"Day before",
  "carnival_rank_003":"Week","carnival_rank_004":"Week before","carnival_rank_time":"Ends in %c",
  "carnival_rank_endtime":"{1} d {2}","carnival_rule_title":"Rules","carnival_rule_desc":"How to play",
  "carnival_award_total":"%c winners of %c","carnival_award_bet":"Bet","carnival_award_reward":"Won",
  "carnival_early_win":"Early %c","contiune_bet":"Again"})";

using namespace std::chrono_literals;

// These two routes serve both to queue an answer and to count the requests the server saw, so both
// uses must name the same string. The first returns the list of a tab, the second the viewer's own
// score and rank.
constexpr const char* kRanking = "data.dataHandler.getRanking";
constexpr const char* kMyRanking = "data.dataHandler.getMyRanking";

// The helpers are templates on the game type because each test names a new one with
// Fresh<__COUNTER__, CarnivalGame>. Context, data and modules are then looked up through that
// type, so a helper must be given the same C as the launch.
class CarnivalTest : public GreedyFixture {
 public:
  // A carnival launch of the layout `type` with the real Rank, Bet and LastReward modules (and
  // the HUD's with `hud`).
  template <class C>
  bool LaunchCarnival(ScreenType type = ScreenType::HalfScreen, bool hud = false) {
    // The order matters: the context must exist before its screen type and texts can be set, and
    // both are set before Launch builds the views that are checked against them.
    GameContext& ctx = Start<C>();
    ctx.qeGame().screenType = type;
    ctx.locale().init(DynValue::Parse(kTexts));
    Data& data = DataOf<C>::Ins();
    // Factories are handed over rather than finished modules. They capture the context and the
    // round data by reference, so these must outlive every call of a factory.
    SetModule<C>("Rank", [&ctx, &data] { return std::make_unique<Rank>(ctx, data); });
    SetModule<C>("Bet", [&ctx, &data] { return std::make_unique<Bet>(ctx, data); });
    SetModule<C>("LastReward", [&ctx, &data] { return std::make_unique<LastReward>(ctx, data); });
    if (hud) SetModule<C>("Hud", [&ctx, &data] { return std::make_unique<Hud>(ctx, data, nullptr); });
    return Launch<C>(nullptr, PackageMainView<C>(type));
  }
  template <class C>
  static std::vector<PopupPtr> Popups() {
    // The list is returned by value. A caller can therefore loop over it while pop-ups close, and
    // its shared pointers keep each pop-up alive for the length of the loop.
    return ContextOf<C>().uiLayer().popupLayer()->popups();
  }
  template <class P, class C>
  static std::shared_ptr<P> Open() {
    // The cast also matches classes derived from P, and the first match in the layer's order wins.
    // Null means that no such pop-up is open, which several tests use as their check.
    for (const auto& p : Popups<C>())
      if (auto found = std::dynamic_pointer_cast<P>(p)) return found;
    return nullptr;
  }
  template <class C>
  BetView& Board() {
    // The board is found by the type of a module's view, so it works for any layout whose view is
    // a BetView. It throws where other helpers assert, because gtest's ASSERT macros need a
    // function returning void and this one returns a reference.
    for (const auto& m : ModuleMainOf<C>::Ins().modules())
      if (auto* v = dynamic_cast<BetView*>(m->view())) return *v;
    throw std::logic_error("no bet module");
  }
  // Answers the next request of `route` with `body` (code 200), once the server has taken it.
  [[nodiscard]] bool Answer(const std::string& route, json body) {
    // The body is taken by value so that the code can be added here without touching the caller's
    // object. A "code" already in it would be overwritten.
    body["code"] = 200;
    return AnswerNext(route, body);
  }
  // A failed assertion leaves this helper and not the test that called it: the test is marked as
  // failed but runs on, so later checks may fail as a consequence.
  static void Tap(ui::Node* node) { ASSERT_TRUE(engine::test::Tap(node)); }
  static std::string TextAt(const ui::Node* at, std::initializer_list<std::string_view> path) {
    auto* t = FieldPath<ui::TextField>(at, path);
    return t ? t->text() : "<none>";
  }
  // The number comes from the server's own record of requests, which can lag behind the answer.
  // Tests that expect a request wait for this count with Pump.
  std::size_t Sent(const char* route) { return Requests(route).size(); }
};

TEST_F(CarnivalTest, TheRankShowsScoreAndRankAndTheRewardPhaseAsksForIt) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchCarnival<C>());
  Data& data = DataOf<C>::Ins();
  ui::Node* content = FieldPath(view.get(), {"com_game", "com_content"});
  EXPECT_EQ(TextAt(content, {"n55", "n50"}), "Today");
  ASSERT_TRUE(Pump([&] { return TextAt(content, {"n55", "n52"}) == "10"; }));  // the login's score
  EXPECT_EQ(TextAt(content, {"n40", "n2"}), "--");
  Rank* rank = nullptr;
  for (const auto& m : ModuleMainOf<C>::Ins().modules())
    if (auto* r = dynamic_cast<Rank*>(m.get())) rank = r;
  ASSERT_NE(rank, nullptr);
  // The edges of the displayed rank: 0 and below give dashes, 1 to 100 the number itself, and from
  // 101 on "100+". The label is redrawn by sync(), so the value has to be stored first.
  for (const auto& [value, text] : std::vector<std::pair<int, std::string>>{{-3, "--"}, {0, "--"}, {1, "1"}, {100, "100"}, {101, "100+"}}) {
    data.rank = value;
    rank->sync();
    EXPECT_EQ(TextAt(content, {"n40", "n2"}), text) << value;
  }

  // Neither the bet phase nor the phase after it asks for the viewer's rank. The short run gives a
  // wrongly sent request time to appear before the count is compared with 0.
  for (int status : {1, 2}) ASSERT_TRUE(Push("C", "onPhaseChange", {{"status", status}, {"nextts", 0}, {"phaseData", {{"pos", 3}}}}));
  Run(0.1);
  EXPECT_EQ(Sent(kMyRanking), 0u);
  // Queued before the push, since entering phase 3 sends the request at once. The score is given
  // as text on purpose: "250" must arrive in the data as the number 250.
  ASSERT_TRUE(Answer(kMyRanking, {{"score", "250"}, {"rank", 7}}));
  ASSERT_TRUE(Push("C", "onPhaseChange", {{"status", 3}, {"nextts", 0}, {"phaseData", {{"pos", 3}}}}));
  ASSERT_TRUE(Pump([&] { return data.rank == 7; }));
  EXPECT_EQ(data.score, 250);
  // The server's report of the request travels apart from its answer.
  ASSERT_TRUE(Pump([&] { return Sent(kMyRanking) == 1u; }));
  EXPECT_EQ(Requests(kMyRanking)[0], json({{"id", "u-42"}}));
  ASSERT_TRUE(Pump([&] { return TextAt(content, {"n40", "n2"}) == "7"; }));
  EXPECT_EQ(TextAt(content, {"n55", "n52"}), "250");
  ASSERT_TRUE(Answer(kMyRanking, {{"score", 3}}));  // no rank: the score stays, the rank too
  ASSERT_TRUE(Push("C", "onPhaseChange", {{"status", 3}, {"nextts", 0}, {"phaseData", {{"pos", 4}}}}));
  // The answer is taken member by member. The score 3 replaces 250 although "rank" is absent, and
  // the rank of 7 from the earlier answer is kept.
  ASSERT_TRUE(Pump([&] { return data.score == 3; }));
  EXPECT_TRUE(Pump([&] { return Sent(kMyRanking) == 2u; }));
  EXPECT_EQ(data.rank, 7);
}

TEST_F(CarnivalTest, TheFullScreenRankPanelUsesItsOwnChildren) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchCarnival<C>(ScreenType::FullScreen));
  ui::Node* content = FieldPath(view.get(), {"com_game", "com_content"});
  // The full-screen panel holds its label and score in n56 and n58, where the half-screen one uses
  // n50 and n52. A change of the panel has to keep both sets of names working.
  EXPECT_EQ(TextAt(content, {"n55", "n56"}), "Today");
  ASSERT_TRUE(Pump([&] { return TextAt(content, {"n55", "n58"}) == "10"; }));
  Tap(FieldOf<ui::Node>(content, "n40"));
  EXPECT_NE((Open<RankPopupFullScreen, C>()), nullptr);

  // The full-screen pop-ups are drawn from "Greedy2".
  GameContext& ctx = ContextOf<C>();
  Data& data = DataOf<C>::Ins();
  // The pop-up reads the viewer's win from the stored entry of phase 3, so the entry is put there
  // by hand before the pop-up is made. The amount is shown with thousands separators.
  data.setPhaseEntry(3, DynValue::Parse(R"({"my":{"reward":1234567}})"));
  auto mine = std::make_shared<MyRewardPopupFullScreen>(ctx, data);
  ctx.uiLayer().popup(mine, std::nullopt);
  ASSERT_TRUE(mine->hasLoaded());
  EXPECT_EQ(TextAt(mine->rewardView(), {"com_win", "tf_reward"}), "1,234,567");
  mine->backgroundHolder()->Emit(ui::EventType::Click);  // not closed by a tap outside
  // The pop-up closes itself after 2 s. It is still on stage at 1.9 s and gone at 2.1 s, which
  // also shows that the click on the backdrop changed nothing.
  Run(1.9);
  EXPECT_TRUE(mine->onStage());
  Run(0.2);
  EXPECT_FALSE(mine->onStage());
  auto nobody = std::make_shared<NoRewardPopupFullScreen>(ctx);
  ctx.uiLayer().popup(nobody, std::nullopt);
  ASSERT_TRUE(nobody->hasLoaded());
  Run(3.1);
  EXPECT_FALSE(nobody->onStage());
  data.maxRewardUsers = DynValue::Parse(R"([{"username":"w1"}])");
  auto total = std::make_shared<TotalRewardPopupFullScreen>(ctx, data);
  ctx.uiLayer().popup(total, std::nullopt);
  EXPECT_EQ(TextAt(FieldPath(total->totalRewrdView(), {"content", "n61"})->As<ui::List>()->GetChildAt(0).get(), {"n65"}), "w1");
}

TEST_F(CarnivalTest, RankingAnswersFillTheRoundDataOrStopAtABadMember) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchCarnival<C>());
  Data& data = DataOf<C>::Ins();
  GameContext& ctx = ContextOf<C>();
  int raised = 0;
  Lifetime life;
  // The listener is bound to the token of `life`. That object is declared after `raised` and so is
  // destroyed first, which keeps the listener from outliving the counter it writes to.
  ctx.events().signal(GameEventId::UPDATE_RANK).add(SignalListener::Keyed(&raised, [&raised] { ++raised; }), 0, life.token());
  // The server's line about the request and its answer come on different ways (its output and
  // the socket): the ask waits for both.
  auto ask = [&](json answer) {
    // Both counts are taken before the request is posted, so a report left from an earlier call
    // cannot satisfy the wait. False comes back if the answer could not be queued or either count
    // fails to grow.
    const std::size_t before = Count("Hud", kRanking);
    const std::size_t asked = Requests(kRanking).size();
    if (!Answer(kRanking, std::move(answer))) return false;
    ModServiceBase::getService(ctx, CarnivalServiceDef::RANK)->post(DynValue::Parse(R"({"type":2})"));
    return Pump([&] { return Count("Hud", kRanking) > before && Requests(kRanking).size() > asked; });
  };
  ASSERT_TRUE(ask({{"my", {{"rank", 5}}}, {"ranking", {{{"rank", 1}}, {{"rank", 2}}}}, {"restSeconds", 90}}));
  // A complete answer raises UPDATE_RANK once, after all three members are stored. The counter
  // runs on through the test, so later checks compare with the running total.
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(data.myRanking.Write(), R"({"rank":5})");
  EXPECT_EQ(data.ranking.Size(), 2u);
  EXPECT_EQ(data.restSeconds, 90);
  EXPECT_EQ(Requests(kRanking).back(), json({{"type", 2}, {"id", "u-42"}}));

  ASSERT_TRUE(ask({{"ranking", json::array()}, {"restSeconds", 4}}));  // empty list, no own row
  EXPECT_EQ(raised, 2);
  // An absent "my" is no error: it clears the row kept from the previous answer to null. An empty
  // list is valid too, so this answer still raises the event.
  EXPECT_TRUE(data.myRanking.IsNull());
  EXPECT_EQ(data.ranking.Size(), 0u);
  // "restSeconds" as text, or absent: the keys before it stay, nothing is raised.
  ASSERT_TRUE(ask({{"my", {{"rank", 9}}}, {"ranking", {{{"rank", 3}}}}, {"restSeconds", "60"}}));
  // The list of one row was taken before the bad "restSeconds" was reached, while the countdown
  // keeps the 4 of the previous answer. The members are read in the order my, ranking,
  // restSeconds.
  EXPECT_EQ(data.ranking.Size(), 1u);
  EXPECT_EQ(data.restSeconds, 4);
  ASSERT_TRUE(ask({{"ranking", {{{"rank", 3}}, {{"rank", 4}}}}}));
  // With "restSeconds" absent the outcome is the same as with a text: the two rows are stored and
  // the event count stays where it was.
  EXPECT_EQ(data.ranking.Size(), 2u);
  ASSERT_TRUE(ask({{"my", {{"rank", 1}}}, {"restSeconds", 8}}));  // no list: stops there
  // "my" comes before the list, so the new own row is kept. Reading ends at the missing list, and
  // the 8 seconds sent with it are not stored.
  EXPECT_EQ(data.myRanking.Write(), R"({"rank":1})");
  EXPECT_EQ(data.restSeconds, 4);
  EXPECT_EQ(raised, 2);
}

TEST_F(CarnivalTest, TheRankPopupDrawsTabsRowsAndCountdownAndCleansUpOnEveryClose) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchCarnival<C>());
  Data& data = DataOf<C>::Ins();
  GameContext& ctx = ContextOf<C>();
  // The viewer's id is text here while the first row carries the number 42. The row must be
  // recognised all the same, so ids are to be compared by their text and not by their type.
  data.setUid("42");
  // Four kinds of row: the viewer's own with every member, a rank above 100, a rank of 0 without a
  // name, and a row with no rank at all.
  data.ranking = DynValue::Parse(R"([{"rank":2,"uid":42,"username":"me","avatar":"https://img.test/a.png","score":77},
    {"rank":101,"uid":"7","username":"far","score":5},{"rank":0,"uid":"8"},{"uid":"9","username":"no rank"}])");
  data.myRanking = DynValue::Parse(R"({"rank":101,"username":"me","score":null})");
  data.restSeconds = 3700;
  ui::Node* content = FieldPath(view.get(), {"com_game", "com_content"});
  Tap(FieldOf<ui::Node>(content, "n40"));
  auto popup = Open<RankPopup, C>();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->hasLoaded());
  ui::Component* box = FieldOf<ui::Component>(popup->rankPopupView(), "content");
  EXPECT_EQ(TextAt(box, {"n53"}), "Ranking");
  EXPECT_EQ(FieldOf<ui::Button>(box, "n48")->title(), "Day");
  EXPECT_EQ(FieldOf<ui::Button>(box, "n51")->title(), "Week before");
  ASSERT_TRUE(Pump([&] { return Sent(kRanking) == 1; }));
  // The first tab asks with type 1, and the id sent is the one set above and not that of the
  // login.
  EXPECT_EQ(Requests(kRanking)[0], json({{"type", 1}, {"id", "42"}}));
  // Drawn at once from the round data; the redraw counted one second down.
  EXPECT_EQ(data.restSeconds, 3699);
  // 3699 s are one hour (3600), one minute (60) and 39 s, which gives 01:01:39 for the time text.
  EXPECT_EQ(TextAt(box, {"n52"}), "Ends in 01:01:39");
  auto* list = FieldOf<ui::List>(box, "n46");
  ASSERT_EQ(list->numItems(), 4);
  auto row = [&](int i) { return list->GetChildAt(i)->As<ui::Component>(); };
  auto page = [](ui::Component* r, const char* c) { return r->GetController(c)->selectedIndex(); };
  auto value = [](ui::Component* r) { return FieldOf<ui::Component>(r, "com_rank_value"); };
  const std::string designed = TextAt(value(row(0)), {"n37"});
  // The rank cell picks its page by the rank: 2 selects page 1 and 101 selects page 3. The row's
  // own c1 controller is a separate matter and marks the viewer.
  EXPECT_EQ(page(value(row(0)), "c1"), 1);
  EXPECT_EQ(TextAt(value(row(0)), {"n37"}), designed);
  EXPECT_EQ(page(row(0), "c1"), 1);  // the number 42 is the viewer "42"
  EXPECT_EQ(TextAt(row(0), {"com_name", "tf_name"}), "me");
  EXPECT_EQ(TextAt(row(0), {"n45"}), "77");
  EXPECT_EQ(FieldPath<ui::Loader>(row(0), {"com_header", "com_header_icon", "img_icon"})->url(), "https://img.test/a.png");
  // A row of the list shows a rank above 100 as it is. The cut to "100+" belongs to the viewer's
  // own row below the list, checked further down with the same rank of 101.
  EXPECT_EQ(TextAt(value(row(1)), {"n37"}), "101");
  EXPECT_EQ(page(value(row(1)), "c1"), 3);
  EXPECT_EQ(page(row(1), "c1"), 0);
  EXPECT_EQ(TextAt(value(row(2)), {"n37"}), "--");
  EXPECT_EQ(TextAt(row(2), {"com_name", "tf_name"}), "");
  EXPECT_EQ(TextAt(row(3), {"com_name", "tf_name"}), "");  // no rank: the row is not drawn
  auto* own = FieldOf<ui::Component>(box, "n47");
  EXPECT_EQ(TextAt(value(own), {"n37"}), "100+");
  // The own row carries no uid in this data and is still marked as the viewer's. Its null score
  // leaves the field empty rather than showing 0.
  EXPECT_EQ(page(own, "c1"), 1);
  EXPECT_EQ(TextAt(own, {"n45"}), "");

  // One interval: a tick a second, never below 0; tabs 2 and 4 show no countdown.
  Run(1.01);
  EXPECT_EQ(data.restSeconds, 3698);
  // Choosing a tab sends a new request whose type is the tab's index plus one, here index 1 and
  // type 2.
  box->GetController("c1")->SetSelectedIndex(1);
  ASSERT_TRUE(Pump([&] { return Sent(kRanking) == 2; }));
  EXPECT_EQ(Requests(kRanking)[1]["type"], 2);
  Run(1.0);
  EXPECT_EQ(TextAt(box, {"n52"}), "");
  // The value and the event are both set off by hand. The redraw takes the 1 down to 0, and the
  // next tick must leave it there instead of going to -1.
  data.restSeconds = 1;
  box->GetController("c1")->SetSelectedIndex(2);
  ctx.events().signal(GameEventId::UPDATE_RANK).dispatch();
  EXPECT_EQ(data.restSeconds, 0);
  Run(1.0);
  EXPECT_EQ(data.restSeconds, 0);
  EXPECT_EQ(TextAt(box, {"n52"}), "Ends in 00:00:00");

  // Every way of closing: no listener of UPDATE_RANK and no interval stay.
  const std::vector<std::function<void(RankPopup&)>> closers = {
      [](RankPopup& p) { Tap(FieldPath(p.rankPopupView(), {"content", "n55"})); },
      [](RankPopup& p) { p.backgroundHolder()->Emit(ui::EventType::Click); },
      [&ctx](RankPopup&) { ctx.errors().notify(2002); },
  };
  // Each way of closing gets a pop-up of its own, opened by a tap as a player would. The index in
  // the messages tells which one left something behind.
  for (std::size_t k = 0; k < closers.size(); ++k) {
    ctx.uiLayer().clearAllPopUp();
    Tap(FieldOf<ui::Node>(content, "n40"));
    auto p = Open<RankPopup, C>();
    ASSERT_NE(p, nullptr) << k;
    // A handle of -1 stands for no running interval. Checking that it differs before closing makes
    // the same check afterwards meaningful.
    ASSERT_NE(p->handle, -1);
    closers[k](*p);
    EXPECT_FALSE(p->onStage()) << k;
    EXPECT_EQ(p->handle, -1) << k;
    EXPECT_EQ(ctx.events().signal(GameEventId::UPDATE_RANK).getNumListeners(), 0) << k;
    // A leftover interval would take this 50 down within 1.1 s. An unchanged value shows that the
    // ticking has stopped, and not just that the handle was reset.
    data.restSeconds = 50;
    Run(1.1);
    EXPECT_EQ(data.restSeconds, 50) << k;
  }
}

// The rank rows and the round's winners show the avatars' pictures, decoded from what the
// server sends; lists as long as the server likes show their first 100 rows.
TEST_F(CarnivalTest, RankAndWinnerRowsShowTheAvatarPicturesAndLongListsAreCut) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  // A second server process delivers the pictures. Its first message names the port it listens on,
  // so the addresses can be built only after that message has arrived.
  trevik::test::PeerProcess pictures("net_server.js");
  const auto listening = pictures.Next(engine::test::kEventDeadline);
  ASSERT_TRUE(listening && listening->contains("http"));
  const std::string base = "http://127.0.0.1:" + std::to_string(listening->at("http").get<int>());
  InstallWebPictures();  // as the module's start does
  ASSERT_TRUE(LaunchCarnival<C>());
  Data& data = DataOf<C>::Ins();
  GameContext& ctx = ContextOf<C>();
  const auto rows = [&](const char* first) {
    DynValue list = DynValue::Array();
    // 150 rows are more than the 100 a list shows. Only the first has an avatar, so a single
    // picture has to be fetched and it belongs to the row that is examined.
    for (int k = 0; k < 150; ++k) {
      DynValue row = DynValue::Object();
      row.Set("rank", DynValue(k + 1));
      if (k == 0) row.Set("avatar", DynValue(base + first));
      list.Push(row);
    }
    return list;
  };
  const auto icon = [](ui::List* list) {
    return FieldPath<ui::Loader>(list->GetChildAt(0).get(), {"com_header", "com_header_icon", "img_icon"});
  };

  data.ranking = rows("/png?w=3&h=2&seed=5");
  Tap(FieldOf<ui::Node>(FieldPath(view.get(), {"com_game", "com_content"}), "n40"));
  auto rank = Open<RankPopup, C>();
  ASSERT_NE(rank, nullptr);
  auto* ranks = FieldPath<ui::List>(rank->rankPopupView(), {"content", "n46"});
  EXPECT_EQ(ranks->numItems(), 100);
  EXPECT_TRUE(log.Contains("rank list: 150 entries, the first 100 shown"));
  // The picture arrives some frames after the rows are drawn, so the texture is awaited. The
  // pixels are checked for presence before one of them is read.
  ASSERT_TRUE(Pump([&] { return icon(ranks)->texture() != nullptr; }));
  ASSERT_TRUE(icon(ranks)->texture()->pixels);
  EXPECT_EQ(icon(ranks)->texture()->pixels->GetPixel32(2, 1), glm::u8vec4(2, 0, 5, 255));
  ctx.uiLayer().clearAllPopUp();

  data.maxRewardUsers = rows("/png?w=2&h=4&seed=6");
  auto total = std::make_shared<TotalRewardPopup>(ctx, data);
  ctx.uiLayer().popup(total, std::nullopt);
  auto* winners = FieldPath<ui::List>(total->totalRewrdView(), {"content", "n61"});
  EXPECT_EQ(winners->numItems(), 100);
  // The cut affects the rows and not the numbers: the line above the list still counts all 150
  // winners.
  EXPECT_EQ(TextAt(FieldOf<ui::Component>(total->totalRewrdView(), "content"), {"n62"}), "150 winners of 150");
  ASSERT_TRUE(Pump([&] { return icon(winners)->texture() != nullptr; }));
  // This picture is 2 by 4 while the ranking's was 3 by 2, so a picture mixed up between the two
  // lists would show in the size.
  EXPECT_EQ(icon(winners)->texture()->width, 2);
  EXPECT_EQ(icon(winners)->texture()->height, 4);
}

TEST_F(CarnivalTest, TheRuleTotalRewardAndNoRewardPopups) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchCarnival<C>());
  GameContext& ctx = ContextOf<C>();
  Data& data = DataOf<C>::Ins();
  // Arabic selects the second page of the rules' controller, the other two languages the first.
  // The language is set before each pop-up is made.
  for (const auto& [language, page] : std::vector<std::pair<std::string, int>>{{"ar-EG", 1}, {"en-US", 0}, {"zh-TW", 0}}) {
    ctx.qeGame().language = language;
    auto rule = std::make_shared<RulePopup>(ctx);
    ctx.uiLayer().popup(rule, std::nullopt);
    ui::Component* box = FieldOf<ui::Component>(rule->ruleView(), "content");
    EXPECT_EQ(box->GetController("c1")->selectedIndex(), page) << language;
    EXPECT_EQ(TextAt(box, {"n52"}), "Rules");
    EXPECT_EQ(TextAt(box, {"n54", "n54"}), "How to play");
    Tap(FieldOf<ui::Node>(box, "btn_close"));
    EXPECT_FALSE(rule->onStage());
  }
  // The HUD's rule button opens the layout's rule pop-up.
  Hud hud(ctx, data, nullptr);
  // This HUD is built apart from the launched modules, and the view's handler is called directly.
  // It must open the half-screen rule pop-up, as that is the layout of this launch.
  dynamic_cast<HudView*>(hud.view())->onShowRule();
  EXPECT_NE((Open<RulePopup, C>()), nullptr);
  ctx.uiLayer().clearAllPopUp();

  // The reward exceeds 32 bits and is sent as text, the bet as a number; both are printed in full
  // and without separators. The second row covers null and absent members.
  data.maxRewardUsers = DynValue::Parse(R"([{"avatar":"https://img.test/w.png","username":"w1","bet":1000000000,"reward":"45000000000"},
    {"avatar":null,"username":null,"bet":null}])");
  auto total = std::make_shared<TotalRewardPopup>(ctx, data);
  ctx.uiLayer().popup(total, std::nullopt);
  ui::Component* box = FieldOf<ui::Component>(total->totalRewrdView(), "content");
  EXPECT_EQ(TextAt(box, {"n62"}), "2 winners of 2");
  EXPECT_EQ(TextAt(box, {"n60"}), "Bet");
  EXPECT_EQ(TextAt(box, {"n59"}), "Won");
  auto* list = FieldOf<ui::List>(box, "n61");
  ASSERT_EQ(list->numItems(), 2);
  ui::Node* first = list->GetChildAt(0).get();
  EXPECT_EQ(TextAt(first, {"n65"}), "w1");
  EXPECT_EQ(TextAt(first, {"n62"}), "1000000000");
  EXPECT_EQ(TextAt(first, {"n69"}), "45000000000");
  EXPECT_EQ(FieldPath<ui::Loader>(first, {"com_header", "com_header_icon", "img_icon"})->url(), "https://img.test/w.png");
  ui::Node* second = list->GetChildAt(1).get();
  EXPECT_EQ(TextAt(second, {"n65"}) + TextAt(second, {"n62"}) + TextAt(second, {"n69"}), "");
  Run(2.9);
  EXPECT_TRUE(total->onStage());
  Run(0.2);
  EXPECT_FALSE(total->onStage());  // untouched: closed after 3 s

  // The no-winner pop-up closes on a tap outside; its time-out then disposes what the tap hid.
  auto nobody = std::make_shared<NoRewardPopup>(ctx);
  ctx.uiLayer().popup(nobody, std::nullopt);
  EXPECT_FLOAT_EQ(nobody->backgroundAlpha(), 0.3f);
  nobody->backgroundHolder()->Emit(ui::EventType::Click);
  // Leaving the stage and being disposed are two steps. The tap does the first, and the timer
  // started on opening does the second after 3 s. The test's own pointer keeps the object readable
  // until then.
  EXPECT_FALSE(nobody->onStage());
  EXPECT_FALSE(nobody->isDisposed());
  Run(3.1);
  EXPECT_TRUE(nobody->isDisposed());
}

TEST_F(CarnivalTest, AnEarlyWinIsToldOncePerSynchronisation) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  // Set before the launch, so that the viewer's first synchronisation already carries an early win
  // and one notice appears without a further request.
  ASSERT_TRUE(RoomMembers("C", {{"rewardDiamond", 1234567}}));
  ASSERT_TRUE(LaunchCarnival<C>());
  GameContext& ctx = ContextOf<C>();
  auto notices = [&] {
    std::vector<std::string> out;
    for (const auto& p : Popups<C>())
      if (auto* n = dynamic_cast<NotificationPopup*>(p.get()); n && n->view()) out.push_back(TextAt(n->view(), {"n3"}));
    return out;
  };
  ASSERT_TRUE(Pump([&] { return !notices().empty(); }));
  EXPECT_EQ(notices(), std::vector<std::string>{"Early 1234567"});
  // Two replies 100 ms apart: two notices; two within 50 ms: one. The game's clock stands
  // still while a reply travels (frames of no time), so the game time between the replies is
  // the gap whatever the network's speed.
  auto syncs = [&](double gap) {
    // The replies are counted from here on. With a gap the first reply is awaited before the
    // second request leaves; without one both requests go out together. The last run gives a
    // delayed notice time to open.
    const std::size_t before = Count("Hud", kSync);
    ctx.loginService().sync();
    if (gap > 0) {
      if (!Pump([&] { return Count("Hud", kSync) == before + 1; }, 0)) return false;
      Run(gap);
    }
    ctx.loginService().sync();
    if (!Pump([&] { return Count("Hud", kSync) == before + 2; }, 0)) return false;
    Run(0.3);
    return true;
  };
  ctx.uiLayer().clearAllPopUp();
  ASSERT_TRUE(syncs(0.1));
  EXPECT_EQ(notices().size(), 2u);
  ctx.uiLayer().clearAllPopUp();
  ASSERT_TRUE(syncs(0.0));
  EXPECT_EQ(notices().size(), 1u);
  // An early win of 0 is not told. The gap of 0.1 s is the one that gave two notices before, so
  // none here is due to the amount and not to the timing.
  ASSERT_TRUE(RoomMembers("C", {{"rewardDiamond", 0}}));
  ctx.uiLayer().clearAllPopUp();
  ASSERT_TRUE(syncs(0.1));
  EXPECT_TRUE(notices().empty());
}

TEST(CarnivalBoardSteps, TheFirstRewardStepFitsTheTimeLeft) {
  using S = BetView::Carnival;
  struct Case {
    bool won;
    std::int64_t gap;
    std::int32_t step;
  };
  // With a win, more than 6000 ms start at step 10, more than 3000 at 11, more than 0 at 12, and
  // anything else at 13. Without one, step 10 is left out, so even 9000 ms start at 11. Each limit
  // belongs to the lower range: exactly 6000 gives 11.
  for (const Case& c : std::vector<Case>{{true, 6001, 10}, {true, 6000, 11}, {true, 3001, 11}, {true, 3000, 12}, {true, 1, 12},
                                         {true, 0, 13}, {false, 9000, 11}, {false, 3001, 11}, {false, 3000, 12}, {false, -5, 13}})
    EXPECT_EQ(S::EntryStep(c.gap, c.won), c.step) << c.won << " " << c.gap;
}

TEST_F(CarnivalTest, OthersCoinsComeFromBeyondTheEdgeLevelWithTheirCell) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchCarnival<C>());
  BetView& v = Board<C>();
  GameContext& ctx = ContextOf<C>();
  ASSERT_EQ(v._btns.size(), 5u);
  EXPECT_EQ(v._bets, (std::vector<std::int64_t>{1, 10, 50, 200, 1000}));
  // Flying coins share their container with other children and are told apart by the custom data
  // "bet". An empty result means that all of them have been removed.
  auto tagged = [&v] {
    std::vector<ui::NodePtr> out;
    for (const auto& c : v.silverContainer->children())
      if (c->customData() == "bet") out.push_back(c);
    return out;
  };
  const float width = static_cast<float>(ctx.uiLayer().ACTUAL_WIDTH());
  auto values = [&v](const std::vector<ui::NodePtr>& coins) {  // largest first
    std::vector<std::int64_t> out;
    // A coin's controller page is the index of its chip in _bets, so the page gives back the
    // value: page 2 is a coin of 50.
    for (const auto& c : coins) out.push_back(v._bets[static_cast<std::size_t>(c->As<ui::Component>()->GetController("c1")->selectedIndex())]);
    std::sort(out.rbegin(), out.rend());
    return out;
  };
  // Through the push: one record, split largest first.
  ASSERT_TRUE(Push("C", "onOtherBetChange", {{"totalBet", {{{"unit", 2}, {"bet", 63}}}}, {"bets", {{{"uid", "u-7"}, {"unit", 2}, {"bet", 63}}}}, {"myBets", json::array()}}));
  // The amount is split by taking the largest chip that still fits: 63 less 50 leaves 13, less 10
  // leaves 3, which makes three coins of 1.
  EXPECT_EQ(values(tagged()), (std::vector<std::int64_t>{50, 10, 1, 1, 1}));
  Run(2.1);  // the longest delay, flight and fade
  ASSERT_TRUE(tagged().empty());
  // Where each coin starts: beyond the right edge for cells 1 to 4, the left one for 5 to 8.
  for (const auto& [cell, fromRight] : std::vector<std::pair<int, bool>>{{2, true}, {4, true}, {5, false}, {6, false}}) {
    // Here the cell number is text, while the push above sent it as a number. Both forms must lead
    // to a cell.
    v.playBetAnim(DynValue::Parse("{\"unit\":\"" + std::to_string(cell) + "\",\"bet\":63,\"uid\":\"u-7\"}"));
    auto coins = tagged();
    ASSERT_EQ(coins.size(), 5u) << cell;
    // Cells are numbered from 1 and the view list from 0. The height is converted to root
    // coordinates because cell and coins have different parents.
    ui::Node* item = v.wheel()->gridItemViewList[cell - 1].get();
    const float y = item->parent()->LocalToRoot(item->xy()).y;
    for (const auto& c : coins) {
      const glm::vec2 at = v.silverContainer->LocalToRoot(c->xy());
      // A coin starts one coin width outside the screen, at screen width plus its own on the right
      // or at minus its own on the left, so it is wholly out of sight before it flies in.
      EXPECT_NEAR(at.x, fromRight ? width + c->width() : -c->width(), 0.5) << cell;
      EXPECT_NEAR(at.y, y, 0.5) << cell;
    }
    Run(2.1);
    ASSERT_TRUE(tagged().empty());
  }
  // The viewer's own coins start at the chip buttons.
  const std::string self = *DataOf<C>::Ins().userProfile->uid;
  v.playBetAnim(DynValue::Parse("{\"unit\":\"3\",\"bet\":210,\"uid\":\"" + self + "\"}"));
  auto mine = tagged();
  ASSERT_EQ(values(mine), (std::vector<std::int64_t>{200, 10}));
  for (const auto& c : mine) {
    const auto chip = static_cast<std::size_t>(c->As<ui::Component>()->GetController("c1")->selectedIndex());
    const glm::vec2 at = v.silverContainer->LocalToRoot(c->xy()), button = v.listMySilverPos[chip];
    EXPECT_NEAR(at.x, button.x, 0.5);
    EXPECT_NEAR(at.y, button.y, 0.5);
  }
}

// The repeat button for a last round of 10 in all is enabled in half screen only; 50 in both.
template <class C>
void RepeatButtonFor(CarnivalTest& test, ScreenType type, bool enabledForTen) {
  BetView& v = test.template Board<C>();
  EXPECT_EQ(v.fullScreen(), type == ScreenType::FullScreen);
  Data& data = DataOf<C>::Ins();
  // The button is examined in the bet phase, so the launch must have ended there. A failure leaves
  // just this helper.
  ASSERT_EQ(data.phase, 1);
  ASSERT_NE(v._btnRebet, nullptr);
  EXPECT_EQ(v._btnRebet->title(), "Again");
  // The keys are cells. 4 and 6 lie on two of them, so the result depends on their sum of 10 and
  // not on a single stake.
  data.lastGameBet = DynValue::Parse(R"({"2":{"my":4},"5":{"my":6}})");
  v.updateBtnRebet();
  EXPECT_EQ(v._btnRebet->enabled(), enabledForTen);
  data.lastGameBet = DynValue::Parse(R"({"2":{"my":50}})");
  v.updateBtnRebet();
  EXPECT_TRUE(v._btnRebet->enabled());
}

TEST_F(CarnivalTest, TheHalfScreenRepeatButtonTakesAnyTotal) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchCarnival<C>(ScreenType::HalfScreen));
  RepeatButtonFor<C>(*this, ScreenType::HalfScreen, true);
}

TEST_F(CarnivalTest, TheFullScreenRepeatButtonWantsFifty) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchCarnival<C>(ScreenType::FullScreen));
  RepeatButtonFor<C>(*this, ScreenType::FullScreen, false);
  // The full-screen board, like the half-screen one, gets the game's sounds and downloads.
  Bet bet(ContextOf<C>(), DataOf<C>::Ins(), &GameSoundManager<C>::getInstance, &HttpDownloadOf<C>::ins);
  // This Bet is made apart from the launched one, which gets no sound or download source. The cast
  // works because the context still has the full-screen type, by which the module picks its view.
  auto* board = dynamic_cast<BetViewFullScreen*>(bet.view());
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->playSound);
  EXPECT_EQ(board->download, &HttpDownloadOf<C>::ins);
}

TEST_F(CarnivalTest, TheRewardStepsShowThePopupsThreeSecondsApart) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchCarnival<C>());
  BetView& v = Board<C>();
  GameContext& ctx = ContextOf<C>();
  auto reward = [&](std::int64_t left, json phaseData) {
    // Pop-ups of the case before are removed first, otherwise Open could find one of them. The end
    // of the phase is the server's time plus `left`, so `left` is the time the board has for its
    // steps.
    ctx.uiLayer().clearAllPopUp();
    phaseData["pos"] = 3;
    return Push("C", "onPhaseChange", {{"status", 3}, {"nextts", ctx.socket().getServerTime() + left}, {"phaseData", phaseData}});
  };
  // Won with 7000 ms left: the own reward at 2 s, the winners at 5 s, the countdown at 8 s.
  ASSERT_TRUE(reward(7000, {{"my", {{"reward", 4500}}}, {"maxRewardUsers", {{{"username", "w"}, {"reward", 4500}}}}}));
  EXPECT_EQ(v._status, 10);
  std::vector<std::pair<std::string, double>> seen;
  // Frames of 2 ms give times fine enough for the tolerance of 0.1 s. Each event is noted when
  // first seen, so a pop-up that stays open does not add entries, and the list keeps the order of
  // appearance.
  for (double t = 0; t < 9; t += 0.002) {
    engine::PlayerLoop::RunFrame(0.002);
    Drain();
    auto note = [&](const std::string& what) {
      if (std::none_of(seen.begin(), seen.end(), [&](const auto& s) { return s.first == what; })) seen.emplace_back(what, t);
    };
    if (Open<MyRewardPopup, C>()) note("mine");
    if (Open<TotalRewardPopup, C>()) note("winners");
    if (v._status == 12) note("12");
  }
  ASSERT_EQ(seen.size(), 3u);
  const std::vector<std::pair<std::string, double>> expected = {{"mine", 2.0}, {"winners", 5.0}, {"12", 8.0}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].first, expected[i].first);
    EXPECT_NEAR(seen[i].second, expected[i].second, 0.1) << seen[i].first;
  }
  // Nobody won, 4000 ms left: the no-winner pop-up at 2 s, then the countdown.
  ASSERT_TRUE(reward(4000, {{"my", {{"reward", 0}}}, {"maxRewardUsers", json::array()}}));
  // Nobody won and 4000 ms are more than 3000, so the steps begin at 11, where the no-winner
  // pop-up takes the place of the winners' one.
  EXPECT_EQ(v._status, 11);
  Run(2.1);
  EXPECT_NE((Open<NoRewardPopup, C>()), nullptr);
  EXPECT_EQ((Open<MyRewardPopup, C>()), nullptr);
  Run(3.0);
  EXPECT_EQ(v._status, 12);
  EXPECT_EQ(v._header->GetController("c1")->selectedIndex(), 3);
  // A won round with 4000 ms left starts with the winners.
  ASSERT_TRUE(reward(4000, {{"my", {{"reward", 10}}}, {"maxRewardUsers", {{{"username", "w"}}}}}));
  // 4000 ms are not more than 6000, so the viewer's own pop-up is skipped although there is a win.
  // The same time gave step 11 without a win.
  EXPECT_EQ(v._status, 11);
  // 500 ms left: the countdown only, over when the phase ends.
  ASSERT_TRUE(reward(500, {{"my", {{"reward", 10}}}}));
  EXPECT_EQ(v._status, 12);
  Run(2.6);
  EXPECT_EQ(v._status, 13);
  EXPECT_EQ((Open<TotalRewardPopup, C>()), nullptr);
}

// Every window the carnival opens, reached by taps on its screen (or by the round and the
// server, for the winners and a refusal's notice) and left by taps alone: its close button, or
// the backdrop beside it.
TEST_F(CarnivalTest, EveryWindowTheCarnivalOpensIsReachedAndLeftByTapsAlone) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  // The HUD module is needed here as well: the button of the rules, n37, belongs to it and would
  // do nothing without the module.
  ASSERT_TRUE(LaunchCarnival<C>(ScreenType::HalfScreen, true));
  GameContext& ctx = ContextOf<C>();
  Data& data = DataOf<C>::Ins();
  ui::Component* content = FieldPath<ui::Component>(view.get(), {"com_game", "com_content"});
  ASSERT_NE(content, nullptr);
  // The topmost pop-up is looked up at each call, since none is open yet when the cases are
  // written down. With none open, `inside` gives null.
  const auto top = [&ctx] { return betting_b::test::TopPopup(ctx.uiLayer()); };
  const auto inside = [&top](const char* control) -> ui::Node* {
    return top() ? FieldPath(top()->view(), {"content", control}) : nullptr;
  };
  const auto backdrop = [&ctx] { return betting_b::test::TapBeside(ctx.uiLayer()); };
  // Each case has a name, a way to open its window and a way to leave it. The functions capture
  // the test's locals by reference and are used before it ends.
  const std::vector<betting_b::test::WindowCase> cases{
      {"the ranking", [&] { Tap(FieldOf<ui::Node>(content, "n40")); }, [&] { return engine::test::Tap(inside("n55")); }},
      {"the ranking, left beside it", [&] { Tap(FieldOf<ui::Node>(content, "n40")); }, backdrop},
      {"the rules", [&] { Tap(FieldOf<ui::Node>(content, "n37")); }, [&] { return engine::test::Tap(inside("btn_close")); }},
      {"the rules, left beside them", [&] { Tap(FieldOf<ui::Node>(content, "n37")); }, backdrop},
      {"the round's winners",
       [&] {
         data.maxRewardUsers = DynValue::Parse(R"([{"username":"w","reward":10}])");
         ctx.uiLayer().popup(std::make_shared<TotalRewardPopup>(ctx, data), std::nullopt);
       },
       [&] { return engine::test::Tap(inside("n58")); }},
      {"a refusal's notice", [&] { ctx.errors().notify(2002); },
       [&] { return betting_b::test::ConfirmNotice(ctx.uiLayer()); }},
  };
  betting_b::test::ReachAndLeaveByTaps(
      ctx.uiLayer(), FieldOf<ui::Node>(content, "n40"), cases,
      [this](const std::function<bool()>& done) { return Pump(done); }, [this](double seconds) { Run(seconds); },
      [&] {
        // Used as the reset between windows: what is still open is removed, and a short run lets
        // the removal take effect.
        ctx.uiLayer().clearAllPopUp();
        Run(0.1);
      });
}

class CarnivalRoundsTest : public CarnivalTest {
 protected:
  // Set in the constructor because gtest calls SetUp after it, so the arguments are in place
  // before the fixture's own set-up runs.
  CarnivalRoundsTest() { serverArgs = {"--rounds", "1.5", "1", "7"}; }
};

TEST_F(CarnivalRoundsTest, AViewerWinsACarnivalRoundAndClimbsTheRanking) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchCarnival<C>());
  // Signed in with what the host gave in "getConfigs"; the token is never logged.
  const json login = Requests(kLogin).at(0);
  EXPECT_EQ(login["id"], "u-42");
  EXPECT_EQ(login["userToken"], "user-token");
  EXPECT_FALSE(log.Contains("user-token"));
  BetView& v = Board<C>();
  Data& data = DataOf<C>::Ins();
  ASSERT_EQ(data.phase, 1);
  ui::Node* content = FieldPath(view.get(), {"com_game", "com_content"});
  // Taps wait until the viewer's state has been synchronised and the boards are drawn; the chip
  // and cell are used right after.
  ASSERT_TRUE(Live([&] { return Count("Hud", "sync") > 0; }));  // the boards drawn
  Tap(FieldPath(content, {"com_bottom", "n22"}));  // the chip of 50
  EXPECT_EQ(data.bet, 50);
  FerrisGridView* wheel = v.wheel();
  wheel->gridItemViewList[7]->onBetClick();  // the seeded first result: cell 8 (x45)
  // The stake shows on the cell once the bet has gone through, and the balance is read after that:
  // 50 have been taken off, leaving 4950.
  ASSERT_TRUE(Live([&] { return TextAt(wheel->gridItemViewList[7].get(), {"tf_my_bet"}) == "50"; }));
  EXPECT_EQ(data.userProfile->diamond, 4950);
  ASSERT_TRUE(Live([&] { return data.phase == 2; }));
  EXPECT_EQ(wheel->wheelIndex, 7);
  ASSERT_TRUE(Live([&] { return data.phase == 3; }));
  // Step 10 needs a win and more than 6000 ms left, so the server's reward phase must be long
  // enough for every pop-up.
  EXPECT_EQ(v._status, 10);
  ASSERT_TRUE(Live([&] { return Open<MyRewardPopup, C>() != nullptr; }));
  // The stake of 50 at 45 times gives 2250. The pop-up shows it with a separator, the score panel
  // and the winners' row without one.
  EXPECT_EQ(TextAt(Open<MyRewardPopup, C>()->rewardView(), {"com_win", "tf_reward"}), "2,250");
  EXPECT_EQ(TextAt(content, {"n40", "n2"}), "1");  // the own-rank answer of the reward phase
  EXPECT_EQ(TextAt(content, {"n55", "n52"}), "2250");
  ASSERT_TRUE(Live([&] { return Open<TotalRewardPopup, C>() != nullptr; }));
  auto winners = Open<TotalRewardPopup, C>();
  ui::Node* row = FieldPath(winners->totalRewrdView(), {"content", "n61"})->As<ui::List>()->GetChildAt(0).get();
  EXPECT_EQ(TextAt(row, {"n62"}) + " " + TextAt(row, {"n69"}), "50 2250");
  ASSERT_TRUE(Live([&] { return v._status == 12; }));
  ASSERT_TRUE(Live([&] { return data.phase == 1; }));  // the next bet phase
  EXPECT_EQ(v._status, 1);
  // The next bet phase clears the viewer's stake on the cell, so the 50 of the finished round is
  // not carried over.
  EXPECT_EQ(TextAt(wheel->gridItemViewList[7].get(), {"tf_my_bet"}), "0");

  // The rank pop-up asks for the day's ranking: the viewer first, with the period's end.
  Tap(FieldOf<ui::Node>(content, "n40"));
  // The list is awaited rather than the pop-up, which opens before the server has answered. Both
  // the top row and the own row must belong to the viewer.
  ASSERT_TRUE(Live([&] { return data.ranking.Size() == 2; }));
  EXPECT_EQ(data.ranking.At(0).Get("uid").AsText(), "u-42");
  EXPECT_EQ(data.myRanking.Get("score").AsInt64(), 2250);
  // The day's ranking ends within 24 hours, that is 86400 s. The exact value depends on when the
  // test runs, so just the range is checked.
  EXPECT_GT(data.restSeconds, 0);
  EXPECT_LE(data.restSeconds, 86400);
}

}  // namespace
}  // namespace betting_b::greedy::test
