// Image addresses of the UI packages by id, quality and reward type.

#include <gtest/gtest.h>

#include <string>

#include "shooter/config/config.pb.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Adds nothing to ScreenTest beyond a suite name of its own; the config rows, the expected errors
// and the log used below come from the base.
class IconAddressTest : public ScreenTest {};

TEST_F(IconAddressTest, AddressesByIdAndQuality) {
  using U = UIUrlHelper;
  // All the addresses are computed while this array is built, before the first comparison. A skin
  // index counts from zero and the image suffix from one, so chicken 12 with skin 2 gives
  // chicken12_3. The equipment quality goes into the name unchecked: -1 gives equipment_q_icon-1.
  const std::pair<std::string, std::string> cases[] = {
      {U::GoldIconUrl(), "ui://Common/gold_icon_b"},
      {U::GemIconUrl(), "ui://Common/diamond_icon_b"},
      {U::HeartIconUrl(), "ui://Common/heart_icon"},
      {U::SkinPackUrl(), "ui://Common/skin_pack"},
      {U::ChickenIconUrl(7, 3), "ui://Common/chicken7_1"},  // the quality changes nothing
      {U::ChickenIconWithSkinUrl(7, 0), "ui://Common/chicken7_1"},
      {U::ChickenIconWithSkinUrl(12, 2), "ui://Common/chicken12_3"},
      {U::CaptainIconUrl(4), "ui://Common/captain_icon4"},
      {U::EquipmentTokenIconUrl(2), "ui://Common/equipment_token2"},
      {U::CardBgS(3), "ui://Common/card_bg_s3"},
      {U::ChooseChickenIconUrl(9, 4), "ui://Battle/choose_item_chicken9_1"},
      {U::EventWrongImageUrl(2), "ui://Battle/event_err_bg2"},
      {U::FreeBgUrl(1), "ui://Working/free_bg1"},
      {U::TalentIconUrl(10), "ui://Talent/talent10"},
      {U::UnLockIconUrl(8), "ui://Menu/unlock_icon8"},
      {U::ShopGemIcon(0), "ui://Shop/shop_gem0"},
      {U::CardIconUrl("boss_3"), "ui://Card/boss_3"},
      {U::EquipmentQIcon(-1), "ui://Common/equipment_q_icon-1"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong address.
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

TEST_F(IconAddressTest, RewardAndShopPictureByResourceType) {
  // Ties skin 31 to chicken 7 at index 2, which the type 17 case needs to reach chicken7_3.
  Rows<Config::skin>({"id: 31 chicken_id: 7 skin_index: 2"});
  struct Case {
    int type;
    int id;
    std::string res, shop;
  };
  // An id counts only for some types: type 5 ignores its 3, while type 10 shows the plain card for
  // id 0 and chicken 7 for id 7. Packs are numbered 1 to 4 for types 6 to 9, but type 15 is pack
  // 5, so no single offset covers them.
  const Case cases[] = {
      {0, 0, "", ""},
      {1, 0, "ui://Common/gold_icon_b", ""},
      {2, 0, "ui://Common/diamond_icon_b", ""},
      {3, 0, "", ""},
      {4, 0, "", ""},
      {5, 3, "ui://Common/energy_icon_b", ""},
      {6, 0, "ui://Common/pack_icon1", "ui://Shop/shop_pack1"},
      {7, 0, "ui://Common/pack_icon2", "ui://Shop/shop_pack2"},
      {8, 0, "ui://Common/pack_icon3", "ui://Shop/shop_pack3"},
      {9, 0, "ui://Common/pack_icon4", "ui://Shop/shop_pack4"},
      {10, 0, "ui://Common/card_icon_b", ""},
      {10, 7, "ui://Common/chicken7_1", ""},
      {11, 3, "ui://Common/power_icon_b", ""},
      {12, 0, "", ""},
      {13, 2, "ui://Common/captain_icon2", ""},
      {14, 0, "", ""},
      {15, 0, "ui://Common/pack_icon5", "ui://Shop/shop_pack5"},
      {16, 42, "ui://Common/equipment_icon42", ""},
      {17, 31, "ui://Common/chicken7_3", ""},
      {18, 1, "", ""},
      {21, 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(UIUrlHelper::GetResUrlByType(c.type, c.id), c.res);
    EXPECT_EQ(UIUrlHelper::ShopPackUrl(c.type), c.shop);
  }
  // A skin without its row: no icon, one error line.
  ExpectError("GetRecordById 99 = null");
  // Type 17 is the one that goes through the skin table, so an id without a row must end in an
  // empty address.
  EXPECT_EQ(UIUrlHelper::GetResUrlByType(17, 99), "");
  // Exactly one line: a second lookup of the same missing row would raise the count.
  EXPECT_EQ(log.CountContaining("GetRecordById 99"), 1u);
}

}  // namespace
}  // namespace XGame::testing
