#pragma once
// The lobby's shop page (page 0, "Shop"/"ShopUI"): the ad-free offer and the subscription
// entry, the gold exchange (a free offer after an ad and two offers paid in gems, from the
// first three `dgchange` rows), the free gem gift (the cycle of `homegift` rows), the gem
// offers of the platform's store (one per `shop_gem` row) and the five packs (ordinary and
// senior chick packs, ordinary and senior equipment packs, the skin pack).
//
//   auto* shop = UIFormMgr::Instance().AddUIForm<XGame::UIFormShop>("Shop", "ShopUI", item, true);
//   shop->Show();   // the lobby shows and hides it as its page view turns
//
// Every change of the player's holdings is a request of the main client under the input lock
// with the waiting indicator; an answer that arrived is applied through the change commands,
// whose update events redraw the page; nothing is applied from an answer that did not arrive.
// While shown, the page's per-frame step (OnUpdate) counts down the pack, free gold, free gem
// and ad-free times, rewriting a text only when its whole seconds change. Requests and price
// polls that were started run to their end after the page is hidden; when the page is gone
// by then, their player data is still applied, without the page's animations and windows.
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/progression/shop/ShopItems.h"

namespace XGame {

class SubscriptionItem;

// The shop's packs, in the order of the purchase table.
enum class ShopPack : int { Chicken = 0, SuperChicken, Equipment, SuperEquipment, Skin };

class UIFormShop : public UIFormBase {
 public:
  ~UIFormShop() override;

  // Every section, in order: free gold, senior chick, chick, equipment, senior equipment and
  // skin packs, the free gem gift, the ad-free item.
  void Refresh();
  void RefreshGoldPack();
  void RefreshSuperChickenPack();
  void RefreshChickenPack();
  void RefreshEquipmentPack();
  void RefreshSuperEquipmentPack();
  void RefreshSkinPack();
  void RefreshFreeGem();

  // The free gem gift's claim, after an ad when `ad`.
  void ReceiveGem(bool ad);
  engine::Routine ReceiveGemAsync(bool ad);
  // Gold exchange of offer `index` (0 the free one, 1 and 2 paid), sent as index + 1.
  engine::Routine BuyGoldAsync(std::int32_t index);

  // The packs' click callbacks; `type` is the method: 1 gems, 2 key, 3 free.
  void BuyChickenPack(std::int32_t type);
  void BuySuperChickenPack(std::int32_t type);
  void BuyEquipmentPack(std::int32_t type);
  void BuySuperEquipmentPack(std::int32_t type);
  void BuySkinPack(std::int32_t type);
  engine::Routine BuyChickenPackAsync(std::int32_t type) { return BuyPackAsync(ShopPack::Chicken, type); }
  engine::Routine BuySuperChickenPackAsync(std::int32_t type) { return BuyPackAsync(ShopPack::SuperChicken, type); }
  engine::Routine BuyEquipmentPackAsync(std::int32_t type) { return BuyPackAsync(ShopPack::Equipment, type); }
  engine::Routine BuySuperEquipmentPackAsync(std::int32_t type) {
    return BuyPackAsync(ShopPack::SuperEquipment, type);
  }
  engine::Routine BuySkinPackAsync(std::int32_t type) { return BuyPackAsync(ShopPack::Skin, type); }

  // While a guide shows, the page's scroll pane takes no drags.
  void ShowGuide(const ShowGuideEvent& e);

  // The per-frame step while the page is shown.
  void OnUpdate();

  std::vector<std::shared_ptr<engine::ui::Loader>> mGoldItems;
  std::shared_ptr<ShopPackItem> mSuperChickenItem, mChickenItem, mSuperEquipmentItem, mEquipmentItem, mSkinItem;
  std::shared_ptr<FreeGemItem> mFreeGemItem;
  std::shared_ptr<engine::ui::Button> mGoldBtn;
  engine::ui::Controller* mGoldBtnState = nullptr;
  std::shared_ptr<AdVipItem> mAdVipItem;
  std::shared_ptr<SubscriptionItem> mSubscriptionItem;

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  // The countdowns the per-frame step rewrites, each remembering the whole seconds it shows.
  enum Countdown : int { kChickPack, kEquipmentPack, kSuperEquipmentPack, kSkinPack, kGold, kGift, kCountdowns };

  void InitGoldOffers();
  void InitGemOffers();
  void OnFreeGoldClick();
  void RefreshOrdinaryPack(ShopPack pack);
  void RefreshFreePack(ShopPack pack);
  void TickOrdinaryPack(ShopPack pack, Moment now);
  void TickFreePack(ShopPack pack, Moment now);
  void TickGold(Moment now);
  void TickGift(Moment now);
  void StartPurchase(ShopPack pack, std::int32_t type);
  engine::Routine BuyPackAsync(ShopPack pack, std::int32_t type);
  std::shared_ptr<ShopPackItem>& Item(ShopPack pack);
  void Detach();
  // A moment not set counts as reached.
  static bool Reached(const std::optional<Moment>& t, Moment now) { return !t || *t <= now; }
  // Logs a server time in seconds that is no plain offset ahead (negative, or past 2^31 - 1).
  static void CheckSeconds(const std::string& what, std::int64_t seconds);

  std::shared_ptr<engine::ui::TextField> mGoldText;  // "text" of the free gold button
  // Whether each gold offer found its `dgchange` row.
  std::array<bool, 3> mGoldOffer{};
  std::array<std::int32_t, kCountdowns> mShown{};
  bool mGiftRowsLogged = false;
  engine::Connection mGuideRegistration;
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace XGame
