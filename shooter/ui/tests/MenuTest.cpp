// The lobby's menu page: the chapter chooser, the mode switch, the battle start, the 3D
// preview and the guide hand.
#include "shooter/ui/lobby/UIFormMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/List.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/tests/MenuTestSupport.h"

namespace XGame::testing {
namespace {

class MenuTest : public MenuFixture {
 protected:
  ui::Controller* LvState(int button) {
    auto* b = dynamic_cast<ui::Component*>(Child(Com(), "LvChoosePanel.btn" + std::to_string(button)));
    return b ? b->GetController("state") : nullptr;
  }
  std::vector<int> LvStates() {
    std::vector<int> out;
    for (int i = 1; i <= 5; ++i) out.push_back(LvState(i) ? LvState(i)->selectedIndex() : -1);
    return out;
  }
  std::vector<std::string> LvTitles() {
    std::vector<std::string> out;
    for (int i = 1; i <= 5; ++i) out.push_back(Text(Com(), "LvChoosePanel.btn" + std::to_string(i) + ".title"));
    return out;
  }
  ui::Node* Arrow(const char* name) { return Child(Com(), name); }
  // Frames until the switch clip has played out.
  void UntilSwitched() {
    for (int i = 0; i < 300 && menu->switching(); ++i) Frame();
    ASSERT_FALSE(menu->switching());
  }
};

TEST_F(MenuTest, AReachedChapterShowsItsRowPageStatesArrowsAndLevelTexts) {
  user->curLevelIndex = 7;
  user->curLevelProgress = 3;
  Open();
  EXPECT_EQ(menu->curLvPageIndex(), 1);
  EXPECT_EQ(menu->curSelectedIndex(), 7);
  EXPECT_EQ(LvTitles(), (std::vector<std::string>{"6", "7", "8", "9", "10"}));
  EXPECT_EQ(LvStates(), (std::vector<int>{1, 0, 2, 2, 2}));
  EXPECT_EQ(Text(Com(), "LvName"), "Chapter 7");
  EXPECT_EQ(Text(Com(), "LvText"), "3/17");
  EXPECT_EQ(Text(Com(), "BattleBtn.title"), "Fight");
  EXPECT_TRUE(Child(Com(), "BattleBtn")->enabled());
  // Each arrow is greyed exactly when it cannot be touched.
  EXPECT_FALSE(Arrow("RightBtn")->touchable());
  EXPECT_TRUE(Arrow("RightBtn")->grayed());
  EXPECT_TRUE(Arrow("LeftBtn")->touchable());
  EXPECT_FALSE(Arrow("LeftBtn")->grayed());

  // The level text: the maximum below the reached chapter, 1 above it.
  ASSERT_TRUE(Tap(Com(), "LvChoosePanel.btn1"));
  EXPECT_EQ(Text(Com(), "LvText"), "16/16");
  EXPECT_TRUE(Arrow("RightBtn")->touchable());
  menu->ChangeLevel(4, 1);
  EXPECT_EQ(Text(Com(), "LvText"), "1/19");
  EXPECT_EQ(Text(Com(), "BattleBtn.title"), "Locked");
  EXPECT_FALSE(Child(Com(), "BattleBtn")->enabled());
  EXPECT_TRUE(Arrow("RightBtn")->grayed());
}

TEST_F(MenuTest, ArrowsCrossRowPagesAndLockedOrSelectedChaptersDoNothing) {
  user->curLevelIndex = 7;
  Open();
  ASSERT_TRUE(Tap(Com(), "LeftBtn"));  // chapter 6, button 1
  ASSERT_TRUE(Tap(Com(), "LeftBtn"));  // button 5 of row page 0
  EXPECT_EQ(menu->curLvPageIndex(), 0);
  EXPECT_EQ(menu->curLvBtnSelectedIndex(), 5);
  EXPECT_EQ(LvTitles(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(LvStates(), (std::vector<int>{1, 1, 1, 1, 0}));
  ASSERT_TRUE(Tap(Com(), "RightBtn"));  // button 1 of the next row page
  EXPECT_EQ(menu->curLvPageIndex(), 1);
  EXPECT_EQ(menu->curLvBtnSelectedIndex(), 1);
  EXPECT_EQ(LvStates(), (std::vector<int>{0, 1, 2, 2, 2}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "Button_on", "Button_on"}));

  sounds.clear();
  Tap(Com(), "LvChoosePanel.btn1");  // selected
  Tap(Com(), "LvChoosePanel.btn3");  // locked
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(menu->curSelectedIndex(), 6);

  menu->ChangeLevel(1, 0);
  EXPECT_FALSE(Arrow("LeftBtn")->touchable());  // chapter 1
  EXPECT_TRUE(Arrow("LeftBtn")->grayed());
  EXPECT_FALSE(Reaches(Com(), "LeftBtn"));
}

TEST_F(MenuTest, TheModeStateAndSwitchFollowSystemFifteenAndHardChaptersAreKeyedFrom20000) {
  struct Case {
    int level;
    bool hard;
    int mode;
    bool switchShown;
  };
  // System 15 unlocks after chapter 10; the switch shows 3 chapters before.
  for (const Case c : {Case{11, false, 1, true}, Case{11, true, 2, true}, Case{8, true, 0, true}, Case{7, true, 3, false}}) {
    SCOPED_TRACE(c.level * 10 + c.mode);
    user->curLevelIndex = c.level;
    ModelHelper::HardMode = c.hard;
    Open();
    EXPECT_EQ(Page(Com(), "BattleBtn", "hard_mode"), c.mode);
    EXPECT_EQ(Child(Com(), "n47")->visible(), c.switchShown);
  }
  // In hard mode: hard chapter 1 is row 20000, the reached one is row page 0, button 1.
  user->curLevelIndex = 11;
  user->curHardLevelIndex = 20000;
  user->curHardLevelProgress = 2;
  Open();
  EXPECT_EQ(menu->curLvPageIndex(), 0);
  EXPECT_EQ(menu->curLvBtnSelectedIndex(), 1);
  EXPECT_EQ(LvStates(), (std::vector<int>{0, 2, 2, 2, 2}));
  EXPECT_EQ(Text(Com(), "LvName"), "Hard 1");
  EXPECT_EQ(Text(Com(), "LvText"), "2/30");
  EXPECT_EQ(menu->curBossId(), 21);
}

TEST_F(MenuTest, TheModeSwitchRefusesWhileLockedOrPlayingAndSwitchesAtTheClipsEnd) {
  std::vector<bool> switches;
  const auto heard = MainContainer::Instance().Bus().Subscribe<ChangeHardModeEvent>(
      [&switches](ChangeHardModeEvent& e) { switches.push_back(e.IsHardMode); });
  int handChecks = 0;
  UiNeighbours::needShowGuideTips.Bind([&handChecks] {
    ++handChecks;
    return false;
  });
  user->curLevelIndex = 9;  // the switch shows, hard mode locked
  Open();
  ASSERT_TRUE(Tap(Com(), "n47"));
  EXPECT_EQ(toasts, std::vector<std::string>{"Reach chapter 10"});
  EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
  EXPECT_TRUE(switches.empty());
  EXPECT_FALSE(menu->switching());
  EXPECT_EQ(Page(Com(), "BattleBtn", "hard_mode"), 0);

  user->curLevelIndex = 12;
  user->curHardLevelIndex = 20001;
  Open();
  sounds.clear();
  ASSERT_TRUE(Tap(Com(), "n47"));
  EXPECT_EQ(switches, std::vector<bool>{true});  // at once
  EXPECT_TRUE(menu->switching());
  EXPECT_EQ(Page(Com(), "BattleBtn", "hard_mode"), 1);
  ASSERT_TRUE(Tap(Com(), "n47"));  // while the clip plays
  EXPECT_EQ(switches.size(), 1u);
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  const int checksBefore = handChecks;
  UntilSwitched();
  EXPECT_EQ(Page(Com(), "BattleBtn", "hard_mode"), 2);
  EXPECT_TRUE(ModelHelper::HardMode);
  EXPECT_EQ(menu->curSelectedIndex(), 2);  // hard chapter 2 reached
  EXPECT_GT(handChecks, checksBefore);
  auto* clip = dynamic_cast<ui::MovieClip*>(Child(Com(), "BattleBtn.n8.n8"));
  EXPECT_EQ(clip->frame(), 0);

  ASSERT_TRUE(Tap(Com(), "n47"));
  UntilSwitched();
  EXPECT_EQ(Page(Com(), "BattleBtn", "hard_mode"), 1);
  EXPECT_FALSE(ModelHelper::HardMode);
  EXPECT_EQ(menu->curSelectedIndex(), 12);
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
}

TEST_F(MenuTest, ABattleStartPassesTheVersionGateAndTheEnergyCheckThenSavesTheChapterAndOpensTheMask) {
  XGameModel room;
  room.Init();
  room.ScenePaths = {"Chapter11/Forest;Env/Forest"};
  user->curLevelIndex = 11;
  user->energy = 0;
  Open();
  ASSERT_EQ(menu->curSelectedIndex(), 11);
  // The version row caps normal chapters at 10: refused before the energy check.
  ASSERT_TRUE(Tap(Com(), "BattleBtn"));
  EXPECT_EQ(toasts, std::vector<std::string>{"Update needed"});
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "AddEnergyWindow"), 0);
  // Without a row for the app version nothing is capped; too little energy opens its window.
  engine::Settings::application().version = "2.0";
  ExpectError("GetRecordById 2.0 = null");
  ASSERT_TRUE(Tap(Com(), "BattleBtn"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "AddEnergyWindow"), 1);
  EXPECT_EQ(Top(), nullptr);

  user->energy = 5;
  sounds.clear();
  ASSERT_TRUE(Tap(Com(), "BattleBtn"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Attack"});
  EXPECT_FALSE(GameData::HardMode());
  EXPECT_EQ(static_cast<int>(GameData::Chapter()), 11);
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 1);
  EXPECT_EQ(MaskOnTop(), "1 new Chapter11/Forest|Env/Forest");
  EXPECT_EQ(user->energy, 5);  // the page deducts nothing
  engine::Settings::application().version = "1.0";
}

TEST_F(MenuTest, AHardBattleSavesTheModeAndTheHardKeyAndAChapterWithoutAScenePlaysNothing) {
  user->curLevelIndex = 12;
  user->curHardLevelIndex = 20001;
  ModelHelper::HardMode = true;
  // Outside a live room the stage's own row names its scene; hard chapter 2 has none here.
  Rows<Config::scenes>({"id: \"1-1\" path: \"Scenes/battle_1\""});
  Open();
  // No level list and no row: no battle in an empty scene.
  ExpectError("GetRecordById 20001-1 = null");
  ExpectError("the chapter lv [1] path = null");
  const int chapter = GameData::Chapter();
  ASSERT_TRUE(Tap(Com(), "BattleBtn"));
  EXPECT_EQ(toasts, std::vector<std::string>{"Data error"});
  EXPECT_EQ(Top(), nullptr);
  EXPECT_FALSE(GameData::HardMode());
  EXPECT_EQ(static_cast<int>(GameData::Chapter()), chapter);

  XGameModel room;
  room.Init();
  room.ScenePaths = {"Hard/Cave"};
  ASSERT_TRUE(Tap(Com(), "BattleBtn"));
  EXPECT_TRUE(GameData::HardMode());
  EXPECT_EQ(static_cast<int>(GameData::Chapter()), 20001);  // hard chapter 2
  EXPECT_EQ(MaskOnTop(), "1 new Hard/Cave|");
}

TEST_F(MenuTest, ThePreviewPlacesTheSquadCaptainAndBossAndFallsBackToBossOne) {
  user->chickenIds = {1, 2, 3};
  Random::Seed(11);
  Open();
  engine::Transform* model = menu->model3D();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->localPosition(), glm::vec3(0, 0, 3000));
  EXPECT_EQ(model->localScale(), glm::vec3(112));
  EXPECT_NEAR(model->localEulerAngles().x, 355, 1e-3);
  EXPECT_EQ(menu->wrapper()->target(), model->gameObject());
  EXPECT_EQ(dynamic_cast<ui::Graph*>(Child(Com(), "RoleIma"))->nativeObject(), menu->wrapper());
  ASSERT_NE(menu->captainAnim(), nullptr);
  EXPECT_EQ(menu->captainAnim()->gameObject()->parent()->name(), "CaptainPos");
  EXPECT_EQ(menu->captainAnim()->gameObject()->name(), "captain1(Clone)");
  ASSERT_NE(menu->bossAnim(), nullptr);
  EXPECT_EQ(menu->bossAnim()->gameObject()->name(), "boss2(Clone)");  // chapter 1's boss
  menu->ChangeLevel(2, 0);  // boss 7 has no template
  ASSERT_NE(menu->bossAnim(), nullptr);
  EXPECT_EQ(menu->bossAnim()->gameObject()->name(), "boss1(Clone)");

  // Three chicks drawn among the owned ones, each slowed to half with chance one third.
  engine::Random mirror;
  Random::Seed(5);
  mirror.Seed(5);
  menu->AddChickens();
  ASSERT_EQ(menu->chickensAnim().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const int id = 1 + mirror.Range(0, 3);
    const float factor = mirror.Range(0, 3) == 0 ? 0.5f : 1.0f;
    engine::AnimationMachine* chick = menu->chickensAnim()[static_cast<std::size_t>(i)];
    ASSERT_NE(chick, nullptr);
    EXPECT_EQ(chick->gameObject()->name(), "chicken" + std::to_string(id) + "_1(Clone)");
    EXPECT_EQ(chick->gameObject()->parent()->name(), "Chicken" + std::to_string(i + 1) + "Pos");
    EXPECT_EQ(menu->chickenState()[static_cast<std::size_t>(i)], factor);
  }
}

TEST_F(MenuTest, TheSquadTurnsPausesAfterHalfTurnsByChanceAndTheBossFiresTowardsIt) {
  user->chickenIds = {1};
  Open();
  std::vector<engine::AnimationMachine*> chicks = menu->chickensAnim();
  ASSERT_EQ(chicks.size(), 3u);
  // The chicks' steps differ by 0.3 s each.
  EXPECT_NEAR(chicks[1]->GetCurrentStateInfo(0).normalizedTime - chicks[0]->GetCurrentStateInfo(0).normalizedTime, 0.3, 1e-4);
  EXPECT_NEAR(chicks[2]->GetCurrentStateInfo(0).normalizedTime - chicks[0]->GetCurrentStateInfo(0).normalizedTime, 0.6, 1e-4);
  EXPECT_EQ(menu->captainAnim()->GetFloat("speed"), 1);
  // 80 degrees per second, turning clockwise from above.
  const float start = menu->chickensPanel()->localEulerAngles().y;
  Frame(15);
  EXPECT_NEAR(std::fmod(start - menu->chickensPanel()->localEulerAngles().y + 360.0f, 360.0f), 40, 0.01);

  // A half turn that ends in a pause: the squad stands for a second and the boss fires.
  const auto seedDrawing = [](int wanted) {
    for (std::uint64_t seed = 1;; ++seed) {
      if (engine::Random(seed).Range(0, 2) == wanted) return static_cast<std::int32_t>(seed);
    }
  };
  Random::Seed(seedDrawing(0));
  for (int i = 0; i < 200 && menu->curCaptainSpeed() != 0; ++i) Frame();
  ASSERT_EQ(menu->curCaptainSpeed(), 0);
  EXPECT_EQ(menu->captainAnim()->GetFloat("speed"), 0);
  for (engine::AnimationMachine* chick : chicks) EXPECT_EQ(chick->GetFloat("speed"), 0);
  EXPECT_TRUE(menu->bossAnim()->GetBool("fireRight"));  // the squad stands half way round
  EXPECT_FALSE(menu->bossAnim()->GetBool("fireLeft"));
  const float stood = menu->chickensPanel()->localEulerAngles().y;
  RealSeconds(0.9);
  EXPECT_EQ(menu->chickensPanel()->localEulerAngles().y, stood);
  RealSeconds(0.2);
  EXPECT_EQ(menu->curCaptainSpeed(), 1);
  EXPECT_EQ(chicks[0]->GetFloat("speed"), menu->chickenState()[0]);

  // The next half turn draws no pause: the squad walks on through it.
  Random::Seed(seedDrawing(1));
  const float before = menu->chickensPanel()->localEulerAngles().y;
  RealSeconds(2.5);
  EXPECT_EQ(menu->curCaptainSpeed(), 1);
  EXPECT_NE(menu->chickensPanel()->localEulerAngles().y, before);

  // At the stand the boss fires left when the squad is not half way round.
  menu->chickensPanel()->SetLocalEulerAngles({0, 90, 0});
  menu->ChangeChickensState(0);
  EXPECT_TRUE(menu->bossAnim()->GetBool("fireLeft"));

  // Once the page is disposed the routine stops, and the preview goes with the page.
  const engine::Ref<engine::GameObject> preview(menu->model3D()->gameObject());
  menu->Destory();
  RealSeconds(1);
  EXPECT_FALSE(preview);
}

TEST_F(MenuTest, WithoutChicksOrACaptainTemplateThePreviewShowsNoneAndSaysSoOnce) {
  user->chickenIds = {};
  user->curCaptainId = 9;
  Open();
  EXPECT_TRUE(menu->chickensAnim().empty());
  EXPECT_EQ(menu->captainAnim(), nullptr);
  EXPECT_EQ(log.CountContaining("owns no chick"), 1u);
  EXPECT_EQ(log.CountContaining("no template 3DModels/captain/captain9"), 1u);
  Frame(5);  // the turning goes on without them
  EXPECT_EQ(menu->curCaptainSpeed(), 1);
  // A captain change puts the new one in.
  user->curCaptainId = 1;
  MainContainer::Instance().Bus().Publish(CaptainChangeEvent{});
  ASSERT_NE(menu->captainAnim(), nullptr);
  EXPECT_EQ(menu->captainAnim()->GetFloat("speed"), 1);
}

TEST_F(MenuTest, TheGuideHandStandsOverTheBattleButtonWhileTheTipIsDue) {
  bool due = true;
  UiNeighbours::needShowGuideTips.Bind([&due] { return due; });
  Open();
  ASSERT_NE(menu->hand(), nullptr);
  ui::Node* fight = Child(Com(), "BattleBtn");
  EXPECT_EQ(menu->hand()->x(), fight->x() + fight->width() * 0.5f);
  EXPECT_EQ(menu->hand()->y(), fight->y() + fight->height() * 0.5f);
  EXPECT_EQ(menu->hand()->parent(), Com());
  EXPECT_EQ(Page(Com(), "BattleBtn", "state"), 1);
  const ui::Component* hand = menu->hand();
  const int children = Com()->numChildren();
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{true});
  EXPECT_EQ(menu->hand(), hand);  // one hand
  EXPECT_EQ(Com()->numChildren(), children);
  due = false;
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{false});
  EXPECT_EQ(menu->hand(), nullptr);
  EXPECT_EQ(Page(Com(), "BattleBtn", "state"), 0);
}

TEST_F(MenuTest, PageEventsAndLogLines) {
  Open();
  MainContainer::Instance().Bus().Publish(ChangeFightBtnVisibleEvent{false});
  EXPECT_FALSE(Child(Com(), "BattleBtn")->visible());
  MainContainer::Instance().Bus().Publish(ChangeFightBtnVisibleEvent{true});
  EXPECT_TRUE(Child(Com(), "BattleBtn")->visible());
  menu->DoShow();
  menu->DoHide();
  EXPECT_TRUE(log.Contains("UIformMenu OnShow"));
  EXPECT_TRUE(log.Contains("UIformMenu OnHide"));
  UIFormMgr::Instance().ClearAll();
  menu = nullptr;
  EXPECT_TRUE(log.Contains("UIformMenu DestoryTrue"));
  MainContainer::Instance().Bus().Publish(ChangeFightBtnVisibleEvent{false});  // nobody listens
}

}  // namespace
}  // namespace XGame::testing
