// The loopback Ludo server's voice-room desk, through its WebSocket: the seat rules, the
// refusals, the bots of the script, the countdown on the desk clock and the match start that
// the lobby and module tests build on.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/WebSocketClient.h"
#include "tests/support/Peers.h"

namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

constexpr int kUser = 5001;

// One client of the desk: requests with increasing ids, every frame received kept in order.
class DeskClient {
 public:
  explicit DeskClient(int port)
      : socket_("ws://127.0.0.1:" + std::to_string(port) + "/s", {.delivery = engine::Delivery::NetworkThread}) {
    socket_.SetHandlers({.onOpen = [this] { Put(json{{"open", true}}); },
                         .onMessage = [this](const engine::WebSocketClient::Message& m) {
                           Put(json::parse(m.Text(), nullptr, false));
                         }});
    socket_.Connect();
  }
  bool Opened() { return Take([](const json& f) { return f.contains("open"); }).has_value(); }
  // Sends a request and waits for its answer (payload or error).
  std::optional<json> Request(const std::string& event, const json& payload = json::object(),
                              std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    const int id = ++id_;
    socket_.SendText(json{{"event", event}, {"id", id}, {"payload", payload}}.dump());
    return Take([&](const json& f) { return f.value("event", "") == event && f.value("id", -1) == id; }, limit);
  }
  // The next notice (id 0) of that event.
  std::optional<json> Notice(const std::string& event, std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    return Take([&](const json& f) { return f.value("event", "") == event && f.value("id", -1) == 0; }, limit);
  }
  // Whether a frame of that event came and is still unread.
  bool Pending(const std::string& event) {
    std::lock_guard lock(mutex_);
    for (const auto& f : frames_) {
      if (f.value("event", "") == event) return true;
    }
    return false;
  }

 private:
  void Put(json frame) {
    std::lock_guard lock(mutex_);
    frames_.push_back(std::move(frame));
    arrived_.notify_all();
  }
  template <class Match>
  std::optional<json> Take(Match match, std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    std::unique_lock lock(mutex_);
    const auto until = std::chrono::steady_clock::now() + limit;
    do {
      for (auto it = frames_.begin(); it != frames_.end(); ++it) {
        if (match(*it)) {
          json f = *it;
          frames_.erase(it);
          return f;
        }
      }
    } while (arrived_.wait_until(lock, until) != std::cv_status::timeout);
    return std::nullopt;
  }

  engine::WebSocketClient socket_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<json> frames_;
  int id_ = 0;
};

class DeskPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ready = peer.Expect("ready");
    ASSERT_TRUE(ready);
    port = (*ready)["ws"].get<int>();
  }
  // Opens the desk "r1" for the user with these bots and settings.
  void Open(const json& bots, json settings = json::object()) {
    settings.update({{"cmd", "desk"}, {"roomid", "r1"}, {"user", {{"id", kUser}, {"nick", "me"}}}, {"bots", bots}});
    auto done = peer.Do(settings);
    ASSERT_TRUE(done);
    ASSERT_FALSE(done->contains("error")) << done->dump();
  }
  // Whether the server has read a frame of that event (its line of what came in); the socket's
  // frames and the peer's commands come in over different channels, so a command meant to come
  // after a frame waits for this.
  bool Reached(const std::string& event) {
    while (auto line = peer.Expect("frame")) {
      const json& frame = (*line)["frame"];
      if (frame.is_object() && frame.value("event", "") == event) return true;
    }
    return false;
  }
  json Desk() {
    auto done = peer.Do({{"cmd", "deskstate"}});
    return done ? (*done)["desk"] : json();
  }
  static std::string Refusal(const std::optional<json>& answer) {
    return answer && answer->contains("error") ? (*answer)["error"].value("message", "") : std::string("(none)");
  }
  static std::vector<int> Ids(const json& players) {
    std::vector<int> ids;
    for (const auto& p : players) ids.push_back(p["id"].get<int>());
    return ids;
  }

  trevik::test::EventPeer peer{"ludo_server.js"};
  int port = 0;
};

TEST_F(DeskPeerTest, SeatsRefusalsAndLeavingFollowTheDeskRules) {
  Open({{{"id", 6001}}, {{"id", 6002}, {"sit", "never"}}, {{"id", 6003}, {"sit", "never"}}},
       {{"creator", 6001}, {"need", 3}});
  DeskClient client(port);
  ASSERT_TRUE(client.Opened());

  EXPECT_EQ(Refusal(client.Request("audiopk.watchjoin", {{"roomid", "r2"}})), "nodesk");
  auto desk = client.Request("audiopk.watchjoin", {{"roomid", "r1"}});
  ASSERT_TRUE(desk && desk->contains("payload"));
  EXPECT_EQ(Ids((*desk)["payload"]["players"]), (std::vector<int>{6001}));
  EXPECT_EQ((*desk)["payload"]["states"]["creator"], 6001);
  EXPECT_FALSE((*desk)["payload"].contains("desk"));

  // The user takes the lowest free seat, once; only the creator may kick.
  auto sat = client.Request("audiopk.sitdown", {{"onSeat", true}});
  ASSERT_TRUE(sat && sat->contains("payload"));
  EXPECT_EQ((*sat)["payload"]["players"][1], (json{{"id", kUser}, {"idx", 2}, {"nick", "me"}, {"avatar", ""},
                                                  {"headFrame", ""}, {"nameFrame", ""}}));
  EXPECT_EQ(Refusal(client.Request("audiopk.sitdown")), "11");
  EXPECT_EQ(Refusal(client.Request("audiopk.kickout", {{"playerid", 6001}})), "notcreator");

  // Standing up frees the seat and tells the desk.
  auto up = client.Request("audiopk.standup");
  ASSERT_TRUE(up && up->contains("payload"));
  EXPECT_EQ(Ids((*up)["payload"]["players"]), (std::vector<int>{6001}));
  auto left = client.Notice("audiopk.quit");
  ASSERT_TRUE(left);
  EXPECT_EQ((*left)["payload"]["playerid"], kUser);
  EXPECT_EQ(Refusal(client.Request("audiopk.standup")), "noplayer");

  // Four seated: a fifth is refused.
  for (int bot : {6002, 6003}) ASSERT_TRUE(peer.Do({{"cmd", "bot"}, {"id", bot}, {"action", "sit"}}));
  ASSERT_TRUE(client.Notice("audiopk.join"));
  ASSERT_TRUE(client.Notice("audiopk.join"));
  ASSERT_TRUE(client.Request("audiopk.sitdown"));
  Open({{{"id", 6001}}, {{"id", 6002}}, {{"id", 6003}}, {{"id", 6004}}});
  EXPECT_EQ(Refusal(client.Request("audiopk.sitdown")), "full");

  // The creator's kick: answered, then the kicked player's notice.
  Open({{{"id", 6001}}, {{"id", 6002}}});
  auto kick = client.Request("audiopk.kickout", {{"playerid", 6002}});
  ASSERT_TRUE(kick && kick->contains("payload"));
  auto kicked = client.Notice("audiopk.quit");
  ASSERT_TRUE(kicked);
  EXPECT_EQ((*kicked)["payload"]["playerid"], 6002);
  EXPECT_EQ((*kicked)["payload"]["kickout"], 2);
  EXPECT_EQ(Refusal(client.Request("audiopk.kickout", {{"playerid", 6002}})), "noplayer");
  EXPECT_EQ(Ids(Desk()["players"]), (std::vector<int>{6001}));
}

TEST_F(DeskPeerTest, TheCountdownStartsWithEnoughPlayersStopsBelowAndTheDeskClockStartsTheMatch) {
  Open({{{"id", 6001}}, {{"id", 6002}, {"sit", "sitdown"}}, {{"id", 6003}, {"sit", "never"}}},
       {{"need", 2}, {"countdown", 15}});
  DeskClient client(port);
  ASSERT_TRUE(client.Opened());
  ASSERT_TRUE(client.Request("audiopk.watchjoin", {{"roomid", "r1"}}));
  EXPECT_EQ(Desk()["states"]["starttime"], 0);

  // The second player starts the countdown 15 s ahead of the desk clock; the scripted bot
  // follows the user's sit-down.
  auto sat = client.Request("audiopk.sitdown");
  ASSERT_TRUE(sat && sat->contains("payload"));
  const json& p = (*sat)["payload"];
  EXPECT_EQ(p["states"]["starttime"].get<long>(), p["servertimestamp"].get<long>() + 15);
  auto join = client.Notice("audiopk.join");
  ASSERT_TRUE(join);
  EXPECT_EQ((*join)["payload"]["player"]["id"], 6002);
  EXPECT_EQ((*join)["payload"]["player"]["idx"], 3);
  EXPECT_EQ((*join)["payload"]["starttime"], p["states"]["starttime"]);

  // Down to one player the countdown stops; a bot sitting down starts it again.
  ASSERT_TRUE(peer.Do({{"cmd", "bot"}, {"id", 6001}, {"action", "quit"}}));
  ASSERT_TRUE(peer.Do({{"cmd", "bot"}, {"id", 6002}, {"action", "quit"}}));
  ASSERT_TRUE(client.Notice("audiopk.quit"));
  auto second = client.Notice("audiopk.quit");
  ASSERT_TRUE(second);
  EXPECT_EQ((*second)["payload"]["playerid"], 6002);
  EXPECT_EQ(Desk()["states"]["starttime"], 0);
  auto bad = peer.Do({{"cmd", "bot"}, {"id", 6002}, {"action", "quit"}});
  ASSERT_TRUE(bad);
  EXPECT_TRUE(bad->contains("error"));
  ASSERT_TRUE(peer.Do({{"cmd", "bot"}, {"id", 6003}, {"action", "sit"}}));
  auto again = client.Notice("audiopk.join");
  ASSERT_TRUE(again);
  const long starttime = (*again)["payload"]["starttime"].get<long>();
  EXPECT_EQ(starttime, (*again)["payload"]["servertimestamp"].get<long>() + 15);

  // Short of the start time nothing starts; at it the match starts with the seated players.
  ASSERT_TRUE(peer.Do({{"cmd", "clock"}, {"advance", 10}}));
  EXPECT_FALSE(client.Pending("audiopk.startgame"));
  EXPECT_FALSE(Desk()["running"].get<bool>());
  ASSERT_TRUE(peer.Do({{"cmd", "clock"}, {"advance", 5}}));
  auto start = client.Notice("audiopk.startgame");
  ASSERT_TRUE(start);
  EXPECT_EQ(Ids((*start)["payload"]["players"]), (std::vector<int>{kUser, 6003}));
  EXPECT_EQ((*start)["payload"]["deskid"], 1);
  EXPECT_GE((*start)["payload"]["servertimestamp"].get<long>(), starttime);

  // While the match runs: the watch-join carries the running desk, the seats are closed, and
  // the user's quit keeps the seat record marked.
  auto watch = client.Request("audiopk.watchjoin", {{"roomid", "r1"}});
  ASSERT_TRUE(watch && watch->contains("payload"));
  EXPECT_EQ((*watch)["payload"]["desk"]["deskid"], 1);
  EXPECT_EQ(Refusal(client.Request("audiopk.sitdown")), "playing");
  ASSERT_TRUE(client.Request("audiopk.quit", {{"leave_room", 1}}));
  const json players = Desk()["players"];
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0]["id"], kUser);
  EXPECT_EQ(players[0]["quit"], 1);
}

TEST_F(DeskPeerTest, InTheMatchTheUsersFaceAndPropComeBackAsMatchEvents) {
  Open({{{"id", 6001}}}, {{"need", 2}, {"countdown", 1}});
  DeskClient client(port);
  ASSERT_TRUE(client.Opened());
  // Before a match nothing answers them: no answer comes before the next request's (the desk
  // answers in order).
  EXPECT_FALSE(client.Request("audiopk.face", {{"faceid", 2}}, 0ms));
  ASSERT_TRUE(client.Request("audiopk.sitdown"));
  EXPECT_FALSE(client.Pending("audiopk.face"));
  ASSERT_TRUE(peer.Do({{"cmd", "clock"}, {"advance", 1}}));
  ASSERT_TRUE(client.Notice("audiopk.startgame"));
  auto first = client.Notice("audiopk.rollstart");
  ASSERT_TRUE(first);
  const int count = (*first)["payload"]["eventcount"].get<int>();

  auto face = client.Request("audiopk.face", {{"faceid", 7}});
  ASSERT_TRUE(face && face->contains("payload"));
  EXPECT_EQ((*face)["payload"]["playerid"], kUser);
  EXPECT_EQ((*face)["payload"]["faceid"], 7);
  EXPECT_GT((*face)["payload"]["eventcount"].get<int>(), count);
  auto prop = client.Request("audiopk.pushprop", {{"playerid", 6001}, {"propid", 3}});
  ASSERT_TRUE(prop && prop->contains("payload"));
  EXPECT_EQ((*prop)["payload"], (json{{"senderid", kUser}, {"playerid", 6001}, {"propid", 3},
                                      {"eventcount", (*face)["payload"]["eventcount"].get<int>() + 1},
                                      {"servertimestamp", (*prop)["payload"]["servertimestamp"]}}));
  EXPECT_EQ(Refusal(client.Request("audiopk.pushprop", {{"playerid", 7777}, {"propid", 3}})), "noplayer");
}

TEST_F(DeskPeerTest, AScriptedAnswerComesBeforeTheDeskAndNoDeskAnswersNothing) {
  DeskClient client(port);
  ASSERT_TRUE(client.Opened());
  ASSERT_TRUE(peer.Do({{"cmd", "answer"}, {"event", "audiopk.watchjoin"}, {"error", {{"code", 5}, {"message", "gvp1"}}}}));
  EXPECT_EQ(Refusal(client.Request("audiopk.watchjoin", {{"roomid", "r1"}})), "gvp1");
  // Without a desk open a desk request stays unanswered: no answer comes before the next
  // request's (the desk answers in order).
  EXPECT_FALSE(client.Request("audiopk.sitdown", json::object(), 0ms));
  ASSERT_TRUE(Reached("audiopk.sitdown"));

  Open({{{"id", 6001}}});
  ASSERT_TRUE(peer.Do({{"cmd", "answer"}, {"event", "audiopk.sitdown"}, {"error", {{"code", 2}, {"message", "12"}}}}));
  EXPECT_EQ(Refusal(client.Request("audiopk.sitdown")), "12");
  EXPECT_FALSE(client.Pending("audiopk.sitdown"));
  EXPECT_EQ(Ids(Desk()["players"]), (std::vector<int>{6001}));
  auto bad = peer.Do({{"cmd", "desk"}, {"roomid", "r1"}});
  ASSERT_TRUE(bad);
  EXPECT_TRUE(bad->contains("error"));
}

}  // namespace
