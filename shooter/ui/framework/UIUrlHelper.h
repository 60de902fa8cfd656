#pragma once
// The addresses of the images in the shooter's UI packages ("ui://<Package>/<image>"), built
// from an id, a quality or a reward's resource type, so that the image names live in one
// place. Numbers are written in plain decimal.
//
//   loader->SetUrl(XGame::UIUrlHelper::GetResUrlByType(reward.type(), reward.id()));

#include <cstdint>
#include <string>

namespace XGame {

class UIUrlHelper {
 public:
  static inline const std::string mCommonUrl = "ui://Common/";
  static inline const std::string mBattleUrl = "ui://Battle/";
  static inline const std::string mWorkingUrl = "ui://Working/";
  static inline const std::string mTalentUrl = "ui://Talent/";
  static inline const std::string mMenuUrl = "ui://Menu/";
  static inline const std::string mShopUrl = "ui://Shop/";
  static inline const std::string mCardUrl = "ui://Card/";

  static std::string GoldIconUrl() { return mCommonUrl + "gold_icon_b"; }
  static std::string GemIconUrl() { return mCommonUrl + "diamond_icon_b"; }
  static std::string EnergyIconUrl() { return mCommonUrl + "energy_icon_b"; }
  static std::string PowerIconUrl() { return mCommonUrl + "power_icon_b"; }
  static std::string ChickenPiceIconUrl() { return mCommonUrl + "card_icon_b"; }
  static std::string HeartIconUrl() { return mCommonUrl + "heart_icon"; }
  static std::string ActiveEquipmentIcon() { return mCommonUrl + "equipment_icon"; }
  static std::string EquipmentPackUrl() { return mCommonUrl + "equipment_pack1"; }
  static std::string SuperEquipmentPackUrl() { return mCommonUrl + "equipment_pack2"; }
  static std::string SkinPackUrl() { return mCommonUrl + "skin_pack"; }
  static std::string PackIconUrl(int id) { return Numbered(mCommonUrl, "pack_icon", id); }
  // The quality does not change the icon.
  static std::string ChickenIconUrl(int id, int quality);
  static std::string ChickenIconWithSkinUrl(int id, int skinId);
  static std::string CaptainItemUrl(int id) { return Numbered(mCommonUrl, "captain_icon", id); }
  static std::string CaptainIconUrl(int id) { return CaptainItemUrl(id); }
  static std::string EquipmentIconUrl(int id) { return Numbered(mCommonUrl, "equipment_icon", id); }
  static std::string EquipmentTokenIconUrl(int id) { return Numbered(mCommonUrl, "equipment_token", id); }
  static std::string EquipmentQIcon(int q) { return Numbered(mCommonUrl, "equipment_q_icon", q); }
  static std::string BuffIconUrl(int id) { return Numbered(mCommonUrl, "buff_icon", id); }
  static std::string BuffLucyItemUrl(int id) { return Numbered(mCommonUrl, "buff_item", id); }
  static std::string CardBg(int q) { return Numbered(mCommonUrl, "card_bg", q); }
  static std::string CardBgS(int q) { return Numbered(mCommonUrl, "card_bg_s", q); }
  // The quality does not change the icon.
  static std::string ChooseChickenIconUrl(int id, int quality);
  static std::string EventWrongImageUrl(int id) { return Numbered(mBattleUrl, "event_err_bg", id); }
  static std::string WorkingBgUrl(int id) { return Numbered(mWorkingUrl, "working_bg", id); }
  static std::string FreeBgUrl(int id) { return Numbered(mWorkingUrl, "free_bg", id); }
  static std::string TalentIconUrl(int id) { return Numbered(mTalentUrl, "talent", id); }
  static std::string UnLockIconUrl(int id) { return Numbered(mMenuUrl, "unlock_icon", id); }
  static std::string ShopGemIcon(int id) { return Numbered(mShopUrl, "shop_gem", id); }
  // The shop picture of a box key type (6, 7, 8, 9, 15); empty for any other type.
  static std::string ShopPackUrl(int type);
  static std::string CardIconUrl(const std::string& name) { return mCardUrl + name; }
  // The icon of a reward of resource type `type`; empty for types without one (0, 3, 4, 12,
  // 14, 18 to 21) and for a skin without a row.
  static std::string GetResUrlByType(int type, std::int32_t id);

 private:
  static std::string Numbered(const std::string& prefix, const char* name, std::int64_t value) {
    return prefix + name + std::to_string(value);
  }
};

}  // namespace XGame
