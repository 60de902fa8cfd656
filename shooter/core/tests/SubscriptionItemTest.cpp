// The lobby's subscription button: its sound, then the battle pass's purchase window or its
// page, by the player's battle-pass record, through the hooks the screens bind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/TestSupport.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/services/SubscriptionItem.h"
#include "shooter/core/tests/DataTestSupport.h"

namespace XGame::testing {
namespace {

namespace ui = engine::ui;

// Builds the button from a small package made in code, taps it and compares what happened with an
// expected list. The sound hook and both window hooks append to the same `calls`, so a comparison
// checks the order as well as the choice. The choice follows the battle-pass record in GameData,
// which the test changes between taps.
class SubscriptionItemTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    ui::Toolkit::Reset();
    ui::Package::Add(ui::PackageBuilder("lb01", "Main")
                         .Item(ui::ItemBuilder("sb01", "SubscriptionBtn", ui::Kind::Button).Size(120, 60))
                         .Build());
    // The address joins package id lb01 and item id sb01. It is registered before CreateObject,
    // which otherwise would not build a SubscriptionItem, and the cast below would give null.
    ui::ObjectFactory::SetExtension<SubscriptionItem>("ui://lb01sb01");
    SoundHelper::onPlaySound = [this](std::string_view sound) { calls.emplace_back(sound); };
    CoreHooks::showBpWindow = [this] { calls.push_back("BpWindow"); };
    CoreHooks::openLobbyForm = [this](const std::string& package, const std::string& component) {
      calls.push_back(package + "/" + component);
    };
    button = std::dynamic_pointer_cast<SubscriptionItem>(ui::Package::CreateObject("Main", "SubscriptionBtn"));
    ASSERT_NE(button, nullptr);
    ui::Root::Instance()->AddChild(button);
  }
  void TearDown() override {
    // The hooks are static and capture this fixture, so they are cleared before it goes away.
    CoreHooks::showBpWindow = nullptr;
    CoreHooks::openLobbyForm = nullptr;
    SoundHelper::onPlaySound = nullptr;
    ui::Toolkit::Reset();
    DataTest::TearDown();
  }
  std::vector<std::string> Tap() {
    // Cleared first, so that the result holds this tap's calls alone.
    calls.clear();
    EXPECT_TRUE(engine::test::Tap(button.get()));
    return calls;
  }

  std::shared_ptr<SubscriptionItem> button;
  std::vector<std::string> calls;
};

TEST_F(SubscriptionItemTest, ATapSoundsThenOpensThePurchaseWindowOrTheBattlePassPage) {
  // No battle-pass record yet: not a VIP.
  EXPECT_EQ(Tap(), (std::vector<std::string>{"Button_on", "BpWindow"}));
  // A record whose IsVip was never set is treated like no record.
  GameData::BPInfo() = MyBpInfo{};
  EXPECT_EQ(Tap(), (std::vector<std::string>{"Button_on", "BpWindow"}));
  GameData::BPInfo()->IsVip = true;
  EXPECT_EQ(Tap(), (std::vector<std::string>{"Button_on", "BattlePass/BattlePassUI"}));

  // Without the screens' hooks: the sound and one warning.
  CoreHooks::openLobbyForm = nullptr;
  // The player is still a VIP here, so the tap takes the page's branch and finds its hook empty.
  EXPECT_EQ(Tap(), std::vector<std::string>{"Button_on"});
  EXPECT_EQ(log.CountContaining("SubscriptionItem: no lobby page for BattlePassUI"), 1);
}

}  // namespace
}  // namespace XGame::testing
