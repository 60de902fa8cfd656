#include "shooter/core/services/XSdkMgr.h"

#include <algorithm>
#include <exception>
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
  engine::World::DontDestroyOnLoad(gameObject());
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

// Gives up a confirmation that waits for its answer past the deadline, on a link that stays
// up: the routine ends unanswered and its late answer is dropped by the client.
engine::Task<> GiveUpAtDeadline(Msg::MsgType answerType, std::shared_ptr<bool> ended, std::string what) {
  const double deadline = engine::Time::realtimeSinceStartup() + XSdkMgr::ConfirmDeadline;  // local clock
  while (!*ended && engine::Time::realtimeSinceStartup() < deadline) co_await engine::NextFrame{};
  if (*ended) co_return;
  MainClient* client = MainClient::Ins();
  if (client && client->AbandonRequest(answerType)) {
    engine::Log::Warning("XSdkMgr the confirmation of " + what + " got no answer in " +
                         std::to_string(static_cast<int>(XSdkMgr::ConfirmDeadline)) +
                         " s: it is kept for the next sign-in");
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
  while (state.waiting) co_await engine::NextFrame{};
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
  const auto answerType = static_cast<Msg::MsgType>(
      Msg::TypeParser::GetMsgTypeShort("The" + Answer::descriptor()->name()));
  (void)GiveUpAtDeadline(answerType, ended, k.productId + " under order " + std::to_string(k.orderNo));
  const auto confirmed = co_await confirm;
  *ended = true;
  if (!confirmed.answered) {
    XSdkMgr::Log("the confirmation of " + k.productId + " got no answer: it is kept for the next sign-in");
    co_return std::nullopt;
  }
  const std::string what = k.productId + " under order " + std::to_string(k.orderNo) + " (result " +
                           std::to_string(static_cast<int>(confirmed.value.rlt())) + ")";
  if (Holds(confirmed.value)) {
    Forget(k.orderNo);
    if (const std::shared_ptr<IIapStore> store = InstalledStore()) store->Acknowledge(*k.receipt);
  } else if (Refuses(confirmed.value)) {
    Forget(k.orderNo);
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
  try {
    MainClient* client = MainClient::Ins();
    if (!client) {
      Log("DoPay without a main client: nothing is bought: " + product_id);
      end(nullptr);
      co_return;
    }
    auto order = client->IPreIap(product_id);
    const auto pre = co_await order;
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
    engine::TaskCompletionSource<IIapStore::Outcome> purchase;
    store->Purchase(product_id, pre.value, [purchase, product_id](IIapStore::Outcome outcome) mutable {
      if (!purchase.TrySetResult(std::move(outcome))) Log("DoPay: a second store result is ignored: " + product_id);
    });
    const IIapStore::Outcome outcome = co_await purchase.GetTask();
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
  // A promotion the server booked here (ad-free time, a subscription, the pass, an offer's
  // rewards): what it gave is read again from the server once the confirmations are answered,
  // so that it shows at once and nothing is credited a second time.
  bool bookedPromotion = false;
  try {
    do {
      state.again = false;
      const std::shared_ptr<IIapStore> store = InstalledStore();
      const std::vector<IIapStore::PendingPurchase> pending =
          store ? store->PendingPurchases() : std::vector<IIapStore::PendingPurchase>();
      KeepWhatTheStoreHolds(pending);
      std::vector<std::int64_t> orders;
      for (const Kept& k : ReadKept()) orders.push_back(k.orderNo);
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
        if (k.kind == kGemKind) {
          const std::optional<Msg::BuyGemA> answer = co_await ConfirmOne<Msg::BuyGemA>(k);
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
          if (answer && answer->rlt() == Msg::BuyIapPromotionA::Success) bookedPromotion = true;
        }
      }
    } while (state.again);
    // On its own: a read that waits leaves the next sign-in's pass free to start.
    if (bookedPromotion) (void)ReadBackPromotions();
  } catch (const std::exception& e) {
    Log(std::string("the confirmation of the kept purchases failed: ") + e.what());
  }
}

engine::Task<> XSdkMgr::ReadBackPromotions() {
  MainClient* client = MainClient::Ins();
  if (!client || !client->Connected() || !MainContainer::Instance().Resolve<UserDataModel>()) co_return;
  Log("a promotion was booked at the sign-in: the player's state is read again");
  auto info = client->IGetPlayerInfo();
  const auto player = co_await info;
  if (!player.answered) co_return;
  if ((client = MainClient::Ins()) == nullptr) co_return;
  auto pass = client->IGetBattlePassInfo();
  (void)co_await pass;
  if ((client = MainClient::Ins()) == nullptr) co_return;
  auto offer = client->IGetAdPromotion();
  (void)co_await offer;
  UserDataModel* user = MainContainer::Instance().Resolve<UserDataModel>();
  if (!user) co_return;
  auto& bus = MainContainer::Instance().Bus();
  GemChangeCommand gems;
  gems.newValue = user->gem;
  bus.Publish<CommandBase>(gems);
  bus.Publish<RefreshAdVipState>();
  bus.Publish<RefreshSubscriptionState>();
  bus.Publish<RefreshBpStateEvent>();
  bus.Publish<RefreshAdPromotionEvent>();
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
