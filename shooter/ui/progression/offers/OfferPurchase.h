#pragma once
// A store purchase for a window or item of the offers, the pass and the shop: the input lock
// with the waiting indicator, then the platform store's payment of the product, answered with
// `Answer` (a promotion's or a gem pack's); its callback hands the server's answer (or null)
// to the window's own end while the window lives, and otherwise releases the lock and, for a
// confirmed purchase, runs `orphan` so that what was paid for still counts. False, without a
// lock, when there is no platform bridge (a warning, after "<who>: " when `who` is given).
// Main thread only.
//
//   PayPromotion(*this, mProductId, &AdVipWindow::OnBuyEnd, [](const auto& answer) { ... });
//   PayPromotion(*this, mProductId, &ShopGemItem::OnBuyEnd, AddGems, "ShopGemItem");  // Msg::BuyGemA

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Log.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {

template <class W, class Answer>
bool PayPromotion(W& window, const std::string& productId, void (W::*onEnd)(const Answer*),
                  std::type_identity_t<std::function<void(const Answer& answer)>> orphan, std::string_view who = {}) {
  XSdkMgr* sdk = XSdkMgr::Ins();
  if (!sdk) {
    const std::string from = who.empty() ? std::string() : std::string(who) + ": ";
    engine::Log::Warning(from + "no platform services bridge; " + productId + " is not bought");
    return false;
  }
  UIHelper::Lock(true);
  std::weak_ptr<W> weak = std::static_pointer_cast<W>(window.shared_from_this());
  sdk->DoPay<Answer>(productId, [weak, onEnd, orphan = std::move(orphan)](const Answer* answer) {
    if (auto self = weak.lock(); self && !self->isDisposed()) {
      ((*self).*onEnd)(answer);
      return;
    }
    UIHelper::UnLock();
    if (answer && answer->rlt() == Answer::Success && orphan) orphan(*answer);
  });
  return true;
}

}  // namespace XGame
