// Wallet top-ups through the stand-in host's "openWallet" and "refreshWallet": balances, the
// tip, the screens' refresh and the caller's result; bad answers; and the top-ups that the
// global error handling offers.

#include "ludo/shell/ChargeManager.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/tests/ShellFixture.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;

// Plays both sides of a wallet top-up: the game opens a wallet through doTrelkCharge or an error
// pop-up, the test answers as the host, and the balances are followed to the refreshWallet calls,
// the player's info, the update events and the caller's result. SetUp launches the game first so
// that the charge manager exists, then gives the player 10 gold and 5 room cards. Events and
// pop-ups pile up within a test, so later steps clear them before comparing whole lists.
class WalletTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    Logger::_option = {true, true, "LogTrevikLudo"};
    ServeScenes({});
    BuildLaunch();
    RunFrames(3);  // the first command: the single instances, the top-up among them
    UseDialogTemplate();
    GameDef::TRELK_LOADING = false;  // the pop-ups ask the host for nothing
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"gold":10,"roomcard":5,"gvp":0}})"));
    cc::director::on("notify_update_playerinfo",
                     cc::director::Listener([this](const Boxed& b) { updates.push_back(b.toText()); }));
    // The launch has already asked the host for its configuration. That call and its number are
    // dropped here, so that each test sees its own requests first.
    FakeHost_Reset();
    GameCenterWrapper::nCallbackID = 0;
  }
  void TearDown() override {
    // checkLogin may hold a lambda that refers to a local of the finished test, so it is dropped
    // before the release runs more game code.
    GameUtil::loginFlow = {};
    Launch::Release();
    ShellFixture::TearDown();
  }

  // A top-up of the buy type answered by the host with text; the results it reported.
  std::vector<std::string> TopUp(std::int32_t buyType, const char* answer) {
    std::vector<std::string> results;
    FakeHost_Reset();
    ChargeManager::getInstance()->doTrelkCharge(buyType, [&](const JsonValue& r) { results.push_back(r.toJson()); });
    // The count is read after the request, when it equals the number that request was given.
    const std::string callback = "Callback_" + std::to_string(GameCenterWrapper::nCallbackID);
    EXPECT_EQ(Sent(), std::vector<std::string>{"openWallet|" + callback + "|{\"type\":" + std::to_string(buyType) + "}"});
    Answer(callback, answer);
    // The callback writes into the local results, so the answer has to arrive before the return.
    RunFrames(2);  // the answer arrives 1 ms later
    return results;
  }
  std::vector<std::string> Refreshes() const {
    std::vector<std::string> out;
    for (const auto& s : Sent()) {
      // Keeps what follows the last bar: the arguments without the callback name, whose number
      // depends on earlier requests.
      if (s.rfind("refreshWallet|", 0) == 0) out.push_back(s.substr(s.rfind('|') + 1));
    }
    return out;
  }
  static std::vector<std::string> Pops() {
    std::vector<std::string> out;
    for (const auto& [tag, pop] : Dialog::dialogs) out.push_back(std::to_string(pop->Type()) + " " + pop->m_info);
    return out;
  }
  std::vector<std::string> Wallets() const {
    std::vector<std::string> out;
    for (const auto& s : Sent()) {
      if (s.rfind("openWallet|", 0) == 0) out.push_back(s);
    }
    return out;
  }
  // Answers the newest wallet request with text.
  void AnswerWallet(const char* text) {
    const auto wallets = Wallets();
    ASSERT_FALSE(wallets.empty());
    const std::string& last = wallets.back();
    // In openWallet|Callback_3|{"type":1} the first bar is at 10, so a is 11; the next bar is at
    // 21, and the 10 characters between them are the name Callback_3.
    const auto a = last.find('|') + 1;
    Answer(last.substr(a, last.find('|', a) - a), text);
    RunFrames(2);
  }
  static void Close(std::int32_t result) {
    ASSERT_EQ(Dialog::dialogs.size(), 1u);
    // The pair is copied, not referenced, because hide takes the entry out of dialogs while tag is
    // still in use. The result must be set before hide, which lets the pop-up's handler act on it.
    auto [tag, pop] = *Dialog::dialogs.begin();
    pop->m_result = result;
    Dialog::hide(tag);
  }

  std::vector<std::string> updates;
};

TEST_F(WalletTest, AGoldTopUpUpdatesTheUserTheHostsWalletAndTheScreens) {
  const char* answer = R"({"result":true,"coin":250})";
  EXPECT_EQ(TopUp(0, answer), std::vector<std::string>{std::string(R"({"code":1,"args":)") + answer + "}"});
  EXPECT_EQ(Pops(), std::vector<std::string>{std::to_string(Dialog::TYPE_TIP) + " 55"});
  EXPECT_EQ(Player::getInstance()->getInfoBykey("gold").toJson(), "250");
  // The host gets the balance as text, under type 0 for coin and type 1 for diamond, while the
  // player and the screens get a number.
  EXPECT_EQ(Refreshes(), std::vector<std::string>{R"({"balance":[{"type":0,"value":"250"}]})"});
  // The event carries both balances even if one changed: the 5 is the roomcard from SetUp.
  EXPECT_EQ(updates, std::vector<std::string>{R"({"info_update":{"gold":250,"roomcard":5}})"});
  EXPECT_EQ(Lines("doTrelkCharge buytype:0").size(), 1u);
  EXPECT_EQ(Lines(std::string("doTrelkCharge args:") + answer).size(), 1u);

  // Diamonds and gold at once, in that order.
  Dialog::clear(-1);
  updates.clear();
  // 9000000000 does not fit in 32 bits and must reach the host and the screens whole; the diamond
  // balance becomes the player's roomcard. The answer names the diamond first, yet the refresh
  // lists type 0 first.
  TopUp(1, R"({"result":true,"diamond":9000000000,"coin":3})");
  EXPECT_EQ(Refreshes(),
            std::vector<std::string>{R"({"balance":[{"type":0,"value":"3"},{"type":1,"value":"9000000000"}]})"});
  EXPECT_EQ(updates, std::vector<std::string>{R"({"info_update":{"gold":3,"roomcard":9000000000}})"});

  // Balances written as text are read as the numbers they hold.
  Dialog::clear(-1);
  updates.clear();
  const char* text = R"({"result":true,"coin":"250","diamond":"7"})";
  EXPECT_EQ(TopUp(0, text), std::vector<std::string>{std::string(R"({"code":1,"args":)") + text + "}"});
  EXPECT_EQ(Pops(), std::vector<std::string>{std::to_string(Dialog::TYPE_TIP) + " 55"});
  EXPECT_EQ(Player::getInstance()->getInfoBykey("gold").toJson(), "250");
  EXPECT_EQ(Refreshes(), std::vector<std::string>{R"({"balance":[{"type":0,"value":"250"},{"type":1,"value":"7"}]})"});
  EXPECT_EQ(updates, std::vector<std::string>{R"({"info_update":{"gold":250,"roomcard":7}})"});
}

TEST_F(WalletTest, AMembershipTopUpSendsTheValueAsTheHostSentItWithoutATip) {
  const char* answer = R"({"result":true,"gvp":1767225600,"mvp":"gold"})";
  EXPECT_EQ(TopUp(2, answer), std::vector<std::string>{std::string(R"({"code":1,"args":)") + answer + "}"});
  EXPECT_TRUE(Dialog::dialogs.empty());
  // Unlike coin and diamond, these values keep their kind: the number stays a number and the text
  // stays text.
  EXPECT_EQ(Refreshes(),
            std::vector<std::string>{R"({"balance":[{"type":2,"value":1767225600},{"type":3,"value":"gold"}]})"});
  EXPECT_EQ(Player::getInstance()->getInfoBykey("gvp").toJson(), "1767225600");
  EXPECT_TRUE(Lines("doTrelkCharge buytype:2").empty());
  EXPECT_TRUE(Lines("doTrelkCharge args:").empty());

  // Success without balances: code 1 and nothing sent.
  updates.clear();
  EXPECT_EQ(TopUp(2, R"({"result":true})"), std::vector<std::string>{R"({"code":1,"args":{"result":true}})"});
  EXPECT_TRUE(Refreshes().empty());
  EXPECT_TRUE(updates.empty());
}

TEST_F(WalletTest, FailedOrBadAnswersReportCodeZeroAndChangeNothing) {
  struct Case {
    const char* answer;
    const char* logged;  // nullptr: no line of its own
  };
  // Only a boolean true counts as success, so the text "true" is handled like a missing result. A
  // balance sent as text must be a number throughout: "250" is taken in the gold test, "99 gold"
  // is not. One bad balance fails the whole top-up.
  for (const Case& c : std::vector<Case>{{R"({"result":false,"coin":99})", nullptr},
                                         {R"({"coin":99})", "ChargeManager wallet answer without a result"},
                                         {R"({"result":"true","coin":99})", "ChargeManager wallet answer without a result"},
                                         {R"({"result":true,"coin":"99 gold"})", "with a coin that is not a whole number"},
                                         {R"({"result":true,"diamond":1.5})", "with a diamond that is not a whole number"}}) {
    log.lines.clear();
    EXPECT_EQ(TopUp(0, c.answer), std::vector<std::string>{R"({"code":0})"}) << c.answer;
    EXPECT_TRUE(Refreshes().empty()) << c.answer;
    if (c.logged) {
      EXPECT_EQ(Lines(c.logged).size(), 1u) << c.answer;
    }
  }
  EXPECT_TRUE(Dialog::dialogs.empty());
  EXPECT_TRUE(updates.empty());
  EXPECT_EQ(Player::getInstance()->getInfoBykey("gold").toJson(), "10");

  // Outside the host: the log line only, no wallet, no callback.
  log.lines.clear();
  cfg::isPlatTrelk = false;
  FakeHost_Reset();
  int called = 0;
  ChargeManager::getInstance()->doTrelkCharge(0, [&](const JsonValue&) { ++called; });
  RunFrames(2);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(called, 0);
  EXPECT_EQ(Lines("ChargeManager doTrelkCharge buytype===0").size(), 1u);
}

TEST_F(WalletTest, TheGlobalErrorHandlingOffersTopUpsAndReturnsToTheLogin) {
  // "8" with a positive code: pop-up "58"; CANCEL does nothing, OK opens the room-card wallet.
  NetData::handleError(3, "audiopk.sitdown", "8");
  EXPECT_EQ(Pops(), std::vector<std::string>{std::to_string(Dialog::TYPE_TWO_BTN) + " 58"});
  Close(TipPop::RESULT_CANCEL);
  EXPECT_TRUE(Wallets().empty());
  NetData::handleError(3, "audiopk.sitdown", "8");
  Close(TipPop::RESULT_OK);
  ASSERT_EQ(Wallets().size(), 1u);
  EXPECT_EQ(Wallets()[0].substr(Wallets()[0].rfind('|')), R"(|{"type":1})");
  AnswerWallet(R"({"result":true,"diamond":40})");
  // Two events: the top-up's own with both balances, then one from the error handling with just
  // the room cards. Gold is still the 10 from SetUp.
  EXPECT_EQ(updates, (std::vector<std::string>{R"({"info_update":{"gold":10,"roomcard":40}})",
                                               R"({"info_update":{"roomcard":40}})"}));

  // "11": the gold wallet; "gvp4": the membership wallet, whose answer refreshes nothing more.
  Dialog::clear(-1);
  FakeHost_Reset();
  updates.clear();
  NetData::handleError(3, "e", "11");
  Close(TipPop::RESULT_OK);
  ASSERT_EQ(Wallets().size(), 1u);
  EXPECT_EQ(Wallets()[0].substr(Wallets()[0].rfind('|')), R"(|{"type":0})");
  AnswerWallet(R"({"result":true,"coin":70})");
  // The 40 room cards come from the step before, as the player's info is kept across the steps.
  EXPECT_EQ(updates, (std::vector<std::string>{R"({"info_update":{"gold":70,"roomcard":40}})",
                                               R"({"info_update":{"gold":70}})"}));
  Dialog::clear(-1);
  FakeHost_Reset();
  updates.clear();
  NetData::handleError(3, "e", "gvp4");
  EXPECT_EQ(Pops(), std::vector<std::string>{std::to_string(Dialog::TYPE_TWO_BTN) + " dating_gvp_tip_8"});
  Close(TipPop::RESULT_OK);
  ASSERT_EQ(Wallets().size(), 1u);
  EXPECT_EQ(Wallets()[0].substr(Wallets()[0].rfind('|')), R"(|{"type":2})");
  AnswerWallet(R"({"result":true,"gvp":5})");
  EXPECT_EQ(updates, std::vector<std::string>{R"({"info_update":{"gold":70,"roomcard":40}})"});

  // Code 9999: the socket closes and the login check starts again.
  int checks = 0;
  GameUtil::loginFlow.checkLogin = [&] { ++checks; };
  Dialog::clear(-1);
  NetData::handleError(9999, "e", "");
  EXPECT_EQ(checks, 1);
  // getInstance() still gives an object; what must be gone is the socket it held.
  EXPECT_FALSE(NetSocket::getInstance()->hasSocket());
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
