/*
 * Drives the battle's debug panel as a player would: each test opens it through the window
 * registry, taps its buttons and checks both the texts on screen and the state behind them. The
 * helpers find the open window again through the registry, so they work only after a test has
 * opened the panel. Most edits follow one path: a tap on a row or button fills the shared choice
 * list "n28", a pick from it closes that list, and the result lands in GameData or in the battle's
 * debug tool. Squad ranks are the exception, as they reach GameData when the panel closes.
 */
#include "shooter/ui/battle/VideoWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/List.h"
#include "shooter/battle/CameraCenter.h"
#include "shooter/battle/debug/BattleGMTool.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

using Ids = std::vector<int>;

class VideoPanelTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("Battle");
    // The number after `chicken_name` is the role's id, so ids 1, 2 and 3 read as Ann, Bo and Cy
    // in every list below.
    Texts("English", {{"chicken_name1_1", "Ann"}, {"chicken_name2_1", "Bo"}, {"chicken_name3_1", "Cy"}});
    Rows<Config::roles>({"id: 1", "id: 2", "id: 3"});
    // Four quality rows give the rank choice its four entries, 1阶 to 4阶.
    Rows<Config::roles_quality>({"quality: 1", "quality: 2", "quality: 3", "quality: 4"});
    // The two chapters differ in level count, so a level list built for the wrong chapter shows
    // five entries instead of four.
    Rows<Config::level_config>({"chapter: 1 max_level: 5", "chapter: 2 max_level: 4"});
    GameData::Roles().clear();
  }
  void TearDown() override {
    // The time scale is global to the engine and one test sets it to 0.25; resetting it here keeps
    // a test that stops early from slowing the next one.
    engine::Time::SetTimeScale(1);
    ScreenTest::TearDown();
  }

  // The panel as the debug overlay opens it; its frame is not run, so the battle's debug
  // tool made at its showing is still there.
  VideoWindow* Panel(float volume = 1) { return Open<VideoWindow>(volume); }
  ui::Component* Pane() { return WindowMgr::Instance().GetWindow<VideoWindow>()->contentPane(); }
  // Gives null when the child is missing or is not a list; Item and Titles use the result
  // unchecked, so the name must be that of a real list.
  ui::List* ListOf(const char* name) { return dynamic_cast<ui::List*>(Child(Pane(), name)); }
  ui::Component* Item(const char* list, int i) {
    return dynamic_cast<ui::Component*>(ListOf(list)->GetChildAt(i).get());
  }
  // Reads the titles in list order. An empty path reads the item's own "title", while "n0" reads
  // "n0.title", for items that keep their label one component deeper.
  std::vector<std::string> Titles(const char* list, const char* path = "") {
    std::vector<std::string> titles;
    ui::List* l = ListOf(list);
    for (int i = 0; i < l->numChildren(); ++i) {
      auto* item = dynamic_cast<ui::Component*>(l->GetChildAt(i).get());
      titles.push_back(Text(item, *path ? std::string(path) + ".title" : "title"));
    }
    return titles;
  }
  // A row of the squad ("n16") or cage ("n20") list: label, chick, rank.
  std::vector<std::string> Row(const char* list, int i) {
    ui::Component* row = Item(list, i);
    return {Text(row, "n1"), Text(row, "n0.title"), Text(row, "n2.title")};
  }
  // Asks for visibility in the whole tree, so a hidden parent counts as closed too.
  bool ChoosePanelShown() { return Child(Pane(), "n28")->IsVisibleInTree(); }
  // Picks the choice panel's entry with that title.
  void Pick(const std::string& title) {
    ASSERT_TRUE(ChoosePanelShown());
    // The position of a title among the texts is also its item index, because Titles adds one
    // entry per child. "Cy" in {Ann, Bo, Cy} is at 2, so item 2 is tapped.
    const auto titles = Titles("n28");
    const auto it = std::find(titles.begin(), titles.end(), title);
    // A failed ASSERT here leaves only this helper and the calling test runs on, so later failures
    // in the same test may just follow from this one.
    ASSERT_NE(it, titles.end()) << title;
    ASSERT_TRUE(Tap(Item("n28", static_cast<int>(it - titles.begin()))));
    EXPECT_FALSE(ChoosePanelShown());
  }
};

TEST_F(VideoPanelTest, ThePanelCarriesItsFixedLabelsAndTheSixFunctionButtons) {
  auto* w = Panel();
  ASSERT_TRUE(w->isShowing());
  const float top = static_cast<float>(UIHelper::TopDistance());
  // The panel starts below the top inset and loses that much height, so its bottom edge stays on
  // the root's bottom edge.
  EXPECT_EQ(w->y(), top);
  EXPECT_EQ(w->height(), root()->height() - top);
  EXPECT_EQ(w->width(), root()->width());
  EXPECT_TRUE(w->modal());
  const std::vector<std::pair<const char*, const char*>> labels{{"Btn1", "队伍"},         {"Btn2", "其他"},
                                                                 {"Btn3", "牢笼"},         {"ContinueBtn", "继续"},
                                                                 {"AddBtn", "添加小鸡"}, {"RemoveBtn", "移除小鸡"}};
  for (const auto& [button, label] : labels) EXPECT_EQ(Text(Pane(), std::string(button) + ".title"), label);
  EXPECT_EQ(Titles("n25", "n0"), (std::vector<std::string>{"添加无敌++", "添加天使特效", "添加恶魔特效",
                                                          "伤害数字开关", "切换关卡", "切换相机角度"}));
  EXPECT_FALSE(ChoosePanelShown());
  // The damage numbers switch toggles the tool's flag.
  BattleGMTool* tool = BattleGMTool::Existing();
  ASSERT_NE(tool, nullptr);
  // Item 3 is the fourth function button. The first tap must turn the flag off, which also shows
  // that it starts on; the second brings it back.
  ASSERT_TRUE(Tap(Item("n25", 3)));
  EXPECT_FALSE(tool->showDamageText);
  ASSERT_TRUE(Tap(Item("n25", 3)));
  EXPECT_TRUE(tool->showDamageText);
  // The level jump lists the levels of the current chapter; "n29" closes the panel.
  GameData::Chapter() = 2;
  // The chapter was changed after the panel opened, so the list has to be built at the tap.
  // Chapter 2 has max_level 4, hence four entries.
  ASSERT_TRUE(Tap(Item("n25", 4)));
  EXPECT_EQ(Titles("n28"), (std::vector<std::string>{"第1关", "第2关", "第3关", "第4关"}));
  ASSERT_TRUE(TapAt(Pane(), "n29", {375, 60}));  // beside the level list
  EXPECT_FALSE(ChoosePanelShown());
  // Continue closes.
  ASSERT_TRUE(Tap(Pane(), "ContinueBtn"));
  EXPECT_FALSE(w->isShowing());
}

TEST_F(VideoPanelTest, TheSquadIsEditedInPlaceAndItsRanksApplyWhenThePanelCloses) {
  GameData::Roles() = {1, 2};
  auto* w = Panel();
  // The row label counts from 1 while the row index counts from 0, and a chick without a stored
  // rank shows rank 1.
  EXPECT_EQ(Row("n16", 0), (std::vector<std::string>{"队员1", "Ann", "1阶"}));
  EXPECT_EQ(Row("n16", 1), (std::vector<std::string>{"队员2", "Bo", "1阶"}));
  ASSERT_TRUE(Tap(Item("n16", 0), "n0"));
  EXPECT_EQ(Titles("n28"), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
  Pick("Cy");
  // Picking replaces the id in the tapped slot at once: {1, 2} becomes {3, 2}, and the second slot
  // is left alone.
  EXPECT_EQ(GameData::Roles(), (Ids{3, 2}));
  EXPECT_EQ(Text(Item("n16", 0), "n0.title"), "Cy");
  ASSERT_TRUE(Tap(Item("n16", 1), "n2"));
  EXPECT_EQ(Titles("n28"), (std::vector<std::string>{"1阶", "2阶", "3阶", "4阶"}));
  Pick("3阶");
  EXPECT_EQ(Text(Item("n16", 1), "n2.title"), "3阶");
  EXPECT_EQ(GameData::AllMember().count(2), 0u);  // applied only on closing
  // No frame runs between this call and the checks, so the ranks must be written during Hide
  // itself and not after a fade.
  w->Hide();
  EXPECT_EQ(GameData::AllMember().at(2).Quality, 3);
  // Chick 3 came in by the swap and its rank was never picked, so it is stored with rank 1.
  EXPECT_EQ(GameData::AllMember().at(3).Quality, 1);
}

TEST_F(VideoPanelTest, AddingAndRemovingChicksAndRemovingFromAnEmptySquad) {
  Panel();
  ASSERT_TRUE(Tap(Pane(), "RemoveBtn"));  // nothing to remove
  EXPECT_TRUE(GameData::Roles().empty());
  EXPECT_EQ(ListOf("n16")->numChildren(), 0);
  // The tool's `rqs` must stay empty along with the squad, so removing from nothing may not touch
  // it either.
  EXPECT_TRUE(BattleGMTool::Existing()->rqs.empty());
  ASSERT_TRUE(Tap(Pane(), "AddBtn"));
  Pick("Bo");
  ASSERT_TRUE(Tap(Pane(), "AddBtn"));
  Pick("Ann");
  // Chicks join at the end in the order picked: Bo is id 2 and Ann id 1, so the squad is {2, 1}
  // and not sorted.
  EXPECT_EQ(GameData::Roles(), (Ids{2, 1}));
  EXPECT_EQ(Row("n16", 1), (std::vector<std::string>{"队员2", "Ann", "1阶"}));
  ASSERT_TRUE(Tap(Pane(), "RemoveBtn"));
  // Removal takes the last chick, leaving {2}.
  EXPECT_EQ(GameData::Roles(), Ids{2});
  EXPECT_EQ(ListOf("n16")->numChildren(), 1);
}

TEST_F(VideoPanelTest, TheCagedChicksOfTheSceneTakeTheirChickAndRankChoices) {
  // The cage must be in the scene before the panel opens, since the list is checked right after
  // opening.
  auto* cage = engine::GameObject::Create("cage")->AddComponent<PropRole>();
  cage->RoleID = 3;
  Panel();
  ASSERT_EQ(ListOf("n20")->numChildren(), 1);
  EXPECT_EQ(Row("n20", 0), (std::vector<std::string>{"牢笼1", "Cy", "1阶"}));
  // The rank is picked before the chick on purpose: the final row still reads 2阶, so changing the
  // chick does not reset the rank.
  ASSERT_TRUE(Tap(Item("n20", 0), "n2"));
  Pick("2阶");
  ASSERT_TRUE(Tap(Item("n20", 0), "n0"));
  Pick("Ann");
  BattleGMTool* tool = BattleGMTool::Existing();
  // Cage choices are kept in the tool, one entry per cage: rank 2 in `prqs` and chick id 1 (Ann)
  // in `prids`.
  EXPECT_EQ(tool->prqs, Ids{2});
  EXPECT_EQ(tool->prids, Ids{1});
  EXPECT_EQ(Row("n20", 0), (std::vector<std::string>{"牢笼1", "Ann", "2阶"}));
  EXPECT_TRUE(GameData::Roles().empty());  // the squad is not touched
}

TEST_F(VideoPanelTest, PickingAngleNSelectsCameraSettingNMinusOne) {
  ExpectError("LoadAsset KorvantUrpAsset");  // the rig's render pipeline is no screen-test content
  auto* rig = engine::GameObject::Create("Rig");
  // The rig stays inactive until the camera's holder hangs below it and CameraCenter is added, so
  // it is activated with the hierarchy complete.
  rig->SetActive(false);
  auto* holder = engine::GameObject::Create("Holder");
  holder->SetParent(rig);
  holder->AddComponent<engine::Camera>();
  auto* center = rig->AddComponent<CameraCenter>();
  rig->SetActive(true);
  Panel();
  ASSERT_TRUE(Tap(Item("n25", 5)));
  EXPECT_EQ(Titles("n28"), (std::vector<std::string>{"角度1", "角度2", "角度3", "角度4", "角度5", "角度6"}));
  Pick("角度3");
  // The labels count from 1 and the positions from 0, so 角度3 takes entry 2. The move shows on the
  // camera's holder, not on the rig.
  EXPECT_EQ(holder->transform().localPosition(), center->CameraPositions[2]);
}

TEST_F(VideoPanelTest, TheSoundButtonSetsBothVolumesAndClosingRestoresTheRun) {
  GameData::MusicVolume(1);
  GameData::UIVolume(1);
  auto* w = Panel(1);
  // Page 1 of the button's controller is the sound-on look, matching the volume of 1 given to the
  // panel.
  EXPECT_EQ(Page(Pane(), "SoundBtn", "c1"), 1);
  struct Step {
    int page;
    float stored;
  };
  // The panel opens with sound on, so the first tap expects page 0 and volume 0, and the second
  // brings both back to 1.
  for (const Step s : {Step{0, 0}, Step{1, 1}}) {
    SCOPED_TRACE(s.page);
    // Emptied before each tap so that the next check sees the sound of this tap alone.
    sounds.clear();
    ASSERT_TRUE(Tap(Pane(), "SoundBtn"));
    EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
    EXPECT_EQ(Page(Pane(), "SoundBtn", "c1"), s.page);
    // The default of -1 is neither expected value, so a key that was never written fails the
    // check.
    EXPECT_EQ(engine::Prefs::GetFloat("music_volume", -1), s.stored);
    EXPECT_EQ(engine::Prefs::GetFloat("ui_volume", -1), s.stored);
    EXPECT_EQ(GameData::MusicVolume(), s.stored * 0.5f);  // half for this run
    EXPECT_EQ(GameData::UIVolume(), 0);                   // muted for this run
    EXPECT_EQ(w->mCurSoundVolume, s.stored);
  }
  // A slowed battle stands in for the running one; closing must put the scale back to 1.
  engine::Time::SetTimeScale(0.25);
  w->Hide();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(GameData::MusicVolume(), 1);
  EXPECT_EQ(GameData::UIVolume(), 1);
  EXPECT_EQ(GameData::EffectVolume(), 1);

  // Untouched: the effects go back to the volume the panel was given; music that is off
  // stays off.
  WindowMgr::Instance().ClearAll();
  GameData::MusicVolume(0);
  w = Panel(0.4f);
  // This 0 must not survive closing: the expected 0.4 comes from the argument the panel was opened
  // with.
  GameData::SetSoundVolume(0);
  w->Hide();
  EXPECT_EQ(GameData::MusicVolume(), 0);
  EXPECT_FLOAT_EQ(GameData::UIVolume(), 0.4f);
}

TEST_F(VideoPanelTest, TheDebugOverlayOpensThePanelWithTheCurrentVolume) {
  ASSERT_TRUE(CoreHooks::openVideoPanel);
  // Panel() defaults to volume 1, so a 0 arriving in the window shows that the hook passes the
  // current volume on.
  GameData::UIVolume(0);
  CoreHooks::openVideoPanel();
  EXPECT_TRUE(Showing<VideoWindow>());
  EXPECT_EQ(WindowMgr::Instance().GetWindow<VideoWindow>()->mCurSoundVolume, 0);
}

}  // namespace
}  // namespace XGame::testing
