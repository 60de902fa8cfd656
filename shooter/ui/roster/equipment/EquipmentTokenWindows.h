#pragma once
// Two small windows of the equipment feature ("ChooseRole", full screen and modal).
//
// EquipmentGetTokenWindow ("EquipmentGetTokenWindow"), opened with an
// EquipmentGetTokenWindowData holding a salvage or a composition answer: the new pieces of a
// composition that made more than one, then each token kind and the gold that came back,
// revealed one after the other (pauses of 100, 200, 300 ... ms); after the last, "n4" shows
// and the first tap on the stage credits every amount (once per showing) and hides the
// window 500 ms later, or at once when there is nothing to credit.
//
// EquipmentAdPromotionWindow ("EquipmentAdPromotionWindow"), opened with the offered piece's
// id (std::int64_t): "Btn" shows the ad and, rewarded, claims the piece, which moves to the
// id the server gives; a claim without a new id leaves everything, the window open.
//
//   UIHelper::ShowWindow<EquipmentGetTokenWindow>(EquipmentGetTokenWindowData{{}, answer});
//   UIHelper::ShowWindow<EquipmentAdPromotionWindow>(std::int64_t{id});
//
// Both publish ChangeEquipmentEvent when they hide. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class List;
}

namespace XGame {

struct EquipmentGetTokenWindowData {
  std::optional<Msg::DecompositionEquipmentA> DecompositionA;
  std::optional<Msg::CompositionEquipmentA> CompositionA;
};

class EquipmentGetTokenWindow : public WindowBase {
 public:
  static constexpr double kPauseStepSeconds = 0.1;
  static constexpr double kCloseDelaySeconds = 0.5;

  std::shared_ptr<engine::ui::List> mList;
  std::map<std::int32_t, std::int32_t> mTokenDic;
  std::map<std::int32_t, engine::ui::NodePtr> mItems;
  std::shared_ptr<engine::ui::TextField> mTouchTips;

  engine::Routine BeginListAnimAsync(std::uint64_t showing);
  void EndAnim();
  void OnClick();
  engine::Routine WaitColseAsync(std::uint64_t showing);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  void AddAmount(std::int32_t kind, std::int32_t amount, const std::string& icon, const char* source);
  void RemoveTap();
  std::uint64_t mShowing = 0;
};

class EquipmentAdPromotionWindow : public WindowBase {
 public:
  std::int64_t mId = 0;

  engine::Routine ReceiveAsync();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};

}  // namespace XGame
