// The HTTP request queue against the loopback Ludo server's HTTP port: one request at a time in
// order, numbers, method, header and bodies as the server reads them, the error markers, the
// failures that all become -100, the guard timer, and completions tied to their own request.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"
#include "ludo/shell/NetHttp.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/timer.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;
using nlohmann::json;

class NetHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    engine::GameObject::Create("timer")->AddComponent<timer>();
    Logger::_option = {true, true, "LogTrevikLudo"};
    auto ready = peer.Expect("ready");
    ASSERT_TRUE(ready);
    base = "http://127.0.0.1:" + std::to_string((*ready)["http"].get<int>());
    http = NetHttp::getInstance();
  }
  void TearDown() override {
    NetHttp::delInstance();
    timer::clear();
    timer::delInstance();
    Logger::_option = {};
    engine::test::ResetEngine();
  }

  static bool Pump(const std::function<bool()>& done) { return engine::test::FramesUntil(done, 0.0); }
  static void Advance(double seconds) { engine::test::RunLongFrame(seconds + 1e-3); }
  // The next request the server received, running frames (without engine time) meanwhile.
  std::optional<json> Request() {
    std::optional<json> line;
    Pump([&] { return (line = peer.Expect("http", std::chrono::milliseconds(0))).has_value(); });
    return line;
  }

  HttpCallback Record() {
    return [this](const std::string& kind, const std::string& event, const JsonValue& args, std::int32_t id) {
      outcomes.push_back(kind + " " + event + " " + args.toJson() + " " + std::to_string(id));
      return true;
    };
  }
  void Script(const json& answer) {
    json c = answer;
    c["cmd"] = "http";
    ASSERT_TRUE(peer.Do(c));
  }

  trevik::test::EventPeer peer{"ludo_server.js"};
  std::string base;
  NetHttp* http = nullptr;
  std::vector<std::string> outcomes;
  engine::test::LogCapture log;
};

TEST_F(NetHttpTest, RequestsGoOutOneAfterTheOthersOutcomeAndALateCompletionIsDropped) {
  // The time-out is long enough that no completion comes from the client's own clock while the
  // test runs: the guards fire on engine time and the late completions come when the server is
  // told to answer, so the order does not hang on how busy the machine is.
  http->setTimeOut(60);
  Script({{"path", "/a"}, {"hang", true}});
  Script({{"path", "/b"}, {"hang", true}});
  http->send(base + "/a", JsonValue::parse(R"({"openid":"u 1","n":5,"t":"é&="})"), Record(), "user.getToken");
  http->send(base + "/b", {}, Record(), "user.createRoom");
  auto a = Request();
  ASSERT_TRUE(a);
  EXPECT_EQ((*a)["path"], "/a");
  EXPECT_EQ((*a)["method"], "POST");
  EXPECT_EQ((*a)["headers"]["content-type"], "text/plain;charset=UTF-8");
  EXPECT_EQ((*a)["form"], json::parse(R"({"openid":"u 1","n":"5","t":"é&="})"));
  RunFrames(5, 0.0);
  EXPECT_EQ(http->queued(), 2u);  // b waits for a's outcome, behind it

  Advance(61.0);  // a's guard: the request's own time-out plus one second
  ASSERT_EQ(outcomes, std::vector<std::string>{R"(JsonError user.getToken {"code":-100,"message":null} 101)"});
  auto b = Request();
  ASSERT_TRUE(b);
  EXPECT_EQ((*b)["path"], "/b");
  // a's completion arrives while b is in flight: tied to a, it is dropped and b stays.
  auto released = peer.Do({{"cmd", "release"}, {"path", "/a"}, {"body", {{"token", "late"}}}});
  ASSERT_TRUE(released && (*released)["released"] == true);
  ASSERT_TRUE(Pump([&] { return log.Contains("NetHttp JsonResult dropped: request 101"); }));
  EXPECT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(http->queued(), 1u);
  EXPECT_EQ(http->waitCount(), 1);
  Advance(61.0);  // b's guard
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[1], R"(JsonError user.createRoom {"code":-100,"message":null} 102)");
  released = peer.Do({{"cmd", "release"}, {"path", "/b"}, {"body", {{"token", "late"}}}});
  ASSERT_TRUE(released && (*released)["released"] == true);
  // b's completion comes after its outcome, with nothing left in the queue: dropped as well.
  ASSERT_TRUE(Pump([&] { return log.Contains("NetHttp JsonResult this.mUrllist.Count == 0"); }));
  EXPECT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(http->waitCount(), 0);
}

TEST_F(NetHttpTest, ErrorMarkersAndFailuresGiveOneOutcomeEach) {
  struct Case {
    json script;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {{{"body", {{"code", 3}, {"msg", "x"}}}}, R"(JsonError e {"code":3,"message":null})"},
      {{{"body", {{"error", {{"code", 7}, {"message", "m"}}}}}}, R"(JsonError e {"code":7,"message":"m"})"},
      {{{"body", {{"error", {{"code", 7}}}, {"errmsg", "e"}}}}, R"(JsonError e {"code":7,"message":"e"})"},
      {{{"body", {{"error", 5}, {"errorMsg", "t"}}}}, R"(JsonError e {"code":5,"message":"t"})"},
      {{{"body", {{"errcode", "9"}, {"errmsg", 4}}}}, R"(JsonError e {"code":9,"message":"4"})"},
      {{{"body", {{"code", 0}, {"token", "k"}}}}, R"(JsonResult e {"result":{"code":0,"token":"k"},"eventid":)"},
      {{{"body", {{"error", false}, {"code", -2}}}}, R"(JsonResult e {"result":{"code":-2,"error":false},"eventid":)"},
      {{{"body", ""}}, R"(JsonError e {"code":-100,"message":null})"},
      {{{"body", {{"code", 1}}}, {"status", 500}}, R"(JsonError e {"code":-100,"message":null})"},
      {{{"body", "not json"}}, R"(JsonError e {"code":-100,"message":null})"},
      {{{"body", "[1,2]"}}, R"(JsonError e {"code":-100,"message":null})"},
      {{{"body", {{"error", "boom"}}}}, R"(JsonError e {"code":-100,"message":null})"},
      {{{"fill", 2 << 20}}, R"(JsonError e {"code":-100,"message":null})"},
  };
  for (const auto& c : cases) {
    outcomes.clear();
    json script = c.script;
    script["path"] = "/e";
    Script(script);
    http->send(base + "/e", {}, Record(), "e", true);
    ASSERT_TRUE(Pump([&] { return !outcomes.empty(); })) << c.script.dump().substr(0, 80);
    RunFrames(3, 0.0);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].substr(0, c.outcome.size()), c.outcome) << c.script.dump().substr(0, 80);
  }
}

TEST_F(NetHttpTest, TheDefaultTimeOutIsTenSecondsWithAnElevenSecondGuard) {
  http->setTimeOut(0);
  Script({{"path", "/h"}, {"hang", true}});
  http->send(base + "/h", {}, Record(), "h");
  ASSERT_TRUE(Request());
  Advance(10.5);
  EXPECT_TRUE(outcomes.empty());
  Advance(0.5);
  EXPECT_EQ(outcomes, std::vector<std::string>{R"(JsonError h {"code":-100,"message":null} 101)"});
}

TEST_F(NetHttpTest, PutBodiesAndUrlDecodingAgreeWithTheServersReading) {
  Script({{"path", "/p"}, {"body", {{"code", 0}}}});
  http->send(base + "/p", JsonValue::parse(R"({"a b":"x%20y","n":5,"z":null,"u":"é+&"})"), Record(), "p", true,
             "PUT");
  auto p = Request();
  ASSERT_TRUE(p);
  EXPECT_EQ((*p)["method"], "PUT");
  EXPECT_EQ((*p)["headers"]["content-type"], "text/plain;charset=UTF-8");
  EXPECT_EQ((*p)["form"], json::parse(R"({"a b":"x+y","n":"5","u":"é+&"})"));
  EXPECT_EQ(NetHttp::encodeData({}), "");

  const std::vector<std::string> texts = {"a+b", "%41%42c", "%E6%97%A5%E6%9C%AC", "100%25", "x%2By", "%e2%82%ac+1",
                                          "plain", "%zz", "%C3"};
  auto decoded = peer.Do({{"cmd", "urldecode"}, {"texts", texts}});
  ASSERT_TRUE(decoded);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(HttpUtility::UrlDecode(texts[i]), (*decoded)["decoded"][i].get<std::string>()) << texts[i];
  }
}

TEST_F(NetHttpTest, NumbersStartAt101AndComeBackToZeroAfter99999999) {
  http->send(base + "/n", {}, nullptr, "n");
  EXPECT_EQ(http->lastEventId(), 101);
  http->resumeNumbering(99999998);
  http->send(base + "/n", {}, nullptr, "n");
  EXPECT_EQ(http->lastEventId(), 99999999);
  http->send(base + "/n", {}, nullptr, "n");
  EXPECT_EQ(http->lastEventId(), 0);
  http->send(base + "/n", {}, nullptr, "n");
  EXPECT_EQ(http->lastEventId(), 1);
  http->release();
  EXPECT_EQ(http->queued(), 0u);
  RunFrames(3, 0.0);
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
