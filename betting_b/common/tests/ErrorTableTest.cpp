/*
 * Checks what a reported error code does in four game editions: whether a dialog opens, which text
 * and buttons it has, and what its confirm button sets off. Tables of Row go through Check, which
 * starts a game, raises a code, reads the popup, taps confirm and compares the effects it finds.
 * Effects are gathered from callbacks installed on the context, from the retry counter of a
 * request and from lines in the captured log. The last test covers repeated notifications and the
 * request kept for a retry.
 */
#include "betting_b/common/ErrorTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/Socket.h"
#include "engine/net/NetThread.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/TestSupport.h"

namespace betting_b {
namespace {

using test::FambUiTest;
using test::Fresh;
namespace ui = engine::ui;

// What a confirm or cancel did.
enum Effect { None, Recharge, RetryLogin, RetryEnter, RetryHttp, RetryRequest };

// One expectation: the code raised and the dialog it leads to. With shown false the remaining
// fields are not read.
struct Row {
  std::int32_t code;
  bool shown;
  std::string text;  // key of the text
  bool cancel;       // a cancel button
  Effect confirm;
};

// Counts the calls instead of sending anything, so a test can tell whether this very request was
// retried.
struct CountingRequest final : RetryableRequest {
  int retries = 0;
  void retry() override { ++retries; }
};

class ErrorTableTest : public FambUiTest {
 protected:
  // Runs once after the last test of the suite, so the network thread may live on from one test to
  // the next.
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  // Runs the rows one after another on a single context, so a row must leave no dialog, log line
  // or connection behind for the next. The callbacks installed here capture locals of this method,
  // so the game's context must not be used again after it returns; the tests pass a Fresh tag for
  // that reason.
  template <class Game>
  void Check(const std::vector<Row>& rows) {
    GameContext& ctx = Started<Game>();
    // The texts are the keys with "T:" in front, so the text in a dialog shows which key was
    // looked up and that it went through the locale.
    DynValue texts = DynValue::Object();
    for (const char* key : {"greedy_refresh_game", "carnival_refresh_game", "horse_refresh_game", "phoenix_refresh_game",
                            "errorcode_001", "errorcode_002", "errorcode_003", "errorcode_007", "errorcode_010",
                            "errorcode_011", "errorcode_012", "btn_confirm", "btn_cancel"})
      texts.Set(key, DynValue(std::string("T:") + key));
    ctx.locale().init(texts);
    std::vector<Effect> effects;
    ctx.events().signal(GameEventId::SHOW_RECHARGE).add(SignalListener::Keyed(&effects, [&] {
      effects.push_back(Recharge);
    }));
    Error& error = ctx.errorTable();
    // Replaces the retry hook, so a retry through it is recorded as an effect.
    error.handler().httpManagerRetry = [&] { effects.push_back(RetryHttp); };
    auto request = std::make_shared<CountingRequest>();
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(Game::profile.name) + " code " + std::to_string(row.code));
      effects.clear();
      // The login effects below are recognized by log lines, so lines left from the row before
      // would count as effects of this one.
      log.lines.clear();
      const bool http = Game::profile.server == ServerKind::HttpApi;
      request->retries = 0;
      // Only the HTTP edition is given a request to retry; the others use the overload that takes
      // the code alone.
      EXPECT_EQ(http ? error.notify(row.code, request) : error.notify(row.code), row.shown);
      // Holds for hidden codes too: the code is logged even when no dialog opens.
      EXPECT_TRUE(log.Contains("error code : " + std::to_string(row.code)));
      const auto& open = ctx.uiLayer().popupLayer()->popups();
      if (!row.shown) {
        EXPECT_TRUE(open.empty());
        continue;
      }
      // Stops here if there is no dialog, since front() of an empty list is undefined.
      ASSERT_EQ(open.size(), 1u);
      auto& dialog = static_cast<NotificationPopup&>(*open.front());
      EXPECT_EQ(dialog.view()->GetChild<ui::TextField>("n3")->text(), "T:" + row.text);
      EXPECT_EQ(dialog.cancelButton()->visible(), row.cancel);
      EXPECT_EQ(dialog.confirmButton()->title(), "T:btn_confirm");
      ASSERT_TRUE(engine::test::Tap(dialog.confirmButton()));
      EXPECT_TRUE(open.empty());  // every action closes the dialog
      // Nothing reports a login retry directly, so it is recognized by the service going offline
      // and being initialized again.
      if (log.Contains("[LoginService]offline") && log.Contains("LoginService init")) effects.push_back(RetryLogin);
      // Entering again keeps the service online. Requiring that "offline" is absent keeps a login
      // retry, which may log in as well, from being counted as both.
      if (!log.Contains("[LoginService]offline") &&
          (log.Contains("Sending protocol to native: getCode") || log.Contains("LoginService login")))
        effects.push_back(RetryEnter);
      if (request->retries == 1) effects.push_back(RetryRequest);
      // Compares the whole list, so an additional effect fails the row just as a missing one does.
      // None stands for an empty list.
      EXPECT_EQ(effects, row.confirm == None ? std::vector<Effect>{} : std::vector<Effect>{row.confirm});
      // A retry may have started a connection, which must not carry over into the next row.
      ctx.socket().reset();
    }
  }
};

TEST_F(ErrorTableTest, GreedyWheel) {
  // __COUNTER__ gives a new number at each use, so the tag is a type of its own with its own
  // context. Code 9 has no entry in this edition, so notify returns false and no dialog opens.
  Check<Fresh<__COUNTER__, GreedyGame>>({{401, false, "", false, None},
                                      {2002, true, "errorcode_011", true, Recharge},
                                      {-2002, true, "errorcode_011", true, Recharge},
                                      {500, true, "errorcode_001", false, RetryEnter},
                                      {1, true, "greedy_refresh_game", false, RetryLogin},
                                      {400003, true, "greedy_refresh_game", false, RetryEnter},
                                      {400004, true, "greedy_refresh_game", false, RetryEnter},
                                      {2, true, "errorcode_010", false, None},
                                      {1002, true, "errorcode_002", true, None},
                                      {8889, true, "errorcode_012", false, None},
                                      {8888, true, "errorcode_003", false, None},
                                      {9, false, "", false, None}});
}

TEST_F(ErrorTableTest, CarnivalEdition) {
  // Code 500 has the same text as in the greedy wheel, but confirming it merely closes the dialog.
  Check<Fresh<__COUNTER__, CarnivalGame>>({{401, false, "", false, None},
                                        {2002, true, "errorcode_011", true, Recharge},
                                        {-2002, true, "errorcode_011", true, Recharge},
                                        {500, true, "errorcode_001", false, None},
                                        {1, true, "carnival_refresh_game", false, RetryLogin},
                                        {400003, true, "carnival_refresh_game", false, RetryEnter},
                                        {2, true, "errorcode_010", false, None}});
}

TEST_F(ErrorTableTest, HorseRace) {
  // The sign matters here: 2002 offers a recharge, while -2002 stays without a dialog.
  Check<Fresh<__COUNTER__, HorseGame>>({{401, false, "", false, None},
                                     {2002, true, "errorcode_011", true, Recharge},
                                     {-2002, false, "", false, None},
                                     {500, true, "errorcode_001", false, None},
                                     {1, true, "horse_refresh_game", false, RetryLogin},
                                     {400004, true, "horse_refresh_game", false, RetryEnter},
                                     {2, true, "errorcode_010", false, None}});
}

TEST_F(ErrorTableTest, PhoenixSlot) {
  // Retries go over HTTP in this edition. Codes 1 and 9 call the httpManagerRetry hook, while
  // 400003 and 400004 call retry() on the request passed to notify.
  Check<Fresh<__COUNTER__, PhoenixGame>>({{401, false, "", false, None},
                                       {2002, true, "errorcode_011", true, Recharge},
                                       {-2002, true, "errorcode_011", true, Recharge},
                                       {500, true, "errorcode_001", false, None},
                                       {1, true, "phoenix_refresh_game", false, RetryHttp},
                                       {9, true, "errorcode_007", false, RetryHttp},
                                       {400003, true, "phoenix_refresh_game", false, RetryRequest},
                                       {400004, true, "phoenix_refresh_game", false, RetryRequest},
                                       {2, true, "errorcode_010", false, None}});
}

TEST_F(ErrorTableTest, NotifyClosesEveryWindowAndThePhoenixForgetsItsRequest) {
  using P = Fresh<__COUNTER__, PhoenixGame>;
  GameContext& ctx = Started<P>();
  Error& error = ctx.errorTable();
  auto request = std::make_shared<CountingRequest>();
  EXPECT_TRUE(error.notify(Error::NOT_ENOUGH_MONEY, request));
  // The second call closes the first dialog before it opens its own, so the count below stays at
  // one instead of growing to two.
  EXPECT_TRUE(error.notify(Error::NOT_ENOUGH_MONEY, request));  // the same dialog again
  EXPECT_EQ(ctx.uiLayer().popupLayer()->popups().size(), 1u);
  EXPECT_EQ(error.retryHttpRequest(), request);
  // A code without a dialog still overwrites the kept request, here with null.
  EXPECT_FALSE(error.notify(401, nullptr));  // replaced also by a code without an entry
  EXPECT_EQ(error.retryHttpRequest(), nullptr);
  // With no request kept there is nothing to retry, and the earlier request must not be called in
  // its place, so its counter stays at zero.
  error.retryEnter();
  EXPECT_EQ(request->retries, 0);
}

}  // namespace
}  // namespace betting_b
