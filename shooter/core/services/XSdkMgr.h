#pragma once
// The bridge to the device's platform services: sign-in with an outside account, rewarded
// ads and store purchases. The platform layer behind it is empty here: a sign-in or an ad
// is only recorded, and its result arrives later as a short comma-separated message
// (SendCallBack, or OnSdkCallback of the live bridge):
//
//   "OnLogin,ok,<type>,<uid>,<name>"   a sign-in that succeeded
//   "OnLogin,fail,<type>"              one that failed
//   "OnAD,<n>"                         an ad's outcome (EAdCallbackType, blanks around it
//                                      aside; anything but one of its numbers: Failed)
//
// A message with fewer fields than its form needs is ignored with a warning; any other
// first field is ignored. The stored callbacks stay stored after use (a second result calls
// the same one again) until the next DoLogin or DoPlayAD replaces them. Log lines mask the
// uid and the name of a sign-in (MaskId).
//
// Store products go through the platform's in-app purchase store (IIapStore), which the
// platform layer installs with SetStore: prices by product id, and purchases that end in a
// receipt, which the bridge confirms with the main server. Without a store no price is known
// and nothing is bought. A purchase is kept in the protected store (kKeptReceiptsKey, sealed)
// from its order on, with its receipt once the store hands it over, and it stays kept until
// the store says it ended without a payment or the main server books or refuses it: one that
// a lost link, a payment the store completes late or an answer that is neither left open is
// confirmed after the next sign-in (ConfirmKeptReceipts), and its gems arrive then. A purchase
// the store holds that was never kept here (the app ended before it was) is confirmed the same
// way. The store is told (Acknowledge) once the server holds a purchase, and no sooner.
//
//   XSdkMgr::Ins()->DoLogin(XSdkMgr::ELoginTypeFB, [](const XSdkMgr::LoginInfo& info) { ... });
//   XSdkMgr::SendCallBack("OnLogin,ok,fb,1234,Ann");
//   XSdkMgr::Ins()->DoPay<Msg::BuyGemA>("gem_1", [](const Msg::BuyGemA* answer) { ... });
//
// One live bridge, kept across scene loads: a second one destroys its own object. Main
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/routine/Task.h"
#include "shooter/core/App.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {

// The phone platform's in-app purchase store. Its results arrive on any thread.
class IIapStore {
 public:
  // What a completed store purchase hands over for the main server to confirm. Secret: never
  // logged.
  struct Receipt {
    std::int32_t payChannel = 0;
    std::string orderCode;  // the purchase token or receipt data
    std::string signature;
    std::string transactionId;
    std::int64_t subscriptionExpire = 0;
  };

  // A completed purchase that the store still holds for the app: delivered but not yet
  // acknowledged (the app may have ended before its receipt was kept).
  struct PendingPurchase {
    std::string productId;
    std::int64_t orderNo = 0;  // the main server's order number it was bought under
    Receipt receipt;
  };

  // How a store purchase ended for the app.
  struct Outcome {
    enum class Kind {
      Paid,       // completed: `receipt` is what the main server confirms
      Cancelled,  // ended without a payment (cancelled, refused, failed)
      Open,       // not ended: the payment is deferred or awaited, or the store's answer timed
                  // out; a payment that completes later is among PendingPurchases
    };
    Kind kind = Kind::Cancelled;
    Receipt receipt;  // Paid only

    static Outcome Paid(Receipt receipt) { return {Kind::Paid, std::move(receipt)}; }
    static Outcome Cancelled() { return {Kind::Cancelled, {}}; }
    static Outcome Open() { return {Kind::Open, {}}; }
  };

  virtual ~IIapStore() = default;
  // The store's localised price text of a product; empty while the store has none.
  virtual std::string GetPrice(const std::string& productId) = 0;
  // Starts the store purchase of a product under the main server's order number. `done` is
  // called once, with the outcome.
  virtual void Purchase(const std::string& productId, std::int64_t orderNo, std::function<void(Outcome)> done) = 0;
  // The completed purchases not yet acknowledged, oldest first.
  virtual std::vector<PendingPurchase> PendingPurchases() = 0;
  // Whether the store knows the purchase under this order number to have ended without a
  // payment (cancelled while the app was not running). False for an order it does not know:
  // that one may still complete.
  virtual bool Cancelled(std::int64_t orderNo) = 0;
  // The main server holds the purchase of this receipt: the store finishes it and hands it
  // over no more.
  virtual void Acknowledge(const Receipt& receipt) = 0;
};

class XSdkMgr : public GameBehaviour {
 public:
  static constexpr const char* ELoginTypeGoogle = "google";
  static constexpr const char* ELoginTypeGameCenter = "gamecenter";
  static constexpr const char* ELoginTypeFB = "fb";
  // What the log says of a purchase while no store stands behind the bridge.
  static constexpr const char* kNoStore = "no store";
  // The protected entry that keeps the purchases not yet confirmed (a JSON list, sealed).
  static constexpr const char* kKeptReceiptsKey = "iap_kept_receipts";
  // Seconds of real time a confirmation waits for its answer on a link that stays up; then it
  // is given up: the purchase stays kept and its late answer books nothing. The answers carry
  // no order number, so the link is renewed (closed: the lost-link path reconnects, and the
  // sign-in confirms the purchase again); an order given up before in this run leaves the
  // link up instead, which then takes no confirmation of that kind until the late answer came
  // (one asked for renews it).
  static inline double ConfirmDeadline = 30.0;

  using LoginInfo = SdkLoginInfo;
  enum class EAdCallbackType : int { Reward = 0, Skipped = 1, Failed = 2, Null = 3 };
  using LoginCallback = std::function<void(const LoginInfo& info)>;
  using AdCallback = std::function<void(EAdCallbackType result)>;
  // A purchase's outcome: the main server's answer to the confirmed purchase, or null when
  // the store's purchase did not complete (yet) or its confirmation was not answered.
  template <class Answer>
  using PayCallback = std::function<void(const Answer* answer)>;

  // The last sign-in result.
  LoginInfo cur_login_info;
  LoginCallback LoginCallBack;
  AdCallback ADCallBack;

  // The live bridge, or null.
  static XSdkMgr* Ins();

  void DoInitAd() {}
  void DoInitIap() {}
  void DoInitEvent() {}

  // Keeps the callback for the "OnLogin" result; the platform sign-in is not started here.
  void DoLogin(const std::string& loginType, LoginCallback login_callback);
  // Keeps the callback for the "OnAD" result; no ad is started here. True.
  bool DoPlayAD(AdCallback callback, const std::string& posId);
  bool GetIsADReadyOK() const { return true; }

  // A store purchase: the main server's pre-purchase request for the product, the store's
  // purchase under its order number, then the confirmation of the receipt: BuyGemR for
  // Answer = Msg::BuyGemA (gem offers), BuyIapPromotionR for Msg::BuyIapPromotionA (the other
  // products). `pay_call_back` is called exactly once per attempt, with the answer or with
  // null: without a main client at once, without a store (kNoStore, logged) or without a
  // pre-purchase answer (or one without an order number) once that request has ended, when
  // the store's purchase ended without a payment, or when it is still open or its
  // confirmation got no answer (the order then stays kept and is confirmed after a later
  // sign-in), and at the end of the shooter's session (EndSession) for an attempt still under
  // way, which goes no further. An answer that neither books nor refuses the purchase is
  // handed on and the order kept as well. A second store result is ignored.
  template <class Answer>
  void DoPay(const std::string& product_id, PayCallback<Answer> pay_call_back);
  // After a sign-in: sends the confirmation of every kept purchase with a receipt (its own,
  // or the store's pending one of its order number), one after the other, on the live link;
  // a purchase the store holds that was not kept here is kept first, as a gem purchase when
  // its product is a gem pack of the shop's table, else as a promotion. A gem purchase's
  // answer sets the player's gems. An order is forgotten when the server books it (the store
  // is then told) or refuses it, or when the store says it ended without a payment; any other
  // answer, and an order the store has not completed, stay kept for the next sign-in. A
  // purchase that DoPay is still running is left to it, and each order is read as it stands
  // when its turn comes (one DoPay or an earlier confirmation ended is not sent again): every
  // purchase is confirmed and acknowledged once. Orders given up at the deadline in this run go
  // after the others, and one given up on the live link that still owes its answer waits for
  // the next link's sign-in. When a promotion was booked, the player's state, the pass and the
  // ad offer are read again from the server once the confirmations are answered and the
  // sign-in's own requests too (the read-back never replaces one of them; in a battle the
  // squad stays the battle's), and their refresh events published; a read-back the link cut
  // short is made after the next sign-in. Nothing while the mock manager stands in for the
  // server.
  static void ConfirmKeptReceipts();
  // The end of the shooter's session (the game's release): every pay attempt under way ends
  // with no answer, the confirmations and the read-back of the session stop at their next
  // step, and what they noted goes (the orders given up, a read-back still to make); the kept
  // purchases stay for the next session's sign-in.
  static void EndSession();
  // The store's price text of the product; empty while it has none or without a store.
  std::string GetIapPrice(const std::string& product_id) const;

  // The platform's store (none: nothing can be bought); kept for the process.
  static void SetStore(std::shared_ptr<IIapStore> store);
  static IIapStore* Store();

  // Hands a platform result to the live bridge, if there is one.
  static void SendCallBack(const std::string& msg);
  void OnSdkCallback(const std::string& msg);

  // "XSdkMgr " + msg to the log.
  static void Log(std::string_view msg);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  template <class Answer>
  static engine::Task<> PayAsync(std::string product_id, PayCallback<Answer> pay_call_back);
  static engine::Task<> ConfirmKeptAsync();
  static engine::Task<> ReadBackPromotions();
};

extern template void XSdkMgr::DoPay<Msg::BuyGemA>(const std::string&, PayCallback<Msg::BuyGemA>);
extern template void XSdkMgr::DoPay<Msg::BuyIapPromotionA>(const std::string&, PayCallback<Msg::BuyIapPromotionA>);

}  // namespace XGame
