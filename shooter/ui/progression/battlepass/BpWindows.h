#pragma once
// The windows around the battle-pass page, each modal and full screen, of package
// "BattlePass":
//   BpWindow           ("BpWindow") the pass offer: the store product of `iap_config` row 11
//                      with its price (asked for once a second while the store has none; the
//                      buy button stays disabled until then), the benefits of `subscription`
//                      row 1 and the pass line's skin with its chick model.
//   GetBpRewardWindow  ("GetBpRewardWindow") a received step reward that is no gold or gems
//                      (data: GetBpRewardWindowData): a plain icon, an equipment card or a
//                      skin card.
//   BpHelpPop          ("HelpPop") the rules; its transition "t0" plays in and, reversed, out.
//   BpNewSeasonWindow  ("BpNewSeasonWindow") the new season's notice: each show tells the main
//                      server it was seen, each hide moves the lobby's start-up queue on.
//
//   UIHelper::ShowWindow<BpWindow>();
//   UIHelper::ShowWindow<GetBpRewardWindow>(GetBpRewardWindowData{17, 5, 1});
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine {
class GameObject;
}

namespace XGame {

class BpWindow : public WindowBase {
 public:
  static constexpr int kProductRow = 11;
  static constexpr const char* kProductMissing = "BpWindow: no iap_config row 11; the pass cannot be bought";

  // The purchase's end: the main server's answer, or null.
  void OnBuyEnd(const Msg::BuyIapPromotionA* answer);
  bool polling() const { return mPoll.IsRunning(); }
  engine::GameObject* model() const { return mModel.get(); }

  std::string mProductId;
  engine::ui::Ptr<engine::ui::Button> mBuyBtn;
  engine::ui::Ptr<engine::ui::Component> mSkinCell;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void OnDisposed() override;

 private:
  void Buy();
  void ShowSkin();
  void DestroyModel();
  // What a successful purchase changes, with or without the window.
  static void ApplyPurchase();

  engine::Ref<engine::GameObject> mModel;
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;
  engine::RoutineHandle mPoll;
};

struct GetBpRewardWindowData {
  std::int32_t Type = 0;
  // The new equipment's instance id for equipment, else the reward's config id.
  std::int64_t Id = 0;
  std::int32_t Num = 0;
};

class GetBpRewardWindow : public WindowBase {
 protected:
  void OnInit() override;
  void OnShown() override;
  void DoShowAnimation() override { OnShown(); }
  void DoHideAnimation() override { HideImmediately(); }

 private:
  void ShowEquipment(engine::ui::Component* card, std::int64_t id);
  void ShowSkin(engine::ui::Component* card, std::int64_t id);
};

class BpHelpPop : public WindowBase {
 protected:
  void OnInit() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};

class BpNewSeasonWindow : public WindowBase {
 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};

// Binds the battle-pass screens to their callers: the level widget of the page, the pass
// offer and page of the shop's subscription entry, and the lobby's battle-pass button and
// start-up queue (the lobby's window and page openers, before any binding already there).
void BindBattlePassScreens();

}  // namespace XGame
