/*
 * Asks the SDK for a product's price from a coroutine and keeps the buy button in step with the
 * answer, holding seller and button weakly so that the routine keeps neither alive.
 */
#include "shooter/ui/framework/StorePrice.h"

#include <utility>

#include "engine/routine/Awaitables.h"
#include "shooter/core/services/XSdkMgr.h"

namespace XGame {

namespace {

std::string Price(const std::string& productId) {
  const XSdkMgr* sdk = XSdkMgr::Ins();
  return sdk ? sdk->GetIapPrice(productId) : std::string();
}

// The seller, while it lives and is not disposed.
bool Alive(const std::weak_ptr<engine::ui::Node>& seller) {
  const auto node = seller.lock();
  return node && !node->isDisposed();
}

}  // namespace

engine::Routine PollIapPrice(std::weak_ptr<engine::ui::Node> seller, std::weak_ptr<engine::ui::Button> button,
                             std::string productId, std::function<void(const std::string& price)> shown) {
  if (!Alive(seller)) co_return;
  if (const auto btn = button.lock()) btn->SetEnabled(false);
  std::string price = Price(productId);
  while (price.empty()) {
    co_await engine::WaitForSecondsRealtime{1.0};
    // The seller may have gone during the wait, so it is tested again before another request;
    // leaving here runs no callback.
    if (!Alive(seller)) co_return;
    price = Price(productId);
  }
  if (const auto btn = button.lock()) btn->SetEnabled(true);
  if (shown) shown(price);
}

}  // namespace XGame
