/*
 * Joins a package prefix, an image name and numbers into an address; nothing here checks that the
 * image exists. GetResUrlByType picks the builder for a reward, and only its type 17 reads the
 * configuration. Kinds without a picture give an empty string, which callers must expect.
 */
#include "shooter/ui/framework/UIUrlHelper.h"

#include <exception>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"

namespace XGame {

std::string UIUrlHelper::ChickenIconUrl(int id, int /*quality*/) { return ChickenIconWithSkinUrl(id, 0); }

std::string UIUrlHelper::ChickenIconWithSkinUrl(int id, int skinId) {
  return mCommonUrl + "chicken" + std::to_string(id) + "_" + std::to_string(static_cast<std::int64_t>(skinId) + 1);
}

std::string UIUrlHelper::ChooseChickenIconUrl(int id, int /*quality*/) {
  return mBattleUrl + "choose_item_chicken" + std::to_string(id) + "_1";
}

std::string UIUrlHelper::ShopPackUrl(int type) {
  switch (type) {
    case 6: return mShopUrl + "shop_pack1";
    case 7: return mShopUrl + "shop_pack2";
    case 8: return mShopUrl + "shop_pack3";
    case 9: return mShopUrl + "shop_pack4";
    case 15: return mShopUrl + "shop_pack5";
    default: return "";
  }
}

std::string UIUrlHelper::GetResUrlByType(int type, std::int32_t id) {
  switch (type) {
    case 1: return GoldIconUrl();
    case 2: return GemIconUrl();
    case 5: return EnergyIconUrl();
    case 6: return PackIconUrl(1);
    case 7: return PackIconUrl(2);
    case 8: return PackIconUrl(3);
    case 9: return PackIconUrl(4);
    // Id 0 gets the general card icon; any other id gets that chick's first-skin picture.
    case 10: return id == 0 ? ChickenPiceIconUrl() : ChickenIconUrl(id, 0);
    case 11: return PowerIconUrl();
    case 13: return CaptainItemUrl(id);
    case 15: return PackIconUrl(5);
    case 16: return EquipmentIconUrl(id);
    case 17: {
      // A missing row or table is logged; the icon is then empty.
      try {
        // The reward id is the skin row's key, not the skin index.
        const auto skin = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::skin>(), id);
        return skin ? ChickenIconWithSkinUrl(skin->chicken_id(), skin->skin_index()) : "";
      } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return "";
      }
    }
    default: return "";
  }
}

}  // namespace XGame
