#pragma once
// A store purchase of a promotion product for one of the offer windows: the input lock with
// the waiting indicator, then the platform store's payment; its callback hands the server's
// answer (or null) to the window's own end while the window lives, and otherwise releases
// the lock and, for a confirmed purchase, runs `orphan` so that what was paid for still
// counts. False, without a lock, when there is no platform bridge. Main thread only.
//
//   PayPromotion(*this, mProductId, &AdVipWindow::OnBuyEnd, [](const auto& answer) { ... });

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {

template <class W>
bool PayPromotion(W& window, const std::string& productId, void (W::*onEnd)(const Msg::BuyIapPromotionA*),
                  std::function<void(const Msg::BuyIapPromotionA& answer)> orphan) {
  XSdkMgr* sdk = XSdkMgr::Ins();
  if (!sdk) {
    engine::Log::Warning("no platform services bridge; " + productId + " is not bought");
    return false;
  }
  UIHelper::Lock(true);
  std::weak_ptr<W> weak = std::static_pointer_cast<W>(window.shared_from_this());
  sdk->DoPay<Msg::BuyIapPromotionA>(
      productId, [weak, onEnd, orphan = std::move(orphan)](const Msg::BuyIapPromotionA* answer) {
        if (auto self = weak.lock(); self && !self->isDisposed()) {
          ((*self).*onEnd)(answer);
          return;
        }
        UIHelper::UnLock();
        if (answer && answer->rlt() == Msg::BuyIapPromotionA::Success && orphan) orphan(*answer);
      });
  return true;
}

}  // namespace XGame
