#pragma once
// A stand-in for the platform's in-app purchase store, for the tests of the purchases and of
// the sign-ins that confirm them.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shooter/core/services/XSdkMgr.h"

namespace XGame::testing {

// A store that records its purchases and ends each with the outcome set (at first: cancelled),
// once or, with `twice`, twice; with `hold` it keeps the purchase's end for the test. A
// completed purchase is pending until it is acknowledged; `cancelled` names the orders it knows
// to have ended without a payment.
class RecordingStore : public IIapStore {
 public:
  std::string GetPrice(const std::string& productId) override { return productId == "gem_1" ? "US$0.99" : ""; }
  void Purchase(const std::string& productId, std::int64_t orderNo, std::function<void(Outcome)> done) override {
    purchases.push_back(productId + " " + std::to_string(orderNo));
    auto end = [this, productId, orderNo, done = std::move(done)](Outcome o) {
      if (o.kind == Outcome::Kind::Paid) pending.push_back({productId, orderNo, o.receipt});
      done(std::move(o));
    };
    if (hold) {
      held = std::move(end);
      return;
    }
    end(outcome);
    if (twice) end(outcome);
  }
  std::vector<PendingPurchase> PendingPurchases() override { return pending; }
  bool Cancelled(std::int64_t orderNo) override { return cancelled.contains(orderNo); }
  void Acknowledge(const Receipt& r) override {
    acknowledged.push_back(r.orderCode);
    std::erase_if(pending, [&](const PendingPurchase& p) { return p.receipt.orderCode == r.orderCode; });
  }
  Outcome outcome = Outcome::Cancelled();
  bool twice = false;
  bool hold = false;
  std::function<void(Outcome)> held;
  std::vector<std::string> purchases;
  std::vector<PendingPurchase> pending;
  std::set<std::int64_t> cancelled;
  std::vector<std::string> acknowledged;  // the order codes, in order
};

}  // namespace XGame::testing
