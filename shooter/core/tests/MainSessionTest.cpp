// The shooter's main-server session from the sign-in to a stage's end, as the loopback main
// server's demo player answers it: the tables the session reads, the full sign-in (gate,
// tables, login, the player's record and lists, then the lobby's first sets), and the stage
// (battle start, scene setting, battle report). It is recorded once from the server over the
// real link, then replayed in process through the session mutation harness: every member of
// every answer and every column of those tables mutated in turn, and what must hold checked
// after each.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/net/NetThread.h"
#include "shooter/core/tests/CoreTestSupport.h"
#include "shooter/core/tests/MainSessionAdapter.h"
#include "tests/session/Harness.h"

namespace XGame::testing {
namespace {

namespace session = trevik::session;
using main_session::MainSession;

// The tables the session reads (the battle pass, the settings, the stage list, the skins),
// each as a copy the server sends in front of the sign-in: it replaces the shipped copy
// unless its version is lower.
const std::vector<std::string> kTables = {"battle_pass", "battle_pass_config", "lua", "level_config", "skin"};

class MainSessionTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void TearDown() override {
    if (!HasFailure() && !std::getenv("TREVIK_SESSION_LOG")) return;
    for (const std::string& line : log.Texts()) std::fprintf(stderr, "log: %s\n", line.c_str());
  }

  std::filesystem::path Dir() const {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return std::filesystem::temp_directory_path() / ("shooter-session-" + std::to_string(::getpid()) + "-" + name);
  }

  session::Session Record() { return main_session::Record(Dir(), kTables); }

  engine::test::LogCapture log;
  TestKeyScope key;
};

TEST_P(MainSessionTest, EveryMemberOfEveryAnswerAndTableFromSignInToTheStageEndMutatedKeepsWhatMustHold) {
  const session::Session recorded = Record();
  ASSERT_FALSE(HasFailure());
  std::string steps;
  for (const auto& s : recorded.steps) steps += std::string(session::KindName(s.kind)) + " " + s.route + "\n";
  for (const char* kind : {"load battle_pass_config", "answer LoginA", "answer PlayerInfoA", "answer BattlePassInfoA",
                           "answer StartFightA", "answer FinishFightA"})
    ASSERT_NE(steps.find(kind), std::string::npos) << kind << " in\n" << steps;
  MainSession game(Dir(), recorded);
  session::Options options;
  options.toEnd = true;
  options.listsToEnd = true;  // a table's effect shows in the answers after it
  options.shard = GetParam();
  options.shards = 4;
  const session::Report report = session::RunSession(game, recorded, options);
  std::fprintf(stderr, "%s\n", report.Summary().c_str());
  EXPECT_TRUE(report.Passed()) << steps << report.Text();
}

// The runs are dealt out to 4 shares, each a test of its own, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Shares, MainSessionTest, ::testing::Range<std::size_t>(0, 4));

}  // namespace
}  // namespace XGame::testing
