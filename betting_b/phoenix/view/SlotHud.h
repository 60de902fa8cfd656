#pragma once
// The phoenix main view's balance panel and HUD buttons: the silver balance (lowered by the
// spin's cost as soon as a spin starts, the answer's balance at its end), the host's wallet
// (opened at set-up, by the top-up button and on GameEvent.SHOW_RECHARGE; a "silver" answer
// sets the balance and syncs the profile), the rule, quest, shop and rank pages, the music
// switch, clear-screen, the two button rows laid out from their designed anchors, the quest
// mark when the task count grew, and the versions pop-up on a long press of the top-up button.
//
//   SlotHudOf<PhoenixGame>::Ins().init(mainView);
//
// Page addresses go to the host only when they are http or https URLs (PageAddress.h); the
// values put into them are percent-encoded. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameSoundManager.h"
#include "betting_b/phoenix/view/SlotCollect.h"
#include "betting_b/phoenix/view/SlotLogic.h"
#include "engine/ui/Gestures.h"

namespace betting_b::phoenix {

class SlotHud {
 public:
  static constexpr float kIconGap = 13;
  using SoundInstance = SoundManager* (*)();

  SlotHud(SlotViewParts parts, SlotLogic& logic, SoundInstance sound) : p_(parts), logic_(logic), sound_(sound) {}
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView) {
    _slot = mainView;
    doLogic();
  }
  void doLogic();

  void updateHud();
  void onSlot();
  void onOpenWalletResult(const DynValue& answer);
  void onShowRecharge();
  void onShowRule();
  void onShowQuest();
  void onSwitchMusic();
  void onClearScreen();
  void onBtnShopClick();
  void onBtnRankClick();
  void touchHandler();
  void SyncTaskInfo();

  const std::vector<engine::ui::Node*>& leftIcons() const { return leftIcons_; }
  const std::vector<engine::ui::Node*>& rightIcons() const { return rightIcons_; }

 private:
  engine::ui::Node* hud(const char* name) const;
  void showBalance(std::int64_t balance);
  void openWallet(std::int32_t type);
  void openUrl(const std::string& url);
  void showTaskStatus();
  static void AddIcon(std::vector<engine::ui::Node*>& list, engine::ui::Node* icon);
  static void InitIcons(const std::vector<engine::ui::Node*>& list, float startX, bool isLeft);

  SlotViewParts p_;
  SlotLogic& logic_;
  SoundInstance sound_;
  engine::ui::Ptr<engine::ui::Component> _slot;
  float _leftStartX = 0;
  float _rightStartX = 0;
  std::int32_t _lastTaskCount = -1;
  std::vector<engine::ui::Node*> leftIcons_, rightIcons_;
  std::unique_ptr<engine::ui::LongPressGesture> press_;
  bool _listening = false;
  Lifetime life_;
};

template <class Game>
struct SlotHudOf {
  static SlotHud& Ins() {
    static SlotHud& c =
        *std::make_unique<SlotHud>(SlotPartsOf<Game>(), SlotLogicOf<Game>::Ins(), &GameSoundManager<Game>::getInstance)
             .release();
    return c;
  }
};

}  // namespace betting_b::phoenix
