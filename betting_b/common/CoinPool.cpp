/*
 * Lends the coins of one container by tag and takes them back. rebuild adopts the container's
 * children, take pops a coin from free_ and tags it, free pushes it back, and reset reclaims the
 * whole pool. coins_ owns its coins, while free_ holds weak references that are checked against
 * the coin's tag on the way out, so the tag decides whether a coin is available.
 */
#include "betting_b/common/CoinPool.h"

#include <algorithm>

#include "engine/ui/UiTweens.h"

namespace betting_b {

namespace ui = engine::ui;

// `chips` must be ascending and above 0. For 275 with chips {10, 50, 100}: two of index 2 leave
// 75, one of index 1 leaves 25, two of index 0 leave 5, and the last 5 shows as one more index 0.
std::vector<std::size_t> CoinPool::Split(std::int64_t amount, const std::vector<std::int64_t>& chips, std::size_t limit) {
  std::vector<std::size_t> out;
  if (chips.empty()) return out;
  while (amount > 0 && out.size() < limit) {
    if (amount < chips[0]) {
      out.push_back(0);
      break;
    }
    // The amount is at least chips[0] here, so the walk down stops at index 0 at the latest.
    std::size_t i = chips.size() - 1;
    while (chips[i] > amount) --i;
    const std::int64_t count = amount / chips[i];
    amount -= count * chips[i];
    const auto room = static_cast<std::int64_t>(limit - out.size());
    // The count is capped before the insert, so a huge amount fills only the remaining room and
    // the loop then ends.
    out.insert(out.end(), static_cast<std::size_t>(std::min(count, room)), i);
  }
  return out;
}

void CoinPool::rebuild(ui::Component* container) {
  container_ = container;
  coins_.clear();
  free_.clear();
  if (!container_) return;
  for (const auto& coin : container_->children()) {
    coin->SetVisible(false);
    if (coin->customData().empty()) coin->SetCustomData(kFree);
    coins_.push_back(coin);
  }
  // Filled backwards because take pops from the back: the first child goes out first.
  for (auto it = coins_.rbegin(); it != coins_.rend(); ++it)
    if ((*it)->customData() == kFree) free_.push_back(*it);
}

ui::NodePtr CoinPool::take(const std::string& tag, std::size_t chip) {
  ui::NodePtr coin;
  while (!free_.empty() && !coin) {
    coin = free_.back().lock();
    free_.pop_back();
    // An entry can be stale: the coin may have been retagged or disposed since it was queued. Such
    // entries are dropped and the search goes on.
    if (coin && (coin->customData() != kFree || coin->isDisposed())) coin = nullptr;
  }
  if (!coin) {
    context_.log("on reward error! should not create com silver because amount is enough!", engine::LogType::Error);
    // Growing needs a container, room under the cap and a factory; without one of them the caller
    // gets null.
    if (!container_ || coins_.size() >= kMaxCoins || !makeCoin_) {
      context_.log("the coin layer is full: " + std::to_string(coins_.size()) + " coins", engine::LogType::Error);
      return nullptr;
    }
    coin = makeCoin_();
    if (!coin) return nullptr;
    container_->AddChild(coin);
    coins_.push_back(coin);
  }
  coin->SetCustomData(tag);
  coin->SetVisible(true);
  coin->SetAlpha(1);
  if (auto* comp = coin->TryAs<ui::Component>())
    if (ui::Controller* c1 = comp->GetController("c1")) c1->SetSelectedIndex(static_cast<int>(chip));
  return coin;
}

std::vector<ui::NodePtr> CoinPool::take(const std::string& tag, std::int64_t amount, const std::vector<std::int64_t>& chips) {
  std::vector<ui::NodePtr> out;
  for (std::size_t chip : Split(amount, chips)) {
    ui::NodePtr coin = take(tag, chip);
    // The pool can run out midway; the coins already taken keep their tag and are returned.
    if (!coin) break;
    out.push_back(std::move(coin));
  }
  return out;
}

void CoinPool::free(const ui::NodePtr& coin) {
  if (!coin) return;
  // Read before the tag is overwritten, so freeing a coin twice does not queue it twice.
  const bool wasFree = coin->customData() == kFree;
  coin->SetCustomData(kFree);
  if (coin->parent()) {
    coin->SetVisible(false);
    coin->SetAlpha(1);
  }
  if (!wasFree) free_.push_back(coin);
}

void CoinPool::reset(glm::vec2 park) {
  // Raised before the coins move, so delayed work that compares epochs can tell it belongs to the
  // earlier round.
  ++epoch_;
  free_.clear();
  for (const auto& coin : coins_) {
    // A tween left running could go on changing the coin after it is parked.
    ui::UiTweens::Kill(coin.get());
    coin->SetCustomData(kFree);
    placeAt(coin.get(), park);
    coin->SetVisible(false);
    coin->SetAlpha(1);
  }
  for (auto it = coins_.rbegin(); it != coins_.rend(); ++it) free_.push_back(*it);
}

std::vector<ui::NodePtr> CoinPool::tagged(const std::string& tag) const {
  std::vector<ui::NodePtr> out;
  if (!container_) return out;
  // Searches the container's current children, not coins_, so a coin moved to another parent is
  // left out.
  for (const auto& coin : container_->children())
    if (coin->customData() == tag) out.push_back(coin);
  return out;
}

glm::vec2 CoinPool::toLayer(glm::vec2 root) const { return container_ ? container_->RootToLocal(root) : root; }

void CoinPool::placeAt(ui::Node* coin, glm::vec2 root) const {
  const glm::vec2 p = toLayer(root);
  coin->SetXY(p.x, p.y);
}

std::size_t CoinPool::chipOf(const ui::Node* coin) {
  const auto* comp = dynamic_cast<const ui::Component*>(coin);
  const ui::Controller* c1 = comp ? comp->GetController("c1") : nullptr;
  // A negative selected index is clamped to 0 before the unsigned cast, which would otherwise give
  // a huge page number.
  return c1 ? static_cast<std::size_t>(std::max(0, c1->selectedIndex())) : 0;
}

}  // namespace betting_b
