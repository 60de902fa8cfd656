#pragma once
// The battle's extra chick windows. FreeChickenWindow offers one roster chick for a rewarded
// ad (the level's first free chick, or the angel's); ExtraChickenWindow follows a chick pick
// in levels that allow a second copy and offers two copies (by ad, or free in kind-3 levels)
// or one. Neither adds a chick: each sends its outcome as a BattleUIEvent once it has closed,
// the free chick window on every closing (the chick id after the ad, else 0). Main thread
// only.
//
//   UIHelper::ShowWindow<FreeChickenWindow>(FreeChickenWindowData{0, 8});
//   UIHelper::ShowWindow<ExtraChickenWindow>(std::int32_t{8});

#include <cstdint>
#include <optional>

#include "engine/ui/Widgets.h"
#include "shooter/core/data/Events.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

struct FreeChickenWindowData {
  std::int32_t type = 0;  // 0 the level's first chick, 1 a free chick from the angel
  std::int32_t id = 0;    // the offered chick
};

class FreeChickenWindow : public WindowBase {
 public:
  engine::ui::Controller* mState = nullptr;
  engine::ui::Controller* mLvMax = nullptr;
  engine::ui::Controller* mYokeLv = nullptr;
  engine::ui::Ptr<engine::ui::TextField> mDes;
  engine::ui::Ptr<engine::ui::TextField> mChickenName;
  engine::ui::Ptr<engine::ui::TextField> mLvValue;
  engine::ui::Ptr<engine::ui::Loader> mIcon;
  engine::ui::NodePtr mBg;
  std::int32_t mType = 0;
  std::optional<BattleUIEvent> mEvent;
  std::int32_t mId = 0;

  // The ad place of the offer: FreeChicken2 for the angel's chick, else FreeChicken1.
  StatisticalHelper::EAdType AdType() const;
  // The outcome of the offer's ad.
  void OnAd(UIHelper::EAdCallbackType result);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};

class ExtraChickenWindow : public WindowBase {
 public:
  static constexpr std::int32_t kFreeKind = 3;    // two copies without an ad
  static constexpr std::int32_t kCreditKind = 2;  // one copy banks an extra-chick credit

  std::optional<BattleUIEvent> mEvent;
  engine::ui::Ptr<engine::ui::TextField> mName;
  engine::ui::Ptr<engine::ui::TextField> mDes;
  engine::ui::Ptr<engine::ui::TextField> mYokeDes;
  engine::ui::NodePtr mAdIcon;
  engine::ui::Ptr<engine::ui::Button> mBtn;
  engine::ui::Controller* mYokeLv = nullptr;
  std::int32_t mId = 0;
  std::int32_t mType = 0;

  void OnAd(UIHelper::EAdCallbackType result);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  engine::ui::Ptr<engine::ui::Component> mPanel;
  void ShowItem(engine::ui::Component* item);
  void TakeTwo();
};

}  // namespace XGame
