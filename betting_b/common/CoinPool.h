#pragma once
// The coins of a betting board: one container of coin components, each carrying its tag in its
// custom data ("free" while it waits in the pool), its look in its controller "c1" (page i for
// chip value i), and a free list so that taking a coin costs no search.
//
//   CoinPool pool(ctx, [] { return CreateInstance("wheel", "Com_silver"); });
//   pool.rebuild(container);                          // the container's coins, hidden
//   for (auto& coin : pool.take("bet", 1250, chips))  // 1000, 200, 50
//     pool.placeAt(coin.get(), start);
//   pool.reset(banker);                               // every coin free and parked
//
// Amounts from the server drive how many coins are made, so a split makes at most
// kMaxCoinsPerSplit coins and the pool grows to at most kMaxCoins. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "betting_b/common/GameContext.h"
#include "engine/ui/Component.h"

namespace betting_b {

class CoinPool {
 public:
  static constexpr const char* kFree = "free";
  static constexpr std::size_t kMaxCoinsPerSplit = 50;
  static constexpr std::size_t kMaxCoins = 400;
  using MakeCoin = std::function<engine::ui::NodePtr()>;

  CoinPool(const GameContext& context, MakeCoin makeCoin) : context_(context), makeCoin_(std::move(makeCoin)) {}

  // The chip indices that show `amount`, largest chips first: as many of the largest chip
  // the amount holds, then the next, ...; a remainder below the smallest chip shows as one
  // smallest coin. At most `limit` coins; none for an amount of 0 or less.
  static std::vector<std::size_t> Split(std::int64_t amount, const std::vector<std::int64_t>& chips,
                                        std::size_t limit = kMaxCoinsPerSplit);

  // Takes every child of `container` as the pool, in child order, each hidden; a coin without
  // a tag is free.
  void rebuild(engine::ui::Component* container);
  // A coin showing chip `chip`, tagged `tag`, visible at alpha 1 where it stands: a free one,
  // else a new one in the container (logged); null when the pool is full.
  engine::ui::NodePtr take(const std::string& tag, std::size_t chip);
  // The coins of `amount` (Split), each tagged `tag`.
  std::vector<engine::ui::NodePtr> take(const std::string& tag, std::int64_t amount, const std::vector<std::int64_t>& chips);
  // Back to the pool: tagged free, hidden at alpha 1.
  void free(const engine::ui::NodePtr& coin);
  // Every coin: tweens killed, free, hidden at alpha 1, at the root point `park`. Flights
  // of the pool before stop with it (see `epoch`).
  void reset(glm::vec2 park);
  // The coins tagged `tag`, in child order.
  std::vector<engine::ui::NodePtr> tagged(const std::string& tag) const;
  // Puts a coin at a point of the root.
  void placeAt(engine::ui::Node* coin, glm::vec2 root) const;
  // A point of the root in the container.
  glm::vec2 toLayer(glm::vec2 root) const;
  // The chip page a coin shows.
  static std::size_t chipOf(const engine::ui::Node* coin);

  const std::vector<engine::ui::NodePtr>& coins() const { return coins_; }
  engine::ui::Component* container() const { return container_; }
  // Counts resets: a delayed flight started under an older epoch does not start.
  std::uint64_t epoch() const { return epoch_; }

 private:
  const GameContext& context_;
  MakeCoin makeCoin_;
  engine::ui::Component* container_ = nullptr;
  std::vector<engine::ui::NodePtr> coins_;
  std::vector<std::weak_ptr<engine::ui::Node>> free_;
  std::uint64_t epoch_ = 0;
};

}  // namespace betting_b
