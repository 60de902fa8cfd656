#pragma once
// The screen test kit's platform store (test-only), installed behind XSdkMgr by
// ScreenTest::Store(): prices that appear after a number of polls, purchases recorded with
// their order numbers and ended with the scripted outcome (paid with a receipt, or cancelled),
// at once or, while `hold` is set, when the test calls Finish; a completed purchase stays
// pending until it is acknowledged, a cancelled one is known as cancelled.
//
//   Store().Price("com.sample.shooter.iap1", "US$0.99", 3);   // empty for the first 3 polls
//   Store().Pays();                                           // the next purchases complete
//   Store().PaysNothing();                                    // ... or are cancelled

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shooter/core/services/XSdkMgr.h"

namespace XGame::testing {

class FakeStore : public IIapStore {
 public:
  struct Bought {
    std::string productId;
    std::int64_t orderNo = 0;
  };

  // The product's price, given from poll `afterPolls` + 1 on (0: at once).
  void Price(const std::string& productId, std::string price, int afterPolls = 0) {
    prices_[productId] = {std::move(price), afterPolls};
  }
  // How often the product's price was asked for.
  int Polls(const std::string& productId) const {
    const auto it = polls_.find(productId);
    return it == polls_.end() ? 0 : it->second;
  }
  // The outcome of the purchases from now on: completed with `receipt`, or cancelled.
  void Pays(Receipt receipt = {1, "fake-order", "fake-signature", "fake-transaction", 0}) {
    outcome_ = Outcome::Paid(std::move(receipt));
  }
  void PaysNothing() { outcome_ = Outcome::Cancelled(); }
  // With `hold` set, a purchase waits for Finish (which ends the oldest waiting one).
  bool hold = false;
  bool Finish() {
    if (held_.empty()) return false;
    auto done = std::move(held_.front());
    held_.erase(held_.begin());
    done(outcome_);
    return true;
  }
  std::vector<Bought> purchases;

  std::string GetPrice(const std::string& productId) override {
    const int poll = ++polls_[productId];
    const auto it = prices_.find(productId);
    if (it == prices_.end() || poll <= it->second.second) return {};
    return it->second.first;
  }
  void Purchase(const std::string& productId, std::int64_t orderNo, std::function<void(Outcome)> done) override {
    purchases.push_back({productId, orderNo});
    auto end = [this, productId, orderNo, done = std::move(done)](Outcome outcome) {
      if (outcome.kind == Outcome::Kind::Paid) pending_.push_back({productId, orderNo, outcome.receipt});
      if (outcome.kind == Outcome::Kind::Cancelled) cancelled_.push_back(orderNo);
      done(std::move(outcome));
    };
    if (hold) {
      held_.push_back(std::move(end));
      return;
    }
    end(outcome_);
  }
  std::vector<PendingPurchase> PendingPurchases() override { return pending_; }
  bool Cancelled(std::int64_t orderNo) override {
    return std::find(cancelled_.begin(), cancelled_.end(), orderNo) != cancelled_.end();
  }
  void Acknowledge(const Receipt& receipt) override {
    std::erase_if(pending_, [&](const PendingPurchase& p) { return p.receipt.orderCode == receipt.orderCode; });
  }

 private:
  std::map<std::string, std::pair<std::string, int>> prices_;
  std::map<std::string, int> polls_;
  Outcome outcome_ = Outcome::Cancelled();
  std::vector<std::function<void(Outcome)>> held_;
  std::vector<PendingPurchase> pending_;
  std::vector<std::int64_t> cancelled_;
};

}  // namespace XGame::testing
