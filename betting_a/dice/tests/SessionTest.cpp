// Dice's table as the family-A test server plays it (the start-up and sign-in, the
// viewer's bet, the reveal, the payout, the history and the next bet phase), recorded once from
// the server, then replayed in process through the session mutation harness: every member of
// every message mutated in turn, and what must hold checked after each.
#include "betting_a/common/tests/SessionTable.h"
#include "betting_a/dice/DiceGame.h"

namespace fama_test {
namespace {

// The runs are dealt out to 40 shares, each a test of its own, so that they run side by side
// and each stays short, every run going to the round's end.
constexpr std::size_t kShares = 40;

class DiceSessionTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  engine::test::LogCapture log;
};

TEST_P(DiceSessionTest, EveryMemberOfEveryMessageOfARoundMutatedKeepsWhatMustHold) {
  const session::Session recorded = RecordTable(fa::GameKind::Dice, qel::dice::Wire, "dice round");
  ASSERT_FALSE(HasFailure());
  TableSession game(fa::GameKind::Dice, qel::dice::Wire, recorded);
  session::Options options = TableOptions();
  options.shard = GetParam();
  options.shards = kShares;
  ExpectTableHolds(game, recorded, options, {"answer user/login", "answer user/bet", "answer user/ping"});
}

INSTANTIATE_TEST_SUITE_P(Shares, DiceSessionTest, ::testing::Range<std::size_t>(0, kShares));

}  // namespace
}  // namespace fama_test
