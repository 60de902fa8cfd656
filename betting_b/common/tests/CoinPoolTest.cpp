// The coin pool of the betting boards: amounts split into chips, coins taken, freed and reset,
// the pool's growth and its caps.
#include "betting_b/common/CoinPool.h"

#include <gtest/gtest.h>

#include "betting_b/common/Games.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "engine/ui/UiTweens.h"

namespace betting_b {
namespace {

namespace ui = engine::ui;
using test::Fresh;

const std::vector<std::int64_t> kChips = {50, 200, 1000, 10000, 100000, 1000000};

TEST(CoinPoolSplitTest, AmountsBecomeTheLargestChipsFirstWithinTheCap) {
  struct Case {
    std::int64_t amount;
    std::vector<std::size_t> chips;
  };
  const Case cases[] = {
      {1250, {2, 1, 0}}, {30, {0}}, {2000000, {5, 5}}, {0, {}}, {-5, {}}, {1299, {2, 1, 0, 0}}, {50, {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(CoinPool::Split(c.amount, kChips), c.chips) << c.amount;
  EXPECT_EQ(CoinPool::Split(1'000'000'000'000, kChips).size(), CoinPool::kMaxCoinsPerSplit);
  EXPECT_EQ(CoinPool::Split(1'000'000'000'000, kChips), std::vector<std::size_t>(50, 5));
  EXPECT_TRUE(CoinPool::Split(500, {}).empty());
}

class CoinPoolTest : public test::FambUiTest {
 protected:
  // A container of `n` coins with a six-page "c1", at (100, 50) on the root.
  ui::Ptr<ui::Component> Container(int n) {
    auto box = std::make_shared<ui::Component>();
    root()->AddChild(box);
    box->SetXY(100, 50);
    for (int i = 0; i < n; ++i) box->AddChild(MakeCoin());
    return box;
  }
  static ui::NodePtr MakeCoin() {
    auto coin = std::make_shared<ui::Component>();
    coin->AddController("c1", {"p0", "p1", "p2", "p3", "p4", "p5"});
    return coin;
  }
};

TEST_F(CoinPoolTest, CoinsAreTakenFreeFirstThenMadeUpToTheCapAndResetTogether) {
  using G = Fresh<__COUNTER__, HorseGame>;
  GameContext& ctx = Started<G>();
  int made = 0;
  CoinPool pool(ctx, [&made] {
    ++made;
    return MakeCoin();
  });
  auto box = Container(3);
  box->GetChildAt(1)->SetCustomData("bet");  // a coin still flying keeps its tag
  pool.rebuild(box.get());
  ASSERT_EQ(pool.coins().size(), 3u);
  for (const auto& coin : pool.coins()) EXPECT_FALSE(coin->visible());

  const auto coins = pool.take("pos_my", 1250, kChips);
  ASSERT_EQ(coins.size(), 3u);
  EXPECT_EQ(coins[0], box->GetChildAt(0));  // the free ones first, in child order
  EXPECT_EQ(coins[1], box->GetChildAt(2));
  EXPECT_EQ(made, 1);                       // then one made and logged
  EXPECT_TRUE(log.Contains("on reward error! should not create com silver because amount is enough!"));
  EXPECT_EQ(box->numChildren(), 4);
  EXPECT_EQ(CoinPool::chipOf(coins[0].get()), 2u);
  EXPECT_EQ(CoinPool::chipOf(coins[2].get()), 0u);
  for (const auto& c : coins) {
    EXPECT_EQ(c->customData(), "pos_my");
    EXPECT_TRUE(c->visible());
  }
  EXPECT_EQ(pool.tagged("pos_my"), coins);
  EXPECT_EQ(pool.tagged("bet"), std::vector<ui::NodePtr>{box->GetChildAt(1)});

  // Freed: hidden and taken again before any new one.
  pool.free(coins[1]);
  EXPECT_FALSE(coins[1]->visible());
  EXPECT_EQ(pool.take("bet", 0), coins[1]);
  EXPECT_EQ(made, 1);

  // A reset frees every coin, parks it at the root point, stops its tweens and moves the epoch.
  ui::UiTweens::Move(coins[0].get(), {0, 0}, 1.0f);
  const auto epoch = pool.epoch();
  pool.reset({475, -100});
  EXPECT_EQ(pool.epoch(), epoch + 1);
  EXPECT_FALSE(ui::UiTweens::IsTweening(coins[0].get()));
  for (const auto& coin : pool.coins()) {
    EXPECT_EQ(coin->customData(), CoinPool::kFree);
    EXPECT_FALSE(coin->visible());
    EXPECT_EQ(coin->x(), 375);  // the container stands at (100, 50)
    EXPECT_EQ(coin->y(), -150);
  }

  // The pool stops growing at its cap.
  std::size_t taken = 0;
  while (pool.take("bet", 5) && taken < 1000) ++taken;
  EXPECT_EQ(pool.coins().size(), CoinPool::kMaxCoins);
  EXPECT_EQ(taken, CoinPool::kMaxCoins);
  EXPECT_TRUE(log.Contains("the coin layer is full: 400 coins"));
}

}  // namespace
}  // namespace betting_b
