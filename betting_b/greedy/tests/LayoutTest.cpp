// The carnival edition launched as its scene starts it, over content with both packages and a
// loopback family-B server: the screen's shape picks the layout, and a change of shape tears
// the running game down and builds the other one.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "betting_b/common/LoginService.h"
#include "betting_b/common/ModuleMain.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/tests/FambServerPeer.h"
#include "betting_b/common/tests/StartupFixture.h"
#include "betting_b/greedy/Greedy.h"
#include "betting_b/greedy/bet/Bet.h"
#include "betting_b/greedy/mods/Hud.h"
#include "betting_b/greedy/mods/Notices.h"
#include "betting_b/greedy/mods/Rank.h"
#include "engine/net/NetThread.h"

namespace betting_b::greedy::test {
namespace {

using betting_b::test::Fresh;
using json = nlohmann::json;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LayoutTest : public betting_b::test::StartupFixture, protected betting_b::test::FambServerPeer {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void SetUp() override {
    StartupFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartServer());
  }
  void TearDown() override {
    if (HasFailure()) Dump(log);
    StartupFixture::TearDown();
  }

  // The carnival content: both packages, texts, music, under the edition's prefix.
  void PublishCarnival() {
    const std::string prefix = "Assets/resources_moved/";
    const std::string dir = std::string(TREVIK_SOURCE_DIR) + "/betting_b/greedy/assets/carnival/";
    std::vector<betting_b::test::TestAsset> files;
    for (auto& a : betting_b::test::GameAssets(prefix, "Greedy")) {
      if (a.address == prefix + "ui/Greedy.json") a.text = ReadFile(dir + "Greedy.json");
      files.push_back(a);
    }
    files.push_back({prefix + "ui/Greedy2.json", ReadFile(dir + "Greedy2.json"), "json", {"ui"}});
    Publish("qel_casino_greedy_game", files);
  }

  // The game's connector connections still open on the server.
  int LiveConnections() const {
    std::set<int> open;
    for (const auto& e : events) {
      if (e.value("ev", "") == "connection" && e.value("role", "") == "connector") open.insert(e["conn"].get<int>());
      if (e.value("ev", "") == "close") open.erase(e["conn"].get<int>());
    }
    return static_cast<int>(open.size());
  }
  // The sign-ins the server has reported; with `atLeast`, once it has reported that many.
  std::size_t Logins(std::size_t atLeast = 0) { return Requests("connector.entryHandler.enter", atLeast).size(); }
  bool Until(const std::function<bool()>& done) {
    return Run([&] {
      Drain();
      return done();
    });
  }
  template <class View>
  static bool HasView(ModuleMain& main) {
    for (const auto& m : main.modules())
      if (dynamic_cast<View*>(m->view())) return true;
    return false;
  }
};

TEST_F(LayoutTest, TheScreenShapePicksTheLayoutAndAChangeOfShapeRebuildsTheGame) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  GameContext& ctx = ContextOf<C>();
  const ServerSettings servers = ServerSettings::FromOrigin("http://127.0.0.1:" + std::to_string(port));
  ctx.qeGame().ENV_DEFINE = BuildEnvDefine(C::profile, servers);
  ctx.loginService().servers = servers;
  Install<C>();
  PublishCarnival();
  engine::Settings::screen().width = 1000;
  engine::Settings::screen().height = 2000;  // 2.0: full screen
  StandardAnswers();
  Answer("getConfigs", R"({"uid":"u-42","usertoken":"user-token"})");
  Answer("screenChange", R"({"width":1000,"height":2000})");
  GameOf<C>* game = Launch<C>(false);
  ModuleMain& main = ModuleMainOf<C>::Ins();
  ASSERT_TRUE(Until([&] { return main.modules().size() == 7; }));
  ASSERT_TRUE(Until([&] { return Sent("screenChange"); }));
  EXPECT_EQ(ctx.qeGame().screenType, ScreenType::FullScreen);
  engine::ui::NodePtr full = game->mainView();
  ASSERT_TRUE(full);
  EXPECT_NE(FieldPath(full.get(), {"com_game", "com_content", "n50", "com_player_info", "btn_rebet"}), nullptr);  // "Greedy2"
  EXPECT_TRUE(HasView<BetViewFullScreen>(main));
  EXPECT_TRUE(HasView<HudViewFullScreen>(main));
  EXPECT_TRUE(HasView<RankViewFullScreen>(main));
  EXPECT_TRUE(HasView<LastRewardViewFullScreen>(main));
  EXPECT_EQ(Logins(1), 1u);

  // The same type again rebuilds nothing.
  AnswerAgain("screenChange", R"({"width":1000,"height":1900})");
  RunFor(20);
  EXPECT_EQ(game->mainView(), full);
  EXPECT_EQ(Logins(), 1u);

  // 1.5: the running game goes, the "Greedy" view, its modules and a new sign-in come.
  const IModView* before = main.modules()[0]->view();
  AnswerAgain("screenChange", R"({"width":1000,"height":1500})");
  EXPECT_EQ(ctx.qeGame().screenType, ScreenType::HalfScreen);
  EXPECT_EQ(full->parent(), nullptr);
  ASSERT_NE(game->mainView(), full);
  EXPECT_NE(FieldPath(game->mainView().get(), {"com_game", "com_content", "com_bottom", "com_player_info", "btn_rebet"}), nullptr);
  ASSERT_TRUE(Until([&] { return Logins() == 2 && main.modules().size() == 7 && main.modules()[0]->view() != before; }));
  EXPECT_TRUE(HasView<BetView>(main));
  EXPECT_FALSE(HasView<BetViewFullScreen>(main));
  EXPECT_FALSE(HasView<RankViewFullScreen>(main));
  EXPECT_TRUE(HasView<RankView>(main));
  ASSERT_TRUE(Until([&] { return LiveConnections() == 1; }));
  RunFor(20);
  EXPECT_EQ(LiveConnections(), 1);
  Quit();
}

}  // namespace
}  // namespace betting_b::greedy::test
