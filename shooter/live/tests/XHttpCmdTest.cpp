/*
 * Sends HTTP commands to a local peer process and checks what they make of good answers, error
 * codes, bad bodies, silence and a released game. A test first gives the peer a route, then sends
 * a command; the answer waits for the main thread and reaches the command's handlers only when the
 * test drains that queue. The recording commands keep what their handlers were given, while the
 * peer reports each request it received as an "http" event. The base address in the environment
 * and the static timeout are shared by all commands, so they are put back after every test.
 */
#include "shooter/live/cmd/XHttpCmd.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/TestSupport.h"
#include "engine/net/NetThread.h"
#include "engine/routine/MainThread.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XGameLauncher.h"
#include "shooter/live/records/HttpPayloads.h"
#include "shooter/live/tests/FakeLiveHooks.h"
#include "shooter/live/tests/LiveTestSupport.h"
#include "tests/support/Loopback.h"
#include "tests/support/Peers.h"

namespace XGame {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using json = nlohmann::json;

// Keeps its outcomes.
template <class Base>
class RecordingHttp : public Base {
 public:
  // The name is what the log lines call the command, which the tests search for; the path is where
  // it posts.
  RecordingHttp(std::string name, std::string path) : Base(std::move(name)), path_(std::move(path)) {}
  std::string Path() const override { return path_; }
  int responses = 0;
  std::vector<std::pair<std::int32_t, std::string>> errors;

 protected:
  // Records the error first and then passes it on, so that the base class still does its own error
  // handling.
  void OnError(std::int32_t code, const std::string& text) override {
    errors.emplace_back(code, text);
    Base::OnError(code, text);
  }

 private:
  std::string path_;
};

class GuestCmd : public RecordingHttp<XHttpCmd<XServerData::Req, RespSignGuest>> {
 public:
  GuestCmd() : RecordingHttp("XGame.XSignGuestCmd", XConfig::Http::SignGuest) {}
  RespSignGuest last;

 protected:
  // The response is only lent to the handler, so it is copied to outlive the call.
  void OnResponse(RespSignGuest& resp) override {
    ++responses;
    last = resp;
  }
};

// Its base insists on a request: Send without one throws.
class CreateCmd : public RecordingHttp<XMustReqHttpCmd<ReqAudiopkCreate, RespAudiopkCreate>> {
 public:
  CreateCmd() : RecordingHttp("XGame.XAudiopkCreateCmd", XConfig::Http::AudiopkCreate) {}

 protected:
  void OnResponse(RespAudiopkCreate&) override { ++responses; }
};

// Its base makes a default request when Send gets none. Answers are not counted here, so tests
// look at the request and the form instead.
class VerifyCmd : public RecordingHttp<XDefaultReqHttpCmd<ReqSignVerifyOpenId, RespSignVerifyOpenId>> {
 public:
  VerifyCmd() : RecordingHttp("XGame.XSignVerifyOpenIdCmd", XConfig::Http::SignVerifyOpenId) {}
};

class XHttpCmdTest : public ::testing::Test {
 protected:
  // The network thread serves all tests of the suite and is therefore stopped once, after the last
  // of them.
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void SetUp() override {
    engine::test::ResetEngine();
    // The peer reports the port it listens on, so this event must be read before the base address
    // can be set. If it never comes, value() throws and the test ends here.
    port_ = peer_.Expect("http-listening").value().value("port", 0);
    ::setenv("TREVIK_LIVEROOM_HTTP", ("http://127.0.0.1:" + std::to_string(port_)).c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TREVIK_LIVEROOM_HTTP");
    // One test shortens this static to 300 ms; without the reset the later tests would run with
    // that limit.
    XHttpCmdBase::Timeout = std::chrono::milliseconds(30000);
  }
  // Works on a copy, to which it adds the peer's command name. A later route for the same path
  // replaces the earlier one, which the table test relies on for its rows.
  void Route(const json& route) {
    json command = route;
    command["cmd"] = "http";
    ASSERT_TRUE(peer_.Do(command));
  }
  // Answers are handled inside Drain, so waiting without it would never end. True means finished,
  // whether with a response or with an error.
  bool Finish(const IHttpCmd& cmd) {
    return engine::test::WaitUntil([&] {
      engine::MainThread::Drain();
      return cmd.HasResp();
    });
  }

  engine::test::LogCapture log_;
  FakeLiveHooks hooks_;
  trevik::test::EventPeer peer_{"liveroom_server.js", {"--http"}};
  int port_ = 0;
};

TEST_F(XHttpCmdTest, OutcomesByStatusAndErrorCode) {
  // A failed status gives its own number as the code, while at status 200 the code comes from the
  // body. Code 0 and an error that is no object both count as success. A body that is not JSON
  // reaches neither handler, so its row expects 0 responses and no error.
  const struct {
    const char* name;
    json route;
    int responses;
    std::int32_t code;  // 0: no error
    const char* text;
  } cases[] = {
      {"500", {{"status", 500}, {"body", "oops"}}, 0, 500, "Internal Server Error"},
      {"bare 502", {{"status", 502}, {"bare", true}}, 0, 502, ""},
      {"error 1002", {{"status", 200}, {"body", R"({"error":{"code":1002,"message":"busy"}})"}}, 0, 1002, "busy"},
      {"error 0", {{"status", 200}, {"body", R"({"error":{"code":0,"message":""},"userid":7,"token":"t0k"})"}}, 1, 0, ""},
      {"no error", {{"status", 200}, {"body", R"({"userid":8})"}}, 1, 0, ""},
      {"error of a wrong type", {{"status", 200}, {"body", R"({"error":"bad","userid":9})"}}, 1, 0, ""},
      {"not JSON", {{"status", 200}, {"body", "<html>"}}, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each row, so that the count of one tip below belongs to this row alone.
    hooks_.ui.tips.clear();
    json route = c.route;
    route["path"] = XConfig::Http::SignGuest;
    Route(route);
    auto cmd = std::make_shared<GuestCmd>();
    cmd->Send();
    auto wait = cmd->WaitForCompletion();
    ASSERT_TRUE(wait);
    // This cannot race with the answer: nothing has drained the main thread since Send, so the
    // command is still unfinished even if the peer has already replied.
    EXPECT_TRUE(wait->keepWaiting());
    ASSERT_TRUE(Finish(*cmd));
    EXPECT_FALSE(wait->keepWaiting());
    // A finished command has nothing left to wait for and gives an empty result.
    EXPECT_FALSE(cmd->WaitForCompletion());
    EXPECT_EQ(cmd->responses, c.responses);
    if (c.code == 0) {
      EXPECT_TRUE(cmd->errors.empty());
      EXPECT_TRUE(hooks_.ui.tips.empty());
      continue;
    }
    EXPECT_EQ(cmd->errors, (std::vector<std::pair<std::int32_t, std::string>>{{c.code, c.text}}));
    ASSERT_EQ(hooks_.ui.tips.size(), 1u);
    EXPECT_EQ(hooks_.ui.tips[0].text, std::to_string(c.code));
    EXPECT_FALSE(hooks_.ui.tips[0].hideCloseBtn);  // the HTTP tip keeps its close button
    // Pressing the tip's first button leads back to the launcher. The counter is set back
    // afterwards so that the next row starts from 0 again.
    hooks_.ui.tips[0].first();
    EXPECT_EQ(hooks_.ui.backToLauncher, 1);
    hooks_.ui.backToLauncher = 0;
  }
  EXPECT_TRUE(log_.Contains("<http> XGame.XSignGuestCmd send "));
  // The token "t0k" of the "error 0" row is masked in the raw text as well as in the parsed
  // response; the last check makes sure that it shows up nowhere else in the log.
  EXPECT_TRUE(log_.Contains(R"(<http> XGame.XSignGuestCmd raw response {"error":{"code":0,"message":""},"userid":7,"token":"***"})"));
  EXPECT_TRUE(log_.Contains(R"(<http> XGame.XSignGuestCmd response {"error":{"code":0,"message":""},"userid":7,"token":"***"})"));
  EXPECT_TRUE(log_.Contains("<http> XGame.XSignGuestCmd error 1002, busy"));
  EXPECT_TRUE(log_.Contains("json parse err"));
  EXPECT_FALSE(log_.Contains("t0k"));
}

TEST_F(XHttpCmdTest, TheFormHoldsTheRequestsTopLevelMembers) {
  Route({{"path", XConfig::Http::AudiopkCreate}, {"status", 200}, {"body", "{}"}});
  Route({{"path", XConfig::Http::SignGuest}, {"status", 200}, {"body", "{}"}});
  Route({{"path", XConfig::Http::SignVerifyOpenId}, {"status", 200}, {"body", "{}"}});
  auto create = std::make_shared<CreateCmd>();
  auto req = std::make_shared<ReqAudiopkCreate>();
  req->userid = 7;
  // A space, both form separators and a character of three UTF-8 bytes. Unescaped, "&" and "="
  // would break the form apart; the peer's decoded form must give the same text back.
  req->roomid = "r 1&=\xE4\xBD\xA0";
  create->Send(req);
  // The command keeps the very request it was given, not a copy.
  EXPECT_EQ(create->Req(), req);
  ASSERT_TRUE(Finish(*create));
  auto got = peer_.Expect("http");
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)["method"], "POST");
  EXPECT_EQ((*got)["path"], "/api/game/audiopk/create_debug");  // base URL and path, nothing between
  EXPECT_EQ((*got)["contentType"], "application/x-www-form-urlencoded");
  EXPECT_EQ((*got)["form"], (json{{"userid", "7"}, {"roomid", "r 1&=\xE4\xBD\xA0"}}));
  EXPECT_EQ(create->responses, 1);

  // Without a request the form is empty; a default request is a new one with its defaults.
  auto guest = std::make_shared<GuestCmd>();
  guest->Send();
  ASSERT_TRUE(Finish(*guest));
  got = peer_.Expect("http");
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)["body"], "");
  auto verify = std::make_shared<VerifyCmd>();
  verify->Send();
  ASSERT_TRUE(verify->Req());
  ASSERT_TRUE(Finish(*verify));
  got = peer_.Expect("http");
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)["form"], (json{{"code", ""}, {"app", "todo"}}));

  // The login code never reaches the log.
  auto secret = std::make_shared<VerifyCmd>();
  auto code = std::make_shared<ReqSignVerifyOpenId>();
  code->code = "c0de";
  secret->Send(code);
  ASSERT_TRUE(Finish(*secret));
  EXPECT_FALSE(log_.Contains("c0de"));
  // The code did reach the server, so the check above is about the log and not about a code that
  // was never sent.
  EXPECT_EQ(peer_.Expect("http").value()["form"]["code"], "c0de");
}

TEST_F(XHttpCmdTest, MustReqSendsNothingWithoutARequest) {
  auto create = std::make_shared<CreateCmd>();
  EXPECT_THROW(create->Send(), std::logic_error);
  // Not even the "send" line was logged, so the throw comes before any sending begins.
  EXPECT_FALSE(log_.Contains("<http>"));
  EXPECT_FALSE(peer_.Expect("http", 300ms));
}

TEST_F(XHttpCmdTest, NoResponseIsANetError) {
  // A port that refuses connections. The address is changed after SetUp and before the command is
  // made, so this command goes there and not to the peer.
  const trevik::test::RefusingPort closed;
  ::setenv("TREVIK_LIVEROOM_HTTP", ("http://127.0.0.1:" + std::to_string(closed.port())).c_str(), 1);
  auto refused = std::make_shared<GuestCmd>();
  refused->Send();
  ASSERT_TRUE(Finish(*refused));
  EXPECT_EQ(refused->errors, (std::vector<std::pair<std::int32_t, std::string>>{{-1, "net error"}}));

  ::setenv("TREVIK_LIVEROOM_HTTP", ("http://127.0.0.1:" + std::to_string(port_)).c_str(), 1);
  Route({{"path", XConfig::Http::SignGuest}, {"hang", true}});
  // The peer takes this request and never answers, so only the timeout can end it. It is cut from
  // 30 seconds to 300 ms before Send.
  XHttpCmdBase::Timeout = 300ms;
  auto silent = std::make_shared<GuestCmd>();
  silent->Send();
  ASSERT_TRUE(Finish(*silent));
  EXPECT_EQ(silent->errors, (std::vector<std::pair<std::int32_t, std::string>>{{-1, "net error"}}));
  // One tip from the refused command and one from the silent one; nothing clears them in between.
  ASSERT_EQ(hooks_.ui.tips.size(), 2u);
  EXPECT_EQ(hooks_.ui.tips[1].text, "-1");
  EXPECT_TRUE(log_.Contains("<http> XGame.XSignGuestCmd error -1, net error"));
}

// A command whose answer, or failure, comes after the live game was released reaches no
// handler: no model takes the sign-in, no tip leads a later game back to the launcher.
TEST_F(XHttpCmdTest, AnAnswerAfterTheLiveGamesReleaseReachesNoHandler) {
  for (const json& route : {json{{"status", 200}, {"body", R"({"userid":8})"}}, json{{"status", 500}, {"body", "oops"}}}) {
    SCOPED_TRACE(route.dump());
    json r = route;
    r["path"] = XConfig::Http::SignGuest;
    Route(r);
    // The log keeps the lines of both passes, so the count from before Send is needed to tell this
    // pass's line from the last one's.
    const std::size_t dropped = log_.CountContaining("<http> XGame.XSignGuestCmd answered after its live session ended: dropped");
    auto cmd = std::make_shared<GuestCmd>();
    cmd->Send();
    XGameLauncher::ReleaseGame();  // the answers reach the main thread only in a later drain
    ASSERT_TRUE(engine::test::WaitUntil([&] {
      engine::MainThread::Drain();
      return log_.CountContaining("<http> XGame.XSignGuestCmd answered after its live session ended: dropped") > dropped;
    }));
    // Without the release, the first route would have given one response, and the second an error
    // 500 with its tip.
    EXPECT_EQ(cmd->responses, 0);
    EXPECT_TRUE(cmd->errors.empty());
    EXPECT_TRUE(hooks_.ui.tips.empty());
  }
  // A command of the next session is answered.
  Route({{"path", XConfig::Http::SignGuest}, {"status", 200}, {"body", R"({"userid":9})"}});
  auto next = std::make_shared<GuestCmd>();
  next->Send();
  ASSERT_TRUE(Finish(*next));
  EXPECT_EQ(next->responses, 1);
}

}  // namespace
}  // namespace XGame
