#pragma once
// One whole round of a family-A game through the module API: the host loads the game from the
// demo's content (tools/hostsim/demo/games/<game>), and the scripted loopback game server signs
// the viewer in and runs a round whose phases the test moves on: bet, reveal, payout and the
// next bet phase. The server's clock follows the engine's frame time, so the time left in a
// phase runs down with the frames the test runs; no test waits for a timer.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "betting_a/common/Bet.h"
#include "betting_a/common/CardBet.h"
#include "betting_a/common/CardItem.h"
#include "betting_a/common/CardReward.h"
#include "betting_a/common/Data.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GenComponent.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/MainView.h"
#include "betting_a/common/MyRewardPop.h"
#include "betting_a/common/UiManager.h"
#include "betting_a/common/tests/ModuleFixture.h"
#include "tests/support/Peers.h"
#include "engine/core/Time.h"
#include "engine/ui/Root.h"

namespace fama_test {

namespace fa = qel::betting_a;

class RoundModuleTest : public ModuleTest {
 protected:
  static constexpr int64_t kEpoch = 1700000000000;
  static constexpr int64_t kBalance = 100000;

  // What differs per game: its content folder and entry scene, its API folder, its chip
  // prices and areas, the extra members of its login answer and of its history answer.
  struct GameSetup {
    std::string name;         // "teenpatti"
    std::string scene;        // "TeenpattiMain"
    std::string api;          // "/teenpatti_api/"
    std::vector<int> prices;  // ascending
    int areas = 3;
    std::string loginExtra;   // members added to the login answer, e.g. R"(,"pos1Multi":2)"
    std::string history;      // the "history" list of "user/history"
  };

  void Start(fa::Game& game, GameSetup setup) {
    game_ = &game;
    setup_ = std::move(setup);
    root = fs::temp_directory_path() / ("fama-round-" + std::to_string(::getpid()) + "-" + setup_.name);
    fs::remove_all(root);
    const fs::path source = fs::path(TREVIK_SOURCE_DIR) / "tools/hostsim/demo/games" / setup_.name;
    std::string cmd = std::string(MKCONTENT_EXE) + " " + source.string() + " " +
                      (root / "site/games" / setup_.name).string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    content = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    server.SetResponder([this](const GameServer::Request& r) { return Respond(r); });
    auto always = [](std::string text) { return [text](int) { return std::optional<std::string>(text); }; };
    answers["getCode"] = always(R"({"code":"round-code","openId":"o1"})");
    answers["getGameConfigs"] = always(R"({"env":"2","language":"en-US"})");
    answers["getGameAudioRoomInfo"] = always(R"({"roomId":"room-1","LiveModelType":"0"})");
    for (const char* m : {"myGameRoomState", "gameRoomState", "clearScreen", "setRoomScrollEnable"}) {
      answers[m] = always("{}");
    }
    answers["dismissLoading"] = always(R"({"result":true})");
    answers["openWallet"] = always(R"({"result":false})");
    StartModule();
    SetPhase(1, 30000);
  }

  // Frames until `done`, with the server's clock kept on the engine's time.
  bool Play(const std::function<bool()>& done) {
    return RunUntil([&] {
      now_ = kEpoch + std::llround(engine::Time::realtimeSinceStartup() * 1000.0);
      return done();
    });
  }
  // Runs `seconds` of frame time.
  void PlayFor(double seconds) {
    const double until = engine::Time::realtimeSinceStartup() + seconds;
    Play([&] { return engine::Time::realtimeSinceStartup() >= until; });
  }

  // The server's round moves to `phase` for `ms`; `extra` are the members of its payload
  // besides the stakes (the result, the payout).
  void SetPhase(int phase, int64_t ms, std::string extra = "") {
    std::lock_guard lock(mutex_);
    phase_ = phase;
    phaseEnd_ = now_ + ms;
    extra_ = std::move(extra);
    if (phase == 1) {
      my_.assign(static_cast<size_t>(setup_.areas) + 1, 0);
      ++round_;
    }
  }

  // Loads the game and runs until its table is shown in the bet phase.
  void LoadAndShowTable() {
    FakeSceneBridge_FireLoadGameScene(setup_.name.c_str(),
                                      (content->Url() + "/games/" + setup_.name + "/catalog.json").c_str(),
                                      setup_.scene.c_str());
    ASSERT_TRUE(Play([&] { return Saw("dismissLoading") && view() && data().phase == 1; }));
    EXPECT_TRUE(Saw("GameLoadCompleted()"));
    EXPECT_EQ(server.Targets().at(0), setup_.api + "user/login");
  }

  // A process that ends without the module's quit (std::exit) with the table up: the world's
  // teardown destroys what the game holds, and the end stays clean (a sanitizer's report would
  // end the process with another status). The fresh process sets `endsMidway` just before it
  // ends, for the test's leak-check hook to stand down for that ending.
  void ExpectAnEndWithoutQuitAtTheTableEndsClean(bool& endsMidway) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
    EXPECT_EXIT(
        {
          LoadAndShowTable();
          server.Stop();  // the game server's threads end before the process does
          if (HasFailure()) trevik::test::EndProcess(3);  // the table did not come up
          endsMidway = true;
          trevik::test::EndProcess(0);
        },
        ::testing::ExitedWithCode(0), "");
  }

  // The viewer bets on `pos` and the host quits the game before the server's answer comes (it
  // holds every answer from the tap to the quit); the host loads the game again, a new round
  // begins, and only then do the held answers go out. They land nowhere: the new table shows
  // no chip, keeps no stake for the continue-bet record and merges no area figures, and the
  // new session goes on.
  void ExpectABetHeldAcrossAQuitAndAReloadLandsNowhere(int pos) {
    LoadAndShowTable();
    const auto hold = [&](bool on) {
      std::lock_guard lock(mutex_);
      holdAll_ = on;
      return held_;
    };
    hold(true);
    TapArea(pos);
    ASSERT_TRUE(Play([&] { return CountOfRequests("user/bet") == 1; }));
    FakeSceneBridge_FireUnloadScene();
    ASSERT_TRUE(Play([&] { return Saw("SceneUnloaded()"); }));
    const int held = hold(false);
    ASSERT_GE(held, 1);

    SetPhase(1, 30000);
    FakeSceneBridge_FireLoadGameScene(setup_.name.c_str(),
                                      (content->Url() + "/games/" + setup_.name + "/catalog.json").c_str(),
                                      setup_.scene.c_str());
    ASSERT_TRUE(Play([&] {
      return CountOf("GameLoadCompleted()") == 2 && CountOf("dismissLoading") >= 2 && view() && data().phase == 1;
    }));
    const size_t pingsBefore = CountOfRequests("user/ping");
    for (int i = 0; i < held; ++i) server.Release();
    const auto dropped = [&] { return static_cast<int>(log.CountContaining("came after its game session ended: dropped")); };
    const std::string betDropped =
        "[Request] the answer to " + server.Url(setup_.api + "user/bet") + " came after its game session ended: dropped";
    // Each held answer is dropped with its line, the bet's among them, or else the bet lands on
    // the new table. An answer of the old session the server got only after the hold ended (a
    // poll under way at the quit) is dropped too: the count may pass the held ones.
    ASSERT_TRUE(Play([&] { return (dropped() >= held && log.Contains(betDropped)) || !bet().bets.empty(); }));
    EXPECT_TRUE(log.Contains(betDropped));

    EXPECT_TRUE(bet().bets.empty());
    EXPECT_TRUE(bet().historyBets.empty());
    EXPECT_TRUE(bet().tempBets.empty());
    EXPECT_EQ(data().posStat[std::to_string(pos)].my, 0);
    EXPECT_FALSE(bet()._continueBetLoading);
    // The new session goes on polling its round.
    ASSERT_TRUE(Play([&] { return CountOfRequests("user/ping") > pingsBefore + 1; }));
    EXPECT_EQ(Balance(), kBalance - setup_.prices.front());
    FakeSceneBridge_FireUnloadScene();
    ASSERT_TRUE(Play([&] { return CountOf("SceneUnloaded()") == 2; }));
  }

  fa::MainView* view() {
    auto v = game_->Instance<fa::UiManager>().CurrentView();
    auto* main = dynamic_cast<fa::MainView*>(v.get());
    return main && main->onStage() ? main : nullptr;
  }
  fa::Game& game() { return *game_; }
  fa::Data& data() { return game_->Instance<fa::Data>(); }
  fa::CardBet& bet() { return game_->Instance<fa::CardBet>(); }
  fa::CardReward& reward() { return game_->Instance<fa::CardReward>(); }
  fa::CardItem* Area(int pos) { return bet().Area(pos); }
  bool Lit(int pos) {
    auto* c1 = Area(pos) ? Area(pos)->Ctrl("c1") : nullptr;
    return c1 && c1->selectedIndex() == 1;
  }
  fa::MyRewardPop* Popup() {
    for (auto& c : engine::ui::Root::Instance()->children()) {
      if (auto* p = dynamic_cast<fa::MyRewardPop*>(c.get())) return p;
    }
    return nullptr;
  }
  static std::string Text(engine::ui::Node* n) {
    auto* t = dynamic_cast<engine::ui::TextField*>(n);
    return t ? t->text() : std::string("<none>");
  }
  int64_t Balance() {
    const auto& user = game_->global().model.userInfo;
    return user ? user->silverCoin : -1;
  }

  // The host taps the centre of bet area `pos` through the module API.
  void TapArea(int pos) {
    fa::CardItem* area = Area(pos);
    ASSERT_NE(area, nullptr);
    const glm::vec2 at = area->LocalToGlobal({area->width() / 2, area->height() / 2});
    trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y);
    trevik_touch(TREVIK_TOUCH_END, at.x, at.y);
  }
  // The bodies of the requests to `endpoint` ("user/bet"), in order.
  std::vector<std::string> Bodies(const std::string& endpoint) {
    std::vector<std::string> out;
    for (auto& r : server.Requests()) {
      if (r.target == setup_.api + endpoint) out.push_back(r.body);
    }
    return out;
  }
  size_t CountOfRequests(const std::string& endpoint) { return Bodies(endpoint).size(); }

  // The bet phase, as the round tests all begin it: the table is shown and the viewer bets
  // the smallest chip on `pos`, which the server accepts and the table lays down.
  void BetOn(int pos) {
    const int price = setup_.prices.front();
    TapArea(pos);
    ASSERT_TRUE(Play([&] {
      auto it = bet().bets.find(pos);
      return it != bet().bets.end() && !it->second.empty();
    }));
    EXPECT_EQ(Bodies("user/bet"),
              std::vector<std::string>{R"({"bets":[{"cost":)" + std::to_string(price) + R"(,"pos":)" +
                                       std::to_string(pos) + "}]}"});
    auto& pile = bet().bets[pos];
    ASSERT_EQ(pile.size(), 1u);
    EXPECT_EQ(pile[0]->cost, price);
    // The viewer's chip: the viewer is the first user record this process has seen.
    EXPECT_EQ(pile[0]->uid, game_->global().model.userInfo->uid);
    EXPECT_EQ(Balance(), kBalance - price);
    ASSERT_EQ(bet().historyBets.size(), 1u);
  }

  // The payout phase and the next bet phase, the same in every game: the viewer's win is shown
  // in its pop-up, the task state is asked for, the countdown follows, and the next bet phase
  // clears the table and offers the last round's bet again.
  void PayoutAndNextRound(int pos, const std::string& result, int64_t won) {
    const int price = setup_.prices.front();
    const size_t tasksBefore = CountOfRequests("user/getTaskInfo");
    {
      std::lock_guard lock(mutex_);
      balance_ += won;
    }
    SetPhase(3, 9000, result + R"(,"myReward":{"cost":)" + std::to_string(price) + R"(,"silverCoin":)" +
                          std::to_string(won) + R"(},"totalReward":)" + std::to_string(won) +
                          R"(,"userInfo":{"uid":"me","silverCoin":)" + std::to_string(kBalance - price + won) + "}");
    ASSERT_TRUE(Play([&] { return data().phase == 3 && reward()._playing; }));
    EXPECT_EQ(reward().status, fa::CardReward::GAME);
    EXPECT_EQ(Balance(), kBalance - price + won);
    ASSERT_TRUE(Play([&] { return Popup() != nullptr; }));
    EXPECT_EQ(Text(fa::Path<engine::ui::Node>(Popup()->contentPane(), {"n0", "n3"})), std::to_string(won));
    EXPECT_GT(CountOfRequests("user/getTaskInfo"), tasksBefore);
    // The chips of the winning area have gone to their owners.
    for (auto& chip : bet().bets[pos]) EXPECT_FALSE(chip->visible());
    ASSERT_TRUE(Play([&] { return Popup() == nullptr; }));  // shown for 3 s
    engine::ui::Node* panel = view()->Get("n45");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->visible());  // the countdown to the next round

    SetPhase(1, 20000);
    ASSERT_TRUE(Play([&] { return data().phase == 1 && bet().bets.empty(); }));
    for (int k = 1; k <= setup_.areas; ++k) EXPECT_FALSE(Lit(k)) << k;
    ASSERT_EQ(bet().tempBets.size(), 1u);  // the continue-bet button repeats the last round
    EXPECT_EQ(bet().tempBets[0].pos, pos);
    EXPECT_TRUE(bet().historyBets.empty());
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(reward().myReward, nullptr);

    FakeSceneBridge_FireUnloadScene();
    ASSERT_TRUE(Play([&] { return Saw("SceneUnloaded()"); }));
    EXPECT_FALSE(game_->global().loginData);
  }

 private:
  GameServer::Reply Respond(const GameServer::Request& r) {
    std::lock_guard lock(mutex_);
    GameServer::Reply reply;
    const std::string endpoint = r.target.rfind(setup_.api, 0) == 0 ? r.target.substr(setup_.api.size()) : "";
    const int64_t now = now_;
    if (holdAll_ && endpoint != "user/login") {
      reply.held = true;
      ++held_;
    }
    if (endpoint != "user/login" && r.Header("Authorization") != "round-token") {
      reply.body = Envelope("null", 10, now);
      return reply;
    }
    std::string data = "{}";
    if (endpoint == "user/login") {
      nlohmann::json prices = setup_.prices;
      data = R"({"token":"round-token","userInfo":)" + User() + R"(,"top5Infos":[],"betPrices":)" + prices.dump() +
             R"(,"posStat":)" + Stakes() + R"(,"taskStatus":false,"taskCount":0)" + setup_.loginExtra + "}";
    } else if (endpoint == "user/ping") {
      data = R"({"round":")" + std::to_string(round_) + R"(","phase":)" + std::to_string(phase_) +
             R"(,"nextTime":)" + std::to_string(phaseEnd_) + R"(,"reqTime":)" + std::to_string(now) +
             R"(,"phaseData":{"posStat":)" + Stakes() + extra_ + "}" +
             // The payout phase brings the viewer's new balance, as any answer may.
             (phase_ == 3 ? R"(,"userInfo":)" + User() : std::string()) + "}";
    } else if (endpoint == "user/bet") {
      auto body = nlohmann::json::parse(r.body, nullptr, false);
      if (phase_ != 1 || body.is_discarded() || !body.contains("bets")) {
        reply.body = Envelope("null", 3002, now);
        return reply;
      }
      for (auto& b : body["bets"]) {
        const int pos = b.value("pos", 0), cost = b.value("cost", 0);
        if (pos >= 1 && pos <= setup_.areas) my_[static_cast<size_t>(pos)] += cost;
        balance_ -= cost;
      }
      data = R"({"bets":)" + body["bets"].dump() + R"(,"userInfo":)" + User() + R"(,"posStat":)" + Stakes() + "}";
    } else if (endpoint == "user/history") {
      data = R"({"history":)" + setup_.history + "}";
    } else if (endpoint == "user/balance") {
      data = R"({"userInfo":)" + User() + "}";
    } else if (endpoint == "user/getTaskInfo") {
      data = R"({"taskInfo":{"taskCount":0,"taskStatus":false}})";
    } else if (endpoint == "game/top5") {
      data = R"({"top5Infos":[]})";
    } else {
      reply.status = 404;
      reply.body = "";
      return reply;
    }
    reply.body = Envelope(data, 0, now);
    return reply;
  }
  std::string User() const {
    return R"({"uid":"me","username":"Me","silverCoin":)" + std::to_string(balance_) + "}";
  }
  std::string Stakes() const {
    nlohmann::json stats = nlohmann::json::object();
    for (int k = 1; k <= setup_.areas; ++k) {
      const int64_t my = static_cast<size_t>(k) < my_.size() ? my_[static_cast<size_t>(k)] : 0;
      stats[std::to_string(k)] = {{"total", my}, {"my", my}, {"other", 0}};
    }
    return stats.dump();
  }

  fa::Game* game_ = nullptr;
  GameSetup setup_;
  std::atomic<int64_t> now_{kEpoch};
  std::mutex mutex_;  // guards what the responder reads and the test changes
  int phase_ = 1;
  int64_t phaseEnd_ = 0;
  int round_ = 0;
  std::string extra_;
  std::vector<int64_t> my_;
  int64_t balance_ = kBalance;
  bool holdAll_ = false;  // every answer but the login's held until released
  int held_ = 0;
};

}  // namespace fama_test
