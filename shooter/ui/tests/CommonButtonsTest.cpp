// The common buttons bound to the shipped outline's button components.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Package.h"
#include "shooter/ui/framework/CommonButtons.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

class CommonButtonsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    ui::Package::Add(PackageOutline::Read(R"({"package": "Shop", "components": [{"name": "Panel", "size": [750, 600],
        "children": [
          {"name": "buy", "kind": "button", "item": "ui://Common/CommonButton", "rect": [0, 0, 200, 70]},
          {"name": "cost", "kind": "button", "item": "ui://Common/CostButton", "rect": [0, 100, 200, 70]},
          {"name": "back", "kind": "button", "item": "ui://Common/ReturnButton", "rect": [0, 200, 90, 90]},
          {"name": "close", "kind": "button", "item": "ui://Common/CloseButton", "rect": [0, 300, 70, 70]},
          {"name": "ad", "kind": "button", "item": "ui://Common/AdButton", "rect": [0, 400, 200, 70]}]}]})"));
    panel = Build();
  }
  // Creates a further Panel on each call and leaves the earlier ones under the root, so a test can
  // hold a panel built before a setting changed beside one built after it.
  ui::Ptr<ui::Component> Build() {
    auto c = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Shop", "Panel"));
    root()->AddChild(c);
    return c;
  }
  ui::Ptr<ui::Component> panel;
};

TEST_F(CommonButtonsTest, ACommonButtonSoundsItsStateAndRunsItsAction) {
  auto buy = panel->GetChild<CommonButton>("buy");
  ASSERT_NE(buy, nullptr);
  EXPECT_TRUE(Tap(buy.get()));  // no action: the sound only
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  int bought = 0;
  buy->SetOnclickCallBack([&] { ++bought; });
  buy->onClick().Add([&] {});  // a screen's extra handler does not replace the button's
  Tap(buy.get());
  EXPECT_EQ(bought, 1);

  sounds.clear();
  // The first argument sets the look and the second whether touches still arrive. With false, true
  // the tap lands, plays Error in place of Button_on and skips the action, so bought stays 1.
  buy->SetEnable(false, true);  // disabled look, still touchable
  Tap(buy.get());
  EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
  EXPECT_EQ(bought, 1);
  EXPECT_TRUE(buy->mTimeText->visible());
  EXPECT_FALSE(buy->mDisableText->visible());

  sounds.clear();
  buy->SetEnable(false, false);
  EXPECT_FALSE(Reaches(buy.get()));
  EXPECT_TRUE(sounds.empty());

  buy->SetDisalbelTypeText(true);
  EXPECT_TRUE(buy->mTimeText->visible());  // from the next SetEnable
  buy->SetEnable(false, true);
  EXPECT_TRUE(buy->mDisableText->visible());
  EXPECT_FALSE(buy->mTimeText->visible());
  // The enabled look takes touches even with false as the second argument: the tap raises bought
  // from 1 to 2.
  buy->SetEnable(true, false);
  Tap(buy.get());
  EXPECT_EQ(bought, 2);

  buy->SetDotVisible(true);
  EXPECT_EQ(buy->GetController("dot")->selectedIndex(), 1);
  buy->SetTime("00:59");
  buy->SetTimeColor(ui::Color(255, 0, 0));
  EXPECT_EQ(buy->mTimeText->text(), "00:59");
  EXPECT_EQ(buy->mTimeText->color(), ui::Color(255, 0, 0));
}

TEST_F(CommonButtonsTest, CostReturnAndCloseButtonsPlayTheirSounds) {
  auto cost = panel->GetChild<CostButton>("cost");
  auto back = panel->GetChild<ReturnButton>("back");
  auto close = panel->GetChild<CloseButton>("close");
  ASSERT_TRUE(cost && back && close);
  std::vector<std::string> order;
  // The three handlers write into one vector, so it proves the order of the taps as well as that
  // each handler ran once.
  cost->SetOnclickCallBack([&] { order.push_back("buy"); });
  back->SetOnclickCallBack([&] { order.push_back("back"); });
  close->onClick().Add([&] { order.push_back("close"); });
  cost->CostValue(250);
  EXPECT_EQ(cost->CostValue(), 250);
  EXPECT_EQ(cost->mCostValue->text(), "250");
  Tap(cost.get());
  Tap(back.get());
  Tap(close.get());
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "Button_off", "Button_off"}));
  EXPECT_EQ(order, (std::vector<std::string>{"buy", "back", "close"}));
}

TEST_F(CommonButtonsTest, TheAdMarkIsDecidedWhenTheButtonIsBuilt) {
  EXPECT_TRUE(panel->GetChildByPath("ad.n2")->visible());
  bool adFree = true;
  // The panel from SetUp was built before this binding, so its mark is visible. The lambda
  // captures adFree by reference, so changing the variable changes the answer without binding
  // again.
  UiNeighbours::skipAd.Bind([&] { return adFree; });
  auto built = Build();
  EXPECT_FALSE(built->GetChildByPath("ad.n2")->visible());
  adFree = false;
  Frame(2);
  EXPECT_FALSE(built->GetChildByPath("ad.n2")->visible());  // until it is built again
  EXPECT_TRUE(Build()->GetChildByPath("ad.n2")->visible());
}

}  // namespace
}  // namespace XGame::testing
