// The module framework, the main module, the round data and the Phase module through a launch
// against the family-B test server.
#include <gtest/gtest.h>

#include <cmath>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/GameEvent.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/greedy/tests/GreedyFixture.h"
#include "engine/ui/Widgets.h"

namespace betting_b::greedy::test {
namespace {

using ModuleMainTest = GreedyFixture;

// The recording modules in the order they sync; Phase's place is checked on its own.
const std::vector<std::string> kGreedyOrder{"History", "Hud", "LastReward", "Bet", "SysNotice"};

// Reaches a module's model by its place in the main module's list. at() throws for an index past
// the end, and the cast gives null for a model that is no ModModelBase, so pass only the index of
// a module that still has one; index 3 is Phase in a launch of the standard edition.
ModModelBase& ModelOf(ModuleMain& main, std::size_t index) {
  return *dynamic_cast<ModModelBase*>(main.modules().at(index)->model());
}

// Drives one recording module by hand, without a launch: handle() stands for an arriving value and
// allDone() for the end of a delivery. `updates` records what the model took as new, `drawn` what
// the view was told.
TEST_F(ModuleMainTest, AModelHandlesAValueOnceKeepsRoutesApartAndReportsDoneEveryTime) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = Start<G>();
  RecordingMod mod(ctx, "M", {&ServiceDef::PHASE, &ServiceDef::BET}, drawn, updates);
  mod.init();
  auto& model = *dynamic_cast<ModModelBase*>(mod.model());
  const DynValue first = DynValue::Parse(R"({"status":1})");
  // The very same value is handled twice. The model reports it as an update only the first time,
  // yet each allDone() still reaches the view, hence one entry in `updates` and two draws.
  for (int i = 0; i < 2; ++i) {
    model.handle(nullptr, first, "onPhaseChange");
    EXPECT_EQ(model.service(), "onPhaseChange");
    model.allDone();
  }
  EXPECT_EQ(updates, std::vector<std::string>{R"(onPhaseChange {"status":1} null)"});
  EXPECT_EQ(Count("M", "onPhaseChange"), 2u);
  // After one value the route already has a key in lastData(), holding null, so "nothing came
  // before" shows as a null entry and not as a missing one.
  EXPECT_TRUE(model.lastData().Has("onPhaseChange"));
  EXPECT_TRUE(model.lastData().Get("onPhaseChange").IsNull());

  const DynValue bet = DynValue::Parse(R"({"bets":[]})");
  model.handle(nullptr, bet, "onBetChange");
  const DynValue second = DynValue::Parse(R"({"status":2})");
  model.handle(nullptr, second, "onPhaseChange");
  model.handle(DynValue::Parse(R"({"code":500})"), DynValue::Parse("{}"), "onBetChange");  // an error: ignored
  // Each route keeps its own newest and previous value: the bet value in between does not push
  // `first` out of the phase route's lastData(). The three updates are `first`, `bet` and
  // `second`; the answer with code 500 adds none and leaves `bet` in place.
  EXPECT_TRUE(model.data().Get("onBetChange").SameAs(bet));
  EXPECT_TRUE(model.data().Get("onPhaseChange").SameAs(second));
  EXPECT_TRUE(model.lastData().Get("onPhaseChange").SameAs(first));
  EXPECT_TRUE(model.lastData().Get("onBetChange").IsNull());
  EXPECT_EQ(updates.size(), 3u);
  // Services are looked up by their name, not by their route, and an unknown name throws instead
  // of giving null.
  EXPECT_THROW(model.getService("rank"), std::out_of_range);
  EXPECT_EQ(model.getService("bet").postRouter(), "data.dataHandler.betOn");
  mod.destroy();

  // Two services of one name (the carnival edition's "rank" queries): both are withdrawn.
  RecordingMod rank(ctx, "R", {&CarnivalServiceDef::RANK, &CarnivalServiceDef::MY_RANK}, drawn, updates);
  // init() hands one receipt to each of the two services, which are shared through the context, so
  // the counts are read there and not on the module.
  rank.init();
  auto ranking = ModServiceBase::getService(ctx, CarnivalServiceDef::RANK);
  auto mine = ModServiceBase::getService(ctx, CarnivalServiceDef::MY_RANK);
  ASSERT_EQ(ranking->receiptCount() + mine->receiptCount(), 2u);
  // A lookup by the shared name finds only the later of the two, the viewer's own ranking.
  // destroy() must therefore not go by name alone, or the receipt at the other service would stay
  // behind.
  EXPECT_EQ(rank.model()->getService("rank").receiveRouter(), "data.dataHandler.getMyRanking");
  rank.destroy();
  EXPECT_EQ(ranking->receiptCount() + mine->receiptCount(), 0u);
}

// Follows one login through its two steps: the HUD is drawn while the reply is handled, and a
// timer then syncs the modules in their order. The same reply fills the round data, which is
// checked last.
TEST_F(ModuleMainTest, FirstLoginRedrawsTheHudAtOnceAndSyncsEveryModuleOnce50MsLater) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = Start<G>();
  ASSERT_TRUE(Launch<G>());
  ModuleMain& main = ModuleMainOf<G>::Ins();
  EXPECT_TRUE(log.Contains("[SocketLogin] success!"));
  EXPECT_TRUE(log.Contains("socket login use time : "));
  EXPECT_TRUE(log.Contains("login service not null"));
  ASSERT_EQ(main.modules().size(), 6u);
  // Phase is the real module and records nothing, so it is missing from kGreedyOrder: five
  // recording modules and Phase make the six.
  EXPECT_NE(dynamic_cast<Phase*>(main.modules()[3].get()), nullptr);
  ASSERT_EQ(drawn.size(), 1u);  // the HUD, at once, without a route
  EXPECT_EQ(drawn[0].module, "Hud");
  EXPECT_EQ(drawn[0].action, "");
  // The HUD's immediate draw stands for the moment of the reply, from which the delay of the syncs
  // is measured.
  const double replyTime = drawn[0].time;
  Run(0.2);
  // The wait of 0.2 s is several times the delay, so a second pass would show here as a longer
  // list.
  ASSERT_EQ(SyncOrder(), kGreedyOrder);
  for (const Drawn& d : drawn) {
    if (d.action == "sync") {
      // Accepts 0.0499 to 0.0551 s: never before the 50 ms are over, and at most about 5 ms late,
      // since a timer can only fire on a frame.
      EXPECT_NEAR(d.time - replyTime, 0.0525, 0.0026);
    }
  }
  // The round data took the reply.
  Data& data = DataOf<G>::Ins();
  EXPECT_EQ(data.phase, 1);
  EXPECT_EQ(data.pos, 3);
  EXPECT_EQ(data.history, (std::vector<std::int32_t>{3, 5, 1}));
  EXPECT_EQ(data.userProfile->diamond, 5000);
  EXPECT_EQ(data.userProfile->taskCount, 1);
  EXPECT_EQ(data.betMax, 100000);
  EXPECT_EQ(data.topRewardPlayers.Size(), 1u);
  EXPECT_EQ(data.otherReward, 40);
  EXPECT_EQ(data.sysBanker.Get("name").AsText(), "banker");
  // The host is kept without its scheme. Only the first 12 characters are compared because the
  // port behind them belongs to the test server.
  EXPECT_EQ(ctx.dataModel().host.substr(0, 12), "//127.0.0.1:");
  EXPECT_TRUE(log.Contains("config data multis count : 8"));
  EXPECT_EQ(dynamic_cast<PhaseView*>(main.modules()[3]->view())->lastPhase, 1);

  // A null module is refused.
  EXPECT_EQ(main.add(nullptr), nullptr);
  EXPECT_TRUE(log.Contains("[BaseModuleMain初始化时提供了错误的模块类"));
  EXPECT_EQ(main.modules().size(), 6u);
}

// Tells two kinds of draw apart: the one under the route kSync comes with each reply, while the
// "sync" pass over the modules follows after the delay.
TEST_F(ModuleMainTest, SyncRepliesRedrawOnceEachAndTwoWithin30MsRedrawOnce) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = Start<G>();
  ASSERT_TRUE(Launch<G>());
  Run(0.1);
  // Drops the draws of the launch, so that the counts and the order below belong to the sync
  // alone.
  drawn.clear();
  ctx.loginService().sync();
  ASSERT_TRUE(Pump([&] { return Count("Hud", kSync) == 1; }));
  Run(0.1);
  EXPECT_EQ(SyncOrder(), kGreedyOrder);

  drawn.clear();
  ctx.loginService().sync();
  ASSERT_TRUE(Pump([&] { return Count("Hud", kSync) == 1; }));
  // 30 ms is less than the 50 ms delay, so the pass for the first reply is still waiting when the
  // second sync is asked for.
  Run(0.03);
  ctx.loginService().sync();
  ASSERT_TRUE(Pump([&] { return Count("Hud", kSync) == 2; }));
  // Both replies have arrived and no module has synced yet. The check after the next wait then
  // finds a single pass, which serves both replies.
  EXPECT_TRUE(SyncOrder().empty());
  Run(0.1);
  EXPECT_EQ(SyncOrder(), kGreedyOrder);
}

TEST_F(ModuleMainTest, ASecondLaunchMakesItsModulesAnewAndSyncsThem50MsAfterItsLogin) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = Start<G>();
  ASSERT_TRUE(Launch<G>());
  Run(0.1);
  ModuleMain& main = ModuleMainOf<G>::Ins();
  // A copy of the first launch's view, so that it can still be asked below whether clean()
  // disposed it and took it off its parent.
  auto oldView = view;
  main.clean();  // what the game's tear-down does
  ctx.loginService().offline();
  EXPECT_TRUE(main.modules().empty());
  EXPECT_TRUE(oldView->isDisposed());
  EXPECT_EQ(oldView->parent(), nullptr);
  // Without this the HUD's draw from the first launch would be drawn[0], and the delay would be
  // measured from the wrong login.
  drawn.clear();
  ASSERT_TRUE(Launch<G>());
  ASSERT_EQ(main.modules().size(), 6u);
  ASSERT_EQ(drawn.size(), 1u);
  const double replyTime = drawn[0].time;
  Run(0.2);
  EXPECT_EQ(SyncOrder(), kGreedyOrder);
  for (const Drawn& d : drawn) {
    if (d.action == "sync") {
      EXPECT_NEAR(d.time - replyTime, 0.0525, 0.0026);
    }
  }
  EXPECT_EQ(log.CountContaining("[SocketLogin] success!"), 2u);
}

// Separates the two ways to silence a module: deactive() stops pushes at the view while the model
// goes on hearing them, and destroy() cuts off the model as well.
TEST_F(ModuleMainTest, AfterDeactiveAPushReachesTheModelNotTheViewAndAfterDestroyNothing) {
  using G = Fresh<__COUNTER__>;
  Start<G>();
  ASSERT_TRUE(Launch<G>());
  Run(0.1);
  ModuleMain& main = ModuleMainOf<G>::Ins();
  IMod& hud = *main.modules()[1];
  // Deactivating tells the view to clear itself, once.
  hud.deactive();
  EXPECT_EQ(Count("Hud", "clear"), 1u);
  const std::size_t before = updates.size();
  SendPush("G", "onPhaseChange", {{"status", 2}, {"nextts", 1}, {"phaseData", {{"pos", 6}}}});
  // A growing `updates` proves that the model took the push; only then does the missing draw mean
  // that the view was skipped and not that the push is still on its way.
  ASSERT_TRUE(Pump([&] { return updates.size() > before; }));
  EXPECT_EQ(Count("Hud", "onPhaseChange"), 0u);
  EXPECT_EQ(DataOf<G>::Ins().phase, 2);
  // A direct sync() draws even while the module is deactive: one sync came from the launch, this
  // is the second.
  hud.sync();
  EXPECT_EQ(Count("Hud", "sync"), 2u);
  // Active again before the destroy, so that the silence that follows can only come from destroy()
  // and not from the earlier deactive().
  hud.active();

  hud.destroy();
  // destroy() drops the model but leaves the active flag as it was, so isActive() does not tell
  // whether a module is still alive.
  EXPECT_TRUE(hud.isActive());
  EXPECT_EQ(hud.model(), nullptr);
  const std::size_t after = updates.size();
  SendPush("G", "onPhaseChange", {{"status", 3}, {"nextts", 2}, {"phaseData", {{"pos", 6}}}});
  // The round data hears the push on its own, without the HUD's model, and so shows that it
  // arrived. The short run after it gives a late delivery to the HUD time to appear.
  ASSERT_TRUE(Pump([&] { return DataOf<G>::Ins().phase == 3; }));
  Run(0.02);
  EXPECT_EQ(updates.size(), after);
}

TEST_F(ModuleMainTest, AnOutdatedCodeVersionShowsTheNoticeAndMakesNoModule) {
  struct Case {
    bool carnival;
    const char* text;
  };
  // The unnamed pointer parameter only carries the edition's type into the lambda; the calls below
  // pass null and nothing reads it.
  auto check = [&]<class Game>(Game*, const Case& c) {
    Start<Game>();
    // The minimum has to be in the server's reply before the launch signs in. 1.0.8 against 1.0.10
    // needs a comparison by number: as text "1.0.8" would sort after "1.0.10" and pass.
    ASSERT_TRUE(RoomMembers(c.carnival ? "C" : "G", {{"minForceUpdateVersion", "1.0.10"}}));
    ASSERT_TRUE(Launch<Game>("1.0.8"));
    ModuleMain& main = ModuleMainOf<Game>::Ins();
    EXPECT_TRUE(main.modules().empty());
    EXPECT_EQ(log.Contains("Data.Ins.minForceUpdateVersion: 1.0.10"), c.carnival);
    const auto& popups = ContextOf<Game>().uiLayer().popupLayer()->popups();
    ASSERT_EQ(popups.size(), 1u);
    auto* notice = dynamic_cast<NotificationPopup*>(popups[0].get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->view()->template GetChild<engine::ui::TextField>("n3")->text(), c.text);
    // The login's loading indicator must be gone, or it would stay up beside the notice with no
    // module to follow.
    EXPECT_FALSE(view->GetChild("com_loading")->visible());
    // Runs past the 50 ms sync delay: with no modules made, neither the HUD's immediate draw nor a
    // later sync may appear.
    Run(0.1);
    EXPECT_TRUE(drawn.empty());
  };
  check(static_cast<Fresh<__COUNTER__>*>(nullptr), Case{false, "Update G"});
  check(static_cast<Fresh<__COUNTER__, CarnivalGame>*>(nullptr), Case{true, "Update C"});
}

// The indicator shows at once while the login runs, to cover the wait. Once status is 2, a show
// request only starts a 2000 ms delay, so that short waits never flash it.
TEST_F(ModuleMainTest, TheLoadingIndicatorShowsAtOnceBeforeTheLoginAndAfter2000MsAfterIt) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = Start<G>();
  view = MainView();
  // Starts the main module directly instead of through Launch, so that the state before the host's
  // answer can be looked at.
  ctx.hooks().startMain(view, "1.0.8");
  EXPECT_TRUE(view->GetChild("com_loading")->visible());  // the login's SHOW_LOADING, status 1
  ASSERT_TRUE(AnswerHost(false));
  ModuleMain& main = ModuleMainOf<G>::Ins();
  ASSERT_TRUE(Pump([&] { return main.status == 2; }));
  auto loading = view->GetChild("com_loading");
  EXPECT_FALSE(loading->visible());
  Signal& show = ctx.events().signal(GameEventId::SHOW_LOADING);
  Signal& hide = ctx.events().signal(GameEventId::HIDE_LOADING);

  show.dispatch();
  // 1.99 s and then 0.02 s put the two checks on either side of the 2000 ms mark.
  Run(1.99);
  EXPECT_FALSE(loading->visible());
  Run(0.02);
  EXPECT_TRUE(loading->visible());

  hide.dispatch();
  show.dispatch();
  Run(1.0);
  show.dispatch();  // replaces the pending show
  Run(0.5);
  // Counted from the first show, the second comes at 1.0 s and this hide at 1.5 s. The run after
  // it ends at 4.5 s, past both 2.0 s and 3.0 s, when either show would have been due; a first
  // timer left running would turn the indicator on at 2.0 s.
  hide.dispatch();  // within 2000 ms of the latest show: nothing shows
  Run(3.0);
  EXPECT_FALSE(loading->visible());
  EXPECT_EQ(main.socketLoginTimer, -1);
}

TEST_F(ModuleMainTest, LoginWithoutPhaseDataKeepsThePositionAndTheHistoryIsCutByEdition) {
  auto check = [&]<class Game>(Game*, bool carnival) {
    GameContext& ctx = Start<Game>();
    json history = json::array();
    // Twenty results, 1 to 8 over and over, more than either edition's limit. The first six are 1
    // to 6, which is what the carnival's log line below shows.
    for (int i = 0; i < 20; ++i) history.push_back(i % 8 + 1);
    json room = {{"status", 3}, {"nextts", 5}, {"historyUnit", history}, {"sysBanker", {{"name", "b"}, {"bet", 1}}}};
    json members = json::object();
    members["roomInfo"] = room;
    ASSERT_TRUE(RoomMembers(carnival ? "C" : "G", members));
    Data& data = DataOf<Game>::Ins();
    // Values that differ from the defaults, set before the login, so that "kept" can be told from
    // "reset".
    data.pos = 4;
    data.otherReward = 7;
    data.topRewardPlayers.Push(DynValue::Object());
    ASSERT_TRUE(Launch<Game>());
    EXPECT_EQ(data.phase, 3);
    // A room without "phaseData" leaves an empty object as the phase's entry, not null.
    EXPECT_EQ(data.phaseEntry(3).Write(), "{}");
    EXPECT_EQ(data.pos, 4);
    EXPECT_EQ(data.otherReward, 7);
    EXPECT_EQ(data.topRewardPlayers.Size(), 1u);
    EXPECT_EQ(data.bets.Write(), "{}");
    // The carnival cuts the history to 6 already at the login; the standard edition takes all 20
    // here.
    EXPECT_EQ(data.history.size(), carnival ? 6u : 20u);
    EXPECT_EQ(log.Contains("self.history :[1,2,3,4,5,6]"), carnival);
    Run(0.1);
    ASSERT_TRUE(Push(carnival ? "C" : "G", "onPhaseChange",
                     {{"status", 2}, {"nextts", 9}, {"phaseData", {{"pos", 8}}}}));
    // The pushed result goes in front and the list is cut at its end. The standard edition applies
    // its limit of 12 here, so 20 and 1 more become 12; the carnival's 6 and 1 more become 6
    // again. The former first entry, 1, is now second.
    EXPECT_EQ(data.history.size(), carnival ? 6u : 12u);
    EXPECT_EQ(data.history[0], 8);
    EXPECT_EQ(data.history[1], 1);
    (void)ctx;
  };
  check(static_cast<Fresh<__COUNTER__>*>(nullptr), false);
  check(static_cast<Fresh<__COUNTER__, CarnivalGame>*>(nullptr), true);
}

TEST_F(ModuleMainTest, PhasePushesEnterThePhaseAndBadPushesAreSkipped) {
  using G = Fresh<__COUNTER__>;
  Start<G>();
  ASSERT_TRUE(Launch<G>());
  Run(0.1);
  Data& data = DataOf<G>::Ins();
  ModuleMain& main = ModuleMainOf<G>::Ins();
  ASSERT_EQ(data.phase, 1);
  // A time in milliseconds, far beyond 32 bits, so the field has to keep it as a 64-bit number.
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 2}, {"nextts", 1766800000123LL}, {"phaseData", {{"pos", 5}}}}));
  EXPECT_EQ(data.phase, 2);
  EXPECT_EQ(data.phaseNextTS, 1766800000123LL);
  EXPECT_EQ(data.pos, 5);
  // The login left 3, 5, 1; the new result goes in front, as the newest comes first.
  EXPECT_EQ(data.history, (std::vector<std::int32_t>{5, 3, 5, 1}));
  const DynValue pushed = ModelOf(main, 3).data().Get("onPhaseChange");
  EXPECT_TRUE(data.phaseEntry(2).SameAs(pushed.Get("phaseData")));
  EXPECT_EQ(dynamic_cast<PhaseView*>(main.modules()[3]->view())->lastPhase, 2);

  // Bad pushes: one line each, nothing changes, no module hears of them, the next push is taken.
  const json bad[] = {{{"status", 3}, {"nextts", 2}},
                      {{"status", 3}, {"nextts", 2}, {"phaseData", {{"otherReward", 1}}}},
                      {{"status", 3}, {"nextts", 2}, {"phaseData", {{"pos", "x"}}}},
                      {{"status", "three"}, {"nextts", 2}, {"phaseData", {{"pos", 1}}}}};
  const std::size_t told = drawn.size();
  // In order, the bodies have no "phaseData", no "pos", a text as "pos" and a text as "status".
  // The first three carry a valid status 3, so a phase that stays 2 shows that a push is checked
  // as a whole before any part of it is applied.
  for (const json& body : bad) {
    const std::size_t lines = log.CountContaining("phase push skipped");
    SendPush("G", "onPhaseChange", body);
    ASSERT_TRUE(Pump([&] { return log.CountContaining("phase push skipped") > lines; })) << body.dump();
    EXPECT_EQ(log.CountContaining("phase push skipped"), lines + 1) << body.dump();
    EXPECT_EQ(data.phase, 2);
    EXPECT_EQ(data.pos, 5);
  }
  EXPECT_EQ(drawn.size(), told);
  EXPECT_TRUE(ModelOf(main, 3).data().Get("onPhaseChange").SameAs(pushed));
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 2}, {"nextts", 3}, {"phaseData", {{"pos", 0}}}}));
  EXPECT_EQ(data.history, (std::vector<std::int32_t>{5, 3, 5, 1}));  // "pos" 0: no result
  for (int i = 0; i < 13; ++i)
    ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 2}, {"nextts", 4}, {"phaseData", {{"pos", i % 8 + 1}}}}));
  ASSERT_EQ(data.history.size(), 12u);
  // The thirteen pushes bring 1 to 8 and then 1 to 5, so the newest is 5. Twelve entries reach
  // back to the second push, a 2; the first push and the four older results have dropped off the
  // end.
  EXPECT_EQ(data.history[0], 13 % 8);
  EXPECT_EQ(data.history[11], 2);
}

// `bets` belongs to the running round and `lastGameBet` to the one before. The change from phase 3
// to phase 1 hands the record over, and a sync during phase 3 sets both.
TEST_F(ModuleMainTest, LeavingTheRewardPhaseMovesTheBetsAndASyncInPhase3KeepsTheReplysRecord) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = Start<G>();
  ASSERT_TRUE(Launch<G>());
  Run(0.1);
  Data& data = DataOf<G>::Ins();
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 3}, {"nextts", 1}, {"phaseData", {{"pos", 2}}}}));
  const DynValue shown = data.bets;
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 1}, {"nextts", 2}, {"phaseData", {{"pos", 2}}}}));
  EXPECT_TRUE(data.lastGameBet.SameAs(shown));
  EXPECT_EQ(data.bets.Write(), "{}");
  // The new round gets an object of its own. Were the old one reused, stakes of the new round
  // would also turn up in lastGameBet.
  EXPECT_FALSE(data.bets.SameAs(shown));
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 3}, {"nextts", 3}, {"phaseData", {{"pos", 2}}}}));

  json room = {{"status", 3},
               {"nextts", 5},
               {"phaseData", {{"pos", 2}}},
               {"historyUnit", {2}},
               {"sysBanker", {{"name", "b"}, {"bet", 1}}},
               {"bet", {{"2", {{"my", 10}, {"total", 20}}}}}};
  json members = json::object();
  members["roomInfo"] = room;
  ASSERT_TRUE(RoomMembers("G", members));
  ctx.loginService().sync();
  ASSERT_TRUE(Pump([&] { return Count("Hud", kSync) == 1; }));
  // In the reward phase the reply's record is the finished round's as well, so both names refer to
  // one and the same record.
  EXPECT_TRUE(data.bets.SameAs(data.lastGameBet));
  EXPECT_EQ(data.bets.Write(), R"({"2":{"my":10,"total":20}})");

  // A "user" record of somebody else leaves the balance.
  const std::int64_t balance = data.userProfile->diamond;
  ASSERT_TRUE(Push("G", "onTaskStatus", {{"user", {{"uid", "somebody"}, {"diamond", 1}}}}));
  EXPECT_EQ(data.userProfile->diamond, balance);
  // The same push with the viewer's own uid is taken, so it is the uid that decides.
  ASSERT_TRUE(Push("G", "onTaskStatus", {{"user", {{"uid", *data.userProfile->uid}, {"diamond", 77}}}}));
  EXPECT_EQ(data.userProfile->diamond, 77);
}

TEST_F(ModuleMainTest, ARoomReplyMissingARequiredMemberIsRefusedWholeAndTheNextIsTaken) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = Start<G>();
  // Null counts as missing for a required member, so this login's reply is refused.
  ASSERT_TRUE(RoomMembers("G", {{"betMax", nullptr}}));
  ASSERT_TRUE(Launch<G>());
  Data& data = DataOf<G>::Ins();
  // The request's answer and the route's listeners: one refusal per pass.
  EXPECT_EQ(log.CountContaining("refused the answer of connector.entryHandler.enter"), 2u);
  // Still the values from before any reply: nothing of a refused reply is stored, not even its
  // valid members.
  EXPECT_EQ(data.phase, -1);
  EXPECT_EQ(data.betMax, 0);
  EXPECT_EQ(ModuleMainOf<G>::Ins().modules().size(), 6u);  // the version passes: no minimum

  // The members add up from row to row, so a row mends what the one before broke and breaks
  // something else: a text as "multis", no "nextts", a text as "historyUnit", a "phaseData"
  // without "pos", a number as "taskStatus". A new row has to keep to this, or it is refused for
  // an older fault.
  const json bad[] = {
      {{"betMax", 1}, {"multis", "many"}},
      {{"multis", {1, 2}}, {"roomInfo", {{"status", 1}, {"historyUnit", {1}}, {"sysBanker", json::object()}}}},
      {{"roomInfo", {{"status", 1}, {"nextts", 1}, {"historyUnit", "1"}, {"sysBanker", json::object()}}}},
      {{"roomInfo",
        {{"status", 1}, {"nextts", 1}, {"historyUnit", {1}}, {"sysBanker", json::object()}, {"phaseData", json::object()}}}},
      {{"roomInfo", nullptr}, {"taskStatus", 1}},
  };
  int syncs = 0;
  for (const json& members : bad) {
    ASSERT_TRUE(RoomMembers("G", members));
    const std::size_t lines = log.CountContaining("refused the answer of connector.entryHandler.syncData");
    ctx.loginService().sync();
    ++syncs;
    // The HUD draws for the route even when the round data refuses the reply, so its count, which
    // is not cleared between rows, tells when a sync has been handled.
    ASSERT_TRUE(Pump([&] { return Count("Hud", kSync) == static_cast<std::size_t>(syncs); })) << members.dump();
    // The request's answer and the route's listeners: one refusal per pass.
    EXPECT_EQ(log.CountContaining("refused the answer of connector.entryHandler.syncData"), lines + 2) << members.dump();
    EXPECT_EQ(data.phase, -1);
    EXPECT_EQ(data.betMax, 0);
  }
  // Mends the last fault. The reply then passes with betMax 1 from the first row, two multis from
  // the second and a null "roomInfo", which is taken as none and leaves the phase at -1.
  ASSERT_TRUE(RoomMembers("G", {{"taskStatus", true}}));
  ctx.loginService().sync();
  ASSERT_TRUE(Pump([&] { return Count("Hud", kSync) == static_cast<std::size_t>(syncs + 1); }));
  EXPECT_EQ(data.betMax, 1);
  EXPECT_EQ(data.multis->size(), 2u);
  EXPECT_EQ(data.phase, -1);  // no "roomInfo"
  EXPECT_TRUE(data.userProfile->taskStatus);
}

TEST_F(ModuleMainTest, CarnivalBetAgainPostsTheLastRoundsStakesOrShowsTheMoneyDialog) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  GameContext& ctx = Start<C>();
  ASSERT_TRUE(Launch<C>());
  Run(0.1);
  Data& data = DataOf<C>::Ins();
  EXPECT_EQ(data.score, 10);
  ASSERT_EQ(data.userProfile->diamond, 5000);
  const char* kBet = "data.dataHandler.betOn";

  // An empty record posts nothing; the wait for exactly one request further down would otherwise
  // see this click's too.
  data.lastGameBet = DynValue::Object();
  data.onBtnRebetClick();  // nothing to place again
  // Stakes of 0 or less are no stakes; a sum past 64 bits stays at the largest amount, which
  // no balance covers.
  data.lastGameBet = DynValue::Parse(R"({"1":{"my":9223372036854775807},"2":{"my":1}})");
  EXPECT_EQ(data.calcRebetSilver(), INT64_MAX);
  data.lastGameBet = DynValue::Parse(R"({"3":{"my":200},"5":{"my":-300},"6":{"my":0},"7":{"my":50,"total":90},"8":{"total":4}})");
  // 200 from cell 3 and 50 from cell 7. Only "my" counts: the total of 90 adds nothing, and cell
  // 8, with only a total, is no stake.
  EXPECT_EQ(data.calcRebetSilver(), 250);
  EXPECT_TRUE(log.Contains("repeat bet: the stake -300 of cell 5 is ignored"));
  data.onBtnRebetClick();
  ASSERT_TRUE(Pump([&] { return Requests(kBet).size() == 1; }));
  // The request carries the same two cells as the sum, so the amount checked against the balance
  // is the amount posted.
  EXPECT_EQ(Requests(kBet)[0], json::parse(R"({"bets":[{"unit":"3","bet":200},{"unit":"7","bet":50}],"id":"u-42"})"));
  EXPECT_TRUE(log.Contains(R"(bet param : {"bets":[{"unit":"3","bet":200},{"unit":"7","bet":50}],"id":"u-42"})"));

  // One less than the 250 needed, the closest balance that must fail. The click then opens the
  // dialog, and the count of requests at the end stays at 1.
  data.userProfile->diamond = 249;
  data.onBtnRebetClick();
  const auto& popups = ctx.uiLayer().popupLayer()->popups();
  ASSERT_EQ(popups.size(), 1u);
  auto* dialog = dynamic_cast<NotificationPopup*>(popups[0].get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->view()->GetChild<engine::ui::TextField>("n3")->text(), "No money");
  EXPECT_TRUE(log.Contains("error code : -2002"));
  Run(0.1);
  EXPECT_EQ(Requests(kBet).size(), 1u);
}

}  // namespace
}  // namespace betting_b::greedy::test
