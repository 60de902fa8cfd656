// Reward fly animations on the headless UI toolkit, driven frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/TestSupport.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/components/AnimationHelper.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/services/SoundHelper.h"

namespace XGame {
namespace {

namespace ui = engine::ui;

ui::ChildDesign Child(ui::Kind kind, std::string name, std::string url = "", float x = 0) {
  ui::ChildDesign c;
  c.kind = kind;
  c.name = std::move(name);
  c.url = std::move(url);
  c.x = x;
  c.width = c.height = 20;
  return c;
}

// The fixed size of 100 x 40 matters to the flight test: with the source placed at (200, 300), its
// centre, where the icons start, is (250, 320).
ui::ItemDesign Item(std::string id, std::string name, std::vector<ui::ChildDesign> children = {}) {
  ui::ItemDesign item;
  item.id = std::move(id);
  item.name = std::move(name);
  item.width = 100;
  item.height = 40;
  item.children = std::move(children);
  return item;
}

// The smallest designs the tests run on. Children are looked up by name, so a name changed here
// makes a lookup in a test fail rather than the build.
void AddPackages() {
  ui::PackageDesign common;
  common.id = "cm01";
  common.name = "Common";
  int n = 0;
  for (const char* icon : {"GoldAnimItem", "GemAnimItem", "EnergyAnimItem", "PowerAnimItem", "ExpAnimItem"}) {
    common.items.push_back(Item("i" + std::to_string(n++), icon));
  }
  ui::Package::Add(common);

  ui::PackageDesign main;
  main.id = "mn01";
  main.name = "Main";
  main.items.push_back(Item("t1", "TopItem", {Child(ui::Kind::Image, "Icon", "", 10), Child(ui::Kind::Text, "Text")}));
  main.items.push_back(Item("t2", "ExpTopItem", {Child(ui::Kind::Image, "Icon"), Child(ui::Kind::Text, "Text"),
                                                 Child(ui::Kind::Image, "Progress"), Child(ui::Kind::Text, "LvText"),
                                                 Child(ui::Kind::Text, "ExpText")}));
  main.items.push_back(Item("t3", "MainTopUI",
                            {Child(ui::Kind::Component, "GoldItem", "ui://mn01t1", 100),
                             Child(ui::Kind::Component, "GemItem", "ui://mn01t1", 300),
                             Child(ui::Kind::Component, "EnergyItem", "ui://mn01t1", 500),
                             Child(ui::Kind::Component, "ExpItem", "ui://mn01t2", 700)}));
  ui::Package::Add(main);

  ui::PackageDesign battle;
  battle.id = "bt01";
  battle.name = "Battle";
  battle.items.push_back(Item("g1", "TopGoldItem", {Child(ui::Kind::Image, "Icon"), Child(ui::Kind::Text, "GoldNum")}));
  // The x of 640 is what the battle test later expects of the overlay, which shows that the
  // overlay is laid over this child.
  battle.items.push_back(Item("h1", "BattleUI", {Child(ui::Kind::Component, "GoldItem", "", 640)}));
  ui::Package::Add(battle);
}

class AnimationHelperTest : public ::testing::Test {
 protected:
  // The resets come first, so that packages, balances and subscriptions land in a fresh engine and
  // container. The balances set here are the starting points for the totals in the tests: 1000
  // gold, 10 gems, 20 energy.
  void SetUp() override {
    engine::test::ResetEngine();
    engine::Tweens::Reset();
    MainContainer::ResetForTesting();
    AddPackages();
    user().gold = 1000;
    user().gem = 10;
    user().energy = 20;
    SoundHelper::onPlaySound = [this](std::string_view s) { sounds.emplace_back(s); };
    auto& bus = MainContainer::Instance().Bus();
    // Both events go into one list, so a test can check their order against each other as well as
    // their number.
    mainEvents = bus.Subscribe<MainTopAnimEvent>([this](MainTopAnimEvent& e) { shown.push_back(e.animing ? "main+" : "main-"); });
    battleEvents =
        bus.Subscribe<BattleTopAnimEvent>([this](BattleTopAnimEvent& e) { shown.push_back(e.animing ? "battle+" : "battle-"); });
    source = ui::Package::CreateObject("Common", "GoldAnimItem");
    source->SetXY(200, 300);
    ui::Root::Instance()->AddChild(source);
  }
  // ClearAll runs while the packages and the bus still exist. The sound hook captures this
  // fixture, so it must be emptied before the fixture dies, and the time scale is restored because
  // one test sets it to 0.
  void TearDown() override {
    AnimationHelper::ClearAll();
    SoundHelper::onPlaySound = nullptr;
    engine::Time::SetTimeScale(1);
    engine::Tweens::Reset();
    ui::Package::RemoveAll();
    MainContainer::ResetForTesting();
  }
  static UserDataModel& user() { return *MainContainer::Instance().Resolve<UserDataModel>(); }
  // Frames are 0.02 s long. The added 0.5 rounds to the nearest frame, since 0.66 / 0.02 may come
  // out just under 33 and a plain cast would then lose a frame.
  static void Seconds(double s) { engine::test::RunFrames(static_cast<int>(s / 0.02 + 0.5), 0.02); }
  // Works only while an overlay with that child is up; nothing here checks for null.
  static std::string ItemText(const char* item) {
    return AnimationHelper::TopCom()->GetChild<ui::Component>(item)->GetChild<ui::TextField>("Text")->text();
  }

  ui::NodePtr source;
  std::vector<std::string> sounds;
  std::vector<std::string> shown;
  engine::Connection mainEvents, battleEvents;
};

// The calls take the new total, not the gain, so each case adds its gain to the balance. With the
// last argument false the balance stays put, and every case starts from the same number.
TEST_F(AnimationHelperTest, IconsPerGain) {
  const struct {
    int type;
    std::int64_t gain;
    std::size_t icons;
  } cases[] = {
      {1, 1234, 34}, {1, 50, 10}, {1, 7, 7}, {1, 100, 20}, {2, 5, 5}, {5, 3, 1}, {5, 45, 10}, {5, 120, 25}, {1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " +" + std::to_string(c.gain));
    if (c.type == 1) AnimationHelper::GetGoldAnim(source.get(), user().gold + c.gain, false);
    if (c.type == 2) AnimationHelper::GetGemAnim(source.get(), user().gem + c.gain, false);
    if (c.type == 5) AnimationHelper::GetEnergyAnim(source.get(), user().energy + static_cast<int>(c.gain), false);
    EXPECT_EQ(AnimationHelper::mTopAnimObjs.size(), c.icons);
    // A gain of 0 must not even bring up the overlay.
    EXPECT_EQ(AnimationHelper::TopCom() != nullptr, c.icons > 0);
    // Without this the icons of one case would be counted in the next.
    AnimationHelper::ClearAll();
  }
  EXPECT_EQ(AnimationHelper::IconCount(1234), 34);
  EXPECT_EQ(AnimationHelper::EnergyIconCount(120), 25);
}

TEST_F(AnimationHelperTest, GoldFliesScattersCountsUpAndTheOverlayGoes) {
  // From 1000 to 2234 is a gain of 1234, which the table above maps to 34 icons.
  AnimationHelper::GetGoldAnim(source.get(), 2234, true);
  ASSERT_NE(AnimationHelper::TopCom(), nullptr);
  EXPECT_EQ(AnimationHelper::TopCom()->name(), "MainTopUI");
  EXPECT_EQ(AnimationHelper::TopCom()->sortingOrder(), 50);
  EXPECT_EQ(shown, std::vector<std::string>{"main+"});
  EXPECT_EQ(user().gold, 2234);  // booked at once; the text counts up later
  EXPECT_EQ(ItemText("GoldItem"), "1000");
  ASSERT_EQ(AnimationHelper::mTopAnimObjs.size(), 34u);
  std::vector<float> delays;
  for (const auto& [key, icon] : AnimationHelper::mTopAnimObjs) EXPECT_EQ(icon->sortingOrder(), 100);
  for (const auto& [key, tween] : AnimationHelper::TopAnimations()) {
    // Picks out each icon's first move by its duration; the size check below proves that exactly
    // one tween per icon matched.
    if (std::abs(tween->duration() - 0.64f) < 1e-4f) delays.push_back(tween->delay());
  }
  ASSERT_EQ(delays.size(), 34u);
  const auto near = [&](float d) {
    return std::count_if(delays.begin(), delays.end(), [d](float x) { return std::abs(x - d) < 1e-4f; });
  };
  // The 34 icons split into batches of 10, 10, 10 and 4. All four batches have a first and a
  // second icon, but only the three full ones have a tenth, at 9 x 0.08 = 0.72 s.
  EXPECT_EQ(near(0), 4);      // each batch starts at once
  EXPECT_EQ(near(0.08f), 4);  // then one every 0.08 s
  EXPECT_EQ(near(0.72f), 3);  // the tenth of the three full batches

  // 33 frames, just past the 0.64 s of the first move. Icons with a later delay are still closer
  // to the start, so the bound holds for them too.
  Seconds(0.66);  // the first icons have scattered, within 100 of the start
  const glm::vec2 start = source->xy() + source->size() * 0.5f;
  for (const auto& [key, icon] : AnimationHelper::mTopAnimObjs) {
    EXPECT_LE(std::abs(icon->x() - start.x), 100.01f);
    EXPECT_LE(std::abs(icon->y() - start.y), 100.01f);
  }
  Seconds(1.0);  // 1.66 s: the count has not begun
  EXPECT_EQ(ItemText("GoldItem"), "1000");
  // The last landing is at 2.40 s and the count ends at 2.48 s, so both are over at 2.56 s.
  Seconds(0.9);  // 2.56 s: 0.8 s after 1.68 s; the last icon landed at 0.72 + 0.64 + 0.64 + 0.4
  EXPECT_EQ(ItemText("GoldItem"), "2234");
  EXPECT_TRUE(AnimationHelper::mTopAnimObjs.empty());
  EXPECT_EQ(sounds, std::vector<std::string>(34, "GoldGet"));
  // The count is the last tween to end, at 2.48 s, which puts the hiding near 2.98 s. The checks
  // at 2.86 s and 3.16 s stand on either side of it.
  Seconds(0.3);  // the overlay stays 0.5 s after the last tween
  EXPECT_NE(AnimationHelper::TopCom(), nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"main+"});
  Seconds(0.3);
  EXPECT_EQ(AnimationHelper::TopCom(), nullptr);
  // Hiding announces the end to both listeners, the battle one first, although only the main one
  // was told of a start.
  EXPECT_EQ(shown, (std::vector<std::string>{"main+", "battle-", "main-"}));
}

TEST_F(AnimationHelperTest, GemsSoundAndCountTime) {
  AnimationHelper::GetGemAnim(source.get(), 15, false);
  EXPECT_EQ(user().gem, 10);  // the caller books it
  // 0.1 s into a count of 0.4 s, so the text must be strictly between the old and the new number.
  Seconds(1.68 + 0.1);
  EXPECT_NE(ItemText("GemItem"), "10");
  EXPECT_NE(ItemText("GemItem"), "15");
  Seconds(0.32);  // 0.4 s after 1.68 s
  EXPECT_EQ(ItemText("GemItem"), "15");
  Seconds(2);
  // One sound per icon, and a gain of 5 gems flies 5 icons.
  EXPECT_EQ(sounds, std::vector<std::string>(5, "DiamondsGet"));
}

TEST_F(AnimationHelperTest, ClearAllEndsEverythingAtOnce) {
  AnimationHelper::GetGoldAnim(source.get(), 1100, false);
  // The copies keep the nodes alive after ClearAll empties the map, so that isDisposed can still
  // be asked of them; the overlay is held for the same reason.
  std::vector<ui::NodePtr> icons;
  for (const auto& [key, icon] : AnimationHelper::mTopAnimObjs) icons.push_back(icon);
  const auto overlay = AnimationHelper::TopCom();
  Seconds(0.3);
  AnimationHelper::ClearAll();
  EXPECT_TRUE(AnimationHelper::TopAnimations().empty());
  EXPECT_TRUE(AnimationHelper::mTopAnimObjs.empty());
  EXPECT_EQ(AnimationHelper::TopCom(), nullptr);
  EXPECT_TRUE(overlay->isDisposed());
  for (const auto& icon : icons) EXPECT_TRUE(icon->isDisposed());
  EXPECT_EQ(shown, (std::vector<std::string>{"main+", "battle-", "main-"}));
  // Longer than a whole undisturbed run of about 3 s, so a tween or a delayed hide that survived
  // would have shown itself by now.
  Seconds(4);
  EXPECT_TRUE(sounds.empty());  // killed tweens never complete
  EXPECT_EQ(shown.size(), 3u);
}

// A process that ends without the module's quit (std::exit) while icons fly and the overlay's
// hide waits: what the helper holds goes with the other statics, and the end stays clean (a
// sanitizer's report would end the process with another status).
TEST_F(AnimationHelperTest, AProcessThatEndsWithoutQuitMidFlightEndsClean) {
  // This style starts the test binary afresh for the child instead of only forking, so the child
  // runs SetUp and the statement in a process of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AnimationHelper::GetGoldAnim(source.get(), 2234, false);
        Seconds(0.9);  // some icons on their way in, some still scattering
        if (AnimationHelper::mTopAnimObjs.empty() || AnimationHelper::TopAnimations().empty()) std::exit(3);
        AnimationHelper::WaitHideTopAsync();
        Seconds(0.1);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(AnimationHelperTest, BattleGainWithoutSourceCountsUpOnUnscaledTime) {
  auto& battle = MainContainer::Instance().Register(std::make_unique<BattleDataModel>());
  battle.gold(300);
  const auto hud = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", "BattleUI"));
  ui::Root::Instance()->AddChild(hud);
  engine::Time::SetTimeScale(0);  // a paused battle does not hold the count
  // No source node means no icons, but the overlay, the booking and the count still happen.
  AnimationHelper::BattleGetItemAnim(nullptr, hud.get(), 50, AnimationHelper::kGold);
  ASSERT_NE(AnimationHelper::TopCom(), nullptr);
  EXPECT_EQ(AnimationHelper::TopCom()->name(), "TopGoldItem");
  EXPECT_FALSE(AnimationHelper::TopCom()->visible());
  EXPECT_EQ(AnimationHelper::TopCom()->sortingOrder(), 50);
  EXPECT_FLOAT_EQ(AnimationHelper::TopCom()->x(), 640);
  EXPECT_TRUE(AnimationHelper::mTopAnimObjs.empty());
  EXPECT_EQ(shown, std::vector<std::string>{"battle+"});
  EXPECT_EQ(battle.gold(), 350);
  const auto gold = AnimationHelper::TopCom()->GetChild<ui::TextField>("GoldNum");
  EXPECT_EQ(gold->text(), "300");
  // The same timing as in the main scene: no change before 1.68 s, and at 2.50 s the 0.8 s count
  // is over.
  Seconds(1.66);
  EXPECT_EQ(gold->text(), "300");
  Seconds(0.84);
  EXPECT_EQ(gold->text(), "350");

  // With a source: icons fly on unscaled time as well.
  AnimationHelper::BattleGetItemAnim(source.get(), hud.get(), 12, AnimationHelper::kGold);
  EXPECT_EQ(AnimationHelper::mTopAnimObjs.size(), 12u);
  Seconds(3);
  EXPECT_TRUE(AnimationHelper::mTopAnimObjs.empty());
  // 350 from the first gain plus 12.
  EXPECT_EQ(battle.gold(), 362);
}

// A battle prize below 0 lowers nothing; one that would pass its kind's top ends there.
TEST_F(AnimationHelperTest, ABattleGainBelowZeroLowersNothingAndOnePastTheTopEndsThere) {
  auto& battle = MainContainer::Instance().Register(std::make_unique<BattleDataModel>());
  battle.gold(300);
  const auto hud = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", "BattleUI"));
  ui::Root::Instance()->AddChild(hud);
  user().playerExp = 40;
  for (const std::int32_t type : {AnimationHelper::kGold, AnimationHelper::kGem, AnimationHelper::kPower,
                                  AnimationHelper::kTeamExp}) {
    // The lowest 32-bit value is the hardest case, as it has no positive counterpart: negating it
    // overflows.
    AnimationHelper::BattleGetItemAnim(nullptr, hud.get(), std::numeric_limits<std::int32_t>::min(), type);
  }
  EXPECT_EQ(battle.gold(), 300);
  EXPECT_EQ(user().gem, 10);
  EXPECT_EQ(user().energy, 20);
  EXPECT_EQ(user().playerExp, 40);

  // Each balance is put 5 below its type's top, so a gain of 50 would overflow a plain addition.
  // Gems are 64-bit, energy is 32-bit, and the two are checked against different limits.
  user().gem = std::numeric_limits<std::int64_t>::max() - 5;
  user().energy = std::numeric_limits<std::int32_t>::max() - 5;
  AnimationHelper::BattleGetItemAnim(nullptr, hud.get(), 50, AnimationHelper::kGem);
  AnimationHelper::BattleGetItemAnim(nullptr, hud.get(), 50, AnimationHelper::kPower);
  // Here the gain itself is the largest one: 300 plus it must stop at the 32-bit top.
  AnimationHelper::BattleGetItemAnim(nullptr, hud.get(), std::numeric_limits<std::int32_t>::max(), AnimationHelper::kGold);
  EXPECT_EQ(user().gem, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(user().energy, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(battle.gold(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(AnimationHelperTest, ExperienceStepReadsTheStoredNeedsAndANeedOfZeroShowsZero) {
  // ChangeExp's results are read from the overlay's ExpItem, so some gain has to bring the overlay
  // up first.
  AnimationHelper::GetGoldAnim(source.get(), 1001, false);  // the overlay is there
  AnimationHelper::InitLv(50, 3);
  // The percentage divides by this number, so 0 needs an answer of its own.
  AnimationHelper::mCurMaxExp = 0;  // a level without a need
  AnimationHelper::ChangeExp(40);
  const auto exp = AnimationHelper::TopCom()->GetChild<ui::Component>("ExpItem");
  EXPECT_EQ(exp->GetChild<ui::TextField>("ExpText")->text(), "0%");
  AnimationHelper::mCurMaxExp = 200;
  AnimationHelper::mPreLvNeedExp = 100;
  // Experience is a running total: (150 - 100) / 200 = 25%. mCurMaxExp is therefore the need of
  // the current level alone, not the total at which it ends.
  AnimationHelper::ChangeExp(150);
  EXPECT_EQ(exp->GetChild<ui::TextField>("ExpText")->text(), "25%");
  EXPECT_EQ(exp->GetChild<ui::TextField>("LvText")->text(), "3");
}

}  // namespace
}  // namespace XGame
