#include "betting_b/common/QEGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/Games.h"
#include "betting_b/common/tests/FreshGame.h"
#include "engine/core/TestSupport.h"

namespace betting_b {
namespace {

const ServerSettings kServers{"test.example.net", "prod.example.net", false};

std::vector<std::string> Keys(const DynValue& object) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < object.Size(); ++i) keys.push_back(object.KeyAt(i));
  return keys;
}

TEST(QEGame, FieldsStartWithTheirInitialValues) {
  struct Case {
    const char* game;
    QEGame& qe;
    const char* liveModelType;
    std::optional<ScreenType> screenType;
  } cases[] = {
      {"G", qel::greedy::QEGame(), "0", std::nullopt},
      {"C", lu::casino::greedy::QEGame(), "0", ScreenType::NoUi},
      {"H", qel::horse::QEGame(), "0", std::nullopt},
      {"P", qel::phoenix::QEGame(), "null", std::nullopt},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.game);
    EXPECT_EQ(c.qe.VERSION, 1);
    EXPECT_EQ(c.qe.REGION, 2);
    EXPECT_TRUE(c.qe.ENV.IsNull());
    EXPECT_FALSE(c.qe.isLocalhost);
    EXPECT_FALSE(c.qe.userId || c.qe.userToken || c.qe.countryCode || c.qe.language || c.qe.roomId || c.qe.env);
    EXPECT_TRUE(c.qe.bgMusicSwitch);
    EXPECT_TRUE(c.qe.dynamicMusicSwitch);
    EXPECT_EQ(c.qe.LiveModelType.Write(), c.liveModelType);
    EXPECT_EQ(c.qe.screenType, c.screenType);
    EXPECT_EQ(Keys(c.qe.ENV_DEFINE), (std::vector<std::string>{"dev", "alpha", "prod"}));
  }
  EXPECT_EQ(static_cast<int>(ScreenType::HalfScreen), 0);
  EXPECT_EQ(static_cast<int>(ScreenType::FullScreen), 1);
  QEGameEnv record;
  EXPECT_EQ(record.PORT, 0);
  EXPECT_FALSE(record.REPORT_ERROR);
}

TEST(QEGame, EnvironmentTableOfEachGame) {
  struct Case {
    const char* game;
    const GameProfile& profile;
    std::string testBase, prodBase, testLobby, prodLobby;
  } cases[] = {
      {"G", GreedyGame::profile, "//test.example.net/greedy-gate-1", "//prod.example.net/greedy-gate-1",
       "http://test.example.net/lu_casino_lobby_alpha_api/", "http://test.example.net/lu_casino_lobby_alpha_api/"},
      {"C", CarnivalGame::profile, "//test.example.net/lu-casino-greedy-gate-1",
       "//prod.example.net/lu-casino-greedy-gate-1", "http://test.example.net/lu_casino_lobby_alpha_api/",
       "http://test.example.net/lu_casino_lobby_alpha_api/"},
      {"H", HorseGame::profile, "//test.example.net/horse-race-silver-coin-gate-2",
       "//prod.example.net/silver-horse-gate-1", "http://test.example.net/lu_casino_lobby_alpha_api/",
       "http://test.example.net/lu_casino_lobby_alpha_api/"},
      {"P", PhoenixGame::profile, "https://test.example.net/lu_silver_phoenix_api/",
       "https://prod.example.net/lu_silver_phoenix_api/", "https://test.example.net/lu_casino_lobby_alpha_api/",
       "https://prod.example.net/lu_casino_lobby_alpha_api/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    const DynValue table = BuildEnvDefine(c.profile, kServers);
    ASSERT_EQ(Keys(table), (std::vector<std::string>{"dev", "alpha", "prod"}));
    for (const char* env : {"dev", "alpha", "prod"}) {
      EXPECT_EQ(Keys(table.Get(env)), (std::vector<std::string>{"BASE_URL", "LOBBY_URL", "REPORT_ERROR", "RES_URL"}));
    }
    EXPECT_EQ(table.Get("dev").Write(), table.Get("alpha").Write());
    EXPECT_EQ(table.Get("alpha").Write(),
              DynValue::Parse(R"({"BASE_URL":")" + c.testBase + R"(","LOBBY_URL":")" + c.testLobby +
                              R"(","REPORT_ERROR":false,"RES_URL":""})").Write());
    EXPECT_EQ(table.Get("prod").Write(),
              DynValue::Parse(R"({"BASE_URL":")" + c.prodBase + R"(","LOBBY_URL":")" + c.prodLobby +
                              R"(","REPORT_ERROR":true,"RES_URL":""})").Write());
  }
  // The context's table is built from the settings in force.
  EXPECT_EQ(qel::horse::QEGame().ENV_DEFINE.Write(),
            BuildEnvDefine(HorseGame::profile, ServerSettings::Current()).Write());
}

TEST(QEGame, ValuesCarryOverToTheNextLaunch) {
  using Game = test::Fresh<__COUNTER__, CarnivalGame>;
  QEGame& first = ContextOf<Game>().qeGame();
  first.bgMusicSwitch = false;
  first.env = "alpha";
  first.ENV = first.ENV_DEFINE.Get("alpha");
  first.screenType = ScreenType::FullScreen;
  // A second launch in the same process finds the same environment.
  QEGame& second = ContextOf<Game>().qeGame();
  EXPECT_EQ(&second, &first);
  EXPECT_FALSE(second.bgMusicSwitch);
  EXPECT_EQ(second.env, "alpha");
  EXPECT_TRUE(second.ENV.SameAs(second.ENV_DEFINE.Get("alpha")));
  EXPECT_EQ(second.screenType, ScreenType::FullScreen);
}

TEST(ServerSettings, AnOriginPointsEveryEnvironmentAtOneServer) {
  const ServerSettings defaults;
  struct Case {
    const char* origin;
    const char* host;  // null: refused, the defaults stay
    bool plain;
  } cases[] = {
      {"http://127.0.0.1:8080", "127.0.0.1:8080", true},
      {"http://localhost:3000/", "localhost:3000", true},
      {"HTTP://[::1]:9000", "[::1]:9000", true},
      {"https://staging.example.com", "staging.example.com", false},
      {"https://10.0.0.5:8443", "10.0.0.5:8443", false},
      {"http://example.com:8080", nullptr, false},  // plain, and not loopback
      {"http://127.0.0.2", nullptr, false},
      {"127.0.0.1:8080", nullptr, false},
      {"ws://127.0.0.1:8080", nullptr, false},
      {"http://127.0.0.1:8080/gate", nullptr, false},
      {"https://user:secret@example.com", nullptr, false},
      {"http://127.0.0.1:99999", nullptr, false},
      {"http://127.0.0.1:", nullptr, false},
      {"https://", nullptr, false},
      {"https://a b.example.com", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.origin);
    engine::test::LogCapture log;
    const ServerSettings s = ServerSettings::FromOrigin(c.origin);
    if (c.host) {
      EXPECT_EQ(s.testHost, c.host);
      EXPECT_EQ(s.productionHost, c.host);
      EXPECT_EQ(s.plain, c.plain);
      EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
    } else {
      EXPECT_EQ(s.testHost, defaults.testHost);
      EXPECT_EQ(s.productionHost, defaults.productionHost);
      EXPECT_FALSE(s.plain);
      EXPECT_EQ(log.CountContaining("TREVIK_FAMB_SERVER_ORIGIN"), 1u);
      EXPECT_FALSE(log.Contains("secret"));
    }
  }
  EXPECT_NE(defaults.testHost, defaults.productionHost);

  // A loopback origin: ws for the Pomelo games (the gate stays scheme-relative), http for the
  // phoenix game.
  const ServerSettings loopback = ServerSettings::FromOrigin("http://127.0.0.1:8080");
  EXPECT_EQ(BuildEnvDefine(GreedyGame::profile, loopback).Get("prod").Get("BASE_URL").AsText(),
            "//127.0.0.1:8080/greedy-gate-1");
  EXPECT_EQ(BuildEnvDefine(PhoenixGame::profile, loopback).Get("alpha").Get("BASE_URL").AsText(),
            "http://127.0.0.1:8080/lu_silver_phoenix_api/");
}

TEST(ServerSettings, ReadFromTheEnvironment) {
  ::setenv("TREVIK_FAMB_SERVER_ORIGIN", "http://127.0.0.1:4321", 1);
  const ServerSettings set = ServerSettings::FromEnvironment();
  ::unsetenv("TREVIK_FAMB_SERVER_ORIGIN");
  EXPECT_EQ(set.testHost, "127.0.0.1:4321");
  EXPECT_TRUE(set.plain);
  EXPECT_EQ(ServerSettings::FromEnvironment().testHost, ServerSettings().testHost);
}

}  // namespace
}  // namespace betting_b
