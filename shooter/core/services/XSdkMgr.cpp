#include "shooter/core/services/XSdkMgr.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/Task.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/Masking.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/core/data/TextLists.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/MockMgr.h"
#include "shooter/messages/TypeParser.h"

namespace XGame {

TREVIK_REGISTER_COMPONENT(XSdkMgr, "XGame.XSdkMgr");

namespace {

engine::Ref<XSdkMgr>& Live() {
  static engine::Ref<XSdkMgr> live;
  return live;
}

// The message as the log shows it: a sign-in's uid and name masked.
std::string Masked(const std::string& msg) {
  const std::vector<std::string_view> fields = SplitList(msg);
  if (fields[0] != "OnLogin") return msg;
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) text += ',';
    text += i == 3 || i == 4 ? MaskId(fields[i]) : std::string(fields[i]);
  }
  return text;
}

}  // namespace

XSdkMgr* XSdkMgr::Ins() { return Live().get(); }

void XSdkMgr::Log(std::string_view msg) { engine::Log::Info("XSdkMgr " + std::string(msg)); }

void XSdkMgr::Awake() {
  Log("start");
  if (Live() && Live().get() != this) {
    engine::World::Destroy(gameObject());
    return;
  }
  ShooterSession::KeepAcrossLoads(gameObject());
  Live() = this;
}

void XSdkMgr::OnDestroy() {
  if (Live().get() == this) Live() = nullptr;
}

void XSdkMgr::DoLogin(const std::string& loginType, LoginCallback login_callback) {
  Log("DoLogin loginType = " + loginType);
  LoginCallBack = std::move(login_callback);
}

bool XSdkMgr::DoPlayAD(AdCallback callback, const std::string& /*posId*/) {
  ADCallBack = std::move(callback);
  return true;
}

namespace {

std::shared_ptr<IIapStore>& InstalledStore() {
  static std::shared_ptr<IIapStore> store;
  return store;
}

// --- The kept purchases: one entry per order, in the protected store.

constexpr const char* kGemKind = "gem";          // confirmed with BuyGemR
constexpr const char* kPromotionKind = "promotion";  // confirmed with BuyIapPromotionR

struct Kept {
  std::string kind;
  std::string productId;
  std::int64_t orderNo = 0;
  std::optional<IIapStore::Receipt> receipt;  // none until the store hands it over
};

const char* KindOf(const Msg::BuyGemA*) { return kGemKind; }
const char* KindOf(const Msg::BuyIapPromotionA*) { return kPromotionKind; }

std::vector<Kept> ReadKept() {
  std::vector<Kept> kept;
  const std::string text = ShooterPrefs::GetSecret(XSdkMgr::kKeptReceiptsKey);
  if (text.empty()) return kept;
  std::string why;
  const auto doc = engine::ParseJson(text, &why);
  if (!doc || !doc->is_array()) {
    engine::Log::Error("XSdkMgr the kept purchases do not read: " + (doc ? std::string("not a list") : why));
    return kept;
  }
  for (const auto& entry : *doc) {
    try {
      Kept k;
      k.kind = entry.at("kind").get<std::string>();
      k.productId = entry.at("product").get<std::string>();
      k.orderNo = engine::JsonAs<std::int64_t>(entry.at("order"));
      if (const auto r = entry.find("receipt"); r != entry.end()) {
        k.receipt = IIapStore::Receipt{engine::JsonAs<std::int32_t>(r->at("channel")), r->at("code").get<std::string>(),
                                       r->at("signature").get<std::string>(), r->at("transaction").get<std::string>(),
                                       engine::JsonAs<std::int64_t>(r->at("expire"))};
      }
      if (k.kind != kGemKind && k.kind != kPromotionKind) throw std::invalid_argument("kind " + k.kind);
      kept.push_back(std::move(k));
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("XSdkMgr a kept purchase does not read and is left out: ") + e.what());
    }
  }
  return kept;
}

void WriteKept(const std::vector<Kept>& kept) {
  nlohmann::json doc = nlohmann::json::array();
  for (const Kept& k : kept) {
    nlohmann::json entry = {{"kind", k.kind}, {"product", k.productId}, {"order", k.orderNo}};
    if (k.receipt) {
      entry["receipt"] = {{"channel", k.receipt->payChannel},
                          {"code", k.receipt->orderCode},
                          {"signature", k.receipt->signature},
                          {"transaction", k.receipt->transactionId},
                          {"expire", k.receipt->subscriptionExpire}};
    }
    doc.push_back(std::move(entry));
  }
  ShooterPrefs::SetSecret(XSdkMgr::kKeptReceiptsKey, kept.empty() ? std::string() : engine::WriteJson(doc));
}

// Keeps `k` in place of the entry of its order.
void Keep(const Kept& k) {
  std::vector<Kept> kept = ReadKept();
  std::erase_if(kept, [&](const Kept& e) { return e.orderNo == k.orderNo; });
  kept.push_back(k);
  WriteKept(kept);
}

void Forget(std::int64_t orderNo) {
  std::vector<Kept> kept = ReadKept();
  if (std::erase_if(kept, [&](const Kept& e) { return e.orderNo == orderNo; }) > 0) WriteKept(kept);
}

// The one place that knows which purchases are being confirmed: an order is claimed by DoPay
// from its order on and by a sign-in's pass for the time it confirms it, and one that is
// claimed is left alone by every other path; confirmations go one at a time, since a second
// request of an answer type ends the one before it.
struct Confirmations {
  std::set<std::int64_t> claimed;
  bool waiting = false;
  bool running = false;  // ConfirmKeptAsync
  bool again = false;    // a sign-in came while it ran
  // The orders whose confirmation was given up at the deadline in this run, with the number of
  // their last give-up: a sign-in's pass sends them after the others, the oldest give-up first.
  std::map<std::int64_t, std::uint64_t> givenUp;
  std::uint64_t giveUps = 0;
  bool readBack = false;     // a promotion was booked at a sign-in and what it gave is still to be read
  bool readingBack = false;  // ReadBackPromotions
  // The shooter's sessions ended (EndSession): a routine of an earlier one stops at its next
  // step.
  std::uint64_t session = 0;
  // The pay attempts under way, each with what ends it at the session's end.
  std::map<std::uint64_t, std::function<void()>> attempts;
  std::uint64_t nextAttempt = 0;
};
Confirmations& State() {
  static Confirmations state;
  return state;
}

// Claims an order for as long as the guard lives; `held` is false when another path holds it.
struct Claim {
  std::int64_t orderNo;
  bool held;
  explicit Claim(std::int64_t order) : orderNo(order), held(State().claimed.insert(order).second) {}
  ~Claim() {
    if (held) State().claimed.erase(orderNo);
  }
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;
};

// The kept entry of an order as it stands now, if it is still kept.
std::optional<Kept> KeptOrder(std::int64_t orderNo) {
  for (Kept& k : ReadKept()) {
    if (k.orderNo == orderNo) return std::move(k);
  }
  return std::nullopt;
}

// The main server's answer type of a confirmation.
template <class Answer>
Msg::MsgType AnswerType() {
  return static_cast<Msg::MsgType>(Msg::TypeParser::GetMsgTypeShort("The" + Answer::descriptor()->name()));
}
Msg::MsgType AnswerTypeOf(const std::string& kind) {
  return kind == kGemKind ? AnswerType<Msg::BuyGemA>() : AnswerType<Msg::BuyIapPromotionA>();
}

// Gives up a confirmation that waits for its answer past the deadline, on a link that stays
// up: the routine ends unanswered, the purchase stays kept, and the answers of the type no
// longer tell one order from the next on that link. The first give-up of an order in a run
// renews the link, whose sign-in confirms the order again at once; an order given up before
// leaves the link as it is (no reconnect after reconnect for an order the server never
// answers), and the client renews it only when the type is asked for again on it.
engine::Task<> GiveUpAtDeadline(Msg::MsgType answerType, std::shared_ptr<bool> ended, std::int64_t orderNo,
                                std::string what) {
  Confirmations& state = State();
  const std::uint64_t session = state.session;
  const double deadline = engine::Time::realtimeSinceStartup() + XSdkMgr::ConfirmDeadline;  // local clock
  while (!*ended && state.session == session && engine::Time::realtimeSinceStartup() < deadline) {
    co_await engine::NextFrame{};
  }
  if (*ended || state.session != session) co_return;
  MainClient* client = MainClient::Ins();
  const bool first = !state.givenUp.contains(orderNo);
  if (client && client->AbandonRequest(answerType, first)) {
    state.givenUp[orderNo] = ++state.giveUps;
    engine::Log::Warning("XSdkMgr the confirmation of " + what + " got no answer in " +
                         std::to_string(static_cast<int>(XSdkMgr::ConfirmDeadline)) +
                         " s: it is kept for the next sign-in" + (first ? ", and the link is renewed" : ""));
  }
}

// The confirmation request of a receipt, by the answer it waits for.
RequestRoutine<Msg::BuyGemA> Confirm(MainClient& client, const IIapStore::Receipt& r, std::int64_t orderNo,
                                     const Msg::BuyGemA*) {
  return client.IBuyGem(r.payChannel, r.orderCode, r.signature, orderNo);
}
RequestRoutine<Msg::BuyIapPromotionA> Confirm(MainClient& client, const IIapStore::Receipt& r, std::int64_t orderNo,
                                              const Msg::BuyIapPromotionA*) {
  return client.IBuyIapPromotion(r.payChannel, r.orderCode, r.signature, orderNo, r.transactionId,
                                 r.subscriptionExpire);
}

// Whether the server holds the purchase after this answer: booked now, or before.
bool Holds(const Msg::BuyGemA& a) { return a.rlt() == Msg::BuyGemA::Success || a.rlt() == Msg::BuyGemA::Err_RepeatOrderErr; }
bool Holds(const Msg::BuyIapPromotionA& a) {
  return a.rlt() == Msg::BuyIapPromotionA::Success || a.rlt() == Msg::BuyIapPromotionA::Err_HasBuy ||
         a.rlt() == Msg::BuyIapPromotionA::Err_RepeatOrderErr;
}
// Whether the answer is the server's explicit refusal: it will never book the purchase. A gem
// purchase's answers hold none ("Other", which an empty answer reads as, is no refusal).
bool Refuses(const Msg::BuyGemA&) { return false; }
bool Refuses(const Msg::BuyIapPromotionA& a) { return a.rlt() == Msg::BuyIapPromotionA::Err_NotExist; }

// Sends the confirmation of a kept purchase with its receipt and waits for the answer, after
// any other confirmation's. An answer that books the purchase forgets it and acknowledges it
// to the store; a refusal forgets it; without an answer, or with any other, it stays kept.
template <class Answer>
engine::Task<std::optional<Answer>> ConfirmOne(Kept k) {
  Confirmations& state = State();
  const std::uint64_t session = state.session;
  while (state.waiting && state.session == session) co_await engine::NextFrame{};
  if (state.session != session) co_return std::nullopt;  // the session ended
  // The order may have been forgotten while this waited: its copy is not sent again.
  if (!KeptOrder(k.orderNo)) co_return std::nullopt;
  MainClient* client = MainClient::Ins();
  if (!client) {
    XSdkMgr::Log("no main client to confirm the purchase of " + k.productId + ": it is kept for the next sign-in");
    co_return std::nullopt;
  }
  struct Wait {
    Confirmations& state;
    ~Wait() { state.waiting = false; }
  } wait{state};
  state.waiting = true;
  auto confirm = Confirm(*client, *k.receipt, k.orderNo, static_cast<const Answer*>(nullptr));
  const auto ended = std::make_shared<bool>(false);
  struct End {
    std::shared_ptr<bool> ended;
    ~End() { *ended = true; }
  } end{ended};
  (void)GiveUpAtDeadline(AnswerType<Answer>(), ended, k.orderNo, k.productId + " under order " + std::to_string(k.orderNo));
  const auto confirmed = co_await confirm;
  *ended = true;
  if (!confirmed.answered || state.session != session) {
    XSdkMgr::Log("the confirmation of " + k.productId + " got no answer: it is kept for the next sign-in");
    co_return std::nullopt;
  }
  const std::string what = k.productId + " under order " + std::to_string(k.orderNo) + " (result " +
                           std::to_string(static_cast<int>(confirmed.value.rlt())) + ")";
  if (Holds(confirmed.value)) {
    Forget(k.orderNo);
    state.givenUp.erase(k.orderNo);
    if (const std::shared_ptr<IIapStore> store = InstalledStore()) store->Acknowledge(*k.receipt);
  } else if (Refuses(confirmed.value)) {
    Forget(k.orderNo);
    state.givenUp.erase(k.orderNo);
    engine::Log::Warning("XSdkMgr the main server refused the purchase of " + what +
                         "; the store is not told it was booked");
  } else {
    engine::Log::Warning("XSdkMgr the main server's answer to the purchase of " + what +
                         " neither books nor refuses it: it is kept for the next sign-in");
  }
  co_return confirmed.value;
}

// What a purchase of the product is confirmed as: a gem pack of the shop's table (shop_gem, by
// its iap_config row) with BuyGemR, anything else with BuyIapPromotionR; none while the tables
// cannot be read.
std::optional<std::string> KindOfProduct(const std::string& productId) {
  try {
    const auto packs = CfgMgr::GetTable<Config::shop_gem>();
    const auto products = CfgMgr::GetTable<Config::iap_config>();
    for (const auto& pack : packs->records()) {
      for (const auto& product : products->records()) {
        if (product.id() == pack.iap_id() && product.product_id_android() == productId) return std::string(kGemKind);
      }
    }
    return std::string(kPromotionKind);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("XSdkMgr the product tables do not read: ") + e.what());
    return std::nullopt;
  }
}

// Keeps every purchase the store holds that was not kept here (the app ended before it could
// be, or its entry did not read) as what its product is, so that it is confirmed as a kept one;
// the server answers an order it booked before as repeated. A claimed one is left to its path.
void KeepWhatTheStoreHolds(const std::vector<IIapStore::PendingPurchase>& pending) {
  std::vector<Kept> kept = ReadKept();
  bool added = false;
  for (const IIapStore::PendingPurchase& p : pending) {
    if (State().claimed.contains(p.orderNo) ||
        std::any_of(kept.begin(), kept.end(), [&](const Kept& k) { return k.orderNo == p.orderNo; })) {
      continue;
    }
    const std::string what = p.productId + " under order " + std::to_string(p.orderNo);
    if (p.orderNo <= 0) {
      engine::Log::Warning("XSdkMgr the store holds a purchase of " + what +
                           ", which is no order of the main server: it is left to the store");
      continue;
    }
    const std::optional<std::string> kind = KindOfProduct(p.productId);
    if (!kind) continue;  // the next sign-in tries again
    engine::Log::Warning("XSdkMgr the store holds a purchase of " + what + " that was not kept here: it is confirmed as a " +
                         *kind + " purchase");
    kept.push_back(Kept{*kind, p.productId, p.orderNo, p.receipt});
    added = true;
  }
  if (added) WriteKept(kept);
}

}  // namespace

void XSdkMgr::SetStore(std::shared_ptr<IIapStore> store) { InstalledStore() = std::move(store); }

IIapStore* XSdkMgr::Store() { return InstalledStore().get(); }

template <class Answer>
void XSdkMgr::DoPay(const std::string& product_id, PayCallback<Answer> pay_call_back) {
  (void)PayAsync<Answer>(product_id, std::move(pay_call_back));
}

template <class Answer>
engine::Task<> XSdkMgr::PayAsync(std::string product_id, PayCallback<Answer> pay_call_back) {
  const auto end = [&pay_call_back](const Answer* answer) {
    if (auto call = std::exchange(pay_call_back, nullptr)) call(answer);
  };
  Confirmations& state = State();
  const std::uint64_t session = state.session;
  const auto over = [&state, session] { return state.session != session; };
  engine::TaskCompletionSource<IIapStore::Outcome> purchase;
  // The session's end ends the attempt at once, with no answer; a store purchase still open is
  // waited for no more (its order stays kept, and the store hands the purchase to the next
  // sign-in).
  const std::uint64_t attempt = ++state.nextAttempt;
  state.attempts[attempt] = [&end, purchase]() mutable {
    end(nullptr);
    (void)purchase.TrySetResult(IIapStore::Outcome::Open());
  };
  struct Unregister {
    Confirmations& state;
    std::uint64_t attempt;
    ~Unregister() { state.attempts.erase(attempt); }
  } unregister{state, attempt};
  try {
    MainClient* client = MainClient::Ins();
    if (!client) {
      Log("DoPay without a main client: nothing is bought: " + product_id);
      end(nullptr);
      co_return;
    }
    auto order = client->IPreIap(product_id);
    const auto pre = co_await order;
    if (over()) co_return;
    // The store is looked up once the order is known: a store installed meanwhile is used.
    const std::shared_ptr<IIapStore> store = InstalledStore();
    if (!store) {
      Log(std::string("DoPay ") + kNoStore + ": nothing is bought: " + product_id);
      end(nullptr);
      co_return;
    }
    if (!pre.answered) {
      Log("DoPay: the pre-purchase request got no answer: nothing is bought: " + product_id);
      end(nullptr);
      co_return;
    }
    // The order number names the kept purchase: a server's answer without one buys nothing.
    if (pre.value <= 0) {
      engine::Log::Warning("XSdkMgr DoPay: the pre-purchase answer holds no order number (" + std::to_string(pre.value) +
                           "): nothing is bought: " + product_id);
      end(nullptr);
      co_return;
    }
    // Kept from the order on: a receipt the store hands over after the app ended still finds
    // what it was bought as.
    Kept kept{KindOf(static_cast<const Answer*>(nullptr)), product_id, pre.value, std::nullopt};
    const Claim claim(kept.orderNo);
    if (!claim.held) {
      engine::Log::Warning("XSdkMgr DoPay: the order " + std::to_string(kept.orderNo) +
                           " is being confirmed already: nothing is bought: " + product_id);
      end(nullptr);
      co_return;
    }
    Keep(kept);
    store->Purchase(product_id, pre.value, [purchase, product_id, over](IIapStore::Outcome outcome) mutable {
      if (!purchase.TrySetResult(std::move(outcome)) && !over()) Log("DoPay: a second store result is ignored: " + product_id);
    });
    const IIapStore::Outcome outcome = co_await purchase.GetTask();
    if (over()) co_return;
    if (outcome.kind == IIapStore::Outcome::Kind::Cancelled) {
      Forget(kept.orderNo);
      Log("DoPay: the store purchase ended without a payment: " + product_id);
      end(nullptr);
      co_return;
    }
    if (outcome.kind != IIapStore::Outcome::Kind::Paid) {
      // The store may still complete it: the order stays kept for a later sign-in.
      Log("DoPay: the store has not completed the purchase of " + product_id + " under order " +
          std::to_string(kept.orderNo) + ": it is kept and confirmed once the store completes it");
      end(nullptr);
      co_return;
    }
    kept.receipt = outcome.receipt;
    Keep(kept);  // sealed before anything of it is sent
    const std::optional<Answer> confirmed = co_await ConfirmOne<Answer>(kept);
    if (over()) co_return;
    end(confirmed ? &*confirmed : nullptr);
  } catch (const std::exception& e) {
    Log(std::string("DoPay failed: ") + e.what());
    end(nullptr);
  }
}

template void XSdkMgr::DoPay<Msg::BuyGemA>(const std::string&, PayCallback<Msg::BuyGemA>);
template void XSdkMgr::DoPay<Msg::BuyIapPromotionA>(const std::string&, PayCallback<Msg::BuyIapPromotionA>);

void XSdkMgr::ConfirmKeptReceipts() {
  if (MockMgr::Ins()) return;  // the canned player is not the one who paid
  Confirmations& state = State();
  if (state.running) {
    state.again = true;
    return;
  }
  (void)ConfirmKeptAsync();
}

engine::Task<> XSdkMgr::ConfirmKeptAsync() {
  Confirmations& state = State();
  struct Running {
    Confirmations& state;
    ~Running() { state.running = state.again = false; }
  } running{state};
  state.running = true;
  const std::uint64_t session = state.session;
  // A promotion the server booked here (ad-free time, a subscription, the pass, an offer's
  // rewards): what it gave is read again from the server once the confirmations are answered,
  // so that it shows at once and nothing is credited a second time (state.readBack).
  try {
    do {
      state.again = false;
      const std::shared_ptr<IIapStore> store = InstalledStore();
      const std::vector<IIapStore::PendingPurchase> pending =
          store ? store->PendingPurchases() : std::vector<IIapStore::PendingPurchase>();
      KeepWhatTheStoreHolds(pending);
      // Those given up in this run after the others: an order the server does not answer holds
      // none of them back.
      const auto giveUp = [&state](std::int64_t orderNo) {
        const auto it = state.givenUp.find(orderNo);
        return it == state.givenUp.end() ? std::uint64_t{0} : it->second;
      };
      std::vector<std::int64_t> orders, later;
      for (const Kept& k : ReadKept()) (giveUp(k.orderNo) > 0 ? later : orders).push_back(k.orderNo);
      std::sort(later.begin(), later.end(), [&](std::int64_t a, std::int64_t b) { return giveUp(a) < giveUp(b); });
      orders.insert(orders.end(), later.begin(), later.end());
      for (const std::int64_t orderNo : orders) {
        const Claim claim(orderNo);
        if (!claim.held) continue;  // DoPay confirms it
        // As it stands now: DoPay or an earlier step may have ended or changed it meanwhile.
        std::optional<Kept> current = KeptOrder(orderNo);
        if (!current) continue;
        Kept& k = *current;
        const std::string what = k.productId + " under order " + std::to_string(k.orderNo);
        if (!k.receipt) {
          const std::vector<IIapStore::PendingPurchase> held =
              store ? store->PendingPurchases() : std::vector<IIapStore::PendingPurchase>();
          const auto it = std::find_if(held.begin(), held.end(),
                                       [&](const IIapStore::PendingPurchase& p) { return p.orderNo == k.orderNo; });
          if (it == held.end()) {
            if (store && store->Cancelled(k.orderNo)) {
              Log("the purchase of " + what + " ended without a payment: it is forgotten");
              Forget(k.orderNo);
            } else {
              Log("the store has not completed the purchase of " + what + ": it stays kept");
            }
            continue;
          }
          k.receipt = it->receipt;
          Keep(k);
        }
        MainClient* client = MainClient::Ins();
        if (!client || !client->Connected()) break;  // the next sign-in sends the rest
        if (giveUp(orderNo) > 0 && client->Owes(AnswerTypeOf(k.kind))) {
          // Given up on this very link, which still owes the answer: the next link's sign-in.
          Log("the confirmation of " + what + " was given up on this link: it stays kept for the next sign-in");
          continue;
        }
        if (k.kind == kGemKind) {
          const std::optional<Msg::BuyGemA> answer = co_await ConfirmOne<Msg::BuyGemA>(k);
          if (state.session != session) co_return;
          if (answer && answer->rlt() == Msg::BuyGemA::Success) {
            if (!Holdings::AcceptTotal(Msg::GR_Gem, answer->gem(), "XSdkMgr a confirmed gem purchase's gems")) {
              engine::Log::Error("XSdkMgr a confirmed gem purchase answered the gem total " +
                                 std::to_string(answer->gem()) + "; the player's gems are left as they are");
            } else if (MainContainer::Instance().Resolve<UserDataModel>()) {
              GemChangeCommand command;
              command.newValue = answer->gem();
              MainContainer::Instance().Bus().Publish<CommandBase>(command);
            }
          }
        } else {
          const std::optional<Msg::BuyIapPromotionA> answer = co_await ConfirmOne<Msg::BuyIapPromotionA>(k);
          if (state.session != session) co_return;
          if (answer && answer->rlt() == Msg::BuyIapPromotionA::Success) state.readBack = true;
        }
      }
    } while (state.again);
    // On its own: a read that waits leaves the next sign-in's pass free to start.
    if (state.readBack && !state.readingBack) (void)ReadBackPromotions();
  } catch (const std::exception& e) {
    Log(std::string("the confirmation of the kept purchases failed: ") + e.what());
  }
}

namespace {

// The live client once the read-back's request of the answer type takes nothing from the
// sign-in: no reconnect, first sets or re-login runs and no request of that type waits (a
// request of the type would end the one waiting). Null once there is no linked client or no
// player to read for, or once the session ended.
engine::Task<MainClient*> ReadBackTurn(Msg::MsgType type, std::uint64_t session) {
  for (;;) {
    if (State().session != session) co_return nullptr;
    MainClient* client = MainClient::Ins();
    if (!client || !client->Connected() || !MainContainer::Instance().Resolve<UserDataModel>()) co_return nullptr;
    if (!client->SigningIn() && !client->Waiting(type)) co_return client;
    co_await engine::NextFrame{};
  }
}

}  // namespace

engine::Task<> XSdkMgr::ReadBackPromotions() {
  Confirmations& state = State();
  struct Reading {
    Confirmations& state;
    ~Reading() { state.readingBack = false; }
  } reading{state};
  state.readingBack = true;
  const std::uint64_t session = state.session;
  // Until it has been read, the next sign-in's pass reads it back.
  MainClient* client = co_await ReadBackTurn(AnswerType<Msg::PlayerInfoA>(), session);
  if (!client) co_return;
  Log("a promotion was booked at the sign-in: the player's state is read again");
  {
    auto info = client->InBattleScene() ? client->IGetPlayerInfoKeepingSquad() : client->IGetPlayerInfo();
    const auto player = co_await info;
    if (!player.answered || state.session != session) co_return;
  }
  if ((client = co_await ReadBackTurn(AnswerType<Msg::BattlePassInfoA>(), session)) == nullptr) co_return;
  {
    auto pass = client->IGetBattlePassInfo();
    (void)co_await pass;
  }
  if ((client = co_await ReadBackTurn(AnswerType<Msg::GetAdPromotionA>(), session)) == nullptr) co_return;
  {
    auto offer = client->IGetAdPromotion();
    (void)co_await offer;
  }
  UserDataModel* user = MainContainer::Instance().Resolve<UserDataModel>();
  if (!user || state.session != session) co_return;
  state.readBack = false;
  auto& bus = MainContainer::Instance().Bus();
  GemChangeCommand gems;
  gems.newValue = user->gem;
  bus.Publish<CommandBase>(gems);
  bus.Publish<RefreshAdVipState>();
  bus.Publish<RefreshSubscriptionState>();
  bus.Publish<RefreshBpStateEvent>();
  bus.Publish<RefreshAdPromotionEvent>();
}

void XSdkMgr::EndSession() {
  Confirmations& state = State();
  ++state.session;
  // Each attempt under way ends now, with no answer.
  std::map<std::uint64_t, std::function<void()>> attempts = std::move(state.attempts);
  state.attempts.clear();
  for (auto& [attempt, endIt] : attempts) endIt();
  state.givenUp.clear();
  state.giveUps = 0;
  state.readBack = false;
}

std::string XSdkMgr::GetIapPrice(const std::string& product_id) const {
  IIapStore* store = Store();
  return store ? store->GetPrice(product_id) : std::string();
}

void XSdkMgr::SendCallBack(const std::string& msg) {
  if (XSdkMgr* bridge = Ins()) bridge->OnSdkCallback(msg);
}

void XSdkMgr::OnSdkCallback(const std::string& msg) {
  Log("OnSdkCallback msg = " + Masked(msg));
  const std::vector<std::string_view> fields = SplitList(msg);
  const auto tooShort = [&msg](const char* form) {
    engine::Log::Warning("XSdkMgr " + std::string(form) + " result with too few fields ignored: " + Masked(msg));
  };
  if (fields[0] == "OnLogin") {
    if (fields.size() < 2) return tooShort("OnLogin");
    if (fields[1] == "ok") {
      if (fields.size() < 5) return tooShort("OnLogin ok");
      cur_login_info.clear();
      cur_login_info.cur_is_succeed = true;
      cur_login_info.cur_login_type = std::string(fields[2]);
      cur_login_info.cur_uid = std::string(fields[3]);
      cur_login_info.cur_name = std::string(fields[4]);
      Log("OnCallBack OnLogin ok logintype = " + cur_login_info.cur_login_type + ", is_succeed = True, uid = " +
          MaskId(cur_login_info.cur_uid) + ", uname = " + MaskId(cur_login_info.cur_name));
    } else if (fields[1] == "fail") {
      if (fields.size() < 3) return tooShort("OnLogin fail");
      cur_login_info.clear();
      Log("OnCallBack OnLogin fail");
      cur_login_info.cur_login_type = std::string(fields[2]);
    } else {
      cur_login_info.clear();
      return;
    }
    if (LoginCallBack) LoginCallBack(cur_login_info);
  } else if (fields[0] == "OnAD") {
    if (fields.size() < 2) return tooShort("OnAD");
    // A failure is never taken for a reward: an outcome that is not one of the four numbers
    // (blanks around it aside) is a failed ad.
    const std::optional<int> code = ParseDecimal<int>(TrimBlanks(fields[1]));
    EAdCallbackType result = EAdCallbackType::Failed;
    if (code && *code >= static_cast<int>(EAdCallbackType::Reward) && *code <= static_cast<int>(EAdCallbackType::Null)) {
      result = static_cast<EAdCallbackType>(*code);
    } else {
      engine::Log::Warning("XSdkMgr OnAD outcome that is not a known number taken as failed: " + msg);
    }
    if (ADCallBack) ADCallBack(result);
  }
}

}  // namespace XGame
