#pragma once
// The battle's second-chance windows. RebirthWindow offers a revive for gems or for an ad
// during a 10-second real-time countdown; a revive is a main-server request, sent again after
// a reconnection while the link is down (without the local gem check: the server may have
// charged the first one already, and its answer decides); closing without one ends the
// battle as lost (GameOverEvnet). AddLifeWindow trades an ad for an extra life (its answer:
// AddLife 1 after the ad, else 0). SkipAdWindow (its data: SkipAdWindowData) skips an ad for
// gems or hands it over to the ad, and closes either way (the ad may reward at once). Main
// thread only.
//
//   UIHelper::ShowWindow<RebirthWindow>();
//   UIHelper::ShowWindow<SkipAdWindow>(SkipAdWindowData{onAd, EAdType::Rebirth, "", 0});

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

class RebirthWindow : public WindowBase {
 public:
  // Revive types of the request.
  static constexpr std::int32_t kGem = 1;
  static constexpr std::int32_t kAd = 2;
  static constexpr int kCountdown = 10;
  static constexpr const char* kUsedIcon = "ui://Common/btn_d";
  static constexpr const char* kFreeIcon = "ui://Common/btn_b";

  bool mFlag = false;
  engine::ui::Ptr<engine::ui::TextField> mRemaning;
  engine::ui::Ptr<engine::ui::TextField> mText;
  bool mRebirth = false;
  engine::ui::Ptr<engine::ui::Button> mBtn;
  engine::ui::Ptr<engine::ui::Button> mAdBtn;
  std::int32_t mTmpType = 0;

  // `resend`: the request again after a reconnection, without the local gem check.
  engine::Routine RebirthAsync(std::int32_t type, bool resend = false);
  engine::Routine RemainingAsync();
  void OnReconnnect();
  void OnAd(UIHelper::EAdCallbackType result);

  ~RebirthWindow() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  void Revive(std::int32_t type, bool resend = false);
  engine::RoutineHandle mCountdown;
  engine::RoutineHandle mRequest;
  engine::Connection mReconnected;
  // The input lock of a request the link took is kept until it is sent again.
  bool mLockKept = false;
};

class AddLifeWindow : public WindowBase {
 public:
  engine::ui::Ptr<engine::ui::TextField> mText;
  bool mToAdd = false;

  void OnAd(UIHelper::EAdCallbackType result);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};

struct SkipAdWindowData {
  std::function<void(UIHelper::EAdCallbackType)> callback;  // the ad's outcome handler
  StatisticalHelper::EAdType type = StatisticalHelper::EAdType::None;
  std::string rewardName;
  std::int32_t workId = 0;
};

class SkipAdWindow : public WindowBase {
 public:
  SkipAdWindowData mSkipData;

  engine::Routine SkipAdInBattle();

  ~SkipAdWindow() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  engine::RoutineHandle mSkip;
  bool mSkipping = false;
};

}  // namespace XGame
