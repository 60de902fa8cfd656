#pragma once
// The battle's choice windows: three level-up buffs (Choose3BuffWindow), the angel's two
// buffs (Choose2BuffWindow) and up to three chicks, with bonds (ChooseChickenWindow) or
// before bonds unlock (ChooseChickenWindow2). Each is opened by the battle HUD manager with
// its offer, holds the player's pick until it has finished hiding and sends it then, once, as
// a BattleUIEvent; then the captain may move again. A rewarded ad redraws an offer (once) or
// takes both angel buffs, sent as RefreshChooseItem. Items beyond the offer are hidden and
// take no touches. The windows never apply a choice themselves. Main thread only.
//
//   UIHelper::ShowWindow<Choose3BuffWindow>(Choose3BuffWindowData{{1001, 1002, 1003}, false});

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Component.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/Events.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

struct Choose3BuffWindowData {
  std::vector<std::int32_t> buffIds;
  bool hasRefresh = false;  // the offer is already a redraw: no further redraw
};

struct Choose2BuffWindowData {
  std::vector<std::int32_t> buffIds;
};

struct ChooseChickenWindowData {
  std::vector<std::int32_t> buffIds;  // chick ids
  bool hasRefresh = false;
};

// What the choice windows share: the items, the held pick and the hide step.
class ChoiceWindowBase : public WindowBase {
 public:
  std::vector<engine::ui::Ptr<engine::ui::Button>> mItems;
  std::optional<BattleUIEvent> mEvent;
  std::int32_t mTipId = 0;

 protected:
  // Content `component` of package "Battle", full screen and modal, with its items bound to
  // OnItem; false when the component is missing.
  bool Build(const char* component, int items);
  // Items from `count` on are hidden and untouchable, the others shown.
  void ShowItems(std::size_t count);
  // The pick of item `index`, held until hidden; a second tap before that changes nothing.
  void Pick(EBattleUIEvent type, int index, std::int32_t tipId);
  virtual void OnItem(int index) = 0;
  // The held pick goes out, then the captain is released.
  void OnHide() override;
};

class Choose3BuffWindow : public ChoiceWindowBase {
 public:
  engine::ui::Ptr<engine::ui::Button> mRefreshBtn;
  // The recommended position of an offer: a buff whose HP threshold the captain has fallen
  // to wins (the lowest threshold first), else the highest plain score, else the first.
  static std::size_t Recommend(const std::vector<std::shared_ptr<const Config::buffs_Record>>& rows);
  // The outcome of the redraw ad.
  void OnRefreshAd(UIHelper::EAdCallbackType result);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnItem(int index) override;
};

class Choose2BuffWindow : public ChoiceWindowBase {
 public:
  engine::ui::Ptr<engine::ui::Button> mReceiveAll;
  // The outcome of the take-both ad.
  void OnReceiveAllAd(UIHelper::EAdCallbackType result);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnItem(int index) override;
};

// The two chick windows; `withBonds` tells the bond window.
class ChooseChickenWindowBase : public ChoiceWindowBase {
 public:
  engine::ui::Ptr<engine::ui::Button> mRefreshBtn;
  engine::ui::Ptr<engine::ui::Component> mHand;
  engine::ui::Ptr<engine::ui::Component> mGuideWindow;
  // The offer in recommendation order (the first is recommended); ties keep offer order.
  static std::vector<std::int32_t> Order(const std::vector<std::int32_t>& chickIds, bool withBonds);
  // entry c of `recommend_chickens` while the squad holds fewer copies of c than entry c of
  // `recommend_chickens_condition`, else 0.
  static std::int32_t Score(std::int32_t chickId);
  void OnRefreshAd(UIHelper::EAdCallbackType result);

 protected:
  explicit ChooseChickenWindowBase(bool withBonds) : mWithBonds(withBonds) {}
  void OnInit() override;
  void OnShown() override;
  void OnItem(int index) override;

 private:
  bool mWithBonds;
};

class ChooseChickenWindow : public ChooseChickenWindowBase {
 public:
  ChooseChickenWindow() : ChooseChickenWindowBase(true) {}
};

class ChooseChickenWindow2 : public ChooseChickenWindowBase {
 public:
  ChooseChickenWindow2() : ChooseChickenWindowBase(false) {}
};

}  // namespace XGame
