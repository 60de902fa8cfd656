// The phoenix HTTP client against the family-B test server: the address and headers of each
// request, what each kind of answer leads to for shown and hidden requests, the remembered
// request and its retries, what reaches the log, and certificate checks over HTTPS.
#include "betting_b/phoenix/network/HttpManager.h"

#include <gtest/gtest.h>

#include "betting_b/phoenix/tests/PhoenixFixture.h"
#include "tests/support/Certificate.h"
#include "tests/support/Loopback.h"

namespace betting_b::phoenix::test {
namespace {

// What a callback was given: the answer text, or "<none>".
struct Answers {
  std::vector<std::string> got;
  HttpCallback callback() {
    return [this](HttpRequest* r) { got.push_back(r ? r->text() : "<none>"); };
  }
};

class HttpManagerTest : public PhoenixTest {
 protected:
  // This name hides the fixture's Http(path), which lists the requests the server received. That
  // one therefore has to be called as PhoenixTest::Http throughout.
  template <class G>
  HttpManager& Http() {
    return *HttpManagerFor<G>::instance();
  }
  bool Requests(const std::string& path, std::size_t n) {
    return Pump([&] { return PhoenixTest::Http(path).size() >= n; });
  }
};

TEST_F(HttpManagerTest, JoinsBaseAndPathAndSendsTheTokenExceptOnLogin) {
  using G = Fresh<__COUNTER__, PhoenixGame>;
  Start<G>();
  UserModelOf<G>::Ins().userToken = "tok-1";
  Answers answers;
  Http<G>().postHttp("login", R"({"authCode":"host-code","lumoRoomId":"room-7"})", answers.callback(), false);
  Http<G>().postHttp("sync", "{}", answers.callback(), true);  // refused: an unknown token, hidden
  // The refused hidden request never runs its callback, so its arrival is read from the server's
  // record, and only the login adds an answer.
  ASSERT_TRUE(Pump([&] { return answers.got.size() == 1 && PhoenixTest::Http("sync").size() == 1; }));
  const json login = PhoenixTest::Http("login", 1).at(0), sync = PhoenixTest::Http("sync", 1).at(0);
  EXPECT_EQ(login.at("method"), "POST");
  EXPECT_EQ(Header(login, "Content-Type"), "text/json");
  EXPECT_FALSE(HasHeader(login, "authorization"));
  EXPECT_EQ(login.at("body"), R"({"authCode":"host-code","lumoRoomId":"room-7"})");
  EXPECT_EQ(Header(sync, "Content-Type"), "text/json");
  EXPECT_EQ(Header(sync, "authorization"), "tok-1");
  EXPECT_EQ(sync.at("body"), "{}");
  EXPECT_TRUE(log.Contains("http request url : http://127.0.0.1:" + std::to_string(port) + "/lu_silver_phoenix_api/sync"));
}

// The table of answers: for each, what a shown and a hidden request lead to.
struct Case {
  // The name also selects extra checks in the test's loop, by exact text. Renaming such a case
  // without changing the comparison there would silently drop them.
  const char* name;
  json script;          // the server's next answer of "sync" (null: the built one)
  const char* shown;    // the callback's argument for a shown request ("" none, "text", "<none>")
  const char* dialog;   // the dialog of the shown request, "" for none
  std::int32_t code;    // the code it reports
  bool hiddenCalls;     // a hidden request's callback runs (with the text)
};

TEST_F(HttpManagerTest, EachKindOfAnswerForShownAndHiddenRequests) {
  // 200000 levels of arrays in a success envelope.
  const std::string kDeep = R"({"error":0,"x":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
  // A failed status and an unreadable body differ for a shown request: HTTP 500 opens a dialog but
  // leaves the callback uncalled, while a body that cannot be used calls it with null. Code 777 is
  // still reported, though no dialog opens for it.
  const std::vector<Case> cases = {
      {"success", nullptr, "text", "", 0, true},
      {"client code -2002 counts as success", {{"reply", "body"}, {"body", {{"error", -2002}}}}, "text", "", 0, true},
      {"server error code", {{"reply", "error"}, {"error", 1002}}, "<none>", "T:errorcode_002", 1002, false},
      {"code the table lacks", {{"reply", "error"}, {"error", 777}}, "<none>", "", 777, false},
      {"http 500", {{"reply", "status"}, {"status", 500}}, "", "T:errorcode_007", 9, false},
      {"not json", {{"reply", "notjson"}}, "<none>", "T:errorcode_010", 2, false},
      {"json but not a record", {{"reply", "body"}, {"body", "[1,2]"}}, "<none>", "T:errorcode_010", 2, false},
      {"nested past the depth limit", {{"reply", "body"}, {"body", kDeep}}, "<none>", "T:errorcode_010", 2, false},
  };
  using G = Fresh<__COUNTER__, PhoenixGame>;
  GameContext& ctx = Start<G>();
  UserModelOf<G>::Ins().userToken = "phoenix-token";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool hide : {false, true}) {
      // The waits below look for log lines, and one left from the previous pass would end them too
      // early.
      log.lines.clear();
      if (!c.script.is_null()) Script("sync", c.script);
      // The server's record grows over all passes, so the wait is for one request more than
      // before, not for a fixed number.
      const std::size_t before = PhoenixTest::Http("sync").size();
      Answers answers;
      Http<G>().postHttp("sync", "{}", answers.callback(), hide);
      ASSERT_TRUE(Requests("sync", before + 1));
      ASSERT_TRUE(Pump([&] { return log.Contains("http resp : ") || log.Contains("failed:"); }));
      // The extra run gives a callback or dialog that should not come the time to show up before
      // its absence is checked.
      Run(0.05);
      const bool reported = log.Contains("error code : " + std::to_string(c.code));
      if (!hide) {
        const std::string expect = c.shown;
        if (expect.empty()) {
          EXPECT_TRUE(answers.got.empty());
        } else if (expect == "<none>") {
          EXPECT_EQ(answers.got, std::vector<std::string>{"<none>"});
        } else {
          ASSERT_EQ(answers.got.size(), 1u);
          EXPECT_NE(answers.got[0], "<none>");
        }
        // Code 0 stands for no report: the success cases must not log even "error code : 0".
        EXPECT_EQ(reported, c.code != 0);
        const auto dialogs = Dialogs<G>();
        if (*c.dialog) EXPECT_EQ(dialogs, std::vector<std::string>{c.dialog});
        else EXPECT_TRUE(dialogs.empty());
      } else {
        // A hidden request fails silently: no callback, no reported code and no dialog. Only the
        // two success cases run the callback.
        EXPECT_EQ(answers.got.size(), c.hiddenCalls ? 1u : 0u);
        EXPECT_FALSE(reported);
        EXPECT_TRUE(Dialogs<G>().empty());
      }
      if (std::string(c.name) == "nested past the depth limit") {
        // The log gets the size of such an answer in place of its text.
        EXPECT_TRUE(log.Contains("http resp : <" + std::to_string(kDeep.size()) + " bytes, nested deeper than 512 levels>"));
        EXPECT_FALSE(log.Contains("[[[["));
      }
      if (std::string(c.name) == "http 500") {
        EXPECT_TRUE(log.Contains("failed:HTTP 500 Internal Server Error\nurl is : " +
                                 ctx.qeGame().ENV.Get("BASE_URL").AsText() + "sync"));
      }
      // Dialogs left open would be listed again in the next pass and spoil its comparison.
      ctx.uiLayer().popupLayer()->closeAll();
    }
  }
}

TEST_F(HttpManagerTest, ANoConnectionIsCodeNineAndItsRetrySendsTheRememberedRequest) {
  using G = Fresh<__COUNTER__, PhoenixGame>;
  StartServer();
  // The object lives to the end of the test, and its port is the one that refuses the first two
  // requests.
  const trevik::test::RefusingPort closed;
  GameContext& ctx = Start<G>("http://127.0.0.1:" + std::to_string(closed.port()) + "/lu_silver_phoenix_api/");
  Answers answers;
  EXPECT_EQ(Http<G>().lastReqest(), nullptr);
  Http<G>().retry();  // nothing remembered: nothing sent
  Http<G>().postHttp("queryMonster", R"({"roomId":100})", answers.callback(), true);
  ASSERT_TRUE(Pump([&] { return log.Contains("failed:"); }));
  EXPECT_TRUE(Dialogs<G>().empty());
  EXPECT_EQ(Http<G>().lastReqest(), nullptr);  // a hidden request is never remembered

  Http<G>().postHttp("getSlotElement", R"({"bet":100})", answers.callback(), false);
  ASSERT_TRUE(Pump([&] { return !Dialogs<G>().empty(); }));
  EXPECT_EQ(Dialogs<G>(), std::vector<std::string>{"T:errorcode_007"});
  // The callback has not run yet. It stays with the remembered request and runs once the retry is
  // answered.
  EXPECT_TRUE(answers.got.empty());
  ASSERT_NE(Http<G>().lastReqest(), nullptr);
  // Only the path is remembered, without the base address. That is why the retry below reaches the
  // server after BASE_URL has been changed.
  EXPECT_EQ(Http<G>().lastReqest()->url, "getSlotElement");
  EXPECT_FALSE(Http<G>().lastReqest()->isHideError);
  EXPECT_TRUE(log.Contains("\nurl is : http://127.0.0.1:" + std::to_string(closed.port()) + "/lu_silver_phoenix_api/getSlotElement"));

  // The server comes back; confirming the dialog sends the remembered spin again.
  ctx.qeGame().ENV.Set("BASE_URL", DynValue("http://127.0.0.1:" + std::to_string(port) + "/lu_silver_phoenix_api/"));
  UserModelOf<G>::Ins().userToken = "phoenix-token";
  ASSERT_TRUE(ConfirmDialog<G>());
  ASSERT_TRUE(Pump([&] { return answers.got.size() == 1; }));
  EXPECT_NE(answers.got[0].find("rowIndex"), std::string::npos);
  EXPECT_EQ(PhoenixTest::Http("getSlotElement", 1).at(0).at("body"), R"({"bet":100})");
  // The hidden request was neither received at first nor sent again by the retry.
  EXPECT_EQ(PhoenixTest::Http("queryMonster").size(), 0u);
}

TEST_F(HttpManagerTest, ATokenErrorRetriesThatRequestWhichBecomesTheRememberedOne) {
  using G = Fresh<__COUNTER__, PhoenixGame>;
  GameContext& ctx = Start<G>();
  UserModelOf<G>::Ins().userToken = "phoenix-token";
  Answers spin, sync;
  // This request succeeds first and is the remembered one, so the retry below has a wrong
  // candidate that it must not send.
  Http<G>().postHttp("getSlotElement", R"({"bet":100})", spin.callback(), false);
  ASSERT_TRUE(Pump([&] { return spin.got.size() == 1; }));
  // The script covers only the next answer, so the retry gets the normal one.
  Script("sync", {{"reply", "error"}, {"error", 400003}});
  Http<G>().postHttp("sync", "{}", sync.callback(), false);
  ASSERT_TRUE(Pump([&] { return sync.got.size() == 1; }));
  EXPECT_EQ(sync.got[0], "<none>");
  EXPECT_EQ(Dialogs<G>(), std::vector<std::string>{"T:phoenix_refresh_game"});
  ASSERT_TRUE(ConfirmDialog<G>());  // the token error's action: that request again
  // The same callback runs twice: first with null for the token error, then with the answer to the
  // retry.
  ASSERT_TRUE(Pump([&] { return sync.got.size() == 2; }));
  EXPECT_TRUE(log.Contains("retry http"));
  EXPECT_EQ(Http<G>().lastReqest()->url, "sync");
  // Still one spin at the server: the confirmation sent sync again and not the earlier request.
  EXPECT_EQ(PhoenixTest::Http("getSlotElement", 1).size(), 1u);
  (void)ctx;
}

TEST_F(HttpManagerTest, LogsNeitherTheLoginBodyNorItsAnswerAndMasksTheOthers) {
  using G = Fresh<__COUNTER__, PhoenixGame>;
  Start<G>();
  Answers answers;
  Http<G>().postHttp("login", R"({"authCode":"host-code","lumoRoomId":"room-7"})", answers.callback(), false);
  ASSERT_TRUE(Pump([&] { return answers.got.size() == 1; }));
  // The token must really have been in the answer, or its absence from the log would prove
  // nothing.
  ASSERT_NE(answers.got[0].find("phoenix-token"), std::string::npos);
  Script("sync", {{"reply", "body"}, {"body", {{"error", 0}, {"user", {{"token", "t-secret"}}}}}});
  Http<G>().postHttp("sync", R"({"userToken":"u-secret","authCode":"a-secret","n":1})", answers.callback(), true);
  ASSERT_TRUE(Pump([&] { return answers.got.size() == 2; }));
  // The first two values belong to the login's body and answer, the other three to the sync answer
  // and body.
  for (const char* secret : {"host-code", "phoenix-token", "t-secret", "u-secret", "a-secret"})
    EXPECT_FALSE(log.Contains(secret)) << secret;
  EXPECT_EQ(LogCount("http request param : "), 2u);  // the sync body, once by the call and once by the request
  // Two answers arrived but one was logged, the one to sync.
  EXPECT_EQ(LogCount("http resp : "), 1u);
  // Masking replaces the secret values only; the rest of the body stays readable.
  EXPECT_TRUE(log.Contains(R"("n":1)"));
}

TEST_F(HttpManagerTest, OverHttpsTheServerCertificateIsChecked) {
  using G = Fresh<__COUNTER__, PhoenixGame>;
  trevik::test::TestCertificate cert;
  StartServer({"--tls", cert.certFile(), cert.keyFile()});
  Start<G>("https://localhost:" + std::to_string(port) + "/lu_silver_phoenix_api/");
  UserModelOf<G>::Ins().userToken = "phoenix-token";
  Answers answers;
  Http<G>().postHttp("queryHistory", R"({"roomId":100})", answers.callback(), false);
  ASSERT_TRUE(Pump([&] { return !Dialogs<G>().empty(); }));  // not trusted: a transport failure
  EXPECT_EQ(Dialogs<G>(), std::vector<std::string>{"T:errorcode_007"});
  EXPECT_TRUE(answers.got.empty());
  // The connection is given up during the TLS handshake, before any HTTP request is sent, so the
  // server has nothing on record.
  EXPECT_TRUE(PhoenixTest::Http("queryHistory").empty());

  engine::NetSettings trusted;
  // The server's own certificate is added as a trusted authority, which is the only change between
  // the failed request and the next one.
  trusted.extraCaFile = cert.certFile();
  engine::NetThread::SetSettings(trusted);
  Http<G>().postHttp("queryHistory", R"({"roomId":100})", answers.callback(), true);
  ASSERT_TRUE(Pump([&] { return answers.got.size() == 1; }));
  // Exactly one request is on record, the second, since the first never got through.
  EXPECT_EQ(PhoenixTest::Http("queryHistory", 1).size(), 1u);
}

}  // namespace
}  // namespace betting_b::phoenix::test
