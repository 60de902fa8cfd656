// The transport, the API client with its hooks and the error reports, against a loopback
// game server.
#include "betting_a/common/ApiHooks.h"
#include "betting_a/common/ErrorHandle.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/LocaleManager.h"
#include "betting_a/common/Notification.h"
#include "betting_a/common/Service.h"
#include "betting_a/common/Tips.h"
#include "betting_a/common/tests/DialogPackage.h"
#include "betting_a/common/tests/ServerFixture.h"
#include "engine/ui/TestSupport.h"

namespace fama_test {
namespace {

using fa::Json;

// Calls fa::Request::PostAsync directly, with no API client or hooks in between, so the code and
// envelope a test sees are exactly what the transport passes to its handler.
class TransportTest : public ServerTest {
 protected:
  // `done` is a separate flag because code 0 is both the default and the code of a good answer;
  // the code alone could not tell a finished call from a pending one.
  struct Got {
    bool done = false;
    int32_t code = 0;
    std::optional<fa::ServerData> envelope;
  };
  Got Post(const std::string& url, const std::optional<Json>& body, const fa::RequestOptions& options = {}) {
    // The handler holds its own reference to the result, so an answer that arrives after the wait
    // has been given up still writes to live memory. In that case the EXPECT marks the test failed
    // and the defaults are returned.
    auto got = std::make_shared<Got>();
    fa::Request::PostAsync(*game, url, body,
                           [got](int32_t code, const std::optional<fa::ServerData>& e) {
                             got->done = true;
                             got->code = code;
                             got->envelope = e;
                           },
                           options);
    EXPECT_TRUE(RunUntil([&] { return got->done; }));
    return *got;
  }
};

TEST_F(TransportTest, APostCarriesTheJsonHeadersThenTheCallersVerbatim) {
  fa::RequestOptions options;
  options.headers = Json{{"Authorization", "tok-123"}};
  options.timeout = 10000;
  // The missing body is part of the test: std::nullopt goes out as the empty object "{}", not as
  // an empty payload.
  auto got = Post(server.Url("/teenpatti_api/user/bet"), std::nullopt, options);
  ASSERT_EQ(server.RequestCount(), 1u);
  auto r = server.Requests()[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/teenpatti_api/user/bet");
  EXPECT_EQ(r.body, "{}");
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  EXPECT_EQ(r.Header("Accept"), "application/json");
  EXPECT_EQ(r.Header("Authorization"), "tok-123");
  // Collects the three names in the order they arrived and skips whatever else the HTTP client
  // adds, so the comparison checks their relative order and that none is sent twice.
  std::vector<std::string> names;
  for (auto& [k, v] : r.headers) {
    if (k == "Content-Type" || k == "Accept" || k == "Authorization") names.push_back(k);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "Accept", "Authorization"}));
  EXPECT_EQ(got.code, 0);
  ASSERT_TRUE(got.envelope);
  // Passing options.timeout = 10000 leaves the shared setting at 60000 ms.
  EXPECT_EQ(fa::Request::settings().timeout, std::chrono::milliseconds(60000));

  fa::LoginParams params;
  params.authCode = "S3CR3T";
  params.version = "1.1.13";
  // The comparison is on the exact text, so it also fixes the order of the fields and that an
  // unset roomId is written as null and not left out.
  Post(server.Url("/x/user/login"), fa::ToJson(params));
  EXPECT_EQ(server.Requests()[1].body, R"({"authCode":"S3CR3T","version":"1.1.13","roomId":null})");
}

TEST_F(TransportTest, FailuresOfTheLinkOrTheStatusReachTheHandlerAsMinusOneUnread) {
  server.SetResponder([](const GameServer::Request& r) {
    GameServer::Reply reply;
    // The body is a well-formed envelope with error 0. A transport that read it would report
    // success, so the -1 below shows that the status decides first.
    if (r.target == "/status500") {
      reply.status = 500;
      reply.body = R"({"error":0,"data":{"secret":"body"}})";
    }
    if (r.target == "/html") {
      reply.body = "<html><body>502 Bad Gateway</body></html>";
      reply.contentType = "text/html";
    }
    if (r.target == "/stop") reply.body = R"({"error":507,"errorMsg":"maintenance","errorValue":"1h","data":null})";
    if (r.target == "/hang") reply.hang = true;
    if (r.target == "/nodata") reply.body = R"({"error":0,"data":[1]})";
    if (r.target == "/noerror") reply.body = R"({"data":{}})";
    return reply;
  });
  auto status = Post(server.Url("/status500"), std::nullopt);
  EXPECT_EQ(status.code, -1);
  EXPECT_FALSE(status.envelope);
  EXPECT_FALSE(log.Contains("secret"));  // the body of an error status is not read

  auto html = Post(server.Url("/html"), std::nullopt);
  EXPECT_EQ(html.code, -1);
  EXPECT_FALSE(html.envelope);
  EXPECT_TRUE(log.Contains("[Request]"));
  // Both bodies are valid JSON with status 200 but not valid envelopes: in one `data` is an array,
  // in the other `error` is missing. They end as -1, just like a body that does not parse.
  for (const char* path : {"/nodata", "/noerror"}) {
    auto bad = Post(server.Url(path), std::nullopt);
    EXPECT_EQ(bad.code, -1) << path;
  }

  // A well-formed envelope with an error is not a transport failure: the handler gets the server's
  // own code 507 and the envelope, in which a null `data` reads as no data.
  auto stop = Post(server.Url("/stop"), std::nullopt);
  EXPECT_EQ(stop.code, 507);
  ASSERT_TRUE(stop.envelope);
  EXPECT_FALSE(stop.envelope->data);
  EXPECT_EQ(stop.envelope->errorValue, "1h");

  // This is the shared setting, so it is lowered after the posts above have run with the long
  // timeout. Without it the /hang request would stay open far longer than the test can wait.
  fa::Request::settings().timeout = std::chrono::milliseconds(200);  // in place of 60 s
  auto late = Post(server.Url("/hang"), std::nullopt);
  EXPECT_EQ(late.code, -1);
  // Nothing is expected to listen on port 1, so the connection itself fails and no HTTP status
  // exists; the handler still has to be called, with -1.
  auto refused = Post("http://127.0.0.1:1/user/bet", std::nullopt);
  EXPECT_EQ(refused.code, -1);
}

// A handler that throws, on the answer path or on either failure path, is logged and ends
// there: it is called once and nothing escapes into the frame.
TEST_F(TransportTest, AHandlerThatThrowsIsLoggedOnEveryPath) {
  server.SetResponder([](const GameServer::Request& r) {
    GameServer::Reply reply;
    if (r.target == "/status500") reply.status = 500;
    if (r.target == "/html") reply.body = "<html></html>";
    return reply;
  });
  // `raise` is a std::function so that rows can throw different types. The last row throws an int,
  // which has no what() text, hence the generic "unknown exception". "/ok" matches no branch of
  // the responder and gets the default reply, code 0.
  struct Case {
    const char* path;
    int32_t code;
    std::function<void()> raise;
    const char* logged;
  } cases[] = {
      {"/ok", 0, [] { throw std::runtime_error("handler broke on the answer"); }, "handler broke on the answer"},
      {"/status500", -1, [] { throw std::runtime_error("handler broke on a status"); }, "handler broke on a status"},
      {"/html", -1, [] { throw std::runtime_error("handler broke on a bad answer"); }, "handler broke on a bad answer"},
      {"/status500", -1, [] { throw 7; }, "unknown exception"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Two rows use the same path and the log is shared, so lines of an earlier row must not
    // satisfy the check of a later one.
    log.lines.clear();
    auto calls = std::make_shared<std::vector<int32_t>>();
    fa::Request::PostAsync(
        *game, server.Url(c.path), std::nullopt,
        [calls, raise = c.raise](int32_t code, const std::optional<fa::ServerData>&) {
          // Recorded before the throw, so a call counts even though it does not return normally.
          calls->push_back(code);
          raise();
        },
        {});
    ASSERT_TRUE(RunUntil([&] { return !calls->empty(); }));
    // A handler called again because of its own exception would show up in these extra frames; the
    // comparison below then finds two codes in place of one.
    engine::test::RunFrames(3);
    EXPECT_EQ(*calls, std::vector<int32_t>{c.code});
    EXPECT_TRUE(log.Contains("[Request]   " + std::string(c.logged)));
  }
}

TEST_F(TransportTest, ThePollWritesNoLinesAndCredentialsAreMaskedInTheOthers) {
  // The login answer carries a token, so both directions have a credential to mask: authCode in
  // the request line, token in the response line.
  server.SetResponder([](const GameServer::Request& r) {
    GameServer::Reply reply;
    if (r.target.find("login") != std::string::npos) reply.body = Envelope(R"({"token":"T0KEN-x","userInfo":{}})");
    return reply;
  });
  Post(server.Url("/teenpatti_api/user/ping"), Json{{"ts", 5}});
  EXPECT_FALSE(log.Contains("request:"));
  EXPECT_FALSE(log.Contains("response:"));
  Post(server.Url("/teenpatti_api/user/login"), Json{{"authCode", "S3CR3T"}, {"version", "1"}});
  // Masking keeps the key, its place and the harmless fields; just the value is replaced, so the
  // line stays useful for diagnosis.
  EXPECT_TRUE(log.Contains(R"(request:{"authCode":"***","version":"1"})"));
  EXPECT_TRUE(log.Contains(R"("token":"***")"));
  EXPECT_FALSE(log.Contains("S3CR3T"));
  EXPECT_FALSE(log.Contains("T0KEN"));
}

// ----- the client and its hooks

class Recorder : public fa::APIHook {
 public:
  // The vector is borrowed from the test. Several recorders and the test itself append to the same
  // one, which is what makes the order between hooks and caller visible.
  Recorder(std::string name, std::vector<std::string>* order) : name_(std::move(name)), order_(order) {}
  void onCreate(fa::APIQueueInstance& r) override { order_->push_back(name_ + ".onCreate " + r.path); }
  // `batch` is null for a request sent on its own, so a single call is recorded as "beforeSend 1"
  // and the " batch" suffix appears just for grouped calls.
  void beforeSend(std::vector<std::shared_ptr<fa::APIQueueInstance>>& list, const fa::APIBatch* batch) override {
    order_->push_back(name_ + ".beforeSend " + std::to_string(list.size()) + (batch ? " batch" : ""));
  }
  void onSend(fa::APIRequest& r) override { order_->push_back(name_ + ".onSend " + r.path); }
  void beforeHandle(const fa::APIQueueInstance& r, int32_t code, const std::optional<fa::ServerData>&) override {
    order_->push_back(name_ + ".beforeHandle " + r.path + " " + std::to_string(code));
  }

 private:
  std::string name_;
  std::vector<std::string>* order_;
};

class ApiTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    engine::Settings::screen().width = 800;
    engine::Settings::screen().height = 750;
    AddDialogPackage("teenpatti");
    // The gaps in this table matter: 1001 and 12 have texts, while 2 and 13 have none, and the
    // error tests rely on both cases. "{1}" is the place where an answer's errorValue is put.
    game->locale().data = std::map<std::string, std::string>{
        {"error_code_1001", "locked {1}"}, {"error_code_12", "twelve {1}"}, {"error_reLogin", "Re-enter"}};
    game->events().bind(fa::GameEvent::RE_LOGIN, this,
                        {engine::ui::HandlerKey(this, "relogin"), [this](const void*, const std::any&) { ++relogins; }});
  }
  // The one dialog on the root, if any.
  fa::Notification* Dialog() {
    // Stops at the first match and gives null when there is none. The pointer is borrowed from the
    // root's child list, so fetch it again after children were removed.
    auto* root = engine::ui::Root::Instance();
    for (auto& c : root->children()) {
      if (auto* n = dynamic_cast<fa::Notification*>(c.get())) return n;
    }
    return nullptr;
  }
  // Counts direct children of the root, so a test has to clear the root before it can count from
  // zero again.
  int Tips() {
    int n = 0;
    for (auto& c : engine::ui::Root::Instance()->children()) n += dynamic_cast<fa::Tips*>(c.get()) ? 1 : 0;
    return n;
  }
  int relogins = 0;
};

TEST_F(ApiTest, HooksRunInOrderAtEachStageAndBeforeHandleRunsBeforeTheCallerResumes) {
  std::vector<std::string> order;
  fa::APIConfigType config;
  // The recorders stand before the base URL hook. Their onSend lines therefore show the short path
  // "user/balance", although the request then leaves with the full one.
  config.hooks.push_back(std::make_shared<Recorder>("A", &order));
  config.hooks.push_back(std::make_shared<Recorder>("B", &order));
  config.hooks.push_back(std::make_shared<fa::UseAPIBaseURL>(*game));
  config.hooks.push_back(std::make_shared<fa::UseUserInfoUpdate>(*game));
  game->api().setupAPI(std::move(config));
  server.SetResponder([](const GameServer::Request&) {
    GameServer::Reply r;
    r.body = Envelope(R"({"userInfo":{"uid":"u","silverCoin":90}})");
    return r;
  });
  auto balance = fa::Service::balance(*game);
  // Registered before Finish runs any frames. The lambda reads the global model, not the answer,
  // so "caller sees 90" can appear only if UseUserInfoUpdate stored the balance before the caller
  // resumed.
  balance.ContinueWith([&] {
    order.push_back("caller sees " + std::to_string(game->global().model.userInfo->silverCoin));
  });
  ASSERT_TRUE(Finish(balance));
  EXPECT_EQ(order, (std::vector<std::string>{"A.onCreate user/balance", "B.onCreate user/balance", "A.beforeSend 1",
                                             "B.beforeSend 1", "A.onSend user/balance", "B.onSend user/balance",
                                             "A.beforeHandle user/balance 0", "B.beforeHandle user/balance 0",
                                             "caller sees 90"}));
  EXPECT_TRUE(balance.Result());
  // The server got the full target while beforeHandle saw the short path: the base URL is put on
  // the outgoing copy and the queued request keeps its own path.
  EXPECT_EQ(server.Requests()[0].target, Path("user/balance"));
}

TEST_F(ApiTest, EveryFailureGivesNoAnswerAndRequestsLeaveInCreationOrder) {
  // One way to fail for each endpoint but the last: an error code with null data, an envelope with
  // no `data` key, and a string where a number is due. The balance answer is good and shows that
  // its neighbours' failures do not touch it.
  server.SetResponder([](const GameServer::Request& r) {
    GameServer::Reply reply;
    if (r.target.find("bet") != std::string::npos) reply.body = Envelope("null", 1001);
    if (r.target.find("history") != std::string::npos) reply.body = R"({"error":0,"serverTime":0})";
    if (r.target.find("getTaskInfo") != std::string::npos) reply.body = Envelope(R"({"taskInfo":{"taskCount":"many"}})");
    if (r.target.find("balance") != std::string::npos) reply.body = Envelope(R"({"userInfo":{"silverCoin":3}})");
    return reply;
  });
  // The four calls are started before any of them is awaited, so they are under way together and
  // the order in which they leave can be checked.
  auto bet = fa::Service::bet(*game, fa::UserBetParam{{fa::UserBet{100, 1}}});
  auto history = fa::Service::history(*game);
  auto tasks = fa::Service::getTaskInfo(*game);
  auto balance = fa::Service::balance(*game);
  ASSERT_TRUE(RunUntil([&] { return bet.IsCompleted() && history.IsCompleted() && tasks.IsCompleted() && balance.IsCompleted(); }));
  EXPECT_FALSE(bet.Result());
  EXPECT_TRUE(log.Contains("[API] Network error:   user/bet   1001   "));
  EXPECT_FALSE(history.Result());  // no data
  EXPECT_FALSE(tasks.Result());    // data that does not fit
  ASSERT_TRUE(balance.Result());
  EXPECT_EQ(balance.Result()->userInfo->silverCoin, 3);
  // They left in creation order (the server may see them in any order: four connections).
  std::vector<std::string> left;
  // Keeps the lines that begin with "request:" and cuts them after the last slash. What is left is
  // the endpoint's name with the three spaces that end the line, as in "bet   ".
  for (auto& l : log.lines) {
    if (l.text.rfind("request:", 0) == 0) left.push_back(l.text.substr(l.text.rfind('/') + 1));
  }
  EXPECT_EQ(left, (std::vector<std::string>{"bet   ", "history   ", "getTaskInfo   ", "balance   "}));
  EXPECT_EQ(server.RequestCount(), 4u);
  // Found by target and not by index, as the arrival order is open. UserBet{100, 1} must come out
  // with 100 as cost and 1 as pos.
  for (auto& r : server.Requests()) {
    if (r.target == Path("user/bet")) {
      EXPECT_EQ(r.body, R"({"bets":[{"cost":100,"pos":1}]})");
    }
  }
}

TEST_F(ApiTest, TheBaseUrlAndTheTokenGoOnlyOnTheOutgoingCopy) {
  fa::UseAPIBaseURL base(*game);
  for (const char* path : {"user/bet", "xhttp/user", "https://other/x", "http://other/y"}) {
    fa::APIRequest r{path, Json::object(), std::nullopt};
    base.onSend(r);
    std::string p = path;
    EXPECT_EQ(r.path, p.rfind("http", 0) == 0 ? p : game->global().env.serviceURL + p) << path;
  }
  fa::UseAPIAuth auth(*game);
  fa::APIRequest before{"user/login", Json::object(), std::nullopt};
  // Three states are walked through on the same request: no login data, login data with an empty
  // token, and a real token. In the first two the optional headers stay unset and are not created
  // empty.
  auth.onSend(before);
  EXPECT_FALSE(before.headers);
  game->global().loginData = fa::LoginData{};
  auth.onSend(before);
  EXPECT_FALSE(before.headers);  // an empty token adds nothing
  game->global().loginData->token = "tok";
  auth.onSend(before);
  ASSERT_TRUE(before.headers);
  EXPECT_EQ((*before.headers)["Authorization"], "tok");

  // From here the header is checked as the server received it, through a whole call and not a hook
  // called by hand.
  auto bet = fa::Service::bet(*game, fa::UserBetParam{});
  ASSERT_TRUE(Finish(bet));
  EXPECT_EQ(server.Requests().back().Header("Authorization"), "tok");
  // With the login data gone, the next login goes out without an Authorization header, so an old
  // token is not sent along with it.
  game->global().loginData.reset();
  auto login = fa::Service::createLogin(*game, fa::LoginParams{});
  ASSERT_TRUE(Finish(login));
  EXPECT_FALSE(server.Requests().back().HasHeader("Authorization"));
}

TEST_F(ApiTest, TheServerClockFollowsGoodAnswersOnly) {
  fa::UseServerTime hook(*game);
  engine::test::RunFrames(1, 5.0);  // the local clock reads 5000 ms
  EXPECT_EQ(fa::UseServerTime::serverTime(*game), 5000);  // before any answer: the local time
  fa::ServerData good;
  good.serverTime = 1000;
  // Server time 1000 arrives while the local clock reads 5000. After another 0.25 s the local
  // clock reads 5250 and the server clock 1000 + 250 = 1250.
  hook.beforeHandle(fa::APIQueueInstance{}, 0, good);
  engine::test::RunFrames(1, 0.25);
  EXPECT_EQ(fa::UseServerTime::serverTime(*game), 1250);
  // Three answers that must not move the clock: one with an error although it carries a time, one
  // without an error whose serverTime was not set, and one with no envelope at all. Had 99999 been
  // taken over, the last check would not read 1250.
  fa::ServerData failed;
  failed.error = 501;
  failed.serverTime = 99999;
  hook.beforeHandle(fa::APIQueueInstance{}, 501, failed);
  fa::ServerData none;
  hook.beforeHandle(fa::APIQueueInstance{}, 0, none);
  hook.beforeHandle(fa::APIQueueInstance{}, -1, std::nullopt);
  EXPECT_EQ(fa::UseServerTime::serverTime(*game), 1250);
}

// A server time at either end of its range stays there as the local clock runs on.
TEST_F(ApiTest, TheServerClockAtTheEndsOfItsRangeStaysThere) {
  fa::UseServerTime hook(*game);
  // At the upper end 250 ms more would overflow, so the value is held at INT64_MAX; at the lower
  // end INT64_MIN + 1 + 250 gives INT64_MIN + 251. In the second round the local clock is already
  // past 250 ms, so the plain difference between server and local time would not fit into 64 bits
  // either.
  for (const int64_t end : {INT64_MAX, INT64_MIN + 1}) {
    fa::ServerData answer;
    answer.serverTime = end;
    hook.beforeHandle(fa::APIQueueInstance{}, 0, answer);
    engine::test::RunFrames(1, 0.25);
    EXPECT_EQ(fa::UseServerTime::serverTime(*game), end > 0 ? INT64_MAX : INT64_MIN + 251);
  }
}

TEST_F(ApiTest, UserRecordsOfAnswersUpdateTheBalanceEvenWithAnError) {
  fa::UseUserInfoUpdate hook(*game);
  int rewards = 0;
  // The any_cast to a reference throws if the event carries another type, so the handler checks
  // the payload's type as well as its user record. `rewards` is captured by reference and read
  // between the calls below.
  game->events().bind(fa::GameEvent::HANDLE_ACTION_REWARD, this,
                      {engine::ui::HandlerKey(this, "reward"), [&](const void*, const std::any& a) {
                         ++rewards;
                         EXPECT_TRUE(std::any_cast<const fa::HANDLE_ACTION_REWARD&>(a).userInfo);
                       }});
  auto envelope = [](const std::string& data, int error, const std::string& cmd) {
    fa::ServerData d;
    d.error = error;
    d.cmd = cmd;
    d.data = Json::parse(data);
    return d;
  };
  // No user is stored yet, so the whole record is taken over, and that in spite of error 3 in the
  // envelope.
  hook.beforeHandle({}, 0, envelope(R"({"userInfo":{"uid":"u1","username":"A","silverCoin":90}})", 3, ""));
  ASSERT_TRUE(game->global().model.userInfo);
  EXPECT_EQ(game->global().model.userInfo->silverCoin, 90);
  // A user is stored now: the different uid and name are ignored and the balance goes from 90 to
  // 40.
  hook.beforeHandle({}, 0, envelope(R"({"userInfo":{"uid":"u2","username":"B","silverCoin":40}})", 0, "bet"));
  EXPECT_EQ(game->global().model.userInfo->uid, "u1");  // only the balance is taken over
  EXPECT_EQ(game->global().model.userInfo->silverCoin, 40);
  // The command decides here: an answer to "getUserInfo" is left alone by this hook, so the
  // balance stays 40 and does not become 1.
  hook.beforeHandle({}, 0, envelope(R"({"userInfo":{"silverCoin":1}})", 0, "getUserInfo"));
  EXPECT_EQ(game->global().model.userInfo->silverCoin, 40);
  // The same shape of answer under two commands: rewardInfo raises the reward event for "spin" but
  // not for "harvest".
  hook.beforeHandle({}, 0, envelope(R"({"userInfo":{"silverCoin":41},"rewardInfo":{}})", 0, "harvest"));
  EXPECT_EQ(rewards, 0);
  hook.beforeHandle({}, 0, envelope(R"({"userInfo":{"silverCoin":42},"rewardInfo":{}})", 0, "spin"));
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(game->global().model.userInfo->silverCoin, 42);
}

TEST_F(ApiTest, ErrorsShowTheDialogOrTipTheirCodeCallsFor) {
  struct Case {
    int error;
    const char* title;  // "" for none
    const char* content;
    bool reloginOffered;
    int tips;
  };
  // How a code finds its text: 1001 has one in the table, so "locked {1}" with errorValue "v"
  // gives "locked v"; 2 has none and shows its number. 501 and -10 count as network errors and
  // offer the new login, 507 has a dialog of its own. 12 has a text and becomes a tip, while 13
  // has none and shows nothing.
  for (const Case& c : std::vector<Case>{{1001, "Error", "System Error:locked v", false, 0},
                                         {2, "Error", "System Error:2", false, 0},
                                         {501, "Error", "Network Error:501", true, 0},
                                         {-10, "Error", "Network Error:-10", true, 0},
                                         {507, "tips", "507", false, 0},
                                         {12, "", "", false, 1},
                                         {13, "", "", false, 0}}) {
    fa::useErrorHandle hook(*game);
    // Made anew for each row, so neither an open popup nor a taken frame slot carries over. It is
    // kept to the end of the row because the report comes a frame after beforeHandle and popup is
    // read after that.
    auto shared = std::make_shared<fa::useErrorHandle>(*game);
    fa::ServerData d;
    d.error = c.error;
    d.errorValue = "v";
    fa::APIQueueInstance bet;
    bet.path = "user/bet";
    shared->beforeHandle(bet, c.error, d);
    EXPECT_EQ(Dialog(), nullptr) << "reported a frame later";
    engine::test::RunFrames(1);
    auto* dialog = Dialog();
    // Tests the first character: an empty title marks a row that expects no dialog.
    if (*c.title) {
      ASSERT_NE(dialog, nullptr) << c.error;
      EXPECT_EQ(dialog->content().title, c.title);
      EXPECT_EQ(dialog->content().content, c.content);
      EXPECT_EQ(dialog->content().isCancel, c.reloginOffered);
      if (c.reloginOffered) {
        EXPECT_EQ(dialog->content().confirm, "Re-enter");
      }
      dialog->Hide();
      EXPECT_EQ(shared->popup, nullptr);
    } else {
      EXPECT_EQ(dialog, nullptr) << c.error;
    }
    EXPECT_EQ(Tips(), c.tips) << c.error;
    // Takes away tips and dialogs of this row; otherwise Tips() and Dialog() would still find them
    // in the next one.
    engine::ui::Root::Instance()->RemoveChildren();
  }
}

TEST_F(ApiTest, ANetworkDialogOffersANewLoginAndOnlyOneDialogIsOpenAtATime) {
  auto hook = std::make_shared<fa::useErrorHandle>(*game);
  fa::APIQueueInstance bet;
  bet.path = "user/bet";
  // A transport failure has no envelope, so the hook must manage with the code alone.
  hook->beforeHandle(bet, -1, std::nullopt);
  engine::test::RunFrames(1);
  ASSERT_NE(Dialog(), nullptr);
  // While it is open a second network failure shows nothing, a tip still shows.
  hook->beforeHandle(bet, -1, std::nullopt);
  // The frame between the calls is needed: the hook takes one report per frame, and without it the
  // tip below would be dropped for that reason and not tested against the open dialog.
  engine::test::RunFrames(1);
  fa::ServerData twelve;
  twelve.error = 12;
  twelve.errorValue = "x";
  hook->beforeHandle(bet, 12, twelve);
  engine::test::RunFrames(1);
  int dialogs = 0;
  // Counts them all, because Dialog() stops at the first and would hide a second one.
  for (auto& c : engine::ui::Root::Instance()->children()) dialogs += dynamic_cast<fa::Notification*>(c.get()) ? 1 : 0;
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(Tips(), 1);
  // Tapping the confirm button "n20" raises RE_LOGIN once and closes the dialog. The hook's popup
  // must be null again, or the next network failure would stay silent.
  auto* ok = Dialog()->contentPane()->GetChild<engine::ui::Button>("n20").get();
  EXPECT_TRUE(engine::test::Tap(ok));
  EXPECT_EQ(relogins, 1);
  EXPECT_EQ(hook->popup, nullptr);
  // Cancel only closes.
  hook->beforeHandle(bet, 501, std::nullopt);
  engine::test::RunFrames(1);
  ASSERT_NE(Dialog(), nullptr);
  // "n21" is the cancel button: the dialog goes away and relogins keeps the 1 from the earlier
  // tap.
  EXPECT_TRUE(engine::test::Tap(Dialog()->contentPane()->GetChild<engine::ui::Button>("n21").get()));
  EXPECT_EQ(relogins, 1);
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(ApiTest, OneReportPerFrameTakenOnlyByAnAnswerThatShowsSomething) {
  auto hook = std::make_shared<fa::useErrorHandle>(*game);
  fa::APIQueueInstance bet;
  bet.path = "user/bet";
  fa::APIQueueInstance ping;
  ping.path = "user/ping";
  fa::APIQueueInstance login;
  login.path = "user/login";
  // The second flag is ignoreError, which the calls on `login` below depend on.
  login.options = fa::CreateAPIOptions{false, true};
  fa::ServerData ok;
  fa::ServerData locked;
  locked.error = 1001;
  fa::ServerData stop;
  stop.error = 507;
  fa::ServerData token;
  token.error = 10;

  fa::ServerData internal;
  internal.error = 501;
  // The calls up to the engine frame fall into one frame, and their order is the test. Had any of
  // the first four taken the slot, the dialog for 1001 could not appear.
  hook->beforeHandle(ping, 501, internal);  // the poll is never reported
  hook->beforeHandle(login, -1, std::nullopt);          // ignoreError: transport failures go unreported
  hook->beforeHandle(login, 10, token);                 // ... and codes other than 501, 507, 508
  hook->beforeHandle(bet, 0, ok);                       // a good bet takes no slot
  hook->beforeHandle(bet, 1001, locked);                // this one is shown
  hook->beforeHandle(login, 507, stop);                 // the same frame: dropped
  // `cancel` is the mark that this frame's report is taken. It is set at once by beforeHandle and
  // cleared when the frame has run.
  EXPECT_TRUE(hook->cancel);
  engine::test::RunFrames(1);
  EXPECT_FALSE(hook->cancel);
  ASSERT_NE(Dialog(), nullptr);
  // No errorValue was set, so nothing takes the place of "{1}" and the blank before it stays at
  // the end.
  EXPECT_EQ(Dialog()->content().content, "System Error:locked ");
  Dialog()->Hide();
  // The same answer that was dropped above is shown now. It was the taken frame that stopped it,
  // not ignoreError, which lets 507 through.
  hook->beforeHandle(login, 507, stop);
  engine::test::RunFrames(1);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->content().title, "tips");
}

TEST_F(ApiTest, EndpointsReportByTheirOptions) {
  // `call` is a function and not a started task, so a row's request leaves when its turn comes and
  // its report cannot share a frame with another row's.
  struct Case {
    std::function<engine::Task<bool>()> call;
    const char* path;
    bool reported;
  };
  // The endpoints answer with different types; this reduces them to whether there was an answer,
  // so that they fit one table. The task is taken by value and so lives in the coroutine's frame
  // until the wait is over.
  auto wrap = [](auto task) -> engine::Task<bool> {
    auto r = co_await task;
    co_return r.has_value();
  };
  server.SetResponder([](const GameServer::Request&) {
    GameServer::Reply r;
    // 1001 is a code that opens a dialog when reported, so whether a dialog is there tells whether
    // the endpoint's options let the report through.
    r.body = Envelope("null", 1001);
    return r;
  });
  std::vector<Case> cases = {
      {[&] { return wrap(fa::Service::createLogin(*game, {})); }, "user/login", false},
      {[&] { return wrap(fa::Service::bet(*game, {})); }, "user/bet", true},
      {[&] { return wrap(fa::Service::ping(*game, {})); }, "user/ping", false},
      {[&] { return wrap(fa::Service::history(*game)); }, "user/history", true},  // teen patti reports it
      {[&] { return wrap(fa::Service::balance(*game)); }, "user/balance", false},
      {[&] { return wrap(fa::Service::getTaskInfo(*game)); }, "user/getTaskInfo", false},
  };
  for (auto& c : cases) {
    // The count before the call is the index of the request the call will add, which ties the
    // target check to this row.
    size_t before = server.RequestCount();
    auto task = c.call();
    ASSERT_TRUE(Finish(task)) << c.path;
    EXPECT_FALSE(task.Result()) << c.path;
    EXPECT_EQ(server.Requests()[before].target, Path(c.path));
    // The answer has already reached the caller, but the report comes a frame later, so the dialog
    // cannot be checked before these frames have run.
    Settle();
    EXPECT_EQ(Dialog() != nullptr, c.reported) << c.path;
    engine::ui::Root::Instance()->RemoveChildren();
  }
}

// The same fixture started as the dice game, which changes the first part of the request paths to
// /trevikdice_api.
class DiceApiTest : public ServerTest {
 protected:
  DiceApiTest() : ServerTest(fa::GameKind::Dice) {}
};

TEST_F(DiceApiTest, DiceHistoryIgnoresErrorsAndReadsItsItems) {
  AddDialogPackage("dice");
  server.SetResponder([](const GameServer::Request&) {
    GameServer::Reply r;
    r.body = Envelope(R"({"history":[{"prizePos":2,"dices":[1,4,6]}]})");
    return r;
  });
  // The call needs no parameters, and its answer is read down to the inner list, so the numbers of
  // one round must keep their order.
  auto h = fa::Service::diceHistory(*game);
  ASSERT_TRUE(Finish(h));
  ASSERT_TRUE(h.Result());
  EXPECT_EQ(h.Result()->history[0].dices, (std::vector<int32_t>{1, 4, 6}));
  // Written out in full and not built with Path(), so the dice game's own prefix is really
  // checked.
  EXPECT_EQ(server.Requests()[0].target, "/trevikdice_api/user/history");
}

}  // namespace
}  // namespace fama_test
