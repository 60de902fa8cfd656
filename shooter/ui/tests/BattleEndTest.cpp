// The end of a battle and the battle's prize windows: the result request with its drops, the
// pass score and failure count, a lost link and its rerun, the live room's loss, the banner and
// result windows, the merchant's wheel with its prizes, the blind box, and the quick win,
// against the loopback main server.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/List.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/level/NPC.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/ui/battle/BattleOverWindows.h"
#include "shooter/ui/battle/BlackBoxWindow.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/LucyDrawWindow.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/LoadingMaskWindow.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/live/XRankPanel.h"
#include "shooter/ui/testkit/ScreenTest.h"
#include "tests/support/Peers.h"

namespace XGame::testing {
namespace {

using nlohmann::json;
using Over = GameMgr::EGameOverState;

// Shared fixture for the battle-end screens. SetUp fills the config tables and model singletons
// and binds the screens' outward slots to recorders, so a test drives one screen and then compares
// the order of entries in `calls`, the frames the loopback server read, and the window left on
// top. The derived fixtures for the wheel, the blind box and the live-room check add their own
// openings on top of it.
class BattleEndTest : public ScreenTest {
 protected:
  // The base SetUp comes first because the packages, texts and config rows are loaded through it.
  // The fixed random seed makes the draws repeatable from run to run.
  void SetUp() override {
    ScreenTest::SetUp();
    GamePlayUIMgr::ResetForTesting();
    Random::Seed(7);
    for (const char* p : {"Battle", "Common"}) Package(p);
    Texts("English", {{"battle_lose_text", "Defeated"}, {"battle_lose_text2", "Time is up"},
                      {"battle_over1", "Game over"}, {"battle_over2", "Wave"}, {"battle_over3", "{0} struck last"},
                      {"battle_over_continue", "Tap to go on"}, {"today_remaining_times", "{0} left today"},
                      {"b1", "Rage"}, {"black_box_des", "Pick a card"}, {"black_box_btn_text", "Leave"},
                      {"close", "Close"}, {"data_err", "Data error"}, {"net_disconnect", "Link lost"},
                      {"net_disconnect_btn_text", "Retry"}});
    // Chapters 1 and 3 have a row here and chapter 5 has none, though its five scenes follow
    // below. The quick-win test depends on that gap: it expects the missing row to be logged and
    // the win to go through regardless.
    Rows<Config::level_config>({"chapter: 1 play_type: 1 max_level: 7", "chapter: 3 play_type: 4 max_level: 5"});
    Rows<Config::scenes>({R"(id: "1-1" gold: 10)", R"(id: "3-2")", R"(id: "5-1" gold: 2 shangren1: [0, 0, 30])",
                          R"(id: "5-2" gold: 3)", R"(id: "5-3" gold: 4)", R"(id: "5-4" gold: 5)", R"(id: "5-5" gold: 6)"});
    Rows<Config::buffs>({R"(id: 1001 name: "b1" icon_id: 11)"});
    user = &MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    user->guideIndex = 5;
    battle = &MainContainer::Instance().Register(std::make_unique<BattleDataModel>());
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    // The doubled 3 is deliberate: the requests in these tests report fightChicks as "3,5", so a
    // repeated role has to be sent once.
    GameData::Roles() = {3, 3, 5};
    GameData::FailedCount(0);
    // The lambda reads `hp` at the time of the call, so a test can set the leader's health after
    // SetUp and just before it opens a window. An empty optional stands for no leader health at
    // all.
    UiNeighbours::leaderHp.Bind([this]() -> std::optional<std::pair<std::int64_t, std::int64_t>> { return hp; });
    UiNeighbours::stopLeader.Bind([this](bool s) { calls.push_back(std::string("stopLeader ") + (s ? "true" : "false")); });
    // Bound to an empty function so that a screen which asks for a new battle does not start one
    // inside the test.
    UiNeighbours::startNewGame.Bind([](bool, int) {});
    // The recorded text is the event type, the chosen id and whether the event ends the encounter.
    // "answer 2 1001 over" is therefore event 2 with id 1001 and isOver set, while "more" means
    // that something still follows.
    busEvents.push_back(MainContainer::Instance().Bus().Subscribe<BattleUIEvent>([this](BattleUIEvent& e) {
      calls.push_back("answer " + std::to_string(static_cast<int>(e.eventType)) + " " + std::to_string(e.chooseId) +
                      (e.isOver ? " over" : " more"));
    }));
    busEvents.push_back(MainContainer::Instance().Bus().Subscribe<BattleGetItemAnimEvent>([this](BattleGetItemAnimEvent& e) {
      calls.push_back("fly-in " + std::to_string(e.type) + " " + std::to_string(e.addNum));
    }));
    busEvents.push_back(MainContainer::Instance().Bus().Subscribe<ShowAdLucyUIEvent>(
        [this](ShowAdLucyUIEvent&) { calls.push_back("ShowAdLucyUIEvent"); }));
  }
  void TearDown() override {
    // The subscriptions go first because their handlers capture this fixture and write to `calls`.
    // The manager, the session and the room models follow, and the base teardown runs last, once
    // nothing of this fixture is left to call back into it.
    busEvents.clear();
    GamePlayUIMgr::ResetForTesting();
    GameMgr::FinishCurrentGame();
    room.reset();
    viewer.reset();
    // Showing a result stops game time (scale 0), and the wheel test sets 0 itself. The scale is
    // global, so it is put back for the next test.
    engine::Time::SetTimeScale(1.0);
    ScreenTest::TearDown();
  }
  GamePlayUIMgr& M() { return *GamePlayUIMgr::Instance(); }
  template <class T>
  T* Window() {
    return WindowMgr::Instance().GetWindow<T>();
  }
  // The request of type `type` the server read next, decoded by protoc.
  std::string Sent(const std::string& type) {
    // FramesUntil returns the frames read up to the wanted type, so the wanted one is the last.
    // With no frames the result is an empty string, which fails the caller's comparison instead of
    // calling back() on an empty vector.
    const auto frames = FramesUntil(type);
    return frames.empty() ? "" : ProtocDecode(type, frames.back()["plain"].get<std::string>());
  }
  // A battle session with drops (the drop manager of a chapter battle).
  BattleDropMgr& Drops() {
    // The session has to exist before a drop manager can be hung on it. The returned reference
    // belongs to that session and ends with it, so fill the drops before the outcome is reported,
    // since reporting finishes the game.
    GameMgr::StartNewGame(false, GameType::Default);
    GameMgr::Ins()->DropMgr = std::make_unique<BattleDropMgr>();
    return *GameMgr::Ins()->DropMgr;
  }
  // Puts a live room in place. A luckyId other than 0 makes the result show the kill line and 0
  // hides it. TotalWave is the wave shown when the captain's death opens the result directly.
  void InRoom(int luckyId) {
    room = std::make_unique<XGameModel>();
    room->Init();
    room->LuckPlayer.id = luckyId;
    room->LuckPlayer.nick = "Zed";
    room->TotalWave = 7;
  }
  bool Locked() { return root()->modalWaiting(); }
  // Counts the reruns waiting for the link to return: 1 while a result request is unanswered, 0
  // once its answer has been applied.
  std::size_t ReconnectHandlers() const { return client->OnReconnected.HandlerCount(); }

  // Both models are owned by MainContainer, which took them from Register. These pointers are just
  // for setting and reading values in the tests.
  UserDataModel* user = nullptr;
  BattleDataModel* battle = nullptr;
  std::optional<std::pair<std::int64_t, std::int64_t>> hp;
  std::unique_ptr<XGameModel> room;
  std::unique_ptr<XUserModel> viewer;
  // Holds the bus subscriptions open. Clearing the vector ends them.
  std::vector<engine::Connection> busEvents;
};

// --- The end of a level

TEST_F(BattleEndTest, ALossReportsTheLoweredPassScoreWithTheDropsOnce) {
  int finished = 0;  // the session ends through the screens' slot
  UiNeighbours::finishCurrentGame.Bind([&finished] {
    ++finished;
    GameMgr::FinishCurrentGame();
  });
  Connect();
  Script("FinishFightR", "FinishFightA", {{"rewardGold", 5}});
  GameData::Chapter() = 3;
  GameData::ChapterLv() = 2;
  M().PassIndex = 4;
  ModelHelper::NeedCheckShowRate = 3;
  battle->gold(12);
  auto& drops = Drops();
  // The expected request shows how drops are folded. Equipment keeps its order and is not merged.
  // Skin fragments are summed by id, so 7 gets 2 + 3 = 5 and 8 gets 1. Equipment tokens are summed
  // by type, so type 2 gets 4 + 1 = 5 and type 4 gets 2, while the 9 of type 5 does not appear in
  // the request.
  drops.DropedEquips = {{21, 3}, {20, 1}};
  drops.DropedSkinFragments = {{7, 2}, {8, 1}, {7, 3}};
  drops.DropedEquipAdds = {{2, 4}, {5, 9}, {2, 1}, {4, 2}};
  M().ShowOverUIAsync(Over::Lose);
  EXPECT_EQ(ModelHelper::NeedCheckShowRate, 0);
  EXPECT_EQ(ReconnectHandlers(), 1u);
  EXPECT_TRUE(Locked());
  EXPECT_EQ(M().PassIndex, 2);
  EXPECT_EQ(GameData::FailedCount(), 1);
  // There is no isWin line because false is the field's default and is left off the wire.
  // chapterLevel carries the pass score after lowering, which is 2 here and not the 4 set above.
  EXPECT_EQ(Sent("FinishFightR"),
            "chapterIndex: 3\nchapterLevel: 2\nfightChicks: \"3,5\"\nrewardGold: 12\nactiveId: 1\n"
            "rewardEquipments {\n  cfgId: 21\n  quality: 3\n}\nrewardEquipments {\n  cfgId: 20\n  quality: 1\n}\n"
            "rewardSkins {\n  cfgId: 7\n  token: 5\n}\nrewardSkins {\n  cfgId: 8\n  token: 1\n}\n"
            "rewardEquipmentToken2: 5\nrewardEquipmentToken4: 2\n");
  ASSERT_TRUE(Pump([this] { return Showing<BattleOverAnimWindow>(); }));
  EXPECT_EQ(ReconnectHandlers(), 0u);
  EXPECT_FALSE(Locked());
  EXPECT_EQ(GameMgr::Ins(), nullptr);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(engine::Time::timeScale(), 0.0);
  EXPECT_TRUE(log.Contains("游戏结束>>>>>>>>>>>>"));
  // any_cast on a pointer gives null when the stored type differs, so the assertion below also
  // proves that the window was opened with result data.
  const auto* data = std::any_cast<BattleOverWindowData>(&Window<BattleOverAnimWindow>()->mData);
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->win);
  ASSERT_TRUE(data->rewardInfo);
  EXPECT_EQ(data->rewardInfo->rewardgold(), 5);

  // A revive window closing late: nothing more is sent, nothing changes.
  MainContainer::Instance().Bus().Publish(GameOverEvnet{});
  M().ShowOverUIAsync(Over::Win);
  // WatchAd serves as a fence. It is sent after the calls that should do nothing, so reading
  // exactly one frame up to it shows that no second result request went out before it.
  client->WatchAd();
  EXPECT_EQ(FramesUntil("WatchAd").size(), 1u);
  EXPECT_EQ(M().PassIndex, 2);
  EXPECT_EQ(GameData::FailedCount(), 1);
}

TEST_F(BattleEndTest, AWinKeepsThePassScoreClearsTheFailuresAndFinishesTheGuide) {
  Connect();
  Script("FinishFightR", "FinishFightA");
  Script("FinishGuideR", "FinishGuideA");
  // `guideIndex` is the player's step before the win, and the guide request carries the step after
  // it: 1 is sent as 2 and 0 as 1. `guide` says whether the case expects that request.
  struct Case {
    int chapter;
    int guideIndex;
    std::string sent;
    bool guide;
  };
  // The pass score of 1 is reported unchanged as chapterLevel. In the first case chapter 0 is a
  // default value and so is missing from the text. No battle gold was collected, so rewardGold is
  // missing from all three.
  const Case cases[] = {
      {0, 1, "isWin: true\nchapterLevel: 1\nfightChicks: \"3,5\"\n", true},  // no drop manager
      {1, 2, "isWin: true\nchapterIndex: 1\nchapterLevel: 1\nfightChicks: \"3,5\"\n", false},
      {3, 0, "isWin: true\nchapterIndex: 3\nchapterLevel: 1\nfightChicks: \"3,5\"\nactiveId: 1\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chapter);
    // A manager that has reported its battle ignores a further outcome, so each case starts with a
    // fresh one. The pass score is set after the reset for the same reason: M() then gives the new
    // instance.
    GamePlayUIMgr::ResetForTesting();
    GameData::Chapter() = c.chapter;
    GameData::FailedCount(4);
    M().PassIndex = 1;
    user->guideIndex = c.guideIndex;
    M().ShowOverUIAsync(Over::Win);
    EXPECT_EQ(GameData::FailedCount(), 0);
    EXPECT_EQ(Sent("FinishFightR"), c.sent);
    ASSERT_TRUE(Pump([this] { return Showing<BattleOverAnimWindow>(); }));
    if (c.guide) {
      EXPECT_EQ(Sent("FinishGuideR"), "guideIndex: " + std::to_string(c.guideIndex + 1) + "\n");
    }
    EXPECT_TRUE(std::any_cast<BattleOverWindowData>(&Window<BattleOverAnimWindow>()->mData)->win);
    // The window is hidden and the stack cleared so that the next case's Pump waits for a new
    // banner and does not succeed at once on this one.
    Window<BattleOverAnimWindow>()->HideImmediately();
    WindowMgr::Instance().ClearAll();
  }
  client->WatchAd();
  EXPECT_EQ(FramesUntil("WatchAd").size(), 1u);  // no guide request for the second case
}

// The answer's battle gold joins the player's gold before the result shows; an answer
// without any changes nothing.
TEST_F(BattleEndTest, TheAnswersBattleGoldJoinsThePlayersGold) {
  Connect();
  for (const int reward : {120, 0}) {
    SCOPED_TRACE(reward);
    Script("FinishFightR", "FinishFightA", {{"rewardGold", reward}});
    GamePlayUIMgr::ResetForTesting();
    GameData::Chapter() = 1;
    // Reset on each pass so the sums stay independent: 500 + 120 = 620 for the first, and 500 + 0
    // = 500 for the second.
    user->gold = 500;
    M().ShowOverUIAsync(Over::Win);
    ASSERT_TRUE(Pump([this] { return Showing<BattleOverAnimWindow>(); }));
    EXPECT_EQ(user->gold, 500 + reward);
    Window<BattleOverAnimWindow>()->HideImmediately();
    WindowMgr::Instance().ClearAll();
  }
}

TEST_F(BattleEndTest, ALostLinkLeavesTheScreenLockedUntilTheRerunAfterTheReconnect) {
  Connect();
  GameData::Chapter() = 3;
  GameData::ChapterLv() = 2;
  M().PassIndex = 4;
  // No answer is scripted yet, so the request is still open when the link drops. The score is
  // lowered and the loss counted at this call, before anything comes back from the server.
  M().ShowOverUIAsync(Over::Lose);
  EXPECT_NE(Sent("FinishFightR").find("chapterLevel: 2\n"), std::string::npos);
  DropLink();
  Frame(5);
  EXPECT_FALSE(Showing<BattleOverAnimWindow>());  // (the client's own disconnect notice unlocks the UI)
  EXPECT_EQ(ReconnectHandlers(), 1u);

  // The link is back: the same outcome with the same pass score, the loss counted once.
  Connect();
  Script("FinishFightR", "FinishFightA");
  // The test raises the event itself, which runs the handler kept since the first attempt. That
  // handler must repeat the request without going through the loss bookkeeping again: the pass
  // score stays 2 and the failure count 1, where a second count would make it 2.
  client->OnReconnected.Raise();
  EXPECT_EQ(Sent("FinishFightR"), "chapterIndex: 3\nchapterLevel: 2\nfightChicks: \"3,5\"\nactiveId: 1\n");
  EXPECT_EQ(M().PassIndex, 2);
  EXPECT_EQ(GameData::FailedCount(), 1);
  ASSERT_TRUE(Pump([this] { return Showing<BattleOverAnimWindow>(); }));
  EXPECT_FALSE(Locked());
  EXPECT_EQ(ReconnectHandlers(), 0u);
  EXPECT_EQ(GameData::FailedCount(), 1);
}

TEST_F(BattleEndTest, AnAnswerThatArrivesAsTheLinkDropsIsAppliedAndNotSentAgain) {
  ExpectError("与主服务器断开连接");
  Connect();
  // The server books the battle, answers and ends the link in one write.
  Script("FinishFightR", "FinishFightA", {{"rewardGold", 30}});
  // Asks the server to answer the next result request and close the link together, so the answer
  // and the disconnect reach the client at nearly the same moment. The answer has to win: if the
  // disconnect did, the rerun would stay registered and the battle would be reported twice.
  ASSERT_TRUE(server->Do({{"cmd", "drop"}, {"request", "FinishFightR"}, {"answered", true}}));
  user->gold = 500;
  M().PassIndex = 3;
  M().ShowOverUIAsync(Over::Win);
  // chapterLevel is the pass score of 3. The chapter level set in SetUp is 1, so the two cannot be
  // confused here.
  EXPECT_EQ(Sent("FinishFightR"), "isWin: true\nchapterIndex: 1\nchapterLevel: 3\nfightChicks: \"3,5\"\n");
  ASSERT_TRUE(Pump([this] { return Showing<BattleOverAnimWindow>(); }));
  ASSERT_TRUE(Pump([this] { return !Linked(); }));
  // 500 + 30 from the answer. The same 530 is checked again after the reconnect, where 560 would
  // mean that the reward had been applied twice.
  EXPECT_EQ(user->gold, 530);
  EXPECT_FALSE(Locked());
  EXPECT_EQ(ReconnectHandlers(), 0u);
  const auto* data = std::any_cast<BattleOverWindowData>(&Window<BattleOverAnimWindow>()->mData);
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->rewardInfo);
  EXPECT_EQ(data->rewardInfo->rewardgold(), 30);

  // Back on the link, the booked battle is not reported again.
  Connect();
  // With no handler left this raise must do nothing, and the WatchAd after it is then the one
  // frame the server reads.
  client->OnReconnected.Raise();
  client->WatchAd();
  EXPECT_EQ(FramesUntil("WatchAd").size(), 1u);
  EXPECT_EQ(user->gold, 530);
}

TEST_F(BattleEndTest, TheCaptainsDeathInTheLiveRoomShowsTheLossAtOnce) {
  InRoom(9);
  GameMgr::StartNewGame(false, GameType::Default);
  // In a live room the captain's death skips both the revive offer and the banner. The session
  // ends inside this call and the result window is up when it returns, so the checks need no Pump.
  M().ShowRebirthUI();
  EXPECT_EQ(GameMgr::Ins(), nullptr);
  EXPECT_TRUE(log.Contains("返回主场景"));
  ASSERT_TRUE(Showing<BattleOverWindow>());
  ui::Component* content = Window<BattleOverWindow>()->contentPane();
  EXPECT_TRUE(Child(content, "n29.n26")->visible());
  // The name comes from the room's lucky player, put into "{0} struck last", and the 7 is the
  // room's TotalWave.
  EXPECT_EQ(Text(content, "n29.n26"), "Zed struck last");
  EXPECT_EQ(Text(content, "n29.n24.LvText"), "7");
  EXPECT_EQ(Text(content, "n29.n27"), "Game over");
  EXPECT_EQ(Text(content, "n29.n24.bo"), "Wave");
  EXPECT_EQ(Text(content, "n32"), "Tap to go on");
  EXPECT_FALSE(Linked());  // no main-server request
}

TEST_F(BattleEndTest, TheQuickWinCountsEveryLevelOfTheChapter) {
  Connect();
  Script("FinishFightR", "FinishFightA");
  ExpectError("level_config has no row for chapter 5");
  GameData::Chapter() = 5;
  // The debug overlay's quick win: nothing while no level's HUD runs.
  const std::int32_t before = M().PassIndex;
  ASSERT_TRUE(CoreHooks::quickWin);
  CoreHooks::quickWin();
  EXPECT_EQ(M().PassIndex, before);
  // Stands in for a running level HUD. The same hook call that did nothing a moment ago now wins
  // the battle.
  M().mHasListener = true;
  CoreHooks::quickWin();
  EXPECT_EQ(M().PassIndex, 15);
  // The scenes of chapter 5 give 2 + 3 + 4 + 5 + 6 = 20, and the 30 comes from the shangren1 list
  // of scene 5-1. The total of 50 is what the request reports as rewardGold.
  EXPECT_EQ(battle->gold(), 30 + 2 + 3 + 4 + 5 + 6);
  EXPECT_EQ(Sent("FinishFightR"), "isWin: true\nchapterIndex: 5\nchapterLevel: 15\nfightChicks: \"3,5\"\nrewardGold: 50\n");
}

// --- The banner and the result

TEST_F(BattleEndTest, TheBannerShowsTheOutcomeAndHandsOverToTheResult) {
  struct Case {
    bool win;
    GameType mode;
    std::int64_t leaderHp;
    int type;
    std::string text;
  };
  // The "Time is up" page needs both the XianShi_JiSha mode and a leader with health left. Health
  // 0 or another mode gives "Defeated". The choice does not look at `win`, so the fourth row gets
  // the same page as the first, and the `state` page tells the two apart.
  const Case cases[] = {
      {false, GameType::XianShi_JiSha, 5, 1, "Time is up"},
      {false, GameType::XianShi_JiSha, 0, 0, "Defeated"},
      {false, GameType::TiaoZhan_JiSha, 5, 0, "Defeated"},
      {true, GameType::XianShi_JiSha, 5, 1, "Time is up"},
      {true, GameType::Default, 5, 0, "Defeated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + (c.win ? 1 : 0));
    WindowMgr::Instance().ClearAll();
    sounds.clear();
    M().PlayType = c.mode;
    hp = std::pair<std::int64_t, std::int64_t>{c.leaderHp, 10};
    auto* w = Open<BattleOverAnimWindow>(BattleOverWindowData{c.win, std::nullopt, 4, "Ann"});
    ui::Component* content = w->contentPane();
    EXPECT_EQ(content->alpha(), 1.0f);
    EXPECT_EQ(Page(content, "", "state"), c.win ? 1 : 0);
    EXPECT_EQ(Page(content, "", "type"), c.type);
    EXPECT_EQ(Text(content, "n8"), c.text);
    // This t0 belongs to the child n5 and is separate from the window's own t0 checked below. On a
    // win the child's runs at 1.5 times its speed.
    ui::Transition* banner = dynamic_cast<ui::Component*>(Child(content, "n5"))->GetTransition("t0");
    if (c.win) {
      EXPECT_TRUE(content->GetTransition("t0")->playing());
      EXPECT_EQ(banner->timeScale(), 1.5f);
      EXPECT_TRUE(sounds.empty());
      // The win sound sits 0.6 s into the banner, which is 0.4 s at speed 1.5; the extra 0.05 s
      // puts the check just past it. A loss plays its sound at once.
      RealSeconds(0.6 / 1.5 + 0.05);
      EXPECT_EQ(sounds, (std::vector<std::string>{"BattleOverWin"}));
      // The rest of the 1.5 s banner takes 0.9 / 1.5 = 0.6 s. With the 0.45 s already spent this
      // makes 1.05 s, which is 0.05 s after the banner's end at 1.0 s.
      RealSeconds((1.5 - 0.6) / 1.5);
    } else {
      EXPECT_EQ(sounds, (std::vector<std::string>{"Settlement"}));
      EXPECT_TRUE(content->GetTransition("t1")->playing());
      RealSeconds(1.0);
    }
    // On a win this is 0.05 + 0.45 = 0.5 s after the banner's end, inside the 0.7 s wait. The next
    // 0.5 s brings it to 1.0 s, past the wait, so the window must be gone.
    RealSeconds(0.45);
    EXPECT_TRUE(w->isShowing());  // the 700 ms wait
    RealSeconds(0.5);
    EXPECT_FALSE(w->isShowing());
    ASSERT_TRUE(Showing<BattleOverWindow>());
    // The banner does not use the wave or the killer's name itself. It must pass them on
    // untouched, because the result window takes its texts from this data.
    const auto* data = std::any_cast<BattleOverWindowData>(&Window<BattleOverWindow>()->mData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->win, c.win);
    EXPECT_EQ(data->wave, 4);
    EXPECT_EQ(data->killName, "Ann");
  }
}

TEST_F(BattleEndTest, TheResultShowsTheLanguagesArtAndTheFirstOpeningsTexts) {
  // The languages need rows here before ResetLanguage can switch to them; the assertion on
  // LanguageName below confirms that the switch took place.
  Rows<Config::languages_setting>({R"(id: "English" language: "English")", R"(id: "ChineseSimplified" language: "s")",
                                   R"(id: "ChineseTraditional" language: "t")", R"(id: "Indonesian" language: "i")",
                                   R"(id: "French" language: "f")"});
  // Three languages have art of their own. English and French share 1_3, so a language without
  // special art falls back to the English one.
  const std::pair<const char*, const char*> arts[] = {{"ChineseSimplified", "ui://Battle/1_2"},
                                                      {"ChineseTraditional", "ui://Battle/1_1"},
                                                      {"Indonesian", "ui://Battle/1_4"},
                                                      {"English", "ui://Battle/1_3"},
                                                      {"French", "ui://Battle/1_3"}};
  ExpectError("GetRecordById battle_over");  // the other languages carry no texts here
  for (const auto& [language, art] : arts) {
    SCOPED_TRACE(language);
    WindowMgr::Instance().ClearAll();
    LanguagesTool::ResetLanguage(language);
    ASSERT_EQ(LanguagesTool::LanguageName(), language);
    auto* w = Open<BattleOverWindow>(BattleOverWindowData{false, std::nullopt, 0, ""});
    auto* loader = dynamic_cast<ui::Loader*>(Child(w->contentPane(), "n29.n28"));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->url(), art);
    // A matching url alone would not show that the picture exists. This check proves that the
    // Battle package really holds it.
    EXPECT_FALSE(loader->loadFailed());
  }
  EXPECT_EQ(BattleOverWindow::TitleArt(""), "ui://Battle/1_3");
  LanguagesTool::ResetLanguage("English");

  // A lucky player with id 0: no kill line; wave 0 is "0". A second opening keeps the first texts.
  WindowMgr::Instance().ClearAll();
  // The room's TotalWave is 7, yet the text below is "0": a window opened with data shows the wave
  // in that data. The name "Bo" stays hidden because the lucky player's id is 0.
  InRoom(0);
  auto* w = Open<BattleOverWindow>(BattleOverWindowData{false, std::nullopt, 0, "Bo"});
  EXPECT_FALSE(Child(w->contentPane(), "n29.n26")->visible());
  EXPECT_EQ(Text(w->contentPane(), "n29.n24.LvText"), "0");
  EXPECT_EQ(Text(w->contentPane(), "n29.n27"), "Game over");
  // Nothing is cleared in between, so this reopens the same window object and `w` stays valid. The
  // new wave 9 is not shown because the texts are filled at the first opening.
  Open<BattleOverWindow>(BattleOverWindowData{false, std::nullopt, 9, "Cy"});
  EXPECT_EQ(Text(w->contentPane(), "n29.n24.LvText"), "0");
}

// What a tap on the result does depends on the room's country code: with "ID" it opens the rank
// page, and with "CN" it does not. The result window itself stays open in both cases.
TEST_F(BattleEndTest, ATapOnTheResultOpensTheRankPageAnewOrSendsTheCheckInCnRooms) {
  for (const char* key : {"ranking_", "new_leader_guide_text5"}) ExpectError(std::string("GetRecordById ") + key);  // the rank page's texts
  InRoom(3);
  XGameModel::CountryCode_ = "ID";
  auto* w = Open<BattleOverWindow>(BattleOverWindowData{false, std::nullopt, 2, "Zed"});
  ASSERT_TRUE(TapAt(w->contentPane(), "n33", {375, 1060}));
  auto* first = UIFormMgr::Instance().GetUIForm<XRankPanel>();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isShowing());
  // Holds the first page's component alive, so that isDisposed can still be asked after the second
  // page has replaced the form that owned it.
  const auto firstCom = first->com()->shared_from_this();
  EXPECT_FALSE(Reaches(w->contentPane(), "n33"));  // the rank page lies over the result
  first->DoHide();  // once it is gone, another tap opens a new one
  ASSERT_TRUE(TapAt(w->contentPane(), "n33", {375, 1060}));
  auto* second = UIFormMgr::Instance().GetUIForm<XRankPanel>();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isShowing());
  EXPECT_TRUE(firstCom->isDisposed());  // the earlier page went
  EXPECT_TRUE(w->isShowing());

  // A viewer in a "CN" room: nothing is sent and nothing changes.
  second->DoHide();
  // Drops the forms opened above. Without this the null check after the next tap would find the
  // old rank page and say nothing about the tap.
  UIFormMgr::ResetForTesting();
  XGameModel::CountryCode_ = "CN";
  viewer = std::make_unique<XUserModel>();
  viewer->Init();
  ASSERT_TRUE(TapAt(w->contentPane(), "n33", {375, 1060}));
  EXPECT_EQ(UIFormMgr::Instance().GetUIForm<XRankPanel>(), nullptr);
  EXPECT_TRUE(w->isShowing());
  // The country code is static and outlives the room, so it is cleared for the tests that follow.
  XGameModel::CountryCode_.clear();
}

// With no live room there is no rank page to open, so the tap covers the screen with the loading
// mask, whose data asks for the change to the "main" scene.
TEST_F(BattleEndTest, AfterAStandAloneBattleTheTapGoesBackToTheLobby) {
  ExpectError("GetRecordById loading_tip");  // the mask's tips
  auto* w = Open<BattleOverWindow>(BattleOverWindowData{true, std::nullopt, 0, ""});
  EXPECT_FALSE(Child(w->contentPane(), "n29.n26")->visible());
  ASSERT_TRUE(TapAt(w->contentPane(), "n33", {375, 1060}));
  EXPECT_EQ(UIFormMgr::Instance().GetUIForm<XRankPanel>(), nullptr);
  auto* mask = dynamic_cast<LoadingMaskWindow*>(Top());
  ASSERT_NE(mask, nullptr);
  const auto* data = std::any_cast<ChangeSceneDate>(&mask->mData);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->type, 2);
  EXPECT_EQ(data->homeScene, "main");
}

// --- The merchant's wheel

class LucyDrawTest : public BattleEndTest {
 protected:
  // Opens the wheel, gives it ten frames to settle and taps the given button. The records are
  // cleared just before the tap, so `calls` and `sounds` hold the spin's effects and not those of
  // the opening. The tap is checked with EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  LucyDrawWindow* Spin(std::vector<ChouJiangData> prizes, int index, bool isAd, const char* button) {
    LucyDrawWindowData data;
    data.chouJiangEventData.Datas = std::move(prizes);
    data.chouJiangEventData.DrawIndex = index;
    data.isAd = isAd;
    auto* w = Open<LucyDrawWindow>(std::move(data));
    Frame(10);
    calls.clear();
    sounds.clear();
    EXPECT_TRUE(Tap(w->contentPane(), button));
    return w;
  }
  // Until the wheel has stopped, the prize is handed over, the answer is out and the window
  // has hidden (frames of 1/30 s; the server's answer takes real time).
  void Settle(LucyDrawWindow* w) {
    RealSeconds(LucyDrawWindow::kSpinSeconds + 0.1);
    EXPECT_TRUE(engine::test::WaitUntil([w] { return !w->isShowing(); }, [this] { Frame(); }));
    Frame();
  }
  // The pairs are prize type and number: 1 is gold, 2 gems, 11 power and 3 a buff. For a buff the
  // number is its id, so {3, 1001} leads to the row with name b1 and icon 11 and is shown as
  // "Rage" without an amount.
  static std::vector<ChouJiangData> SixPrizes() { return {{1, 50}, {2, 5}, {11, 3}, {3, 1001}, {1, 20}, {2, 8}}; }
};

TEST_F(LucyDrawTest, TheWheelFillsItsSlotsAndSpinsToTheDrawnPrize) {
  // Game time stands still, as it does during the merchant's visit. The wheel must still turn, so
  // it has to run on real time.
  engine::Time::SetTimeScale(0.0);
  battle->adTimes = 2;
  auto* w = Open<LucyDrawWindow>(LucyDrawWindowData{{SixPrizes(), 5, {}}, true});
  ui::Component* content = w->contentPane();
  ui::Component* panel = w->mPanel.get();
  EXPECT_EQ(Page(content, "", "c1"), 1);
  EXPECT_EQ(Text(content, "AdRemaining"), "2 left today");
  EXPECT_TRUE(w->mAnim1->playing());
  const std::pair<std::string, std::string> slots[] = {
      {UIUrlHelper::GoldIconUrl(), "50"}, {UIUrlHelper::GemIconUrl(), "5"}, {UIUrlHelper::PowerIconUrl(), "3"},
      {UIUrlHelper::BuffLucyItemUrl(11), "Rage"}, {UIUrlHelper::GoldIconUrl(), "20"}, {UIUrlHelper::GemIconUrl(), "8"}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const std::string slot = "n" + std::to_string(i + 1);
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(panel, slot + ".icon"))->url(), slots[i].first);
    EXPECT_EQ(Text(panel, slot + ".num"), slots[i].second);
    // In an ad spin the last slot's number has its own colour, so index 5 differs from the other
    // five.
    EXPECT_EQ(Child(panel, slot + ".num")->color(), i == 5 ? LucyDrawWindow::kAdLastColor : ui::Color::White());
  }

  // A spin on real time while the battle stands; the root takes no touch meanwhile.
  ASSERT_TRUE(Tap(content, "AdBtn"));
  EXPECT_FALSE(root()->touchable());
  EXPECT_TRUE(w->mAnim2->playing());
  // Halfway through, the wheel must be somewhere between its start and its target. After 2.05 s in
  // total it must rest exactly on the target and give the touch back.
  RealSeconds(1.0);
  EXPECT_GT(panel->rotation(), 0.0f);
  EXPECT_LT(panel->rotation(), 3930.0f);
  RealSeconds(1.05);
  // The drawn index is 5. Index 0 stops at 3630, as checked further down, which is ten full turns
  // and 30 degrees, and 5 slots of 60 degrees more make 3930.
  EXPECT_FLOAT_EQ(panel->rotation(), 3930.0f);
  EXPECT_TRUE(root()->touchable());
  EXPECT_EQ(Page(content, "", "state"), 3);
  EXPECT_EQ(StatisticalHelper::WheelAdTimes(), 1);

  // The next showing starts from rotation 0; more than six prizes fill six slots.
  w->HideImmediately();
  Frame();
  std::vector<ChouJiangData> seven = SixPrizes();
  // The seventh prize, 99 gold, has no slot. Slot 6 still shows the 8 of the sixth prize, and the
  // surplus entry must not run past the panel's six children.
  seven.emplace_back(1, 99);
  Open<LucyDrawWindow>(LucyDrawWindowData{{seven, 0, {}}, false});
  EXPECT_EQ(panel->rotation(), 0.0f);
  EXPECT_EQ(Page(content, "", "c1"), 0);
  EXPECT_EQ(w->mTarget, 3630.0f);
  EXPECT_EQ(Text(panel, "n1.num"), "50");
  EXPECT_EQ(Text(panel, "n6.num"), "8");
}

TEST_F(LucyDrawTest, ThePrizeIsHandedOverThenTheWindowAnswersAndHides) {
  Connect();
  struct Case {
    std::string name;
    std::vector<ChouJiangData> prizes;
    bool isAd;
    int adTimes;
    json answer;                       // LuckyDrawInBattleA; null: no request
    std::string sent;                  // the request protoc read
    std::vector<std::string> calls;    // fly-in, answer, hide
    std::vector<std::string> sounds;
    int adTimesAfter;
  };
  // The merchant's gold and the buff are given without the server. For the others the server's
  // number counts: 5 gems are asked for and 7 fly in, and an ad spin sends watchAd and no amount.
  // A refusal or a number below 0 gives nothing but a toast. A merchant spin with ad spins left
  // answers "more" and offers one, so the captain is not released yet; an ad spin answers "over"
  // even with one left.
  const Case cases[] = {
      {"merchant gold", {{1, 40}}, false, 0, nullptr, "",
       {"fly-in 1 40", "answer 1 0 over", "stopLeader false"}, {"Reward"}, 0},
      {"merchant gem, ad spins left", {{2, 5}}, false, 1, {{"rlt", "Success"}, {"rewardNum", 7}},
       "rewardType: 2\nrewardNum: 5\n", {"fly-in 2 7", "answer 1 0 more", "ShowAdLucyUIEvent"}, {"Reward"}, 1},
      {"ad gold", {{1, 40}}, true, 2, {{"rlt", "Success"}, {"rewardNum", 60}}, "rewardType: 1\nwatchAd: true\n",
       {"UpdateTask 1 1", "fly-in 1 60", "answer 1 0 over", "stopLeader false"}, {"Button_on", "Reward"}, 1},
      {"refused", {{11, 3}}, false, 0, {{"rlt", "Err_NoAdTimes"}}, "rewardType: 11\nrewardNum: 3\n",
       {"toast Data error", "answer 1 0 over", "stopLeader false"}, {"Error"}, 0},
      {"a prize below 0", {{2, 5}}, false, 0, {{"rlt", "Success"}, {"rewardNum", -5}}, "rewardType: 2\nrewardNum: 5\n",
       {"toast Data error", "answer 1 0 over", "stopLeader false"}, {"Error"}, 0},
      {"buff", {{3, 1001}}, false, 0, nullptr, "", {"answer 2 1001 over", "stopLeader false"}, {}, 0},
  };
  std::vector<bool> answered;  // the merchant hears through the screens' slot
  UiNeighbours::lotteryDone.Bind([&answered](bool done) {
    answered.push_back(done);
    NPCShangRen::ChouJiangDone(done);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowMgr::Instance().ClearAll();
    // The merchant's done flag is static, so it is lowered before each case. Otherwise the check
    // below could pass on the previous case's answer.
    NPCShangRen::ChouJiangDone(false);
    answered.clear();
    battle->adTimes = c.adTimes;
    if (!c.answer.is_null()) Script("LuckyDrawInBattleR", "LuckyDrawInBattleA", c.answer);
    auto* w = Spin(c.prizes, 0, c.isAd, c.isAd ? "AdBtn" : "Btn");
    Settle(w);
    if (!c.sent.empty()) {
      EXPECT_EQ(Sent("LuckyDrawInBattleR"), c.sent);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_EQ(battle->adTimes, c.adTimesAfter);
    EXPECT_TRUE(NPCShangRen::ChouJiangDone());
    // Exactly one `true` is expected: the merchant hears once that the draw is done, even after a
    // refusal.
    EXPECT_EQ(answered, std::vector<bool>{true});
    EXPECT_FALSE(w->isShowing());
    EXPECT_FALSE(Locked());
  }
  client->WatchAd();
  EXPECT_EQ(FramesUntil("WatchAd").size(), 1u);  // the merchant's gold and the buff sent nothing

  // Closing never offers an ad spin and always lets the captain go.
  battle->adTimes = 3;
  auto* w = Open<LucyDrawWindow>(LucyDrawWindowData{{SixPrizes(), 1, {}}, false});
  Frame(10);
  calls.clear();
  ASSERT_TRUE(Tap(w->contentPane(), "ReturnBtn"));
  RealSeconds(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"answer 3 0 over", "stopLeader false"}));
}

// With a bad index or type there is no prize to hand over, but the merchant and the captain are
// still waiting. The wheel must log the problem, answer "over" and release the captain, or the
// battle could not go on.
TEST_F(LucyDrawTest, APrizeOutsideTheListOrOfAnUnknownTypeIsLoggedAndTheWheelStillAnswers) {
  const std::pair<std::vector<ChouJiangData>, int> cases[] = {{SixPrizes(), 9}, {{{7, 5}}, 0}};
  ExpectError("lucky draw: prize 9 is outside the 6 prizes");
  ExpectError("lucky draw: prize type 7 is unknown");
  for (const auto& [prizes, index] : cases) {
    SCOPED_TRACE(index);
    WindowMgr::Instance().ClearAll();
    auto* w = Spin(prizes, index, false, "Btn");
    Settle(w);
    EXPECT_EQ(calls, (std::vector<std::string>{"answer 1 0 over", "stopLeader false"}));
    EXPECT_FALSE(w->isShowing());
  }
}

// --- The blind box

class BlackBoxTest : public BattleEndTest {
 protected:
  // The member list is global, so it is emptied before chick 4 goes in. As the one owned chick, it
  // fixes both the chickId in the claim (4) and the card background (quality 2).
  void SetUp() override {
    BattleEndTest::SetUp();
    GameData::AllMember().clear();
    ExMember chick;
    chick.CfgId = 4;
    chick.Quality = 2;
    chick.Owned = true;
    GameData::AllMember()[4] = chick;
  }
  // The rewards are dealt from the black_box rows as the window opens, so a test sets its rows
  // before this call. Clearing the windows first makes sure the rows are read anew.
  BlackBoxWindow* Box() {
    WindowMgr::Instance().ClearAll();
    auto* w = Open<BlackBoxWindow>();
    calls.clear();
    return w;
  }
  ui::Component* Card(BlackBoxWindow* w, int i) { return w->mItems[static_cast<std::size_t>(i)].get(); }
};

TEST_F(BlackBoxTest, CardsAreDealtOpenedAndClaimedFromTheServer) {
  // Gold: -0.5 of stage gold 10 x max_level 7 over 0.7; chick pieces of the one owned chick.
  Rows<Config::black_box>({"id: 1 lv: 2 rate: 1 rewards: [1] reward_num: [-0.5] reward_rate: [1]",
                           "id: 2 lv: 3 rate: 0 rewards: [10] reward_num: [3] reward_rate: [1]"});
  Connect();
  Script("BlackBoxRewardR", "BlackBoxRewardA", {{"ok", true}});
  auto* w = Box();
  ui::Component* content = w->contentPane();
  EXPECT_EQ(Text(content, "Des"), "Pick a card");
  EXPECT_EQ(dynamic_cast<ui::Button*>(Child(content, "CloseBtn"))->title(), "Leave");
  ASSERT_EQ(w->mItems.size(), 2u);
  // The fields are type, number, chick id, level and weight. Gold has no chick and carries 0,
  // while the pieces of type 10 carry chick 4. The two weights, 1 and 0, make the first draw
  // certain.
  EXPECT_EQ(w->mDatas[0], (BlackBoxRewardData{1, 50, 0, 2, 1.0f}));
  EXPECT_EQ(w->mDatas[1], (BlackBoxRewardData{10, 3, 4, 3, 0.0f}));
  // The card's pages follow its life: 0 while being dealt, 1 ready for the free opening, 2 to be
  // opened by an ad, and 3 opened.
  EXPECT_EQ(Page(Card(w, 0), "", "btn_state"), 0);
  RealSeconds(0.4);
  EXPECT_EQ(Page(Card(w, 0), "", "btn_state"), 1);
  EXPECT_EQ(Page(Card(w, 1), "", "btn_state"), 1);

  // The free opening of card 1 draws by weight: the gold.
  ASSERT_TRUE(Tap(Card(w, 1), "Btn"));
  // The reward leaves the box at the tap, before the server has answered. Card 1 gets the first
  // reward, so a card's position does not decide what is in it.
  EXPECT_EQ(w->mDatas.size(), 1u);
  EXPECT_EQ(Sent("BlackBoxRewardR"), "rewardType: 1\nrewardNum: 50\n");
  ASSERT_TRUE(Pump([&] { return Page(Card(w, 1), "n15", "state") == 1; }));
  EXPECT_EQ(Page(Card(w, 1), "n15", "quality"), 1);
  EXPECT_EQ(Text(Card(w, 1), "n15.n15.num"), "50");
  EXPECT_EQ(Page(Card(w, 1), "n15.n15", "type"), 1);
  // The same reward is also shown on a large card, n30, which starts on its back and turns over
  // while the transition runs.
  EXPECT_EQ(Text(content, "n30.n15.n15.num"), "50");
  EXPECT_EQ(Page(content, "n30.n15", "state"), 0);
  RealSeconds(0.7);
  EXPECT_EQ(Page(content, "n30.n15", "state"), 1);  // at the "change" label
  RealSeconds(0.7);
  EXPECT_EQ(Page(Card(w, 1), "", "btn_state"), 3);
  EXPECT_EQ(Page(Card(w, 0), "", "btn_state"), 2);

  // The ad opening of card 0: the one reward left, whatever its weight; the button reads "close".
  ASSERT_TRUE(Tap(Card(w, 0), "AdBtn"));
  EXPECT_EQ(Sent("BlackBoxRewardR"), "rewardType: 10\nrewardNum: 3\nchickId: 4\nwatchAd: true\n");
  EXPECT_EQ(dynamic_cast<ui::Button*>(Child(content, "CloseBtn"))->title(), "Close");
  ASSERT_TRUE(Pump([&] { return Page(Card(w, 0), "n15", "state") == 1; }));
  EXPECT_EQ(Page(Card(w, 0), "n15.n15", "type"), 0);
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(Card(w, 0), "n15.n15.chickenIcon"))->url(), UIUrlHelper::GetResUrlByType(10, 4));
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(Card(w, 0), "n15.n15.n4"))->url(), UIUrlHelper::CardBg(2));
  RealSeconds(1.4);
  EXPECT_EQ(Page(Card(w, 0), "", "btn_state"), 3);
  EXPECT_EQ(Page(Card(w, 1), "", "btn_state"), 3);
  // One and not two: the free opening of the other card is not counted as an ad.
  EXPECT_EQ(StatisticalHelper::BlackBoxAdTimes(), 1);

  ASSERT_TRUE(Tap(content, "CloseBtn"));
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(calls, (std::vector<std::string>{"UpdateTask 1 1", "answer 8 0 over"}));
}

TEST_F(BlackBoxTest, ARefusedClaimKeepsTheCardClosedAndTheRewardGone) {
  Rows<Config::black_box>({"id: 1 lv: 1 rate: 1 rewards: [2] reward_num: [5] reward_rate: [1]",
                           "id: 2 lv: 1 rate: 1 rewards: [2] reward_num: [6] reward_rate: [1]"});
  Connect();
  Script("BlackBoxRewardR", "BlackBoxRewardA", {{"ok", false}});
  auto* w = Box();
  RealSeconds(0.4);
  ASSERT_TRUE(Tap(Card(w, 0), "Btn"));
  // Both rewards are gems with equal weight, so the draw may give 5 or 6. The check looks at the
  // type and leaves the amount open.
  EXPECT_NE(Sent("BlackBoxRewardR").find("rewardType: 2\n"), std::string::npos);
  // A refusal changes nothing on the card that could be waited for, so the end of the lock is
  // taken as the sign that the answer has arrived.
  ASSERT_TRUE(Pump([this] { return !Locked(); }));
  EXPECT_EQ(toasts, (std::vector<std::string>{"Data error"}));
  EXPECT_EQ(w->mDatas.size(), 1u);
  EXPECT_EQ(Page(Card(w, 0), "n15", "state"), 0);
  // The card goes back to the free-opening page, so the player can try again with the one reward
  // that is left. No gems are credited.
  EXPECT_EQ(Page(Card(w, 0), "", "btn_state"), 1);
  EXPECT_EQ(StatisticalHelper::GetGemNum(), 0);
}

TEST_F(BlackBoxTest, ClosingBeforeAnyOpeningStillAnswers) {
  Rows<Config::black_box>({"id: 1 lv: 1 rate: 1 rewards: [2] reward_num: [5] reward_rate: [1]"});
  auto* w = Box();
  ASSERT_TRUE(Tap(w->contentPane(), "CloseBtn"));
  EXPECT_EQ(calls, (std::vector<std::string>{"answer 8 0 over"}));
}

TEST_F(BlackBoxTest, BadRowsAndWeightlessBoxesAreLoggedAndTheWindowStillAnswers) {
  // The first three rows each break one rule: two rewards but one number, a weight below 0, and a
  // reward rate below 0. They are logged and skipped. Rows 4 and 5 are valid but weigh 0, which
  // leaves a box of two rewards with nothing to draw by weight.
  Rows<Config::black_box>({"id: 1 lv: 1 rate: 1 rewards: [2, 1] reward_num: [5] reward_rate: [1, 1]",
                           "id: 2 lv: 1 rate: -1 rewards: [2] reward_num: [5] reward_rate: [1]",
                           "id: 3 lv: 1 rate: 1 rewards: [2] reward_num: [5] reward_rate: [-2]",
                           "id: 4 lv: 1 rate: 0 rewards: [2] reward_num: [5] reward_rate: [1]",
                           "id: 5 lv: 1 rate: 0 rewards: [2] reward_num: [6] reward_rate: [1]"});
  for (const char* id : {"black_box 1:", "black_box 2:", "black_box 3:"}) ExpectError(id);
  auto* w = Box();
  ASSERT_EQ(w->mDatas.size(), 2u);
  RealSeconds(0.4);
  ASSERT_TRUE(Tap(Card(w, 0), "Btn"));  // both weigh 0: nothing opens
  EXPECT_TRUE(log.Contains("the rewards left all weigh 0"));
  // The failed draw removes no reward and sends no claim, so the screen must not stay locked
  // waiting for an answer.
  EXPECT_EQ(w->mDatas.size(), 2u);
  EXPECT_FALSE(Locked());
  ASSERT_TRUE(Tap(w->contentPane(), "CloseBtn"));
  EXPECT_EQ(calls, (std::vector<std::string>{"answer 8 0 over"}));

  // Without an owned chick the chick pieces are left out of the box.
  GameData::AllMember().clear();
  // This one row offers two rewards and yields one. With the chick pieces out, the gems are the
  // sole candidate despite their lower rate of 1 against 5.
  Rows<Config::black_box>({"id: 6 lv: 1 rate: 1 rewards: [10, 2] reward_num: [3, 4] reward_rate: [5, 1]"});
  w = Box();
  ASSERT_EQ(w->mDatas.size(), 1u);
  EXPECT_EQ(w->mDatas[0].type, 2);
}

// The streamer's tap in a "CN" room, against the loopback live-room server.
class ResultCheckTest : public BattleEndTest {
 protected:
  void SetUp() override {
    BattleEndTest::SetUp();
    XConfig::SocketID = 50100;
    // The server's port is read from its "listening" event, so SetUp waits for that event. The
    // address has to be in the environment before the connection is started.
    const int port = peer.Expect("listening").value().value("port", 0);
    ::setenv("TREVIK_LIVEROOM_SOCKET", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    mgr = engine::GameObject::Create("World")->AddComponent<XNetSocketMgr>();
    auto connect = mgr->StartCoroutine(mgr->IConnect());
    // The connecting coroutine advances with the frames, so frames are run while waiting. Finished
    // does not mean connected, which is why Connected is asserted separately.
    ASSERT_TRUE(engine::test::WaitUntil([&] { return connect.IsFinished(); }, [this] { Frame(); }));
    ASSERT_TRUE(mgr->Connected());
  }
  void TearDown() override {
    // Destroys the socket manager's object while the server still runs, and the frame after it
    // lets the destruction take effect. `mgr` is not valid from here on.
    engine::World::DestroyAll();
    Frame();
    ::unsetenv("TREVIK_LIVEROOM_SOCKET");
    BattleEndTest::TearDown();
  }
  trevik::test::EventPeer peer{"liveroom_server.js"};
  // Not owned: the component belongs to the "World" object, which TearDown destroys with the
  // world.
  XNetSocketMgr* mgr = nullptr;
};

TEST_F(ResultCheckTest, AStreamersTapInACnRoomSendsTheCheckAndLeavesTheWindowOpen) {
  InRoom(3);
  // The streamer is the user whose id equals the room's creator id, here 11 for both. A viewer's
  // tap in the same kind of room sends nothing, as an earlier test shows.
  room->CreatorId_ = 11;
  viewer = std::make_unique<XUserModel>();
  viewer->Init();
  viewer->UserId = 11;  // the streamer
  XGameModel::CountryCode_ = "CN";
  auto* w = Open<BattleOverWindow>(BattleOverWindowData{false, std::nullopt, 2, "Zed"});
  ASSERT_TRUE(TapAt(w->contentPane(), "n33", {375, 1060}));
  // Gives the socket manager two frames to send the queued message before the test waits for it at
  // the server.
  Frame(2);
  const auto frame = peer.Expect("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["event"], "pkgame.check");
  EXPECT_EQ(UIFormMgr::Instance().GetUIForm<XRankPanel>(), nullptr);
  EXPECT_TRUE(w->isShowing());
  XGameModel::CountryCode_.clear();
}

}  // namespace
}  // namespace XGame::testing
