#pragma once
// The merchant's lucky draw: a wheel of six prizes that spins to the prize drawn before the
// window opened (DrawIndex), hands it over (the merchant's gold locally, everything else but a
// buff through the main server) and answers with a BattleUIEvent before it hides. After the
// merchant's own spin, while the battle has ad spins left (`adTimes`), the hide asks for an ad
// spin (ShowAdLucyUIEvent); otherwise the captain may move again. The window decides nothing
// about the prize. Main thread only.
//
//   UIHelper::ShowWindow<LucyDrawWindow>(LucyDrawWindowData{eventData, false});

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Component.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/EventData.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class Transition;
}

namespace XGame {

struct LucyDrawWindowData {
  ChouJiangEventData chouJiangEventData;
  bool isAd = false;  // the ad spin after the merchant's own
};

class LucyDrawWindow : public WindowBase {
 public:
  static constexpr int kSlots = 6;
  static constexpr float kSpinSeconds = 2.0f;
  static constexpr double kAnswerWaitSeconds = 1.5;
  // The last prize of an ad spin is marked in this colour (0.41568628, 0.9529412, 1, 1).
  static constexpr engine::ui::Color kAdLastColor{106, 243, 255, 255};

  // The wheel's final rotation for prize `index`: ten turns, 30 degrees, 60 per slot.
  static float CalTarget(std::int32_t index) { return static_cast<float>(index) * 60.0f + 3630.0f; }

  engine::ui::Ptr<engine::ui::Component> mPanel;
  engine::ui::Ptr<engine::ui::TextField> mAdRemaining;
  std::vector<ChouJiangData> mDatas;
  std::vector<engine::ui::Ptr<engine::ui::Component>> mItems;
  std::int32_t mTargetIndex = 0;
  float mTarget = 0;
  bool mIsAd = false;
  bool mToShowAd = false;
  engine::ui::Controller* mControl = nullptr;
  engine::ui::Transition* mAnim1 = nullptr;
  engine::ui::Transition* mAnim2 = nullptr;
  engine::ui::Controller* mState = nullptr;

  // "Btn": the spin; "AdBtn": the spin after a rewarded ad.
  void StartDraw();
  void StartDrawByAd();
  // The wheel has stopped: the prize is handed over and the window answers.
  void ChangeState();
  void RefreshAdRemaining();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  void FillSlots();
  void Close();
  engine::Connection mAdTimesListener;
};

}  // namespace XGame
