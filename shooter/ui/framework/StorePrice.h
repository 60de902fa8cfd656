#pragma once
// The price of a store product, for a window or an item that sells it: the buy button is
// disabled while the platform store gives no price, which is asked for again once a second
// (real time) as long as the seller lives and is not disposed; then the button is enabled and
// `shown` receives the price text (run only while the seller lives). The caller keeps the
// routine's handle and stops it to stop asking. Main thread only.
//
//   mPoll = engine::StartRoutine(PollIapPrice(weak_from_this(), mBtn, mProductId,
//                                             [this](const std::string& price) { mBtn->SetTitle(price); }));

#include <functional>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"

namespace XGame {

engine::Routine PollIapPrice(std::weak_ptr<engine::ui::Node> seller, std::weak_ptr<engine::ui::Button> button,
                             std::string productId, std::function<void(const std::string& price)> shown);

}  // namespace XGame
