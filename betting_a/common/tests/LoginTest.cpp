// Host information and the login against the scripted host and the loopback game server.
#include "betting_a/common/SecureStore.h"
#include "betting_a/common/Cache.h"
#include "betting_a/common/tests/DialogPackage.h"
#include "betting_a/common/tests/ServerFixture.h"

namespace fama_test {
namespace {

using fa::Json;

// Scripts the host's "getCode" answers, runs the start-up's login steps and checks which codes
// reach the server, what is stored and what the platform info holds afterwards. A test fills
// `accepted` and sets the host's answers first, then calls Login(), and reads the sent codes back
// with LoginCodes(). The configuration tests skip Login() and drive the init object's routines
// directly. A login that succeeds yields a token built from its code, so the token tells which
// code signed in.
class LoginTest : public ServerTest {
 protected:
  explicit LoginTest(fa::GameKind kind = fa::GameKind::TeenPatti) : ServerTest(kind) {}
  void SetUp() override {
    ServerTest::SetUp();
    AddDialogPackage(game->profile().name);
    // The responder looks at `accepted` when a request arrives, so a test may fill the set after
    // SetUp. Requests other than the login get a default reply.
    server.SetResponder([this](const GameServer::Request& r) {
      GameServer::Reply reply;
      if (r.target.find("user/login") != std::string::npos) {
        auto body = Json::parse(r.body);
        std::string code = body["authCode"];
        reply.body = accepted.count(code) ? Envelope(R"({"token":"tok-)" + code + R"(","userInfo":{"uid":"u1","silverCoin":50},"betPrices":[10,100]})")
                                          : Envelope("null", 10);
      }
      return reply;
    });
  }
  // Runs the login as the start-up does: one "getCode" series, then the login.
  void Login() {
    auto& init = game->init();
    // The init object lives as long as the game, so the count is put back to zero for a test that
    // calls Login() twice.
    init.retryCount = 0;
    auto series = init.initPlatformInfo();
    // A failed ASSERT here leaves only Login(), not the calling test, which goes on to its own
    // checks.
    ASSERT_TRUE(Finish(series));
    auto login = init.initUserInfo(false);
    ASSERT_TRUE(Finish(login));
    Settle();
  }
  std::vector<std::string> LoginCodes() {
    std::vector<std::string> codes;
    for (auto& r : server.Requests()) {
      if (r.target.find("user/login") != std::string::npos) codes.push_back(Json::parse(r.body)["authCode"]);
    }
    return codes;
  }
  std::set<std::string> accepted;
};

// The answer is readable but has no code, so asking goes on up to the bound and the server is
// never contacted.
TEST_F(LoginTest, WithoutAnyCodeThereAreSixGetCodesAndNoLogin) {
  host.On("getCode", R"({"openId":"o"})");
  Login();
  EXPECT_EQ(host.Count("getCode"), 6);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_FALSE(game->global().loginData);
}

TEST_F(LoginTest, AFailedLoginRetriesOnceWithAFreshCodeAndTheSeriesStaysBounded) {
  // Calls 0 to 5 answer "{", "", A, "", "{", B: broken and empty answers use up attempts just as a
  // missing code does. A is refused, the second round finds B, and after B nothing more is asked.
  host.On("getCode", [](int n, const HostCall&) -> std::optional<std::string> {
    if (n == 2) return std::string(R"({"code":"A"})");
    if (n == 5) return std::string(R"({"code":"B"})");
    return n % 2 ? std::string("") : std::string("{");
  });
  Login();
  EXPECT_EQ(host.Count("getCode"), 6);
  EXPECT_EQ(LoginCodes(), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(game->global().loginData);
  EXPECT_EQ(fa::SecureStore::Get(fa::CacheKey::userToken), "");  // a refused code is not remembered
}

TEST_F(LoginTest, TheRenewalSignsInWithTheFreshCodeWithoutRememberingIt) {
  accepted = {"fresh"};
  int n = 0;
  // The captured `n` counts the answers: the first call gives the stale code, later ones the fresh
  // code and the openId.
  host.On("getCode", [&](int, const HostCall&) { return std::optional<std::string>(n++ == 0 ? R"({"code":"stale"})" : R"({"code":"fresh","openId":"open-9"})"); });
  Login();
  EXPECT_EQ(LoginCodes(), (std::vector<std::string>{"stale", "fresh"}));
  ASSERT_TRUE(game->global().loginData);
  EXPECT_EQ(game->global().loginData->token, "tok-fresh");
  EXPECT_EQ(game->global().universalUserId(), "open-9");
  EXPECT_EQ(fa::SecureStore::Get(fa::CacheKey::userToken), "");
  EXPECT_EQ(game->global().model.userInfo->silverCoin, 50);  // the user-info hook saw the answer
}

TEST_F(LoginTest, AFirstLoginThatSucceedsRemembersItsCodeForLaterStarts) {
  accepted = {"C1"};
  host.On("getCode", R"({"code":"C1","roomId":"room-7"})");
  Login();
  ASSERT_TRUE(game->global().loginData);
  EXPECT_EQ(fa::SecureStore::Get(fa::CacheKey::userToken), "C1");
  auto r = server.Requests()[0];
  // The whole body is compared, so the order of its fields matters too.
  EXPECT_EQ(r.body, R"({"authCode":"C1","version":"1.1.13","roomId":"room-7"})");
  EXPECT_FALSE(r.HasHeader("Authorization"));
  EXPECT_FALSE(log.Contains("C1\""));  // masked wherever it was logged
  EXPECT_FALSE(log.Contains("tok-C1"));

  // The next start: the host gives no code, the remembered one signs in.
  game->global().loginData.reset();
  // The first start's code must go from memory as well, or it could sign in instead of the stored
  // one.
  game->global().platform->userInfo = fa::PlatformUserInfo{};
  host.On("getCode", "{}");
  Login();
  EXPECT_EQ(LoginCodes(), (std::vector<std::string>{"C1", "C1"}));
  EXPECT_TRUE(game->global().loginData);
}

// The null code makes the series ask again, and K ends it after two calls. Merging the first
// answer last lets its roomId win over "second", while its null leaves K in place.
TEST_F(LoginTest, AnEarlierAttemptsAnswerIsMergedAfterTheLaterOnes) {
  host.On("getCode", [](int n, const HostCall&) -> std::optional<std::string> {
    if (n == 0) return std::string(R"({"roomId":"first","code":null})");
    return std::string(R"({"roomId":"second","code":"K","env":"dev"})");
  });
  auto& init = game->init();
  init.retryCount = 0;
  auto series = init.initPlatformInfo();
  ASSERT_TRUE(Finish(series));
  EXPECT_TRUE(series.Result());
  EXPECT_EQ(host.Count("getCode"), 2);
  const auto& info = *game->global().platform->userInfo;
  EXPECT_EQ(info.roomId, "first");
  EXPECT_EQ(info.code, "K");  // a null never erases
  EXPECT_EQ(info.env, "dev");
}

TEST_F(LoginTest, AConfigurationAnswerReplacesOnlyWhatItCarries) {
  // A reference to the holder, so the checks below see what the merges change.
  auto& info = game->global().platform->userInfo;
  info->roomId = "r";
  info->code = "c";
  info->env = "1";
  host.On("getGameConfigs", R"({"env":"2","language":"ja-JP","roomId":null,"extra":[1]})");
  // The key in capitals still fills LiveModelType.
  host.On("getGameAudioRoomInfo", R"({"LIVEMODELTYPE":"0"})");
  auto configs = game->init().getGameConfig();
  auto room = game->init().getRoomInfo();
  ASSERT_TRUE(Finish(configs));
  ASSERT_TRUE(Finish(room));
  EXPECT_EQ(info->env, "2");
  EXPECT_EQ(info->language, "ja-JP");
  EXPECT_EQ(info->roomId, "r");
  EXPECT_EQ(info->code, "c");
  EXPECT_EQ(info->LiveModelType, "0");
  EXPECT_EQ(HostCalls()[0].params, R"({"invalid":1})");
  // An unreadable answer merges nothing; the environment then comes from what is known.
  host.On("getGameConfigs", "not json");
  auto again = game->init().getGameConfig();
  ASSERT_TRUE(Finish(again));
  EXPECT_FALSE(again.Result());
  // The env "2" gives Stage and "1" gives Production; with no env the kind remains Stage after the
  // Stage just set.
  game->init().initEnv();
  EXPECT_EQ(game->global().env.kind, fa::Env::Kind::Stage);
  info->env.reset();
  game->init().initEnv();
  EXPECT_EQ(game->global().env.kind, fa::Env::Kind::Stage);
  info->env = "1";
  game->init().initEnv();
  EXPECT_EQ(game->global().env.kind, fa::Env::Kind::Production);
}

class RouletteLoginTest : public LoginTest {
 protected:
  RouletteLoginTest() : LoginTest(fa::GameKind::Roulette) {}
};

// Version and path come with the game kind, and a roomId the host did not give is sent as null.
TEST_F(RouletteLoginTest, TheLoginCarriesTheGamesVersion) {
  accepted = {"R"};
  host.On("getCode", R"({"code":"R"})");
  Login();
  EXPECT_EQ(server.Requests()[0].body, R"({"authCode":"R","version":"v1.0.10","roomId":null})");
  EXPECT_EQ(server.Requests()[0].target, "/silverroulette_api/user/login");
}

}  // namespace
}  // namespace fama_test
