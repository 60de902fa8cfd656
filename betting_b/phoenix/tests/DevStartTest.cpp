// The development start-up against served content: the test view with the monster's standby
// movie, the switch to the game's scene 20 s after the atlas has loaded (not after the start),
// and the game component's tear-down when that scene replaces it.

#include <fstream>
#include <sstream>

#include "betting_b/common/tests/FreshGame.h"
#include "betting_b/common/tests/StartupFixture.h"
#include "betting_b/phoenix/Phoenix.h"
#include "betting_b/phoenix/dev/DevStart.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"

namespace betting_b::phoenix::test {
namespace {

using betting_b::test::Fresh;
using betting_b::test::TestAsset;

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DevStartTest : public betting_b::test::StartupFixture {};

TEST_F(DevStartTest, TheGameSceneFollowsTwentySecondsAfterTheAtlas) {
  using P = Fresh<__COUNTER__, PhoenixGame>;
  const std::string assets = TREVIK_PHOENIX_ASSETS;
  std::vector<TestAsset> files = betting_b::test::GameAssets("", "Phoenix", "lang/translation.");
  for (TestAsset& f : files)
    if (f.address == "ui/Phoenix.json") f.text = FileText(assets + "/Phoenix.json");
  files.push_back({DevStart::kAtlas, R"({"texture":{"asset":"laohujinew002fh/sheet.png"},"sprites":[{"name":"a"}]})",
                   "spritesheet"});
  files.push_back({"laohujinew002fh/sheet.png", betting_b::test::Png(), "texture"});
  Publish("qel_phoenix_game", files);
  StandardAnswers();
  engine::SceneManager::RegisterSceneDocument(DevStart::kGameScene, {{"name", DevStart::kGameScene}, {"objects", {{{"name", "the game"}}}}});

  Install<P>();
  GameContext& ctx = ContextOf<P>();
  SwfPlayerOf<P>::caches().loadSheet = [assets](const std::string& name, int) -> std::shared_ptr<Swf> {
    const std::string base = assets + "/swf/" + name + "/" + name;
    const Value data = Value::parse(FileText(base + "_swf.json"), nullptr, false);
    const Value table = Value::parse(FileText(base + "_json.json"), nullptr, false);
    if (!data.is_object()) return nullptr;
    return Swf::Create(data, table, std::make_shared<SwfAssetManager>(), Ticker<P>::ticks(), 24, true);
  };
  (void)ctx;
  engine::GameObject::Create("timer")->AddComponent<Timer<P>>();
  engine::GameObject::Create("sound")->AddComponent<GameSoundManager<P>>();
  DevStartOf<P>* dev = engine::GameObject::Create("Test")->AddComponent<DevStartOf<P>>();
  const engine::ui::Ptr<engine::ui::Component>* view = nullptr;

  // Frames of a quarter second, so that the start-up itself takes game time.
  const double start = engine::Time::unscaledTime();
  const auto frame = [&] {
    AnswerHost();
    engine::test::RunFrames(1, 0.25);
  };
  // The atlas comes from the content server: real time.
  ASSERT_TRUE(engine::test::WaitUntil([&] { return dev->atlasLoaded(); }, frame));
  const double atlasAt = engine::Time::unscaledTime();
  ASSERT_GE(atlasAt - start, 0.75) << "the start-up should take game time for the test to tell the two apart";
  view = &dev->testView();
  ASSERT_TRUE(*view && (*view)->parent());
  EXPECT_EQ((*view)->width(), static_cast<float>(ctx.uiLayer().ACTUAL_WIDTH()));
  auto holder = Field<engine::ui::Component>(view->get(), "n1");
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->numChildren(), 1) << "the standby movie plays in n1";
  EXPECT_FALSE(Sent("dismissLoading"));
  EXPECT_FALSE(Sent("myGameRoomState"));
  EXPECT_FALSE(HasLine("qel.phoenix", "start login"));

  const auto sceneLoaded = [] { return engine::SceneManager::GetActiveScene().name() == DevStart::kGameScene; };
  // Not 20 s after the start: still the test view.
  while (engine::Time::unscaledTime() - atlasAt < 19.75 - 1e-6) {
    frame();
    ASSERT_FALSE(sceneLoaded()) << "at " << engine::Time::unscaledTime() - atlasAt << " s after the atlas";
  }
  ASSERT_TRUE(engine::test::WaitUntil(sceneLoaded, frame));
  EXPECT_LE(engine::Time::unscaledTime() - atlasAt, 20.5);

  // The new scene destroyed the development component: the game's tear-down ran.
  EXPECT_EQ(ctx.counters().game_counter_destory, 1);
  EXPECT_FALSE(engine::ui::Package::IsLoaded("Phoenix"));
  EXPECT_TRUE(HasLine("qel.phoenix", "[horse,game,removeLocatorId] : qel_phoenix_game"));
  EXPECT_EQ(holder->numChildren(), 0);
  engine::SceneManager::UnregisterScene(DevStart::kGameScene);
}

}  // namespace
}  // namespace betting_b::phoenix::test
