#include "shooter/core/services/XSdkMgr.h"

#include <exception>
#include <optional>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/Task.h"
#include "shooter/core/data/Masking.h"
#include "shooter/core/data/TextLists.h"
#include "shooter/core/net/MainClient.h"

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
    engine::TaskCompletionSource<std::optional<IIapStore::Receipt>> purchase;
    store->Purchase(product_id, pre.value, [purchase, product_id](std::optional<IIapStore::Receipt> receipt) mutable {
      if (!purchase.TrySetResult(std::move(receipt))) Log("DoPay: a second store result is ignored: " + product_id);
    });
    const std::optional<IIapStore::Receipt> receipt = co_await purchase.GetTask();
    if (!receipt) {
      Log("DoPay: the store purchase did not complete: " + product_id);
      end(nullptr);
      co_return;
    }
    client = MainClient::Ins();
    if (!client) {
      Log("DoPay: no main client to confirm the purchase of " + product_id);
      end(nullptr);
      co_return;
    }
    auto confirm = Confirm(*client, *receipt, pre.value, static_cast<const Answer*>(nullptr));
    const auto confirmed = co_await confirm;
    end(confirmed.answered ? &confirmed.value : nullptr);
  } catch (const std::exception& e) {
    Log(std::string("DoPay failed: ") + e.what());
    end(nullptr);
  }
}

template void XSdkMgr::DoPay<Msg::BuyGemA>(const std::string&, PayCallback<Msg::BuyGemA>);
template void XSdkMgr::DoPay<Msg::BuyIapPromotionA>(const std::string&, PayCallback<Msg::BuyIapPromotionA>);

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
