// The gate client against the loopback gate of the test main server.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/GateClient.h"
#include "shooter/core/tests/SessionTestSupport.h"
#include "tests/support/Loopback.h"

namespace XGame::testing {

// Runs the coroutine queries of the gate client against scripted replies and checks the question
// sent, the result and the settings left behind. A test registers a reply with Answer, drives a
// query to its end with Run, then reads GameConfig, the log or the server's events. Replies go in
// before the query starts, since a question can be answered only by what is registered when it
// comes. The settings are static and outlive a test, so TearDown resets the ones listed there.
class GateTest : public SessionTest {
 protected:
  using Query = std::function<engine::ValueRoutine<GateClient::Result>(GateClient&)>;

  void SetUp() override {
    SessionTest::SetUp();
    // Questions carry the version without its dots: 1.2.3 is sent as 123, as in
    // app_host:Android:123.
    engine::Settings::application().version = "1.2.3";
    StartServer(true);
    gate = engine::GameObject::Create("GateClient")->AddComponent<GateClient>();
  }
  void TearDown() override {
    SessionTest::TearDown();
    GameConfig::GateHost.clear();
    // The table test ends with 7000 in this field, which would otherwise carry over into later
    // tests.
    GameConfig::MainPort = 20401;
    GameConfig::StoreURL.clear();
    GameConfig::MaintainInfo.reset();
  }

  // A later call for the same question wins, which lets one test give it several replies in turn.
  void Answer(const std::string& question, json how) {
    how["cmd"] = "gate";
    how["question"] = question;
    ASSERT_TRUE(server->Do(how));
  }
  // Runs the query to its end with frames of no time.
  GateClient::Result Run(const Query& query) {
    // The result is read from the routine and not from the handle, so the routine has to live
    // until the return.
    auto routine = query(*gate);
    const auto handle = engine::StartRoutine(Await(routine));
    // An ASSERT cannot be used here, because it needs a function that returns void.
    EXPECT_TRUE(Pump([&] { return handle.IsFinished(); }));
    return routine.Result();
  }

  GateClient* gate = nullptr;
};

TEST_F(GateTest, EachQueryAsksItsQuestionOnAConnectionOfItsOwn) {
  GameData::LastLoginID("GP-7");
  GameData::DeviceID() = "DV-abcEditor";
  const std::vector<std::pair<Query, std::string>> cases = {
      {&GateClient::IAppHost, "app_host:Android:123"},
      {&GateClient::ISerHost, "ser_host::040::GP-7::DV-abcEditor::normal"},
      {&GateClient::IStoreURL, "store_url:Android"},
      {&GateClient::IIOSAsk, "ios_ask:123"},
      {&GateClient::IAppUpgrade, "app_upgrade:123"},
      {&GateClient::IMaintainStatus, "maintain_status:040"},
      {&GateClient::IMaintainInfo, "maintain_info:040"},
  };
  // One prefix reply serves every query of this test, which looks at what was asked and ignores
  // the results.
  Answer("", {{"prefix", true}, {"hex", "00"}});
  for (const auto& [query, question] : cases) {
    Run(query);
    // Each pass takes one connection event, so a query that reused an earlier connection would
    // fail here.
    EXPECT_TRUE(server->Expect("gate-connection")) << question;
    const auto asked = server->Expect("question");
    // Must stop the test when nothing came, as the next line dereferences the optional.
    ASSERT_TRUE(asked);
    EXPECT_EQ((*asked)["text"], question);
  }
  // Without an account id the account field stays empty.
  GameData::LastLoginID("");
  Run(&GateClient::ISerHost);
  // The empty account shows as two separators back to back, so the device id keeps its place.
  EXPECT_EQ((*server->Expect("question"))["text"], "ser_host::040::::DV-abcEditor::normal");
}

TEST_F(GateTest, AnswersSetTheSettingsTheyCarry) {
  struct Case {
    Query query;
    std::string question;
    json answer;
    // An optional, so that 0 and no value at all stay different results.
    std::optional<std::int32_t> result;
    std::string host;  // MainHost afterwards
    int port;          // MainPort afterwards
  };
  const std::vector<Case> cases = {
      {&GateClient::IAppHost, "app_host:Android:123", {{"text", "10.1.2.3:20401"}}, 1, "10.1.2.3", 20401},
      {&GateClient::IAppHost, "app_host:Android:123", {{"text", "main.example"}}, 1, "main.example", 7000},
      {&GateClient::IAppHost, "app_host:Android:123", {{"text", "x"}}, 0, "old", 7000},
      {&GateClient::ISerHost, "", {{"text", "x"}}, 0, "old", 7000},
      {&GateClient::ISerHost, "", {{"text", "10.9.9.9"}}, 1, "10.9.9.9", 7000},
      // Ports that are not a decimal number from 1 to 65535 make the answer unreadable.
      {&GateClient::IAppHost, "app_host:Android:123", {{"text", "host:99999"}}, -2, "old", 7000},
      {&GateClient::IAppHost, "app_host:Android:123", {{"text", "host:x"}}, -2, "old", 7000},
      {&GateClient::IAppHost, "app_host:Android:123", {{"text", "host:0"}}, -2, "old", 7000},
      {&GateClient::IAppHost, "app_host:Android:123", {{"text", "host:"}}, -2, "old", 7000},
      // The host is taken as the gate gives it; resolving it is the connection's business.
      {&GateClient::IAppHost, "app_host:Android:123", {{"text", "../x:1"}}, 1, "../x", 1},
      {&GateClient::IAppHost, "app_host:Android:123", {{"text", "a host"}}, 1, "a host", 7000},
      // A gate that closes after the question.
      {&GateClient::IAppHost, "app_host:Android:123", {{"close", true}}, -2, "old", 7000},
  };
  for (const auto& c : cases) {
    // Both are reset for each row, so a kept value can be told from a written one: main.example
    // has no port and must leave 7000, not the 20401 of the row before.
    GameConfig::MainHost = "old";
    GameConfig::MainPort = 7000;
    Answer(c.question, c.answer);
    // Rows without a question are those of ISerHost, whose question holds account and device ids;
    // matching by prefix spares the table from spelling them out.
    if (c.question.empty()) Answer("ser_host:", {{"prefix", true}, {"text", c.answer["text"]}});
    EXPECT_EQ(Run(c.query), c.result) << c.answer.dump();
    EXPECT_EQ(GameConfig::MainHost, c.host) << c.answer.dump();
    EXPECT_EQ(GameConfig::MainPort, c.port) << c.answer.dump();
  }
  EXPECT_TRUE(log.Contains("主服地址\t10.1.2.3:20401"));
  EXPECT_TRUE(log.Contains("主服地址:10.9.9.9"));
}

TEST_F(GateTest, ByteAndTextAnswers) {
  Answer("store_url:Android", {{"text", "u"}});
  EXPECT_EQ(Run(&GateClient::IStoreURL), 1);
  EXPECT_EQ(GameConfig::StoreURL, "u");
  Answer("maintain_info:040", {{"text", "m"}});
  EXPECT_EQ(Run(&GateClient::IMaintainInfo), 1);
  EXPECT_EQ(GameConfig::MaintainInfo, "m");
  Answer("maintain_info:040", {{"hex", ""}});
  EXPECT_EQ(Run(&GateClient::IMaintainInfo), 0);
  // A result of 0 leaves the text of the earlier answer in place.
  EXPECT_EQ(GameConfig::MaintainInfo, "m");

  // This answer and the next are one raw byte returned as the result: hex 02 gives 2.
  Answer("app_upgrade:123", {{"hex", "02"}});
  EXPECT_EQ(Run(&GateClient::IAppUpgrade), 2);
  EXPECT_TRUE(log.Contains("强制更新"));
  Answer("ios_ask:123", {{"hex", "01"}});
  EXPECT_EQ(Run(&GateClient::IIOSAsk), 1);
  // The status is decimal text instead: the two characters of 30 give the number 30, while a word
  // such as soon gives -2.
  Answer("maintain_status:040", {{"text", "30"}});
  EXPECT_EQ(Run(&GateClient::IMaintainStatus), 30);
  EXPECT_TRUE(log.Contains("维护中:30"));
  Answer("maintain_status:040", {{"text", "soon"}});
  EXPECT_EQ(Run(&GateClient::IMaintainStatus), -2);
}

TEST_F(GateTest, UnreachableGates) {
  // Refused: -2 once the connection result has come, not in the first step.
  const trevik::test::RefusingPort closed;
  gate->port = closed.port();
  auto refused = gate->IAppHost();
  const auto handle = engine::StartRoutine(Await(refused));
  EXPECT_FALSE(handle.IsFinished());
  ASSERT_TRUE(Pump([&] { return handle.IsFinished(); }));
  EXPECT_EQ(refused.Result(), -2);
  EXPECT_TRUE(log.Contains("连接网关服务器失败"));

  // A name that does not resolve: no value at all. The resolver runs off the main thread (a
  // label longer than 63 characters is refused without asking any server).
  for (const std::string& host : {std::string(), std::string(70, 'g') + ".invalid"}) {
    gate->host = host;
    // No value is distinct from the -2 of a refused connection, so callers can tell the two
    // failures apart.
    EXPECT_EQ(Run(&GateClient::IAppHost), std::nullopt) << host;
  }
  EXPECT_EQ(log.CountContaining("网关地址无法解析"), 2u);
}

TEST_F(GateTest, AGateThatNeverAnswersEndsTheQueryAfterTenSeconds) {
  auto query = gate->IAppHost();
  const auto handle = engine::StartRoutine(Await(query));
  // No reply is registered, so the gate stays silent. The short wait lets frames run between
  // polls, and game time moves on only once the question has arrived.
  ASSERT_TRUE(Pump([&] { return server->Expect("question", std::chrono::milliseconds(20)).has_value(); }));
  // Nine frames of one second stay below the limit; two more make eleven seconds, which is past it
  // without fixing the exact frame of expiry.
  engine::test::RunFrames(9, 1.0);
  EXPECT_FALSE(handle.IsFinished());
  engine::test::RunFrames(2, 1.0);
  ASSERT_TRUE(handle.IsFinished());
  EXPECT_EQ(query.Result(), -2);
}

}  // namespace XGame::testing
