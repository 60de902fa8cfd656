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
#include "engine/ui/TestSupport.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;

// Sets the links, the room kind and the texts before the table is built, then answers the server
// by endpoint: task info from a queue, the balance and the history from values a test can change.
// Tests tap the HUD's buttons and check the host calls, the requests and the nodes' state. The
// responder runs on the server's thread, so what it shares with a test goes through a lock.
class HudTest : public BetTest {
 protected:
  explicit HudTest(fa::GameKind kind = fa::GameKind::TeenPatti, bool voice = true, bool links = true)
      : BetTest(kind), voice_(voice), links_(links) {}
  void BeforeView() override {
    auto& login = *game->global().loginData;
    // Without links the pages have nothing to open and most buttons stay hidden, which BareHudTest
    // relies on.
    if (links_) {
      login.taskUrl = "https://h/task";
      login.ruleUrl = "https://h/{0}/rule?g={0}";
      login.rankListUrl = "https://h/rank";
      login.exchangeShopUrl = "https://h/shop";
    }
    fa::PlatformUserInfo host;
    // "0" makes a voice room and "1" a video room; the HUD picks its buttons by it.
    host.LiveModelType = voice_ ? "0" : "1";
    game->global().platform->userInfo = host;
    game->locale().data->emplace("quest_complete", "Done!");
    game->locale().data->emplace("history_title", "History");
    game->locale().data->emplace("history_new", "New");
    game->locale().data->emplace("txt_pos_2", "Big");
    server.SetResponder([this](const GameServer::Request& r) {
      GameServer::Reply reply;
      if (r.target.find("user/getTaskInfo") != std::string::npos) {
        // Held until the reply is filled in, so a test that reads the new count through
        // TaskArrivals() knows this request has already taken its answer, or found none.
        std::lock_guard lock(answersMutex);
        ++taskArrivals;
        if (taskAnswers.empty()) {
          // A request with no queued answer hangs instead of failing. The set-up's own request
          // thus leaves the task state untouched.
          reply.hang = true;
        } else {
          // Each request uses up one answer, in the order they were queued.
          std::string a = taskAnswers.front();
          taskAnswers.pop_front();
          if (a == "fail") {
            reply.status = 500;
          } else {
            reply.body = Envelope(a);
          }
        }
      } else if (r.target.find("user/balance") != std::string::npos) {
        if (balanceFails.get().empty()) {
          reply.body = Envelope(R"({"userInfo":{"uid":"me","silverCoin":777}})");
        } else {
          reply.status = 500;
        }
      } else if (r.target.find("user/history") != std::string::npos) {
        // Read once into a copy, so the check for empty and the reply use the same value even if
        // the test writes in between.
        std::string history = historyAnswer.get();
        if (history.empty()) {
          reply.hang = true;
        } else {
          reply.body = Envelope(history);
        }
      } else {
        reply.hang = true;
      }
      return reply;
    });
  }
  fa::Hud& hud() { return game->Instance<fa::Hud>(); }
  int Page(ui::Node* n) { return fa::CtrlOf(n, "c1")->selectedIndex(); }
  // Counts what the server has recorded, answered or not, so a hanging or failed request counts
  // too.
  int Count(const std::string& endpoint) {
    int n = 0;
    for (auto& r : server.Requests()) n += r.target.find(endpoint) != std::string::npos ? 1 : 0;
    return n;
  }
  // Gives the parameters in call order, so back() is the latest call and size() tells how often
  // the method was sent.
  std::vector<std::string> Calls(const std::string& method) {
    std::vector<std::string> out;
    for (auto& c : HostCalls()) {
      if (c.method == method) out.push_back(c.params);
    }
    return out;
  }
  // Callback names end in a running number. A test that made several calls looks up the newest
  // name here instead of working it out; the result is empty if the method was never called.
  std::string LastCallback(const std::string& method) {
    std::string cb;
    for (auto& c : HostCalls()) {
      if (c.method == method) cb = c.callback;
    }
    return cb;
  }
  // A fresh table with the current login data and host information.
  void ShowAgain() {
    // The old table leaves the root before the new one is built, so the two never stand there
    // together. The rows are laid out afresh from the data as it is now.
    view->RemoveFromParent();
    view = std::dynamic_pointer_cast<fa::MainView>(fa::CreateInstance(game->profile().name, "Main"));
    ui::Root::Instance()->AddChild(view);
  }
  std::vector<float> Xs(std::initializer_list<ui::Node*> nodes) {
    std::vector<float> out;
    // A hidden button gives -1, so one comparison checks both which buttons show and where they
    // stand: {-1, 20} is a hidden one followed by one at the row's start.
    for (auto* n : nodes) out.push_back(n->visible() ? n->x() : -1);
    return out;
  }
  fa::Notification* Notice() {
    for (auto& c : ui::Root::Instance()->children()) {
      if (auto* n = dynamic_cast<fa::Notification*>(c.get())) return n;
    }
    return nullptr;
  }
  // Counts every notice on the root, also those left from an earlier step, so the order of steps
  // matters to a test that expects zero.
  int Notices() {
    int n = 0;
    for (auto& c : ui::Root::Instance()->children()) n += dynamic_cast<fa::Notification*>(c.get()) ? 1 : 0;
    return n;
  }

  // Task-info requests the responder has handled (a recorded request may not have reached it yet).
  int TaskArrivals() {
    std::lock_guard lock(answersMutex);
    return taskArrivals;
  }
  void QueueTaskAnswers(std::initializer_list<std::string> answers) {
    std::lock_guard lock(answersMutex);
    taskAnswers.insert(taskAnswers.end(), answers);
  }

  // A value the test writes and the server's thread reads.
  class Shared {
   public:
    Shared& operator=(std::string v) {
      // The text arrives by value and is moved in under the lock, so the server's thread cannot
      // read it half written.
      std::lock_guard lock(mutex_);
      value_ = std::move(v);
      return *this;
    }
    // Returns a copy: a reference would be read after the lock is gone.
    std::string get() const {
      std::lock_guard lock(mutex_);
      return value_;
    }

   private:
    mutable std::mutex mutex_;
    std::string value_;
  };

  bool voice_, links_;
  std::mutex answersMutex;  // the server answers on its own thread
  std::deque<std::string> taskAnswers;
  int taskArrivals = 0;
  Shared historyAnswer;
  Shared balanceFails;  // not empty: "user/balance" fails
};

TEST_F(HudTest, TeenPattiLaysOneRowOutAndShowsTheTaskButtonForALink) {
  // Rank, shop, rule, clear screen, sound from the rank button's x, width + 25 apart.
  EXPECT_EQ(Xs({hud().rankButton(), hud().shopButton(), hud().ruleButton(), hud().clearButton(), hud().soundButton()}),
            (std::vector<float>{20, 95, 170, 245, 320}));
  EXPECT_TRUE(hud().taskButton()->visible());
  EXPECT_EQ(fa::Path<ui::TextField>(hud().taskButton(), {"n7", "n9"})->text(), "Done!");
  EXPECT_EQ(Text(fa::Path<ui::Node>(view.get(), {"n0", "n25"})), "");
  // The same five as in the row above: teen patti has no right-hand row.
  EXPECT_EQ(hud().leftIcons.size(), 5u);
  EXPECT_TRUE(hud().rightIcons.empty());
}

class BareHudTest : public HudTest {
 protected:
  BareHudTest() : HudTest(fa::GameKind::TeenPatti, false, false) {}
};

TEST_F(BareHudTest, AVideoRoomWithoutLinksKeepsOnlyTheSoundButton) {
  // Hidden buttons take up no room, so the sound button moves from 320 to the row's start at 20.
  EXPECT_EQ(Xs({hud().rankButton(), hud().shopButton(), hud().ruleButton(), hud().clearButton(), hud().soundButton()}),
            (std::vector<float>{-1, -1, -1, -1, 20}));
  EXPECT_FALSE(hud().taskButton()->visible());
  // Empty links do nothing.
  for (auto t : {hud().OnRankList(), hud().OnRule(), hud().OnOpenTask(), hud().OnExchangeShop()}) EXPECT_TRUE(t.IsCompleted());
  EXPECT_TRUE(Calls("openUrl").empty());
  // A voice room without links: the clear-screen button joins, the rank button needs its link.
  fa::PlatformUserInfo host;
  host.LiveModelType = "0";
  game->global().platform->userInfo = host;
  ShowAgain();
  // The room kind alone brings the clear-screen button back. It takes 20 and pushes the sound
  // button one step of 75 on, to 95.
  EXPECT_EQ(Xs({hud().rankButton(), hud().shopButton(), hud().ruleButton(), hud().clearButton(), hud().soundButton()}),
            (std::vector<float>{-1, -1, -1, 20, 95}));
}

class DiceHudTest : public HudTest {
 protected:
  explicit DiceHudTest(bool voice = true) : HudTest(fa::GameKind::Dice, voice) {}
};

// Dice and roulette: the same rows, from their own rank and shop buttons.
class RowsHudTest : public HudTest, public ::testing::WithParamInterface<fa::GameKind> {
 protected:
  RowsHudTest() : HudTest(GetParam()) {}
};

TEST_P(RowsHudTest, TheLeftRowGrowsRightAndTheRightRowLeftWithoutGaps) {
  // The left row starts at 20 and goes right in steps of 50.
  EXPECT_EQ(Xs({hud().rankButton(), hud().shopButton()}), (std::vector<float>{20, 70}));
  // The right row starts at 740 and goes left in steps of 50; the nodes are listed from the edge
  // inwards.
  EXPECT_EQ(Xs({hud().taskButton(), hud().soundButton(), hud().clearButton(), hud().ruleButton()}),
            (std::vector<float>{740, 690, 640, 590}));
  const bool dice = GetParam() == fa::GameKind::Dice;
  // The task button is built from differently named children in dice.
  EXPECT_EQ(fa::Path<ui::TextField>(hud().taskButton(), {dice ? "n8" : "n7", dice ? "n10" : "n9"})->text(), "Done!");
  // A video room: no rank and no clear-screen button, the others close up.
  fa::PlatformUserInfo host;
  host.LiveModelType = "1";
  game->global().platform->userInfo = host;
  ShowAgain();
  EXPECT_EQ(Xs({hud().rankButton(), hud().shopButton()}), (std::vector<float>{-1, 20}));
  // Without the clear-screen button the rule button moves up from 590 to 640, while the two nearer
  // the edge stay put.
  EXPECT_EQ(Xs({hud().taskButton(), hud().soundButton(), hud().clearButton(), hud().ruleButton()}),
            (std::vector<float>{740, 690, -1, 640}));
  // The lists hold only the buttons that are shown: the shop on the left, and task, sound and rule
  // on the right.
  EXPECT_EQ(hud().leftIcons.size(), 1u);
  EXPECT_EQ(hud().rightIcons.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(DiceAndRoulette, RowsHudTest, ::testing::Values(fa::GameKind::Dice, fa::GameKind::Roulette));

TEST_F(HudTest, HostPagesOpenThroughTheHostAndTheShopAndTaskPagesRefreshTheBalance) {
  EXPECT_TRUE(engine::test::Tap(hud().rankButton()));
  EXPECT_TRUE(engine::test::Tap(hud().ruleButton()));
  EXPECT_TRUE(engine::test::Tap(hud().clearButton()));
  EXPECT_EQ(Calls("openUrl"), (std::vector<std::string>{R"({"type":1,"url":"https://h/rank"})",
                                                        R"({"type":1,"url":"https://h/teenpatti/rule?g=teenpatti"})"}));
  EXPECT_EQ(Calls("clearScreen"), std::vector<std::string>{"{}"});

  // Counted from zero here, so that 1, 2 and 3 below mark the ends of the three balance refreshes.
  diamonds = 0;
  EXPECT_TRUE(engine::test::Tap(hud().shopButton()));
  // Leaves time for a request sent too early to turn up; a check for zero right after the tap
  // would prove little.
  Settle();
  EXPECT_EQ(Count("user/balance"), 0);  // only after the host's answer
  FrameTest::Answer(LastCallback("openUrl"), R"({"result":true})");
  ASSERT_TRUE(RunUntil([&] { return diamonds == 1; }));
  EXPECT_EQ(Count("user/balance"), 1);
  EXPECT_EQ(Text(hud().balanceText()), "777");

  // The task page refreshes the task state and the balance once the host has answered.
  ASSERT_TRUE(RunUntil([&] { return TaskArrivals() == 1; }));  // the set-up's own refresh
  EXPECT_TRUE(engine::test::Tap(hud().taskButton()));
  EXPECT_EQ(Calls("openUrl").back(), R"({"type":1,"url":"https://h/task"})");
  Settle();
  EXPECT_EQ(Count("user/balance"), 1);
  EXPECT_EQ(TaskArrivals(), 1);
  FrameTest::Answer(LastCallback("openUrl"), R"({"result":true})");
  // The two requests go out together; either may reach the server first.
  ASSERT_TRUE(RunUntil([&] { return diamonds == 2 && TaskArrivals() == 2; }));
  EXPECT_EQ(Count("user/balance"), 2);

  // A failed balance call still refreshes the text, from the model as it is.
  balanceFails = "yes";
  // Differs from the server's 777, so the text at the end tells that it came from the model and
  // not from an earlier answer.
  game->global().model.userInfo->silverCoin = 55;
  EXPECT_TRUE(engine::test::Tap(hud().shopButton()));
  FrameTest::Answer(LastCallback("openUrl"), R"({"result":true})");
  ASSERT_TRUE(RunUntil([&] { return diamonds == 3; }));
  // The request did go out, so the refresh is not the result of skipping the call.
  EXPECT_EQ(Count("user/balance"), 3);
  EXPECT_EQ(Text(hud().balanceText()), "55");
}

TEST_F(HudTest, TheBalanceIsWrittenInFullAndTheAddButtonOpensTheWallet) {
  game->global().model.userInfo->silverCoin = 1234567;
  game->events().Dispatch(fa::GameEvent::UPDATE_HUD_DIAMOND);
  EXPECT_EQ(Text(hud().balanceText()), "1234567");
  // Changed without an event, so the text still reads 1234567 until the tap on the add button
  // refreshes it.
  game->global().model.userInfo->silverCoin = 5;
  EXPECT_TRUE(engine::test::Tap(hud().addButton()));
  EXPECT_EQ(Text(hud().balanceText()), "5");  // at once
  EXPECT_EQ(Calls("openWallet").back(), R"({"type":4})");
  // The silver in the wallet's answer goes straight into the text; nothing is waited for in
  // between.
  FrameTest::Answer(LastCallback("openWallet"), R"({"result":true,"silver":900})");
  EXPECT_EQ(Text(hud().balanceText()), "900");
  // With no user info at all the refresh must write 0 and not reach into the missing record.
  game->global().model.userInfo.reset();
  hud().DoLogic();
  EXPECT_EQ(Text(hud().balanceText()), "0");
}

TEST_F(HudTest, TheSoundSwitchIsStoredSharedAndRaisesTheMusicEvent) {
  int music = 0;
  game->events().bind(fa::GameEvent::PLAY_BG_AUDIO, this,
                      {ui::HandlerKey(this, "music"), [&](const void*, const std::any&) { ++music; }});
  // The page runs opposite to the stored value: page 0 is sound on, stored as "1", and page 1 is
  // sound off, stored as "0".
  EXPECT_EQ(Page(hud().soundButton()), 0);  // nothing stored: on
  EXPECT_TRUE(engine::test::Tap(hud().soundButton()));
  EXPECT_EQ(fa::Cache::get("effectIndex"), "0");
  EXPECT_EQ(Page(hud().soundButton()), 1);
  EXPECT_EQ(music, 1);
  EXPECT_TRUE(engine::test::Tap(hud().soundButton()));
  EXPECT_EQ(fa::Cache::get("effectIndex"), "1");
  EXPECT_EQ(Page(hud().soundButton()), 0);
  EXPECT_EQ(music, 2);
  // Only nothing stored and "1" have shown as on so far; another text, even "true", shows as off.
  fa::Cache::set("effectIndex", "true", -1);
  // Reads the stored value again without a tap, so the button follows what was written behind its
  // back.
  hud().InitMusicBtn();
  EXPECT_EQ(Page(hud().soundButton()), 1);
}

TEST_F(HudTest, TheTaskButtonFollowsTheAnswersAndPlaysWhenATaskWasDone) {
  struct Step {
    const char* answer;  // "fail": the call fails
    int page;            // at once
    bool plays;          // t0
    int lastCount;       // at once
    int pageAfter;       // once t0 has ended
  };
  // The steps build on each other, since each count is compared with the last one kept. Going from
  // 4 to 5 with status true shows page 2 while t0 plays, then page 1; with status false it would
  // end on page 0. An equal or smaller count goes to its page directly.
  const Step steps[] = {
      {R"({"taskInfo":{"taskCount":3,"taskStatus":true}})", 1, false, 3, 1},  // the first answer: no transition
      {R"({"taskInfo":{"taskCount":4,"taskStatus":false}})", 2, true, 4, 0},  // the count grew
      {"fail", 0, false, 4, 0},                                              // the count is kept
      {"{}", 0, false, 4, 0},                                                // no task info: the same
      {R"({"taskInfo":{"taskCount":5,"taskStatus":true}})", 2, true, 5, 1},  // compared with 4
      {R"({"taskInfo":{"taskCount":5,"taskStatus":false}})", 0, false, 5, 0},
      {R"({"taskInfo":{"taskCount":0,"taskStatus":true}})", 1, false, 0, 1},
  };
  ui::Node* task = hud().taskButton();
  // The set-up's own request must have reached the responder (and hung) before answers are queued.
  ASSERT_TRUE(RunUntil([&] { return TaskArrivals() == 1; }));
  // -1 stands for no answer yet. It keeps the first count, 3, from passing as growth.
  EXPECT_EQ(hud()._lastTaskCount, -1);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.answer);
    QueueTaskAnswers({s.answer});
    auto t = hud().SyncTaskInfoTask();
    ASSERT_TRUE(Finish(t));
    // Checked before any further frames run, while a started t0 is still playing; the page it
    // leaves behind is checked below.
    EXPECT_EQ(Page(task), s.page);
    EXPECT_EQ(fa::TransOf(task, "t0")->playing(), s.plays);
    EXPECT_EQ(hud()._lastTaskCount, s.lastCount);
    // 20 frames of 0.05 s make one second, enough for t0 to end and set the final page.
    engine::test::RunFrames(20, 0.05);
    EXPECT_FALSE(fa::TransOf(task, "t0")->playing());
    EXPECT_EQ(Page(task), s.pageAfter);
  }
}

TEST_F(HudTest, ALongPressOnTheBalanceShowsTheVersionsOnce) {
  game->frame().resVersion = "1.0.7";
  ui::Node* panel = hud().balancePanel();
  struct Press {
    int frames;         // of 0.1 s, while pressed
    bool leaveAt1s;     // the pointer leaves the panel after 1 s
    int notices;        // shown while the finger is still down
  };
  // 19 frames are 1.9 s and show nothing, 25 are 2.5 s and show the notice, so the limit lies in
  // between. The 30 frames would be long enough, but the pointer leaves after 10. The press that
  // shows a notice comes last, because nothing closes it and the other two expect none on the
  // root.
  const Press presses[] = {{19, false, 0}, {30, true, 0}, {25, false, 1}};
  for (const Press& p : presses) {
    SCOPED_TRACE(p.frames);
    EXPECT_TRUE(engine::test::TouchBeginOn(panel));
    for (int i = 0; i < p.frames; ++i) {
      if (p.leaveAt1s && i == 10) ui::Stage::Instance().TouchMove({100, 300});
      engine::test::RunFrames(1, 0.1);
    }
    EXPECT_EQ(Notices(), p.notices);
    // Where no notice is due the finger lifts now, and the 3 s that follow would reveal a count
    // that went on after the release. Where one is shown the finger stays down through them, to
    // catch a second notice.
    if (p.notices == 0) ui::Stage::Instance().TouchEnd();
    engine::test::RunFrames(30, 0.1);
    EXPECT_EQ(Notices(), p.notices);  // once
    if (p.notices != 0) ui::Stage::Instance().TouchEnd();
  }
  ASSERT_NE(Notice(), nullptr);
  EXPECT_EQ(Notice()->content().content, "资源版本号：1.0.7\n游戏版本号：1.1.13");
  EXPECT_EQ(Notice()->content().title, "");
}

// What differs per game: the balance panel, the add-coins button, the rule page's name and
// the version in the notice.
class GameHudTest : public HudTest, public ::testing::WithParamInterface<fa::GameKind> {
 protected:
  GameHudTest() : HudTest(GetParam()) {}
};

TEST_P(GameHudTest, TheBalanceWalletRulePageAndVersionAreTheGames) {
  const bool teenPatti = GetParam() == fa::GameKind::TeenPatti, dice = GetParam() == fa::GameKind::Dice;
  const std::string name = teenPatti ? "teenpatti" : dice ? "dice" : "roulette";
  const std::string version = teenPatti ? "1.1.13" : dice ? "v1.0.13" : "v1.0.10";
  game->global().model.userInfo->silverCoin = 1234567;
  game->events().Dispatch(fa::GameEvent::UPDATE_HUD_DIAMOND);
  EXPECT_EQ(Text(hud().balanceText()), "1234567");
  EXPECT_TRUE(engine::test::Tap(hud().addButton()));
  EXPECT_EQ(Calls("openWallet"), std::vector<std::string>{R"({"type":4})"});
  EXPECT_TRUE(engine::test::Tap(hud().ruleButton()));
  EXPECT_EQ(Calls("openUrl"), std::vector<std::string>{R"({"type":1,"url":"https://h/)" + name + "/rule?g=" + name + R"("})"});
  EXPECT_TRUE(engine::test::TouchBeginOn(hud().balancePanel()));
  // 2.5 s, past the limit of the long press.
  engine::test::RunFrames(25, 0.1);
  ui::Stage::Instance().TouchEnd();
  ASSERT_NE(Notice(), nullptr);
  // No resource version is set in this test, so its line ends after the label and only the game's
  // own version differs.
  EXPECT_EQ(Notice()->content().content, "资源版本号：\n游戏版本号：" + version);
}

INSTANTIATE_TEST_SUITE_P(AllGames, GameHudTest,
                         ::testing::Values(fa::GameKind::TeenPatti, fa::GameKind::Dice, fa::GameKind::Roulette));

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
  // The table's tap handler has to look at whether the strip is open: a tap that folds nothing
  // must not tell the host to scroll again.
  EXPECT_TRUE(engine::test::Tap(view.get()));  // folded: nothing
  EXPECT_TRUE(Calls("setRoomScrollEnable").empty());
  EXPECT_TRUE(engine::test::Tap(history));
  EXPECT_TRUE(hud()._historyOpen);
  EXPECT_EQ(Page(history), 1);
  // Opening raises the icon event once, so the strip is refreshed as it comes into view.
  EXPECT_EQ(icons, 1);
  EXPECT_EQ(Calls("setRoomScrollEnable"), std::vector<std::string>{R"({"enable":0})"});
  EXPECT_TRUE(engine::test::Tap(view->Get("n4")));  // a tap on the table
  EXPECT_FALSE(hud()._historyOpen);
  EXPECT_EQ(Page(history), 0);
  EXPECT_EQ(Calls("setRoomScrollEnable").back(), R"({"enable":1})");
  EXPECT_TRUE(engine::test::Tap(history));
  // Folding sends one message as well: two from the first round and two from this one make four.
  // If the tap also reached the table's handler, the strip could fold and send twice.
  EXPECT_TRUE(engine::test::Tap(history));  // open, then folded once: the tap stays with the button
  EXPECT_FALSE(hud()._historyOpen);
  EXPECT_EQ(Calls("setRoomScrollEnable").size(), 4u);
  // Released while open: the room may scroll again.
  EXPECT_TRUE(engine::test::Tap(history));
  ASSERT_EQ(Calls("setRoomScrollEnable").size(), 5u);
  // The host's room outlives the game, so a release with the strip open has to send the sixth
  // message, or the room would stay locked.
  game->frame().GameReleaseHandler();
  EXPECT_EQ(Calls("setRoomScrollEnable").size(), 6u);
  EXPECT_EQ(Calls("setRoomScrollEnable").back(), R"({"enable":1})");
}

// Folded, the strip is only its button: the bet areas under the open strip take taps.
TEST_F(RouletteHudTest, TheFoldedStripLeavesTheAreasBelowItToTheTable) {
  ui::Node* history = view->Get("n73");
  // Finds the topmost node at the middle of area k and climbs its parents, as the hit is often a
  // child. Whichever comes first decides: the strip means covered, the area means free. A hit on
  // neither, or on nothing, counts as covered.
  auto hitsArea = [&](int k) {
    fa::CardItem* area = Area(k);
    ui::Node* hit = ui::Stage::Instance().HitTest(area->LocalToGlobal({area->width() / 2, area->height() / 2}));
    for (ui::Node* n = hit; n; n = n->parent()) {
      if (n == history) return false;
      if (n == area) return true;
    }
    return false;
  };
  EXPECT_TRUE(hitsArea(1));
  EXPECT_TRUE(hitsArea(2));
  EXPECT_TRUE(engine::test::Tap(history));
  ASSERT_TRUE(hud()._historyOpen);
  EXPECT_FALSE(hitsArea(1));  // the open strip lies over them
  EXPECT_TRUE(engine::test::Tap(history));
  EXPECT_TRUE(hitsArea(1));
}

TEST_F(RouletteHudTest, AReleaseWithTheStripFoldedSendsTheHostNothing) {
  ui::Node* history = view->Get("n73");
  EXPECT_TRUE(engine::test::Tap(history));
  EXPECT_TRUE(engine::test::Tap(history));
  // One message for opening and one for folding. The count must still be 2 after the release, as
  // scrolling is already on.
  ASSERT_EQ(Calls("setRoomScrollEnable").size(), 2u);
  game->frame().GameReleaseHandler();
  EXPECT_EQ(Calls("setRoomScrollEnable").size(), 2u);
}

}  // namespace
}  // namespace fama_test
