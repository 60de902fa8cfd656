// The platform-services bridge: the result messages of sign-in and ads, their masked log
// lines, the single live bridge, and the purchase's one pre-purchase request to the loopback
// main server.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SecureStore.h"
#include "engine/routine/Scheduler.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/requests/Requests.h"
#include "shooter/core/data/Masking.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/core/tests/SessionTestSupport.h"
#include "shooter/core/tests/StoreTestSupport.h"

namespace XGame::testing {
namespace {

using AdResult = XSdkMgr::EAdCallbackType;
using Info = XSdkMgr::LoginInfo;

class XSdkMgrTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    bridge = engine::GameObject::Create("XSdkMgr")->AddComponent<XSdkMgr>();
  }
  void Listen() {
    bridge->DoLogin(XSdkMgr::ELoginTypeFB, [this](const Info& info) { logins.push_back(info); });
    EXPECT_TRUE(bridge->DoPlayAD([this](AdResult r) { ads.push_back(r); }, "pos"));
  }

  XSdkMgr* bridge = nullptr;
  std::vector<Info> logins;
  std::vector<AdResult> ads;
};

TEST_F(XSdkMgrTest, ResultMessagesReachTheStoredCallbacksWithTheirFields) {
  Listen();
  EXPECT_TRUE(log.Contains("XSdkMgr DoLogin loginType = fb"));
  struct Case {
    std::string msg;
    Info info;
  };
  const Case cases[] = {
      {"OnLogin,ok,fb,uid-1234,Ann", {true, "fb", "uid-1234", "Ann"}},
      {"OnLogin,fail,google", {false, "google", "", ""}},
      {"OnLogin,ok,google,42,Bo,extra,fields", {true, "google", "42", "Bo"}},
      {"OnLogin,ok,,,", {true, "", "", ""}},
      {"OnLogin,ok,fb,7777,小明同学", {true, "fb", "7777", "小明同学"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    logins.clear();
    XSdkMgr::SendCallBack(c.msg);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0], c.info);
    EXPECT_EQ(bridge->cur_login_info, c.info);
  }
  // The uid and the name never reach the log in the clear; a name is cut between characters.
  EXPECT_TRUE(log.Contains("XSdkMgr OnSdkCallback msg = OnLogin,ok,fb," + MaskId("uid-1234") + "," + MaskId("Ann")));
  EXPECT_TRUE(log.Contains("XSdkMgr OnCallBack OnLogin ok logintype = fb, is_succeed = True, uid = uid-***(8), "
                           "uname = Ann***(3)"));
  EXPECT_TRUE(log.Contains("uname = 小***(12)"));
  EXPECT_TRUE(log.Contains("XSdkMgr OnCallBack OnLogin fail"));
  for (const std::string& line : log.Texts()) {
    EXPECT_EQ(line.find("uid-1234"), std::string::npos) << line;
    EXPECT_EQ(line.find("小明"), std::string::npos) << line;
  }

  // A second result calls the same callback again.
  XSdkMgr::SendCallBack("OnLogin,fail,fb");
  EXPECT_EQ(logins.size(), 2u);

  EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
}

TEST_F(XSdkMgrTest, AnAdOutcomeIsReadTrimmedAndAnythingButOneOfItsNumbersIsAFailure) {
  Listen();
  struct Case {
    const char* msg;
    AdResult result;
    bool warned;
  };
  const Case cases[] = {
      {"OnAD,0", AdResult::Reward, false},    {"OnAD,1", AdResult::Skipped, false},
      {"OnAD,2", AdResult::Failed, false},    {"OnAD,3,9", AdResult::Null, false},
      {"OnAD,2 ", AdResult::Failed, false},   {"OnAD, 1\r\n", AdResult::Skipped, false},
      {"OnAD,\t0 ", AdResult::Reward, false}, {"OnAD,+2", AdResult::Failed, true},
      {"OnAD,x", AdResult::Failed, true},     {"OnAD,", AdResult::Failed, true},
      {"OnAD, ", AdResult::Failed, true},     {"OnAD,1x", AdResult::Failed, true},
      {"OnAD,0 0", AdResult::Failed, true},   {"OnAD,4", AdResult::Failed, true},
      {"OnAD,-1", AdResult::Failed, true},    {"OnAD,99999999999", AdResult::Failed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    ads.clear();
    const auto warnings = log.Count(engine::LogType::Warning);
    bridge->OnSdkCallback(c.msg);
    EXPECT_EQ(ads, std::vector<AdResult>{c.result});
    EXPECT_EQ(log.Count(engine::LogType::Warning) - warnings, c.warned ? 1u : 0u);
  }
}

TEST_F(XSdkMgrTest, MessagesWithTooFewFieldsOrAnotherFormChangeNothing) {
  Listen();
  XSdkMgr::SendCallBack("OnLogin,ok,fb,1,Ann");
  logins.clear();
  const Info before = bridge->cur_login_info;
  for (const char* msg : {"OnLogin", "OnLogin,ok,fb,2", "OnLogin,fail", "OnAD"}) {
    SCOPED_TRACE(msg);
    XSdkMgr::SendCallBack(msg);
    EXPECT_EQ(bridge->cur_login_info, before);
  }
  EXPECT_EQ(log.Count(engine::LogType::Warning), 4u);
  for (const char* msg : {"", ",", "OnPay,ok", "onlogin,ok,fb,3,Cy"}) XSdkMgr::SendCallBack(msg);
  EXPECT_EQ(bridge->cur_login_info, before);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 4u);
  EXPECT_TRUE(logins.empty());
  EXPECT_TRUE(ads.empty());
  // Another result of a sign-in forgets the last one and calls nothing.
  XSdkMgr::SendCallBack("OnLogin,pending");
  EXPECT_EQ(bridge->cur_login_info, Info{});
  EXPECT_TRUE(logins.empty());
}

TEST_F(XSdkMgrTest, BeforeAnyRequestAResultIsRecordedButCallsNothing) {
  XSdkMgr::SendCallBack("OnLogin,ok,google,5,Dee");
  EXPECT_EQ(bridge->cur_login_info, (Info{true, "google", "5", "Dee"}));
  XSdkMgr::SendCallBack("OnAD,1");  // no callback: nothing to call
  EXPECT_EQ(bridge->GetIapPrice("gem_1"), "");
  EXPECT_TRUE(bridge->GetIsADReadyOK());

  // One live bridge, kept across scene loads; without one a result goes nowhere.
  auto* second = engine::GameObject::Create("XSdkMgr2")->AddComponent<XSdkMgr>();
  engine::Ref<engine::GameObject> secondObject(second->gameObject());
  engine::test::RunFrames(1, 0.0);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(XSdkMgr::Ins(), bridge);
  EXPECT_EQ(bridge->gameObject()->scene(), engine::World::DontDestroyOnLoadScene());
  EXPECT_EQ(log.CountContaining("XSdkMgr start"), 2);
  engine::World::Destroy(bridge->gameObject());
  engine::test::RunFrames(1, 0.0);
  EXPECT_EQ(XSdkMgr::Ins(), nullptr);
  XSdkMgr::SendCallBack("OnLogin,ok,google,6,Eve");
}

TEST_F(XSdkMgrTest, WithoutAStoreAPurchaseSendsOnePreIapRequestThenCallsBackWithNoAnswer) {
  Connect();
  Script("PreIapR", "PreIapA", {{"orderNo", 9001}});
  std::vector<const Msg::BuyGemA*> outcomes;
  bridge->DoPay<Msg::BuyGemA>("gem_1", [&](const Msg::BuyGemA* a) { outcomes.push_back(a); });
  ASSERT_TRUE(Pump([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<const Msg::BuyGemA*>{nullptr});
  EXPECT_TRUE(log.Contains("XSdkMgr DoPay no store: nothing is bought: gem_1"));
  EXPECT_EQ(bridge->GetIapPrice("gem_1"), "");

  // The next request is the next frame the server got: the purchase sent exactly one.
  auto info = client->IGetPlayerInfo();
  const auto routine = engine::StartRoutine(Await(info));
  const auto frames = FramesUntil("PlayerInfoR");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]["type"], "ThePreIapR");
  EXPECT_EQ(ProtocDecode("PreIapR", frames[0]["plain"].get<std::string>()), "productId: \"gem_1\"\n");
  EXPECT_EQ(outcomes.size(), 1u);

  // Without a main client the purchase reports at once.
  engine::World::Destroy(clientObject);
  engine::test::RunFrames(1, 0.0);
  outcomes.clear();
  bridge->DoPay<Msg::BuyGemA>("gem_2", [&](const Msg::BuyGemA* a) { outcomes.push_back(a); });
  EXPECT_EQ(outcomes, std::vector<const Msg::BuyGemA*>{nullptr});
}

class StoreSeamTest : public XSdkMgrTest {
 protected:
  void SetUp() override {
    XSdkMgrTest::SetUp();
    XSdkMgr::SetStore(store);
    Connect();
    Script("PreIapR", "PreIapA", {{"orderNo", 9001}});
  }
  void TearDown() override {
    XSdkMgr::SetStore(nullptr);
    XSdkMgrTest::TearDown();
  }
  // The request frames after the pre-purchase request, up to the probe request sent after the
  // purchase ended.
  std::vector<json> FramesAfterPurchase() {
    auto info = client->IGetPlayerInfo();
    const auto routine = engine::StartRoutine(Await(info));
    auto frames = FramesUntil("PlayerInfoR");
    EXPECT_EQ(frames.front()["type"], "ThePreIapR");
    return {frames.begin() + 1, frames.end() - 1};
  }
  std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
};

TEST_F(StoreSeamTest, AReceiptIsConfirmedWithTheServerAndItsAnswerCalledBackOnce) {
  EXPECT_EQ(bridge->GetIapPrice("gem_1"), "US$0.99");
  store->outcome = IIapStore::Outcome::Paid({7, "token-secret-1", "sig-secret-2", "trans-3", 0});
  store->twice = true;
  Script("BuyGemR", "BuyGemA", {{"rlt", "Success"}, {"gem", 360}});
  std::vector<std::int32_t> gems;
  int calls = 0;
  bridge->DoPay<Msg::BuyGemA>("gem_1", [&](const Msg::BuyGemA* a) {
    ++calls;
    if (a) gems.push_back(a->gem());
  });
  ASSERT_TRUE(Pump([&] { return calls > 0; }));
  EXPECT_EQ(gems, std::vector<std::int32_t>{360});
  EXPECT_EQ(store->purchases, std::vector<std::string>{"gem_1 9001"});
  const auto frames = FramesAfterPurchase();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(ProtocDecode("BuyGemR", frames[0]["plain"].get<std::string>()),
            "orderCode: \"token-secret-1\"\nsignature: \"sig-secret-2\"\npayChanId: 7\norderNo: 9001\n");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(store->acknowledged, std::vector<std::string>{"token-secret-1"});
  EXPECT_EQ(engine::SecureStore::Get(XSdkMgr::kKeptReceiptsKey), "");  // nothing left to confirm
  EXPECT_TRUE(log.Contains("XSdkMgr DoPay: a second store result is ignored: gem_1"));
  for (const std::string& line : log.Texts()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  }
}

TEST_F(StoreSeamTest, AnOfferReceiptIsConfirmedAsAPromotionPurchase) {
  store->outcome = IIapStore::Outcome::Paid({2, "receipt-data", "sig", "trans-9", 1700000000});
  Script("BuyIapPromotionR", "BuyIapPromotionA", {{"rlt", "Success"}, {"adVipEndTime", 3600}});
  std::vector<std::int64_t> ends;
  bridge->DoPay<Msg::BuyIapPromotionA>("vip_1", [&](const Msg::BuyIapPromotionA* a) {
    ends.push_back(a ? a->advipendtime() : -1);
  });
  ASSERT_TRUE(Pump([&] { return !ends.empty(); }));
  EXPECT_EQ(ends, std::vector<std::int64_t>{3600});
  const auto frames = FramesAfterPurchase();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(ProtocDecode("BuyIapPromotionR", frames[0]["plain"].get<std::string>()),
            "receiptData: \"receipt-data\"\nsignature: \"sig\"\nchannelType: 2\norderNo: 9001\n"
            "transId: \"trans-9\"\nsubscribeExpire: 1700000000\n");
}

TEST_F(StoreSeamTest, APurchaseThatDidNotCompleteOrWasNotConfirmedCallsBackWithNoAnswer) {
  // Cancelled in the store: nothing is confirmed, and nothing stays kept.
  std::vector<const Msg::BuyGemA*> outcomes;
  bridge->DoPay<Msg::BuyGemA>("gem_1", [&](const Msg::BuyGemA* a) { outcomes.push_back(a); });
  ASSERT_TRUE(Pump([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<const Msg::BuyGemA*>{nullptr});
  EXPECT_TRUE(FramesAfterPurchase().empty());
  EXPECT_EQ(engine::SecureStore::Get(XSdkMgr::kKeptReceiptsKey), "");

  // Still open in the store (a deferred payment): no answer now, and the order stays kept.
  store->outcome = IIapStore::Outcome::Open();
  outcomes.clear();
  bridge->DoPay<Msg::BuyGemA>("gem_1", [&](const Msg::BuyGemA* a) { outcomes.push_back(a); });
  ASSERT_TRUE(Pump([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<const Msg::BuyGemA*>{nullptr});
  EXPECT_TRUE(FramesAfterPurchase().empty());
  EXPECT_NE(engine::SecureStore::Get(XSdkMgr::kKeptReceiptsKey).find("\"order\":9001"), std::string::npos);
  engine::SecureStore::Set(XSdkMgr::kKeptReceiptsKey, "");

  // A pre-purchase answer without an order number buys nothing.
  Script("PreIapR", "PreIapA", {{"orderNo", 0}});
  outcomes.clear();
  const auto purchases = store->purchases.size();
  bridge->DoPay<Msg::BuyGemA>("gem_1", [&](const Msg::BuyGemA* a) { outcomes.push_back(a); });
  ASSERT_TRUE(Pump([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<const Msg::BuyGemA*>{nullptr});
  EXPECT_EQ(store->purchases.size(), purchases);
  EXPECT_TRUE(log.Contains("DoPay: the pre-purchase answer holds no order number (0): nothing is bought: gem_1"));
  Script("PreIapR", "PreIapA", {{"orderNo", 9001}});
  store->outcome = IIapStore::Outcome::Cancelled();

  // The link drops while the confirmation waits: no answer, once.
  store->hold = true;
  outcomes.clear();
  bridge->DoPay<Msg::BuyGemA>("gem_1", [&](const Msg::BuyGemA* a) { outcomes.push_back(a); });
  ASSERT_TRUE(Pump([&] { return static_cast<bool>(store->held); }));
  store->held(IIapStore::Outcome::Paid({1, "t", "s", "", 0}));
  EXPECT_EQ(FramesUntil("BuyGemR").back()["type"], "TheBuyGemR");
  EXPECT_TRUE(outcomes.empty());
  ASSERT_TRUE(server->Do({{"cmd", "end"}}));
  ASSERT_TRUE(Pump([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<const Msg::BuyGemA*>{nullptr});
  engine::test::RunFrames(3, 0.0);
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(StoreSeamTest, AReceiptThatALostLinkLeftUnconfirmedIsKeptAndItsGemsArriveOnceAfterTheNextSignIn) {
  UserDataModel& user = Requests::User();
  std::vector<std::int64_t> shown;
  const auto gems = MainContainer::Instance().Bus().Subscribe<UpdateGemUIEvent>(
      [&](const UpdateGemUIEvent& e) { shown.push_back(e.curValue); });
  Script("LoginR", "LoginA");
  const IIapStore::Receipt receipt{7, "token-secret-1", "sig-secret-2", "trans-3", 0};
  const auto types = [](const std::vector<json>& frames) {
    std::vector<std::string> names;
    for (const json& f : frames) names.push_back(f["type"]);
    return names;
  };
  struct Case {
    const char* when;
    bool confirming;  // the link goes while the confirmation waits, else while the store buys
  };
  for (const Case c : {Case{"the store hands the receipt over while the link is down", false},
                       Case{"the link goes while the confirmation waits", true}}) {
    SCOPED_TRACE(c.when);
    store->hold = true;
    store->held = nullptr;
    store->acknowledged.clear();
    shown.clear();
    user.gem = 100;
    if (!client->Connected()) Connect();
    Script("BuyGemR", "");  // nothing answers it on this link
    std::vector<const Msg::BuyGemA*> outcomes;
    bridge->DoPay<Msg::BuyGemA>("gem_1", [&](const Msg::BuyGemA* a) { outcomes.push_back(a); });
    ASSERT_TRUE(Pump([&] { return static_cast<bool>(store->held); }));
    FramesUntil("PreIapR");
    if (c.confirming) {
      store->held(IIapStore::Outcome::Paid(receipt));
      EXPECT_EQ(FramesUntil("BuyGemR").back()["type"], "TheBuyGemR");
    }
    ASSERT_TRUE(server->Do({{"cmd", "end"}}));
    ASSERT_TRUE(Pump([&] { return !client->Connected(); }));
    if (!c.confirming) store->held(IIapStore::Outcome::Paid(receipt));
    ASSERT_TRUE(Pump([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<const Msg::BuyGemA*>{nullptr});
    EXPECT_TRUE(store->acknowledged.empty());

    // Kept sealed, across a new start of the app.
    Restart();
    std::ifstream file(dir() / engine::Prefs::kFileName);
    const std::string prefs((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(prefs.find(XSdkMgr::kKeptReceiptsKey), std::string::npos);
    EXPECT_EQ(prefs.find("token-secret"), std::string::npos);

    // Signed in on a new link: the confirmation goes, and its answer's gems arrive.
    Script("BuyGemR", "BuyGemA", {{"rlt", "Success"}, {"gem", 460}});
    Connect();
    auto login = client->ILogin();
    const auto signIn = engine::StartRoutine(Await(login));
    ASSERT_TRUE(Pump([&] { return login.IsFinished(); }));
    const auto frames = FramesUntil("BuyGemR");
    EXPECT_EQ(types(frames), (std::vector<std::string>{"TheLoginR", "TheBuyGemR"}));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(ProtocDecode("BuyGemR", frames.back()["plain"].get<std::string>()),
              "orderCode: \"token-secret-1\"\nsignature: \"sig-secret-2\"\npayChanId: 7\norderNo: 9001\n");
    ASSERT_TRUE(Pump([&] { return user.gem == 460; }));
    EXPECT_EQ(shown, std::vector<std::int64_t>{460});
    EXPECT_EQ(store->acknowledged, std::vector<std::string>{"token-secret-1"});
    EXPECT_TRUE(store->pending.empty());
    EXPECT_EQ(engine::SecureStore::Get(XSdkMgr::kKeptReceiptsKey), "");

    // Once: the next sign-in sends no confirmation.
    auto again = client->ILogin();
    const auto second = engine::StartRoutine(Await(again));
    ASSERT_TRUE(Pump([&] { return again.IsFinished(); }));
    auto info = client->IGetPlayerInfo();
    const auto probe = engine::StartRoutine(Await(info));
    EXPECT_EQ(types(FramesUntil("PlayerInfoR")), (std::vector<std::string>{"TheLoginR", "ThePlayerInfoR"}));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(outcomes.size(), 1u);
  }
}

// Only the server's booking or explicit refusal ends a confirmed order: an answer that is
// neither ("Other", also what an empty answer reads as, or a value the client does not know)
// keeps it for the next sign-in, and the store is told only of a booked one.
TEST_F(StoreSeamTest, AnAnswerThatNeitherBooksNorRefusesAPurchaseKeepsItForTheNextSignIn) {
  store->outcome = IIapStore::Outcome::Paid({2, "code", "sig", "trans", 0});
  struct Case {
    const char* answer;  // the answer's type
    json fields;
    bool kept;
    bool acknowledged;
  };
  const Case cases[] = {
      {"BuyGemA", json::object(), true, false},
      {"BuyGemA", {{"rlt", "Other"}, {"gem", 500}}, true, false},
      {"BuyGemA", {{"rlt", "Err_RepeatOrderErr"}}, false, true},
      {"BuyIapPromotionA", json::object(), true, false},
      {"BuyIapPromotionA", {{"rlt", 9}}, true, false},
      {"BuyIapPromotionA", {{"rlt", "Err_NotExist"}}, false, false},
      {"BuyIapPromotionA", {{"rlt", "Err_HasBuy"}}, false, true},
      {"BuyIapPromotionA", {{"rlt", "Err_RepeatOrderErr"}}, false, true},
  };
  std::int64_t order = 9100;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " " + c.fields.dump());
    engine::SecureStore::Set(XSdkMgr::kKeptReceiptsKey, "");
    store->acknowledged.clear();
    store->pending.clear();
    Script("PreIapR", "PreIapA", {{"orderNo", ++order}});
    const bool gem = std::string(c.answer) == "BuyGemA";
    Script(gem ? "BuyGemR" : "BuyIapPromotionR", c.answer, c.fields);
    const auto kepts = log.CountContaining("neither books nor refuses it: it is kept for the next sign-in");
    int answers = 0;
    if (gem) {
      bridge->DoPay<Msg::BuyGemA>("gem_1", [&](const Msg::BuyGemA* a) { answers += a ? 1 : 100; });
    } else {
      bridge->DoPay<Msg::BuyIapPromotionA>("vip_1", [&](const Msg::BuyIapPromotionA* a) { answers += a ? 1 : 100; });
    }
    ASSERT_TRUE(Pump([&] { return answers != 0; }));
    EXPECT_EQ(answers, 1);  // the answer is handed on whatever it says
    const std::string kept = engine::SecureStore::Get(XSdkMgr::kKeptReceiptsKey);
    EXPECT_EQ(kept.find("\"order\":" + std::to_string(order)) != std::string::npos, c.kept) << kept;
    EXPECT_EQ(store->acknowledged, c.acknowledged ? std::vector<std::string>{"code"} : std::vector<std::string>{});
    EXPECT_EQ(log.CountContaining("neither books nor refuses it: it is kept for the next sign-in") - kepts, c.kept ? 1u : 0u);
  }

  // The gem order kept after an empty answer is confirmed again after the next sign-in, and
  // the booking ends it.
  engine::SecureStore::Set(XSdkMgr::kKeptReceiptsKey, "");
  store->pending.clear();
  store->acknowledged.clear();
  Script("PreIapR", "PreIapA", {{"orderNo", 9200}});
  Script("BuyGemR", "BuyGemA");
  bool answered = false;
  bridge->DoPay<Msg::BuyGemA>("gem_1", [&](const Msg::BuyGemA* a) { answered = a != nullptr; });
  ASSERT_TRUE(Pump([&] { return answered; }));
  Script("LoginR", "LoginA");
  Script("BuyGemR", "BuyGemA", {{"rlt", "Success"}, {"gem", 700}});
  auto login = client->ILogin();
  const auto signIn = engine::StartRoutine(Await(login));
  ASSERT_TRUE(Pump([&] { return engine::SecureStore::Get(XSdkMgr::kKeptReceiptsKey).empty(); }));
  EXPECT_EQ(store->acknowledged, std::vector<std::string>{"code"});
  ASSERT_TRUE(Pump([&] { return Requests::User().gem == 700; }));
}

// A kept order ends only by the store's word that it ended without a payment: one the store has
// not completed at a sign-in (the app ended in its dialog, a deferred payment) stays kept and is
// confirmed once the store completes it. A purchase the store holds that was never kept here is
// confirmed as what its product is, and acknowledged once the server holds it.
TEST_F(StoreSeamTest, AKeptOrderStaysUntilTheStoreEndsItAndEveryPurchaseTheStoreHoldsIsConfirmed) {
  Script("LoginR", "LoginA");
  store->hold = true;
  std::int64_t order = 9001;
  for (const char* product : {"vip_1", "vip_2", "vip_3"}) {
    Script("PreIapR", "PreIapA", {{"orderNo", order++}});
    store->held = nullptr;
    bridge->DoPay<Msg::BuyIapPromotionA>(product, [](const Msg::BuyIapPromotionA*) {});
    ASSERT_TRUE(Pump([&] { return static_cast<bool>(store->held); }));
    FramesUntil("PreIapR");
  }
  // The app ends with the three purchases open. The store completes the first one meanwhile,
  // the third is cancelled there, and the second waits for its payment. The store also holds a
  // gem pack of the shop and an offer that were never kept here.
  store->held = nullptr;
  engine::World::DestroyAll();
  engine::Scheduler::DestroyAllFrames();
  const std::string gemPack = "com.sample.shooter.iap1";  // the first pack of the shipped shop_gem table
  store->pending = {{"vip_1", 9001, IIapStore::Receipt{2, "receipt-data", "sig", "trans-9", 1700000000}},
                    {gemPack, 77, IIapStore::Receipt{3, "gem-code", "gem-sig", "", 0}},
                    {"vip_9", 78, IIapStore::Receipt{2, "other", "sig", "trans-7", 0}}};
  store->cancelled = {9003};
  Restart();
  clientObject = engine::GameObject::Create("MainClient");
  client = clientObject->AddComponent<MainClient>();
  client->QuickReconnect = [this] { ++quickReconnects; };
  bridge = engine::GameObject::Create("XSdkMgr")->AddComponent<XSdkMgr>();
  engine::test::RunFrames(1, 0.0);
  Connect();
  UserDataModel& user = Requests::User();
  user.gem = 100;

  Script("BuyIapPromotionR", "BuyIapPromotionA", {{"rlt", "Success"}});
  Script("BuyGemR", "BuyGemA", {{"rlt", "Success"}, {"gem", 160}});
  Script("PlayerInfoR", "PlayerInfoA", {{"info", {{"ID", 5}, {"Gem", 160}}}});
  Script("BattlePassInfoR", "BattlePassInfoA");
  Script("GetAdPromotionR", "GetAdPromotionA");
  int readBacks = 0;
  const auto readBack = MainContainer::Instance().Bus().Subscribe<RefreshAdPromotionEvent>(
      [&](const RefreshAdPromotionEvent&) { ++readBacks; });
  const auto signIn = [&] {
    auto login = client->ILogin();
    const auto routine = engine::StartRoutine(Await(login));
    ASSERT_TRUE(Pump([&] { return login.IsFinished(); }));
  };
  signIn();
  auto frames = FramesUntil("BuyIapPromotionR");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]["type"], "TheLoginR");
  EXPECT_EQ(ProtocDecode("BuyIapPromotionR", frames[1]["plain"].get<std::string>()),
            "receiptData: \"receipt-data\"\nsignature: \"sig\"\nchannelType: 2\norderNo: 9001\n"
            "transId: \"trans-9\"\nsubscribeExpire: 1700000000\n");
  // One after the other, each once the one before has been answered.
  ASSERT_TRUE(Pump([&] { return store->acknowledged.size() == 3; }));
  frames = FramesUntil("BuyIapPromotionR");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(ProtocDecode("BuyGemR", frames[0]["plain"].get<std::string>()),
            "orderCode: \"gem-code\"\nsignature: \"gem-sig\"\npayChanId: 3\norderNo: 77\n");
  EXPECT_EQ(ProtocDecode("BuyIapPromotionR", frames[1]["plain"].get<std::string>()),
            "receiptData: \"other\"\nsignature: \"sig\"\nchannelType: 2\norderNo: 78\ntransId: \"trans-7\"\n");
  EXPECT_EQ(store->acknowledged, (std::vector<std::string>{"receipt-data", "gem-code", "other"}));
  // The promotions booked: what they gave is read again from the server.
  ASSERT_TRUE(Pump([&] { return readBacks == 1; }));
  EXPECT_EQ(TypesOf(FramesUntil("GetAdPromotionR")),
            (std::vector<std::string>{"ThePlayerInfoR", "TheBattlePassInfoR", "TheGetAdPromotionR"}));
  ASSERT_TRUE(Pump([&] { return user.gem == 160; }));
  EXPECT_TRUE(store->pending.empty());
  EXPECT_TRUE(log.Contains("XSdkMgr the purchase of vip_3 under order 9003 ended without a payment: it is forgotten"));
  EXPECT_TRUE(log.Contains("XSdkMgr the store has not completed the purchase of vip_2 under order 9002: it stays kept"));
  EXPECT_TRUE(log.Contains("the store holds a purchase of " + gemPack +
                           " under order 77 that was not kept here: it is confirmed as a gem purchase"));
  EXPECT_TRUE(log.Contains("the store holds a purchase of vip_9 under order 78 that was not kept here: it is confirmed as a "
                           "promotion purchase"));
  const std::string kept = engine::SecureStore::Get(XSdkMgr::kKeptReceiptsKey);
  EXPECT_NE(kept.find("\"order\":9002"), std::string::npos) << kept;
  for (const char* gone : {"9001", "9003", ":77", ":78"}) EXPECT_EQ(kept.find(gone), std::string::npos) << gone;

  // The store completes the waiting payment later: the next sign-in confirms it, once.
  store->pending = {{"vip_2", 9002, IIapStore::Receipt{2, "late-receipt", "sig", "trans-2", 0}}};
  signIn();
  frames = FramesUntil("BuyIapPromotionR");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(ProtocDecode("BuyIapPromotionR", frames[1]["plain"].get<std::string>()),
            "receiptData: \"late-receipt\"\nsignature: \"sig\"\nchannelType: 2\norderNo: 9002\ntransId: \"trans-2\"\n");
  ASSERT_TRUE(Pump([&] { return engine::SecureStore::Get(XSdkMgr::kKeptReceiptsKey).empty(); }));
  EXPECT_EQ(store->acknowledged.back(), "late-receipt");
  ASSERT_TRUE(Pump([&] { return readBacks == 2; }));
  EXPECT_EQ(TypesOf(FramesUntil("GetAdPromotionR")),
            (std::vector<std::string>{"ThePlayerInfoR", "TheBattlePassInfoR", "TheGetAdPromotionR"}));
  signIn();
  auto info = client->IGetPlayerInfo();
  const auto probe = engine::StartRoutine(Await(info));
  frames = FramesUntil("PlayerInfoR");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]["type"], "TheLoginR");
}

// A sign-in's pass that starts while the pay call's confirmation of an order waits, with
// another kept purchase ahead of it: the order is confirmed and acknowledged once (the pass
// reads each order as it stands when its turn comes, and leaves a claimed one alone), and the
// promotion the pass booked shows at once: the player's state is read again from the server
// and its refresh events go out, with nothing credited twice.
TEST_F(StoreSeamTest, APassThatStartsWhileThePayCallConfirmsAnOrderConfirmsItOnceAndShowsWhatItBooked) {
  Script("LoginR", "LoginA");
  UserDataModel& user = Requests::User();
  user.gem = 100;
  int adVipRefreshes = 0, subscriptionRefreshes = 0;
  auto& bus = MainContainer::Instance().Bus();
  const auto adVip = bus.Subscribe<RefreshAdVipState>([&](const RefreshAdVipState&) { ++adVipRefreshes; });
  const auto subscription =
      bus.Subscribe<RefreshSubscriptionState>([&](const RefreshSubscriptionState&) { ++subscriptionRefreshes; });

  // An offer bought earlier whose payment the store had not completed: kept, ahead of the next.
  store->hold = true;
  std::vector<const Msg::BuyIapPromotionA*> offers;
  bridge->DoPay<Msg::BuyIapPromotionA>("vip_1", [&](const Msg::BuyIapPromotionA* a) { offers.push_back(a); });
  ASSERT_TRUE(Pump([&] { return static_cast<bool>(store->held); }));
  std::exchange(store->held, nullptr)(IIapStore::Outcome::Open());
  ASSERT_TRUE(Pump([&] { return !offers.empty(); }));
  FramesUntil("PreIapR");

  // A gem purchase: its confirmation is sent and waits for the server.
  Script("PreIapR", "PreIapA", {{"orderNo", 9002}});
  Script("BuyGemR", "");
  int gemAnswers = 0;
  std::vector<std::int32_t> gems;
  bridge->DoPay<Msg::BuyGemA>("gem_1", [&](const Msg::BuyGemA* a) {
    ++gemAnswers;
    if (a) gems.push_back(a->gem());
  });
  ASSERT_TRUE(Pump([&] { return static_cast<bool>(store->held); }));
  std::exchange(store->held, nullptr)(IIapStore::Outcome::Paid({7, "x-code", "x-sig", "", 0}));
  EXPECT_EQ(TypesOf(FramesUntil("BuyGemR")), (std::vector<std::string>{"ThePreIapR", "TheBuyGemR"}));

  // The store completes the offer meanwhile, and the player signs in again.
  store->pending.push_back({"vip_1", 9001, IIapStore::Receipt{2, "y-code", "y-sig", "y-trans", 0}});
  Script("BuyIapPromotionR", "BuyIapPromotionA", {{"rlt", "Success"}, {"adVipEndTime", 3600}});
  Script("PlayerInfoR", "PlayerInfoA", {{"info", {{"ID", 5}, {"Gem", 300}, {"AdVipEndTime", 3600}}}});
  Script("BattlePassInfoR", "BattlePassInfoA");
  Script("GetAdPromotionR", "GetAdPromotionA");
  auto login = client->ILogin();
  const auto signIn = engine::StartRoutine(Await(login));
  ASSERT_TRUE(Pump([&] { return login.IsFinished(); }));
  EXPECT_EQ(TypesOf(FramesUntil("LoginR")), std::vector<std::string>{"TheLoginR"});

  // The gem purchase's answer comes: then the offer's confirmation goes, and nothing else.
  ASSERT_TRUE(server->Do({{"cmd", "push"}, {"type", "BuyGemA"}, {"fields", {{"rlt", "Success"}, {"gem", 300}}}}));
  ASSERT_TRUE(Pump([&] { return gemAnswers > 0; }));
  EXPECT_EQ(gems, std::vector<std::int32_t>{300});
  ASSERT_TRUE(Pump([&] { return adVipRefreshes > 0; }));
  const auto frames = FramesUntil("GetAdPromotionR");
  EXPECT_EQ(TypesOf(frames), (std::vector<std::string>{"TheBuyIapPromotionR", "ThePlayerInfoR", "TheBattlePassInfoR",
                                                       "TheGetAdPromotionR"}));
  EXPECT_EQ(ProtocDecode("BuyIapPromotionR", frames[0]["plain"].get<std::string>()),
            "receiptData: \"y-code\"\nsignature: \"y-sig\"\nchannelType: 2\norderNo: 9001\ntransId: \"y-trans\"\n");
  EXPECT_EQ(store->acknowledged, (std::vector<std::string>{"x-code", "y-code"}));
  EXPECT_EQ(engine::SecureStore::Get(XSdkMgr::kKeptReceiptsKey), "");  // nothing written back
  EXPECT_EQ(adVipRefreshes, 1);
  EXPECT_EQ(subscriptionRefreshes, 1);
  ASSERT_TRUE(user.adVipEndTime.has_value());  // the ad-free time the server now holds
  EXPECT_EQ(user.gem, 300);                    // the server's total, not 300 added again
  EXPECT_EQ(gemAnswers, 1);
  EXPECT_EQ(offers, std::vector<const Msg::BuyIapPromotionA*>{nullptr});

  // Nothing is confirmed again at the next sign-in.
  auto again = client->ILogin();
  const auto second = engine::StartRoutine(Await(again));
  ASSERT_TRUE(Pump([&] { return again.IsFinished(); }));
  auto info = client->IGetStatisticalInfo();
  const auto probe = engine::StartRoutine(Await(info));
  EXPECT_EQ(TypesOf(FramesUntil("StatisticalInfoR")), (std::vector<std::string>{"TheLoginR", "TheStatisticalInfoR"}));
  EXPECT_EQ(store->acknowledged.size(), 2u);
}

// A purchase under way when the shooter's session ends (the game's release): its callback comes
// at once, with no answer, and once; the attempt goes no further (the store's later result
// sends nothing), and the order stays kept, to be confirmed at a later sign-in.
TEST_F(StoreSeamTest, APurchaseUnderWayWhenTheSessionEndsEndsWithNoAnswerAndStaysKept) {
  store->hold = true;
  std::vector<const Msg::BuyGemA*> outcomes;
  bridge->DoPay<Msg::BuyGemA>("gem_1", [&](const Msg::BuyGemA* a) { outcomes.push_back(a); });
  ASSERT_TRUE(Pump([&] { return static_cast<bool>(store->held); }));
  EXPECT_EQ(TypesOf(FramesUntil("PreIapR")), std::vector<std::string>{"ThePreIapR"});
  XSdkMgr::EndSession();
  EXPECT_EQ(outcomes, std::vector<const Msg::BuyGemA*>{nullptr});
  std::exchange(store->held, nullptr)(IIapStore::Outcome::Paid({7, "late", "sig", "", 0}));
  engine::test::RunFrames(3, 0.0);
  EXPECT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(log.Contains("a second store result is ignored"));
  EXPECT_NE(engine::SecureStore::Get(XSdkMgr::kKeptReceiptsKey).find("\"order\":9001"), std::string::npos);
  // The next session's sign-in confirms it with the receipt the store holds.
  Script("LoginR", "LoginA");
  Script("BuyGemR", "BuyGemA", {{"rlt", "Success"}, {"gem", 120}});
  auto login = client->ILogin();
  const auto signIn = engine::StartRoutine(Await(login));
  ASSERT_TRUE(Pump([&] { return login.IsFinished(); }));
  EXPECT_EQ(TypesOf(FramesUntil("BuyGemR")), (std::vector<std::string>{"TheLoginR", "TheBuyGemR"}));
  ASSERT_TRUE(Pump([&] { return store->acknowledged == std::vector<std::string>{"late"}; }));
  EXPECT_EQ(outcomes.size(), 1u);
}

// A confirmation whose answer never comes, on a link that stays up (the loopback server holds
// it for ever): at the deadline it is given up and the link renewed through the lost-link path
// (the answers name no order, so the late one could be taken for the next one's). The next
// link's sign-in confirms the others first, then the given-up one again; given up a second
// time it leaves the link up, which then sends no confirmation: a new purchase there renews
// it. Every purchase is confirmed and acknowledged once, the never-answered one at a later
// sign-in, and no answer is taken for another order's.
TEST_F(StoreSeamTest, AConfirmationWhoseAnswerNeverComesRenewsTheLinkAndEveryPurchaseIsConfirmedOnce) {
  struct Deadline {
    double saved = XSdkMgr::ConfirmDeadline;
    ~Deadline() { XSdkMgr::ConfirmDeadline = saved; }
  } deadline;
  XSdkMgr::ConfirmDeadline = 5.0;
  Script("LoginR", "LoginA");
  Script("BuyGemR", "");  // the test answers by hand, or never
  UserDataModel& user = Requests::User();
  user.gem = 100;
  const auto order = [](const json& frame) {
    const std::string text = ProtocDecode("BuyGemR", frame["plain"].get<std::string>());
    const auto at = text.find("orderNo: ");
    return at == std::string::npos ? std::string() : text.substr(at + 9, text.find('\n', at) - at - 9);
  };
  const auto signIn = [&] {
    auto login = client->ILogin();
    const auto routine = engine::StartRoutine(Await(login));
    EXPECT_TRUE(Pump([&] { return login.IsFinished(); }));
  };
  const auto kept = [] { return engine::SecureStore::Get(XSdkMgr::kKeptReceiptsKey); };
  const std::string gemPack = "com.sample.shooter.iap1";  // the first pack of the shipped shop_gem table
  store->pending = {{gemPack, 77, IIapStore::Receipt{3, "first", "sig", "", 0}},
                    {gemPack, 79, IIapStore::Receipt{3, "second", "sig", "", 0}}};

  // The first link: 77 goes first and gets no answer.
  signIn();
  auto frames = FramesUntil("BuyGemR");

  ASSERT_EQ(TypesOf(frames), (std::vector<std::string>{"TheLoginR", "TheBuyGemR"}));
  EXPECT_EQ(order(frames[1]), "77");
  engine::test::RunFrames(1, 4.0);
  EXPECT_TRUE(client->Connected());
  engine::test::RunFrames(1, 2.0);
  ASSERT_TRUE(server->Expect("close"));  // renewed: nothing more went on it
  EXPECT_FALSE(client->Connected());
  EXPECT_EQ(quickReconnects, 1);  // the lost-link path of the scene
  EXPECT_TRUE(log.Contains("XSdkMgr the confirmation of " + gemPack +
                           " under order 77 got no answer in 5 s: it is kept for the next sign-in, and the link is renewed"));
  EXPECT_TRUE(store->acknowledged.empty());
  EXPECT_NE(kept().find("\"order\":77"), std::string::npos);
  EXPECT_NE(kept().find("\"order\":79"), std::string::npos);

  // The second link: 79 first, answered; then 77 again, which the server still holds.
  Connect();
  signIn();
  frames = FramesUntil("BuyGemR");
  ASSERT_EQ(TypesOf(frames), (std::vector<std::string>{"TheLoginR", "TheBuyGemR"}));
  EXPECT_EQ(order(frames[1]), "79");
  ASSERT_TRUE(server->Do({{"cmd", "push"}, {"type", "BuyGemA"}, {"fields", {{"rlt", "Success"}, {"gem", 500}}}}));
  ASSERT_TRUE(Pump([&] { return store->acknowledged.size() == 1 && user.gem == 500; }));
  EXPECT_EQ(store->acknowledged, std::vector<std::string>{"second"});
  frames = FramesUntil("BuyGemR");
  ASSERT_EQ(TypesOf(frames), std::vector<std::string>{"TheBuyGemR"});
  EXPECT_EQ(order(frames[0]), "77");
  // Given up a second time: the link stays, and owes the answer.
  engine::test::RunFrames(1, 6.0);
  ASSERT_TRUE(Pump([&] { return !client->Waiting(Msg::TheBuyGemA); }));
  EXPECT_TRUE(client->Connected());
  EXPECT_TRUE(client->Owes(Msg::TheBuyGemA));
  // A sign-in on this link leaves 77 for the next link's.
  signIn();
  EXPECT_TRUE(Pump([&] {
    return log.Contains("XSdkMgr the confirmation of " + gemPack +
                        " under order 77 was given up on this link: it stays kept for the next sign-in");
  }));
  EXPECT_EQ(TypesOf(FramesUntil("LoginR")), std::vector<std::string>{"TheLoginR"});

  // A new purchase there is not confirmed on this link: the link is renewed, the purchase kept.
  store->outcome = IIapStore::Outcome::Paid({3, "third", "sig", "", 0});
  std::vector<const Msg::BuyGemA*> outcomes;
  bridge->DoPay<Msg::BuyGemA>(gemPack, [&](const Msg::BuyGemA* a) { outcomes.push_back(a); });
  ASSERT_TRUE(Pump([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<const Msg::BuyGemA*>{nullptr});
  EXPECT_EQ(TypesOf(FramesUntil("PreIapR")), std::vector<std::string>{"ThePreIapR"});
  ASSERT_TRUE(server->Expect("close"));
  EXPECT_NE(kept().find("\"order\":9001"), std::string::npos);

  // The third link: the new purchase, then 77, which the server has booked meanwhile.
  Connect();
  signIn();
  frames = FramesUntil("BuyGemR");
  ASSERT_EQ(TypesOf(frames), (std::vector<std::string>{"TheLoginR", "TheBuyGemR"}));
  EXPECT_EQ(order(frames[1]), "9001");
  ASSERT_TRUE(server->Do({{"cmd", "push"}, {"type", "BuyGemA"}, {"fields", {{"rlt", "Success"}, {"gem", 600}}}}));
  ASSERT_TRUE(Pump([&] { return store->acknowledged.size() == 2; }));
  frames = FramesUntil("BuyGemR");
  ASSERT_EQ(TypesOf(frames), std::vector<std::string>{"TheBuyGemR"});
  EXPECT_EQ(order(frames[0]), "77");
  ASSERT_TRUE(server->Do({{"cmd", "push"}, {"type", "BuyGemA"}, {"fields", {{"rlt", "Err_RepeatOrderErr"}}}}));
  ASSERT_TRUE(Pump([&] { return store->acknowledged.size() == 3; }));
  EXPECT_EQ(store->acknowledged, (std::vector<std::string>{"second", "third", "first"}));
  ASSERT_TRUE(Pump([&] { return kept().empty(); }));
  EXPECT_EQ(user.gem, 600);
}

}  // namespace
}  // namespace XGame::testing
