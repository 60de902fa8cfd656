// The table's HUD: button rows, host pages, the task button, the sound switch, the balance,
// the version notice, the roulette history strip.
#include <deque>
#include <mutex>

#include "betting_a/common/Cache.h"
#include "betting_a/common/Hud.h"
#include "betting_a/common/Main.h"
#include "betting_a/common/Notification.h"
#include "betting_a/common/tests/BetFixture.h"
#include "engine/ui/List.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;

class HudTest : public BetTest {
 protected:
  explicit HudTest(fa::GameKind kind = fa::GameKind::TeenPatti, bool voice = true, bool links = true)
      : BetTest(kind), voice_(voice), links_(links) {}
  void BeforeView() override {
    auto& login = *game->global().loginData;
    if (links_) {
      login.taskUrl = "https://h/task";
      login.ruleUrl = "https://h/{0}/rule?g={0}";
      login.rankListUrl = "https://h/rank";
      login.exchangeShopUrl = "https://h/shop";
    }
    fa::PlatformUserInfo host;
    host.LiveModelType = voice_ ? "0" : "1";
    game->global().platform->userInfo = host;
    game->locale().data->emplace("quest_complete", "Done!");
    game->locale().data->emplace("history_title", "History");
    game->locale().data->emplace("history_new", "New");
    game->locale().data->emplace("txt_pos_2", "Big");
    server.SetResponder([this](const GameServer::Request& r) {
      GameServer::Reply reply;
      if (r.target.find("user/getTaskInfo") != std::string::npos) {
        std::lock_guard lock(answersMutex);
        if (taskAnswers.empty()) {
          reply.hang = true;
        } else {
          std::string a = taskAnswers.front();
          taskAnswers.pop_front();
          if (a == "fail") {
            reply.status = 500;
          } else {
            reply.body = Envelope(a);
          }
        }
      } else if (r.target.find("user/balance") != std::string::npos) {
        reply.body = Envelope(R"({"userInfo":{"uid":"me","silverCoin":777}})");
      } else if (r.target.find("user/history") != std::string::npos) {
        if (historyAnswer.empty()) {
          reply.hang = true;
        } else {
          reply.body = Envelope(historyAnswer);
        }
      } else {
        reply.hang = true;
      }
      return reply;
    });
  }
  fa::Hud& hud() { return game->Instance<fa::Hud>(); }
  int Page(ui::Node* n) { return fa::CtrlOf(n, "c1")->selectedIndex(); }
  int Count(const std::string& endpoint) {
    int n = 0;
    for (auto& r : server.Requests()) n += r.target.find(endpoint) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> Calls(const std::string& method) {
    std::vector<std::string> out;
    for (auto& c : HostCalls()) {
      if (c.method == method) out.push_back(c.params);
    }
    return out;
  }
  std::string LastCallback(const std::string& method) {
    std::string cb;
    for (auto& c : HostCalls()) {
      if (c.method == method) cb = c.callback;
    }
    return cb;
  }
  // A fresh table with the current login data and host information.
  void ShowAgain() {
    view->RemoveFromParent();
    view = std::dynamic_pointer_cast<fa::MainView>(fa::CreateInstance(game->profile().name, "Main"));
    ui::Root::Instance()->AddChild(view);
  }
  std::vector<float> Xs(std::initializer_list<ui::Node*> nodes) {
    std::vector<float> out;
    for (auto* n : nodes) out.push_back(n->visible() ? n->x() : -1);
    return out;
  }
  fa::Notification* Notice() {
    for (auto& c : ui::Root::Instance()->children()) {
      if (auto* n = dynamic_cast<fa::Notification*>(c.get())) return n;
    }
    return nullptr;
  }
  int Notices() {
    int n = 0;
    for (auto& c : ui::Root::Instance()->children()) n += dynamic_cast<fa::Notification*>(c.get()) ? 1 : 0;
    return n;
  }

  bool voice_, links_;
  std::mutex answersMutex;  // the server answers on its own thread
  std::deque<std::string> taskAnswers;
  std::string historyAnswer;
};

TEST_F(HudTest, TeenPattiLaysOneRowOutAndShowsTheTaskButtonForALink) {
  // Rank, shop, rule, clear screen, sound from the rank button's x, width + 25 apart.
  EXPECT_EQ(Xs({hud().rankButton(), hud().shopButton(), hud().ruleButton(), hud().clearButton(), hud().soundButton()}),
            (std::vector<float>{20, 95, 170, 245, 320}));
  EXPECT_TRUE(hud().taskButton()->visible());
  EXPECT_EQ(fa::Path<ui::TextField>(hud().taskButton(), {"n7", "n9"})->text(), "Done!");
  EXPECT_EQ(Text(fa::Path<ui::Node>(view.get(), {"n0", "n25"})), "");
  EXPECT_EQ(hud().leftIcons.size(), 5u);
  EXPECT_TRUE(hud().rightIcons.empty());
}

class BareHudTest : public HudTest {
 protected:
  BareHudTest() : HudTest(fa::GameKind::TeenPatti, false, false) {}
};

TEST_F(BareHudTest, AVideoRoomWithoutLinksKeepsOnlyTheSoundButton) {
  EXPECT_EQ(Xs({hud().rankButton(), hud().shopButton(), hud().ruleButton(), hud().clearButton(), hud().soundButton()}),
            (std::vector<float>{-1, -1, -1, -1, 20}));
  EXPECT_FALSE(hud().taskButton()->visible());
  // Empty links do nothing.
  for (auto t : {hud().OnRankList(), hud().OnRule(), hud().OnOpenTask(), hud().OnExchangeShop()}) EXPECT_TRUE(t.IsCompleted());
  EXPECT_TRUE(Calls("openUrl").empty());
}

class DiceHudTest : public HudTest {
 protected:
  explicit DiceHudTest(bool voice = true) : HudTest(fa::GameKind::Dice, voice) {}
};

TEST_F(DiceHudTest, DiceGrowsTheLeftRowRightAndTheRightRowLeftWithoutGaps) {
  EXPECT_EQ(Xs({hud().rankButton(), hud().shopButton()}), (std::vector<float>{20, 70}));
  EXPECT_EQ(Xs({hud().taskButton(), hud().soundButton(), hud().clearButton(), hud().ruleButton()}),
            (std::vector<float>{740, 690, 640, 590}));
  EXPECT_EQ(fa::Path<ui::TextField>(hud().taskButton(), {"n8", "n10"})->text(), "Done!");
  // A video room: no rank and no clear-screen button, the others close up.
  fa::PlatformUserInfo host;
  host.LiveModelType = "1";
  game->global().platform->userInfo = host;
  ShowAgain();
  EXPECT_EQ(Xs({hud().rankButton(), hud().shopButton()}), (std::vector<float>{-1, 20}));
  EXPECT_EQ(Xs({hud().taskButton(), hud().soundButton(), hud().clearButton(), hud().ruleButton()}),
            (std::vector<float>{740, 690, -1, 640}));
}

TEST_F(HudTest, HostPagesOpenThroughTheHostAndTheShopAndTaskPagesRefreshTheBalance) {
  ui::Stage::Instance().Tap(hud().rankButton());
  ui::Stage::Instance().Tap(hud().ruleButton());
  ui::Stage::Instance().Tap(hud().clearButton());
  EXPECT_EQ(Calls("openUrl"), (std::vector<std::string>{R"({"type":1,"url":"https://h/rank"})",
                                                        R"({"type":1,"url":"https://h/teenpatti/rule?g=teenpatti"})"}));
  EXPECT_EQ(Calls("clearScreen"), std::vector<std::string>{"{}"});

  diamonds = 0;
  ui::Stage::Instance().Tap(hud().shopButton());
  Settle();
  EXPECT_EQ(Count("user/balance"), 0);  // only after the host's answer
  FrameTest::Answer(LastCallback("openUrl"), R"({"result":true})");
  ASSERT_TRUE(RunUntil([&] { return diamonds == 1; }));
  EXPECT_EQ(Count("user/balance"), 1);
  EXPECT_EQ(Text(hud().balanceText()), "777");

  const int tasks = Count("user/getTaskInfo");
  ui::Stage::Instance().Tap(hud().taskButton());
  EXPECT_EQ(Calls("openUrl").back(), R"({"type":1,"url":"https://h/task"})");
  FrameTest::Answer(LastCallback("openUrl"), R"({"result":true})");
  ASSERT_TRUE(RunUntil([&] { return diamonds == 2; }));
  EXPECT_EQ(Count("user/getTaskInfo"), tasks + 1);
  EXPECT_EQ(Count("user/balance"), 2);
}

TEST_F(HudTest, TheBalanceIsWrittenInFullAndTheAddButtonOpensTheWallet) {
  game->global().model.userInfo->silverCoin = 1234567;
  game->events().Dispatch(fa::GameEvent::UPDATE_HUD_DIAMOND);
  EXPECT_EQ(Text(hud().balanceText()), "1234567");
  game->global().model.userInfo->silverCoin = 5;
  ui::Stage::Instance().Tap(hud().addButton());
  EXPECT_EQ(Text(hud().balanceText()), "5");  // at once
  EXPECT_EQ(Calls("openWallet").back(), R"({"type":4})");
  FrameTest::Answer(LastCallback("openWallet"), R"({"result":true,"silver":900})");
  EXPECT_EQ(Text(hud().balanceText()), "900");
  game->global().model.userInfo.reset();
  hud().DoLogic();
  EXPECT_EQ(Text(hud().balanceText()), "0");
}

TEST_F(HudTest, TheSoundSwitchIsStoredSharedAndRaisesTheMusicEvent) {
  int music = 0;
  game->events().bind(fa::GameEvent::PLAY_BG_AUDIO, this,
                      {ui::HandlerKey(this, "music"), [&](const void*, const std::any&) { ++music; }});
  EXPECT_EQ(Page(hud().soundButton()), 0);  // nothing stored: on
  ui::Stage::Instance().Tap(hud().soundButton());
  EXPECT_EQ(fa::Cache::get("effectIndex"), "0");
  EXPECT_EQ(Page(hud().soundButton()), 1);
  EXPECT_EQ(music, 1);
  ui::Stage::Instance().Tap(hud().soundButton());
  EXPECT_EQ(fa::Cache::get("effectIndex"), "1");
  EXPECT_EQ(Page(hud().soundButton()), 0);
  EXPECT_EQ(music, 2);
  fa::Cache::set("effectIndex", "true", -1);
  hud().InitMusicBtn();
  EXPECT_EQ(Page(hud().soundButton()), 1);
}

TEST_F(HudTest, TheTaskButtonFollowsTheAnswersAndPlaysWhenATaskWasDone) {
  ui::Node* task = hud().taskButton();
  hud()._lastTaskCount = -1;
  // The set-up's own request must have reached the server (and hung) before answers are queued.
  ASSERT_TRUE(RunUntil([&] { return Count("user/getTaskInfo") == 1; }));
  {
    std::lock_guard lock(answersMutex);
    taskAnswers = {R"({"taskInfo":{"taskCount":3,"taskStatus":true}})", R"({"taskInfo":{"taskCount":4,"taskStatus":false}})",
                 "fail", R"({"taskInfo":{"taskCount":5,"taskStatus":true}})", R"({"taskInfo":{"taskCount":0,"taskStatus":true}})"};
  }
  auto sync = [&] {
    auto t = hud().SyncTaskInfoTask();
    ASSERT_TRUE(Finish(t));
  };
  // These are answered in turn.
  sync();
  EXPECT_EQ(Page(task), 1);
  EXPECT_FALSE(fa::TransOf(task, "t0")->playing());
  EXPECT_EQ(hud()._lastTaskCount, 3);
  sync();
  EXPECT_EQ(Page(task), 2);
  EXPECT_TRUE(fa::TransOf(task, "t0")->playing());
  EXPECT_EQ(hud()._lastTaskCount, 4);  // at once
  engine::test::RunFrames(20, 0.05);
  EXPECT_EQ(Page(task), 0);
  sync();  // failed
  EXPECT_EQ(Page(task), 0);
  EXPECT_EQ(hud()._lastTaskCount, 4);
  sync();  // compared with the count from before the failure
  EXPECT_EQ(Page(task), 2);
  engine::test::RunFrames(20, 0.05);
  EXPECT_EQ(Page(task), 1);
  sync();
  EXPECT_FALSE(fa::TransOf(task, "t0")->playing());
  EXPECT_EQ(hud()._lastTaskCount, 0);
}

TEST_F(HudTest, ALongPressOnTheBalanceShowsTheVersionsOnce) {
  game->frame().resVersion = "1.0.7";
  ui::Node* panel = hud().balancePanel();
  ui::Stage::Instance().TouchBegin(panel);
  engine::test::RunFrames(19, 0.1);
  ui::Stage::Instance().TouchEnd();
  engine::test::RunFrames(10, 0.1);
  EXPECT_EQ(Notices(), 0);
  ui::Stage::Instance().TouchBegin(panel);
  engine::test::RunFrames(25, 0.1);
  ASSERT_EQ(Notices(), 1);  // while the finger is still down
  EXPECT_EQ(Notice()->content().content, "资源版本号：1.0.7\n游戏版本号：1.1.13");
  EXPECT_EQ(Notice()->content().title, "");
  engine::test::RunFrames(30, 0.1);
  EXPECT_EQ(Notices(), 1);
  ui::Stage::Instance().TouchEnd();
}

class RouletteHudTest : public HudTest {
 protected:
  RouletteHudTest() : HudTest(fa::GameKind::Roulette) {}
};

TEST_F(RouletteHudTest, TheHistoryStripFoldsAndTheHostRoomStopsScrollingWhileItIsOpen) {
  int icons = 0;
  game->events().bind(fa::GameEvent::UPDATE_HISTORY_ICON, this,
                      {ui::HandlerKey(this, "icons"), [&](const void*, const std::any&) { ++icons; }});
  ui::Node* history = view->Get("n73");
  EXPECT_EQ(Page(history), 0);
  EXPECT_TRUE(Calls("setRoomScrollEnable").empty());  // the set-up sends nothing
  ui::Stage::Instance().Tap(view.get());  // folded: nothing
  EXPECT_TRUE(Calls("setRoomScrollEnable").empty());
  ui::Stage::Instance().Tap(history);
  EXPECT_TRUE(hud()._historyOpen);
  EXPECT_EQ(Page(history), 1);
  EXPECT_EQ(icons, 1);
  EXPECT_EQ(Calls("setRoomScrollEnable"), std::vector<std::string>{R"({"enable":0})"});
  ui::Stage::Instance().Tap(view->Get("n4"));  // a tap on the table
  EXPECT_FALSE(hud()._historyOpen);
  EXPECT_EQ(Page(history), 0);
  EXPECT_EQ(Calls("setRoomScrollEnable").back(), R"({"enable":1})");
  ui::Stage::Instance().Tap(history);
  ui::Stage::Instance().Tap(history);  // open, then folded once: the tap stays with the button
  EXPECT_FALSE(hud()._historyOpen);
  EXPECT_EQ(Calls("setRoomScrollEnable").size(), 4u);
  // Released while open: the room may scroll again.
  ui::Stage::Instance().Tap(history);
  ASSERT_EQ(Calls("setRoomScrollEnable").size(), 5u);
  game->frame().GameReleaseHandler();
  EXPECT_EQ(Calls("setRoomScrollEnable").size(), 6u);
  EXPECT_EQ(Calls("setRoomScrollEnable").back(), R"({"enable":1})");
}

}  // namespace
}  // namespace fama_test
