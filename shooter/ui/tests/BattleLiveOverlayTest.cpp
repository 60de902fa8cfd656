// The live-room battle overlay: the bullet-comment lanes (lane choice, templates, flight time,
// hand-over, release, disposal, what a lane takes in a flood and escaped viewer texts) and the gift head
// list (icons, bars, rebuilds, late names and avatars).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Timers.h"
#include "engine/ui/Widgets.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/records/SocketPayloads.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/XBarrageUI.h"
#include "shooter/ui/battle/XBuffHeadUI.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// 19 narrow characters at the default size 12: 114 units wide.
const std::string k114(19, 'a');

class BarrageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Battle");
    lanes = std::make_unique<XBarrageUI>(nullptr);
    lanes->Draws().Seed(0);  // the lanes' own draws, fixed for these tests
  }
  void TearDown() override {
    lanes.reset();
    ui::TextMetrics::Reset();
    ScreenTest::TearDown();
  }
  // The comment's lane: the one whose queue grew.
  int Show(int type, const std::string& text) {
    std::vector<std::size_t> before;
    for (std::size_t i = 0; i < XBarrageUI::kLanes; ++i) before.push_back(lanes->QueueLength(i));
    lanes->ShowBarrage(type, text);
    for (std::size_t i = 0; i < XBarrageUI::kLanes; ++i) {
      if (lanes->QueueLength(i) != before[i]) return static_cast<int>(i);
    }
    return -1;
  }
  // The items on the root, oldest first (held, so that a test can look at them after their end).
  std::vector<ui::Ptr<ui::Component>> Items() {
    std::vector<ui::Ptr<ui::Component>> out;
    for (const auto& child : root()->children()) {
      if (child->name() == "news1" || child->name() == "news4") out.push_back(std::static_pointer_cast<ui::Component>(child));
    }
    return out;
  }
  static ui::Node* Mover(const ui::Ptr<ui::Component>& item) {
    return item->GetChild(item->name() == "news4" ? "n0" : "n6").get();
  }
  std::size_t Warnings(const std::string& fragment) {
    return static_cast<std::size_t>(std::count_if(log.lines.begin(), log.lines.end(), [&](const auto& line) {
      return line.text.find(fragment) != std::string::npos;
    }));
  }
  std::unique_ptr<XBarrageUI> lanes;
};

TEST_F(BarrageTest, ARandomLaneWhileFourAreEmptyThenTheLeastFilledLowestFirst) {
  for (int n = 0; n < 25; ++n) {
    std::size_t empty = 0, least = 0;
    for (std::size_t i = 0; i < XBarrageUI::kLanes; ++i) {
      empty += lanes->QueueLength(i) == 0 ? 1 : 0;
      if (lanes->QueueLength(i) < lanes->QueueLength(least)) least = i;
    }
    const int lane = Show(n % 5, "x");
    ASSERT_GE(lane, 0);
    if (empty < 4) {
      EXPECT_EQ(lane, static_cast<int>(least)) << "comment " << n;
    }
  }
  std::size_t total = 0;
  for (std::size_t i = 0; i < XBarrageUI::kLanes; ++i) total += lanes->QueueLength(i);
  EXPECT_EQ(total, 25u);
  EXPECT_EQ(Items().size(), 25u);
}

TEST_F(BarrageTest, TypeZeroFliesItsTextOtherTypesTheirGroupAtTheLaneHeight) {
  const int a = Show(0, "news");
  const int b = Show(3, "group");
  auto items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->name(), "news4");
  EXPECT_EQ(Text(items[0].get(), "n0"), "news");
  EXPECT_EQ(Mover(items[0])->xy(), glm::vec2(750, XBarrageUI::kHeights[a]));
  EXPECT_EQ(items[1]->name(), "news1");
  EXPECT_EQ(Text(items[1].get(), "n4"), "group");  // set after the item was queued
  EXPECT_EQ(Mover(items[1])->xy(), glm::vec2(750, XBarrageUI::kHeights[b]));
  EXPECT_EQ(lanes->LastText(), "group");
}

TEST_F(BarrageTest, FlightTimeIsTheWayCutToWholeSecondsOnScaledTime) {
  Show(0, k114);  // 864 / 144: 6 s
  auto item = Items().at(0);
  ui::NodePtr mover = Mover(item)->shared_from_this();
  const float y = mover->y();
  engine::Time::SetTimeScale(0.0);
  Frame(30);
  EXPECT_FLOAT_EQ(mover->x(), 750);  // stands still while the battle stands
  engine::Time::SetTimeScale(1.0);
  Frame(90);  // 3 s: half the way, at 144 a second
  EXPECT_NEAR(mover->x(), 750 - 432, 0.01);
  EXPECT_FLOAT_EQ(mover->y(), y);
  Frame(89);
  EXPECT_FALSE(item->isDisposed());
  Frame(2);
  EXPECT_TRUE(item->isDisposed());
  EXPECT_NEAR(mover->x(), -114, 0.01);
  EXPECT_EQ(Items().size(), 0u);

  ui::TextMetrics::SetAdvance("", U'b', 1.0f / 1.2f);  // 10 units at size 12
  Show(0, std::string(10, 'b'));  // 100 wide: 850 / 144 = 5.9, 5 s
  item = Items().at(0);
  EXPECT_NEAR(Mover(item)->width(), 100, 0.01);
  Frame(5 * 30 - 1);
  EXPECT_FALSE(item->isDisposed());
  Frame(2);
  EXPECT_TRUE(item->isDisposed());
}

TEST_F(BarrageTest, TheNextItemStartsWhenTheOneBeforeHasFullyEntered) {
  for (int n = 0; n < 10; ++n) Show(0, k114);  // two per lane
  std::size_t lane = 0;
  while (lane < XBarrageUI::kLanes && lanes->QueueLength(lane) < 2) ++lane;
  ASSERT_LT(lane, XBarrageUI::kLanes);
  std::vector<ui::Ptr<ui::Component>> inLane;
  for (const auto& item : Items()) {
    if (Mover(item)->y() == static_cast<float>(XBarrageUI::kHeights[lane])) inLane.push_back(item);
  }
  ASSERT_GE(inLane.size(), 2u);
  ui::Node* second = Mover(inLane[1]);
  Frame(23);  // 0.767 s: the first is at 639.6, not yet in
  EXPECT_EQ(lanes->AnimIndex(lane), 1);
  EXPECT_FLOAT_EQ(second->x(), 750);
  Frame(1);  // 0.8 s: at 634.8, at or left of 750 - 114
  EXPECT_EQ(lanes->AnimIndex(lane), 2);
  Frame(1);
  EXPECT_LT(second->x(), 750);
}

TEST_F(BarrageTest, ALaneFreesWhenAnItemEndsWithNoneWaiting) {
  for (int n = 0; n < 20; ++n) Show(0, k114);
  for (std::size_t i = 0; i < XBarrageUI::kLanes; ++i) ASSERT_GE(lanes->QueueLength(i), 2u);
  Frame(6 * 30 + 1);  // every lane's items have started one after the other; the first ones end
  for (std::size_t i = 0; i < XBarrageUI::kLanes; ++i) {
    EXPECT_EQ(lanes->QueueLength(i), 0u) << i;
    EXPECT_EQ(lanes->AnimIndex(i), 1) << i;
  }
  EXPECT_EQ(Items().size(), 15u);  // the later ones still fly
  ASSERT_GE(Show(0, k114), 0);
  auto fresh = Items().back();
  Frame(1);
  EXPECT_LT(Mover(fresh)->x(), 750);  // started at once beside those still crossing
}

TEST_F(BarrageTest, ADisposedItemStopsItsTween) {
  for (int n = 0; n < 3; ++n) Show(0, k114);
  Frame(1);
  std::size_t flying = 0;  // one item flies in each lane that holds any
  for (std::size_t i = 0; i < XBarrageUI::kLanes; ++i) flying += lanes->QueueLength(i) > 0 ? 1 : 0;
  EXPECT_GE(flying, 1u);
  EXPECT_EQ(engine::Tweens::ActiveCount(), flying);
  root()->RemoveChildren(0, -1, true);  // the UI root cleared by a scene change
  Frame(1);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0u);
  lanes.reset();  // the lanes go with their last tween
  Frame(1);
}

TEST_F(BarrageTest, ALaneTakesWhatStartsWithinOneCrossingAndDropsAreToldOncePerSecond) {
  // 114 wide on a 750 screen: the one flying has 114 to its hand-over, then each waiting one
  // 114 more; a sixth waiting one would start after 798 > 750.
  for (int n = 0; n < 40; ++n) lanes->ShowBarrage(n % 2, k114);
  for (std::size_t i = 0; i < XBarrageUI::kLanes; ++i) EXPECT_EQ(lanes->QueueLength(i), 7u) << i;
  EXPECT_EQ(Items().size(), 35u);  // one flying and six waiting in each lane, no item for the rest
  EXPECT_EQ(Warnings("dropped"), 0u);
  RealSeconds(1.1);
  EXPECT_EQ(Warnings("bullet comments: 5 dropped in a second, every lane full"), 1u);
  // Each lane's second item started at 0.79 s and has come 45 units since: room for one more.
  for (int n = 0; n < 5; ++n) EXPECT_GE(Show(0, k114), 0);
  EXPECT_EQ(Show(0, k114), -1);
  RealSeconds(1.1);
  EXPECT_EQ(Warnings("bullet comments: 1 dropped in a second"), 1u);
  RealSeconds(3);
  EXPECT_EQ(Warnings("dropped in a second"), 2u);  // nothing dropped, nothing told
}

TEST_F(BarrageTest, AFloodKeepsEachLaneToWhatFliesAndWhatStartsWithinOneCrossing) {
  // 60 comments a second for 120 s. A lane holds its waiting items (at most 750 / 114 + 1)
  // and those still flying (at most (750 + 114) / 114 + 1), never the whole flood.
  const std::size_t bound = 7 + 9;
  std::size_t peak = 0;
  for (int frame = 0; frame < 120 * 30; ++frame) {
    lanes->ShowBarrage(0, k114);
    lanes->ShowBarrage(1, k114);
    Frame();
    for (std::size_t i = 0; i < XBarrageUI::kLanes; ++i) peak = std::max(peak, lanes->QueueLength(i));
  }
  EXPECT_LE(peak, bound);
  EXPECT_LE(Items().size(), XBarrageUI::kLanes * bound);
  EXPECT_GE(Warnings("dropped in a second, every lane full"), 100u);
}

TEST_F(BarrageTest, ViewerTextShowsAsTypedAndKeyedTextKeepsItsMarkup) {
  Texts("English", {{"gift_notice", "[color=#FFCC00]Gift![/color]"}});
  NotifyBarrage viewer;
  viewer.msg = "[color=#ff0000]red[/color] \\o/";
  NotifyBarrage keyed;
  keyed.msg = "ignored";
  keyed.lang = "gift_notice";
  lanes->ShowBarrage(0, GamePlayUIMgr::BarrageText(viewer));
  lanes->ShowBarrage(1, GamePlayUIMgr::BarrageText(keyed));
  auto items = Items();
  ASSERT_EQ(items.size(), 2u);
  auto* typed = dynamic_cast<ui::RichTextField*>(Child(items[0].get(), "n0"));
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->displayText(), viewer.msg);
  auto* marked = dynamic_cast<ui::RichTextField*>(Child(items[1].get(), "n4"));
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(marked->displayText(), "Gift!");
  ASSERT_FALSE(marked->spans().empty());
  EXPECT_EQ(marked->spans()[0].color, ui::Color(0xFF, 0xCC, 0x00));
}

TEST_F(BarrageTest, EmptyAndVeryLongCommentsFlyWithoutHarmingTheOtherLanes) {
  const int empty = Show(0, "");
  const int longest = Show(0, std::string(10000, 'w'));
  ASSERT_GE(empty, 0);
  ASSERT_GE(longest, 0);
  auto items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FLOAT_EQ(Mover(items[1])->width(), 60000);
  Frame(5 * 30 + 1);  // the empty one: 750 / 144, 5 s
  EXPECT_TRUE(items[0]->isDisposed());
  EXPECT_FALSE(items[1]->isDisposed());
  for (int n = 0; n < 8; ++n) EXPECT_GE(Show(0, k114), 0);
  Frame(6 * 30 + 1);
  EXPECT_FALSE(items[1]->isDisposed());  // 60,750 / 144: about seven minutes on its lane
  EXPECT_LT(Mover(items[1])->x(), 750);
}

class BuffHeadTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Battle");
    hud = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", "BattleMainUI"));
    ASSERT_NE(hud, nullptr);
    root()->AddChild(hud);
    model = std::make_unique<XBuffModel>();
    model->Init();
  }
  void TearDown() override {
    heads.reset();
    model.reset();
    users.reset();
    ScreenTest::TearDown();
  }
  std::shared_ptr<BuffHeadData> Add(EBuffType type, float time, const std::string& name, std::int32_t pid) {
    auto entry = std::make_shared<BuffHeadData>();
    entry->type = type;
    entry->time = time;
    entry->name = name;
    entry->pid = pid;
    model->curBuffData.push_back(entry);
    return entry;
  }
  ui::List* List() { return static_cast<ui::List*>(Child(hud.get(), "n28.n0")); }
  ui::Component* Item(int i) { return static_cast<ui::Component*>(List()->GetChildAt(i).get()); }
  std::size_t Rebuilds() {
    return static_cast<std::size_t>(std::count_if(log.lines.begin(), log.lines.end(), [](const auto& line) {
      return line.text.rfind("refresh list:", 0) == 0;
    }));
  }
  ui::Loader* Avatar(int i) { return static_cast<ui::Loader*>(Child(Item(i), "n5.n0")); }
  float Bar(int i) { return static_cast<ui::Image*>(Child(Item(i), "n3"))->fillAmount(); }

  ui::Ptr<ui::Component> hud;
  std::unique_ptr<XBuffModel> model;
  std::unique_ptr<XUserModel> users;
  std::unique_ptr<XBuffHeadUI> heads;
};

TEST_F(BuffHeadTest, TheFirstFrameEmptiesTheListAndACountChangeOnlyRebuilds) {
  heads = std::make_unique<XBuffHeadUI>(hud.get());
  EXPECT_EQ(heads->BuffCount(), 3);
  EXPECT_EQ(log.lines.back().text, "refresh list:0");
  heads->UpdateBuffTime();
  EXPECT_EQ(heads->BuffCount(), 0);
  EXPECT_EQ(Rebuilds(), 2u);
  EXPECT_EQ(List()->numItems(), 0);

  Add(EBuffType::ZhuFu, 15.0f, "Ann", 1);
  Add(EBuffType::ZuZhou, 30.0f, "Bo", 2);
  Add(EBuffType::ChiBang, 3.0f, "Cy", 3);
  heads->UpdateBuffTime();  // the count changed: the list is built, nothing else this frame
  EXPECT_EQ(Rebuilds(), 3u);
  ASSERT_EQ(List()->numItems(), 3);
  EXPECT_FLOAT_EQ(Bar(0), 1.0f);  // untouched by the rebuilding frame
  const char* icons[] = {"ui://Battle/祝福", "ui://Battle/诅咒", "ui://Battle/灵巧"};
  const char* names[] = {"Ann", "Bo", "Cy"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(static_cast<ui::Loader*>(Child(Item(i), "n0"))->url(), icons[i]);
    EXPECT_EQ(Text(Item(i), "n2"), names[i]);
    EXPECT_TRUE(Item(i)->visible());
  }
  heads->UpdateBuffTime();
  EXPECT_EQ(Rebuilds(), 3u);
  EXPECT_FLOAT_EQ(Bar(0), 0.5f);  // 15 s left
  EXPECT_NEAR(Bar(1), 1.0f, 1e-6);
  EXPECT_NEAR(Bar(2), 0.1f, 1e-6);
  model->curBuffData[0]->time = 0.0f;
  heads->UpdateBuffTime();
  EXPECT_FLOAT_EQ(Bar(0), 0.0f);

  model->curBuffData.erase(model->curBuffData.begin());
  heads->UpdateBuffTime();
  EXPECT_EQ(Rebuilds(), 4u);
  ASSERT_EQ(List()->numItems(), 2);
  EXPECT_EQ(static_cast<ui::Loader*>(Child(Item(0), "n0"))->url(), icons[1]);
  EXPECT_EQ(XBuffHeadUI::IconUrl(EBuffType::MianBao), "");

  heads.reset();  // the HUD may outlive its head list: the list no longer calls back
  List()->SetNumItems(3);
  EXPECT_EQ(List()->numItems(), 3);
}

TEST_F(BuffHeadTest, ALateNameAndAvatarAreFilledInWithoutARebuild) {
  users = std::make_unique<XUserModel>();
  users->Init();
  heads = std::make_unique<XBuffHeadUI>(hud.get());
  auto entry = Add(EBuffType::ZuZhou, 30.0f, "", 42);
  heads->UpdateBuffTime();
  heads->UpdateBuffTime();
  const std::size_t built = Rebuilds();
  EXPECT_EQ(Text(Item(0), "n2"), "");
  EXPECT_EQ(Avatar(0)->texture(), nullptr);

  entry->name = "Dee";
  std::vector<uint8_t> rgba(130 * 130 * 4, 255);
  users->m_playerIcons[42] = std::make_shared<engine::Texture2D>(130, 130, std::move(rgba));
  heads->UpdateBuffTime();
  EXPECT_EQ(Rebuilds(), built);
  EXPECT_EQ(Text(Item(0), "n2"), "Dee");
  ASSERT_NE(Avatar(0)->texture(), nullptr);
  ASSERT_NE(Avatar(0)->texture()->pixels, nullptr);
  EXPECT_EQ(Avatar(0)->texture()->width, 65);
  EXPECT_EQ(Avatar(0)->texture()->pixels->height(), 65);
  EXPECT_EQ(Avatar(0)->texture()->pixels->GetPixel32(10, 10).r, 255);

  const auto shown = Avatar(0)->texture();
  entry->name = "Other";
  heads->UpdateBuffTime();  // kept: the name is not empty, the texture is set
  EXPECT_EQ(Avatar(0)->texture(), shown);
  EXPECT_EQ(Text(Item(0), "n2"), "Dee");

  Add(EBuffType::ZhuFu, 30.0f, "Eve", 7);  // a rebuild drops the avatar until the next frame
  heads->UpdateBuffTime();
  EXPECT_EQ(Avatar(0)->texture(), nullptr);
  heads->UpdateBuffTime();
  EXPECT_NE(Avatar(0)->texture(), nullptr);
}

TEST_F(BuffHeadTest, TwoEntriesOfOneTypeShareTheLastRenderedItem) {
  heads = std::make_unique<XBuffHeadUI>(hud.get());
  Add(EBuffType::ZhuFu, 30.0f, "A", 1);
  Add(EBuffType::ZhuFu, 6.0f, "B", 2);
  heads->UpdateBuffTime();
  heads->UpdateBuffTime();
  EXPECT_FLOAT_EQ(Bar(0), 1.0f);  // never refreshed
  EXPECT_NEAR(Bar(1), 0.2f, 1e-6);  // refreshed for both, the second entry last
}

TEST_F(BuffHeadTest, AHudWithoutTheListLogsOnceAndStaysQuiet) {
  ExpectError("XBuffHeadUI: the HUD has no list n28.n0");
  auto bare = std::make_shared<ui::Component>();
  heads = std::make_unique<XBuffHeadUI>(bare.get());
  Add(EBuffType::ZhuFu, 30.0f, "A", 1);
  heads->UpdateBuffTime();
  EXPECT_EQ(Rebuilds(), 0u);
}

}  // namespace
// The HUD made before the first UI timer of the process: at its end the bullet-comment lanes
// remove their timer from timers that are still there.
TEST(BarrageExitTest, TheLanesOfAHudMadeBeforeTheFirstTimerGoCleanlyAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(
      {
        GamePlayUIMgr* hud = GamePlayUIMgr::Instance();
        hud->m_barrageUI = std::make_unique<XBarrageUI>(nullptr);
        ui::Timers::Instance().Add({hud, "t"}, 1.0f, 1, [] {});
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace XGame::testing
