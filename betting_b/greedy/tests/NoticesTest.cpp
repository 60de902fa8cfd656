// The system notice and the last reward against the family-B test server.
#include <gtest/gtest.h>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/greedy/mods/Notices.h"
#include "betting_b/greedy/tests/GreedyFixture.h"
#include "engine/ui/Widgets.h"

namespace betting_b::greedy::test {
namespace {

// Puts the real notice and last-reward modules in place of the recording ones, so that a test can
// read the messages a player would see.
class NoticesTest : public GreedyFixture {
 protected:
  template <class Game>
  bool LaunchWithNotices() {
    GameContext& ctx = Start<Game>();
    // Modules and texts are set between Start and Launch: the launch makes the modules, and a
    // login may already have something to tell.
    SetModule<Game>("SysNotice", [&ctx] { return std::make_unique<SysNotice>(ctx, SysNoticeOf<Game>()); });
    SetModule<Game>("LastReward", [&ctx] { return std::make_unique<LastReward>(ctx, DataOf<Game>::Ins()); });
    ctx.locale().init(DynValue::Parse(
        R"({"btn_confirm":"OK","btn_cancel":"Cancel","server_shut":"Closing down","greedy_early_win":"You won %c early"})"));
    return Launch<Game>();
  }
  // The messages of the open pop-ups.
  template <class Game>
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& p : ContextOf<Game>().uiLayer().popupLayer()->popups()) {
      auto* n = dynamic_cast<NotificationPopup*>(p.get());
      // Skips pop-ups of another kind and those without a view.
      if (n && n->view()) out.push_back(n->view()->GetChild<engine::ui::TextField>("n3")->text());
    }
    return out;
  }
};

TEST_F(NoticesTest, EachNoticePushOpensOneServerShutMessage) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithNotices<G>());
  Run(0.1);
  EXPECT_TRUE(Messages<G>().empty());
  ASSERT_TRUE(Push("G", "onNotice", {{"msg", "ignored"}}));
  ASSERT_TRUE(Push("G", "onNotice", json::object()));
  // The text comes from the locale and not from the push, so "msg" changes nothing and an empty
  // body will do.
  EXPECT_EQ(Messages<G>(), (std::vector<std::string>{"Closing down", "Closing down"}));
  ContextOf<G>().loginService().sync();
  ASSERT_TRUE(Pump([&] { return Requests(kSync).size() == 1; }));
  // Longer than the delay before the modules sync: the redraw must not open the messages again.
  Run(0.2);
  EXPECT_EQ(Messages<G>().size(), 2u);
  // The tear-down empties a notice that is still waiting.
  SysNoticeOf<G>() = "waiting";
  ContextOf<G>().hooks().clearNotice();
  EXPECT_TRUE(SysNoticeOf<G>().empty());
}

TEST_F(NoticesTest, ALoginThatReportsAnEarlyWinTellsItOnceTheViewsDraw) {
  using G = Fresh<__COUNTER__>;
  // Set before the launch, so that the login's own reply carries the reward.
  ASSERT_TRUE(RoomMembers("G", {{"rewardDiamond", 500}}));
  ASSERT_TRUE(LaunchWithNotices<G>());
  EXPECT_TRUE(Messages<G>().empty());  // not before the views draw
  ASSERT_TRUE(Pump([&] { return !Messages<G>().empty(); }));
  Run(0.2);
  EXPECT_EQ(Messages<G>(), std::vector<std::string>{"You won 500 early"});

  // Zero and null both mean no early win. The one message left is the first login's, with "%c"
  // filled in as 500.
  for (const json& reward : {json(0), json(nullptr)}) {
    ASSERT_TRUE(RoomMembers("G", {{"rewardDiamond", reward}}));
    const std::size_t syncs = Requests(kSync).size();
    ContextOf<G>().loginService().sync();
    ASSERT_TRUE(Pump([&] { return Requests(kSync).size() == syncs + 1; }));
    Run(0.3);
    EXPECT_EQ(Messages<G>().size(), 1u) << reward;
  }
}

}  // namespace
}  // namespace betting_b::greedy::test
