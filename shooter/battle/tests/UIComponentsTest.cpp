// The screen components through the canvas's real pointer input and the engine's frames; the
// pager's page positions against Python.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Root.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/debug/DevComponents.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/tests/DataTestSupport.h"

namespace XGame {
namespace {

using engine::GameObject;

// Builds canvas elements by hand, feeds them pointer events in screen coordinates, and lets engine
// frames run their glides and tweens before the outcome is read. The pager tests share one helper
// that records page changes in order, so a test can check both the final page and the turns that
// led there. The remaining tests check components through their visible effects: text, scale,
// stored settings, loaded scenes and log lines. Scenes, tweens and settings are global, so the
// fixture resets them around the test body. A frame without an explicit length lasts 1/30 s.
class UIComponentsTest : public testing::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    engine::ui::Toolkit::Reset();
    engine::SceneManager::Reset();
    engine::Tweens::KillAll();
    VideoSettings::ResetForTesting();
    input = GameObject::Create("Input")->AddComponent<engine::CanvasInput>();
    canvas = GameObject::Create("Canvas")->AddComponent<engine::CanvasRoot>();  // factor 1
    canvas->SetReferenceResolution({800, 600});
  }
  void TearDown() override {
    // Tweens go before the objects they move, and the base fixture is torn down last because it
    // was set up first.
    engine::Tweens::KillAll();
    engine::World::DestroyAll();
    engine::SceneManager::Reset();
    engine::ui::Toolkit::Reset();
    DataTest::TearDown();
  }

  static engine::CanvasPlacement* Element(GameObject* parent, const std::string& name, glm::vec2 size) {
    auto* p = GameObject::Create(name, parent)->AddComponent<engine::CanvasPlacement>();
    p->SetSizeDelta(size);
    p->SetAnchoredPosition({0, 0});
    return p;
  }
  // A pager of `pages` pages of 100 units in a view 100 wide at the canvas centre.
  PageView* Pager(int pages) {
    // The content is `pages` times as wide as the view, so the scrollable range is 100 * (pages -
    // 1) units: 300 for four pages, which makes one page a third of the normalized position.
    auto* view = Element(canvas->gameObject(), "View", {100, 100});
    view->gameObject()->AddComponent<engine::CanvasImage>();
    auto* scroll = view->gameObject()->AddComponent<engine::CanvasScrollView>();
    auto* content = Element(view->gameObject(), "Content", {100.0f * pages, 100});
    // Anchor and pivot both sit on the left edge, so at position 0 the content's left edge meets
    // the view's and page 0 fills it.
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->SetPivot({0, 0.5f});
    scroll->content = content;
    auto* pager = view->gameObject()->AddComponent<PageView>();
    pager->SetItemNum(pages, 100.0f * pages);
    // Attached after SetItemNum, so `changes` holds only turns made once the pager is sized.
    pager->OnPageChanged = [this](int page) { changes.push_back(page); };
    return pager;
  }
  // Normalized over the scrollable range: 0 is the first page and 1 the last, so page i of n
  // equally wide pages lies at i / (n - 1).
  static float Position(const PageView& pager) { return pager.rect->horizontalNormalizedPosition(); }
  // Screen point of a canvas point (the screen's centre is the canvas origin).
  static glm::vec2 Screen(float x) { return {540 + x, 960}; }
  // A drag from the view's centre through `steps` (canvas units, relative to the start).
  void Drag(const std::vector<float>& steps) {
    input->PointerDown(0, Screen(0));
    for (float s : steps) {
      engine::test::RunFrames(1);
      input->PointerMove(0, Screen(s));
    }
    input->PointerUp(0, Screen(steps.back()));
  }

  engine::CanvasInput* input = nullptr;
  engine::CanvasRoot* canvas = nullptr;
  std::vector<int> changes;
};

TEST_F(UIComponentsTest, PagePositionsMatchPython) {
  // Most totals are 100 units a page; {6, 750} is wider, so its inner pages lie at 100 * i / 650
  // and the last is still pinned to 1. With {1, 100} the range is 0, but there are no inner pages,
  // so nothing is divided by it and the list is just 0 and 1.
  const std::vector<std::pair<int, float>> cases = {{4, 400}, {1, 100}, {2, 200}, {3, 300}, {5, 500}, {6, 750}, {10, 1000}};
  // This local hides the fixture's pointer input, which this test does not use.
  nlohmann::json input = nlohmann::json::array();
  for (const auto& [n, total] : cases) input.push_back({n, total});
  const auto expected = nlohmann::json::parse(trevik::test::RunTool(
      {TREVIK_PYTHON, "-c",
       "import json, sys\n"
       "w = 100.0\n"
       "print(json.dumps([[0.0] + [w * i / (t - w) for i in range(1, n - 1)] + [1.0] for n, t in json.load(sys.stdin)]))\n"},
      input.dump()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    auto* view = Element(canvas->gameObject(), "View" + std::to_string(i), {100, 100});
    view->gameObject()->AddComponent<engine::CanvasScrollView>();
    auto* pager = view->gameObject()->AddComponent<PageView>();
    pager->SetItemNum(cases[i].first, cases[i].second);
    ASSERT_EQ(pager->posList.size(), expected[i].size());
    for (std::size_t k = 0; k < pager->posList.size(); ++k) EXPECT_NEAR(pager->posList[k], expected[i][k].get<double>(), 1e-6);
  }
}

TEST_F(UIComponentsTest, APagerTurnsEveryFiveSecondsAndOnePageNeverMoves) {
  PageView* one = Pager(1);
  // 6.67 s, longer than the 5 s between turns, so a pager that ignored its page count would have
  // moved. Its list still has two positions, which is why the index is checked too.
  engine::test::RunFrames(200);
  EXPECT_EQ(one->posList, (std::vector<float>{0, 1}));
  EXPECT_EQ(one->currentPageIndex, 0);
  EXPECT_FLOAT_EQ(Position(*one), 0);
  engine::World::Destroy(one->gameObject());
  // The destroyed pager needs a frame to go before the next one is built on the same canvas.
  engine::test::RunFrames(1);

  PageView* pager = Pager(4);
  engine::test::RunFrames(149);  // 4.97 s
  EXPECT_TRUE(changes.empty());
  // 151 frames make 5.03 s, just over the interval, while 149 fell just short of it.
  engine::test::RunFrames(2);
  EXPECT_EQ(changes, (std::vector<int>{1}));
  engine::test::RunFrames(8);  // the glide takes 1 / smooting = 0.25 s
  EXPECT_NEAR(Position(*pager), 1.0f / 3, 1e-5);
  EXPECT_TRUE(pager->stopMove);
  // Three waits of 151 frames with the two glides of up to 9 frames between them: room for turns
  // to 2, 3 and back to 0, but not for a fifth turn.
  engine::test::RunFrames(151 * 3 + 9 * 2);
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 3, 0}));  // after the last comes page 0
}

TEST_F(UIComponentsTest, DragsSnapToTheNearestPageOrSwipe) {
  PageView* pager = Pager(4);
  // Without this the 5 s timer could add turns of its own to `changes`.
  pager->AutoChange = false;
  pager->pageTo(1);
  EXPECT_EQ(changes, (std::vector<int>{1}));
  // A slow drag of 80 units to the left (the last step 1 unit) ends at 0.6: page 2 is nearer.
  Drag({-20, -40, -60, -79, -80});
  // The drag moves 80 of the 300 scrollable units on from page 1: 0.333 + 0.267 = 0.6. That is
  // 0.067 from page 2 and 0.267 from page 1.
  EXPECT_NEAR(Position(*pager), 1.0f / 3 + 80.0f / 300, 1e-4);
  EXPECT_EQ(pager->currentPageIndex, 2);
  engine::test::RunFrames(10);
  EXPECT_NEAR(Position(*pager), 2.0f / 3, 1e-5);

  // A fast swipe to the left turns to the next page, even after a short way.
  Drag({-20});
  EXPECT_EQ(pager->currentPageIndex, 3);
  engine::test::RunFrames(10);
  // On the last page it stays.
  Drag({-60});
  EXPECT_EQ(pager->currentPageIndex, 3);
  engine::test::RunFrames(10);
  EXPECT_FLOAT_EQ(Position(*pager), 1);
  // A fast swipe to the right goes back one page.
  Drag({30});
  // 30 units back from the end is 0.9, where the nearest page would still be 3. The list of
  // changes also shows that the swipe on the last page reported nothing.
  EXPECT_EQ(pager->currentPageIndex, 2);
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 3, 2}));

  log.lines.clear();
  // Valid pages run from 0 to 3. Both calls are logged and leave the current page alone.
  pager->pageTo(4);
  pager->pageTo(-1);
  EXPECT_EQ(log.CountContaining("页码不存在"), 2u);
  EXPECT_EQ(pager->currentPageIndex, 2);
}

TEST_F(UIComponentsTest, ButtonTouchGrowsOnPressAndSettlesAfterRelease) {
  auto* button = Element(canvas->gameObject(), "Button", {100, 100});
  // Set before ButtonTouch is added, because that is when it takes the resting scale. Starting
  // from 2 instead of 1 shows that the effect multiplies this scale: 2.2 is 1.1 times it, 1.8 is
  // 0.9 times.
  button->transform().SetLocalScale(glm::vec3(2));
  button->gameObject()->AddComponent<engine::CanvasImage>();
  button->gameObject()->AddComponent<engine::CanvasButton>();
  auto* touch = button->gameObject()->AddComponent<ButtonTouch>();
  EXPECT_EQ(touch->oriScale, glm::vec3(2));
  const auto scale = [&] { return button->transform().localScale().x; };
  input->PointerDown(0, Screen(0));
  engine::test::RunFrames(3, 0.05);
  EXPECT_NEAR(scale(), 2.2f, 1e-4);
  input->PointerUp(0, Screen(0));
  // Release first overshoots below the resting size, reaching 1.8 after 0.1 s, and only then
  // returns to 2. The uneven frame lengths land one check on the low point and the next partway
  // back.
  engine::test::RunFrames(2, 0.05);  // 0.1 s
  EXPECT_NEAR(scale(), 1.8f, 1e-4);
  engine::test::RunFrames(1, 0.04);  // 0.14 s: on the way back
  EXPECT_GT(scale(), 1.8f);
  EXPECT_LT(scale(), 2.0f);
  engine::test::RunFrames(2, 0.04);
  EXPECT_NEAR(scale(), 2.0f, 1e-4);
}

TEST_F(UIComponentsTest, BattlePassLevelShowsScoreAndBar) {
  auto com = std::make_shared<BpLvCom>();
  for (const char* name : {"ProgressText", "Lv"}) {
    auto text = std::make_shared<engine::ui::TextField>();
    text->SetName(name);
    com->AddChild(text);
  }
  auto bar = std::make_shared<engine::ui::Image>();
  bar->SetName("Progress");
  com->AddChild(bar);
  // Looks the children up by name, so they have to be added and named first.
  com->BindChildren();
  com->Refresh();  // no battle-pass record: nothing shown
  EXPECT_EQ(com->mProgressText->text(), "");
  // `pass` refers to the stored record itself, so later changes to it are what the next Refresh
  // reads.
  auto& pass = GameData::BPInfo().emplace();
  pass.CurLv = 7;
  pass.CurScore = 30;
  pass.MaxScore = 120;
  com->Refresh();
  EXPECT_EQ(com->mProgressText->text(), "30/120");
  EXPECT_EQ(com->mLv->text(), "7");
  // 30 of 120 is a quarter, and 83.75 is a quarter of 335.
  EXPECT_FLOAT_EQ(bar->width(), 83.75f);
  // A maximum of 0 gives no usable ratio for the bar, so the component has to report it.
  pass.MaxScore = 0;
  com->Refresh();
  EXPECT_EQ(log.CountContaining("BpLvCom: the battle pass has no maximum score"), 1u);
}

TEST_F(UIComponentsTest, VideoPanelStoresTheChoices) {
  const auto dropdown = [](const std::string& name, std::vector<std::string> options) {
    auto* dd = GameObject::Create(name)->AddComponent<engine::CanvasDropdown>();
    dd->SetOptions(std::move(options));
    return dd;
  };
  auto* view = dropdown("View", {"a", "b", "c"});
  auto* scene = dropdown("Scene", {"battle_1", "battle_2"});
  auto* leader = dropdown("Leader", {"1", "2", "x3"});
  auto* role = dropdown("Role", {"0", "1", "2", "3"});
  VideoSettings::ViewIdx = 2;
  VideoSettings::NextRoles[0] = 5;
  auto* panelObject = GameObject::Create("Panel");
  // The panel reads its dropdowns when activated, so they are assigned while it is inactive.
  panelObject->SetActive(false);
  auto* panel = panelObject->AddComponent<VideoPanel>();
  panel->ViewDD = view;
  panel->SceneDD = scene;
  panel->LeaderDD = leader;
  // The slot in this list is the role's index: the empty slot 0 is tolerated, and the dropdown in
  // slot 1 writes NextRoles[1].
  panel->RoleDDs = {nullptr, role};
  panelObject->SetActive(true);
  EXPECT_EQ(view->value(), 2);
  EXPECT_EQ(leader->value(), 1);  // the option "2"
  // Opening the panel clears earlier role choices, including the 5 stored above, while the view
  // choice is kept and shown.
  EXPECT_EQ(VideoSettings::NextRoles, (std::array<int, 6>{}));
  engine::test::RunFrames(1);
  EXPECT_EQ(panel->nextScene, "battle_1");
  view->SetValue(0);
  scene->SetValue(1);
  // The leader comes from the option's text, not its index: index 0 is the option "1", so 1 is
  // stored.
  leader->SetValue(0);
  role->SetValue(3);
  EXPECT_EQ(VideoSettings::ViewIdx, 0);
  EXPECT_EQ(panel->nextScene, "battle_2");
  EXPECT_EQ(VideoSettings::NextLeader, 1);
  EXPECT_EQ(VideoSettings::NextRoles[1], 3);
  EXPECT_TRUE(log.Contains("添加1 3"));
  log.lines.clear();
  leader->SetValue(2);  // not a number: logged, the leader kept
  EXPECT_EQ(VideoSettings::NextLeader, 1);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);

  int built = 0;
  engine::SceneManager::RegisterScene("battle_2", [&](engine::Scene) { ++built; });
  // Go uses the scene picked last, and the load happens on the following frame, so the builder has
  // run only after it.
  panel->Go();
  engine::test::RunFrames(1);
  EXPECT_EQ(built, 1);
}

TEST_F(UIComponentsTest, GemCounterKeepersStartersThemeAndStoreCheck) {
  VideoSettings::Gem = 4;
  auto* gemObject = GameObject::Create("Gems");
  auto* text = gemObject->AddComponent<engine::CanvasText>();
  // The text must already be on the object: the counter writes 4 into it on being added, before
  // any frame, and later changes to Gem show after the next frame.
  gemObject->AddComponent<GemUI>();
  EXPECT_EQ(text->text, "4");
  VideoSettings::Gem += 1;
  engine::test::RunFrames(1);
  EXPECT_EQ(text->text, "5");

  std::vector<std::string> loaded;
  for (const char* name : {"battle_1", "lobby", "room"}) {
    engine::SceneManager::RegisterScene(name, [&loaded, name](engine::Scene) { loaded.push_back(name); });
  }
  auto* keeper = GameObject::Create("Keeper");
  // The object survives loading battle_1 and lobby and is destroyed when room loads; the reference
  // turning false shows it.
  keeper->AddComponent<DonotDestroy>()->UntilScene = "room";
  engine::Ref<GameObject> kept = keeper;
  GameObject::Create("Loading")->AddComponent<LoadingMgr>();
  engine::test::RunFrames(2);
  EXPECT_EQ(loaded, (std::vector<std::string>{"battle_1"}));
  engine::SceneManager::LoadScene("lobby");
  engine::test::RunFrames(1);
  EXPECT_TRUE(kept);
  engine::SceneManager::LoadScene("room");
  engine::test::RunFrames(1);
  EXPECT_FALSE(kept);

  const auto theme = engine::Assets::FromField<const ThemeSettings>(
      nlohmann::json{{"BackgroundColors", {{1, 0, 0, 1}, {0, 0.5, 0, 1}}}});
  ASSERT_TRUE(theme);
  EXPECT_EQ(theme->BackgroundColors, (std::vector<glm::vec4>{{1, 0, 0, 1}, {0, 0.5f, 0, 1}}));
  EXPECT_EQ(ThemeSettings::Load(), nullptr);  // no content: logged
  EXPECT_TRUE(log.Contains("ThemeSettings: "));

  // Cleared so that the counts below cover only what TypesTest logs on being added.
  log.lines.clear();
  GameObject::Create("Check")->AddComponent<TypesTest>();
  EXPECT_EQ(ExPrefs::GetInt("last_chapter"), 3);
  EXPECT_EQ(log.CountContaining("3"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);

  // These names are the lookup keys in the registry, so renaming or dropping a registration makes
  // Find return null here.
  for (const char* name : {"XGame.PageView", "XGame.ButtonTouch", "XGame.GemUI", "XGame.VideoPanel", "XGame.DonotDestroy",
                           "XGame.LoadingMgr", "XGame.TypesTest", "XGame.LanguageRtl", "XGame.Node"}) {
    EXPECT_NE(engine::ComponentRegistry::Find(name), nullptr) << name;
  }
  int refreshes = 0;
  auto c = MainContainer::Instance().Bus().Subscribe<RefreshSubscriptionState>([&](RefreshSubscriptionState&) { ++refreshes; });
  MainContainer::Instance().Bus().Publish<RefreshSubscriptionState>();
  // A different event type on the same bus must not reach the subscriber, so the count stays at 1
  // after two publications.
  MainContainer::Instance().Bus().Publish<RefreshAdVipState>();
  EXPECT_EQ(refreshes, 1);
}

}  // namespace
}  // namespace XGame
