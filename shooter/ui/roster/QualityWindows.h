#pragma once
// A chick's quality screens.
//
// ChickenQualityUpWindow ("ChooseRole"/"ChickenQualityUpWindow", full screen and modal,
// shown and hidden without tweens), opened with the chick's config id: sound
// "chicken_q_lvup1", the effect model with two copies of the chick (its worn skin, machines
// at speed 0) under its "pos1" and "pos2" in the graph "Hold"; 1.5 s later the second copy
// gets the trigger "lv_up", 3 s after that the window hides. Hiding destroys the three.
//
// QualityUpRewardWindow ("Menu"/"QualityUpRewardWindow", full screen and modal, no data):
// one entry (QualityUpRewardItem, bound to "ui://Menu/QualityUpRewardItem" by class) per
// chick's first alternative skin (`skin` rows with skin_index 1). Once that skin is owned,
// the chick's reward (`qulity_up_reward` of quality 2, in gems) can be claimed once; the
// claimed state is the player's qualityUpRewardStates at chick id - 1 (a shorter list reads
// 0 there). While shown it rebuilds on RefreshQualityUpRewardStateEvent and hides on any
// GotoEvent.
//
//   UIHelper::ShowWindow<ChickenQualityUpWindow>(std::int32_t{3});
//   UIHelper::ShowWindow<QualityUpRewardWindow>();
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class List;
}

namespace XGame {

class ChickenQualityUpWindow : public WindowBase {
 public:
  static constexpr const char* kEffectModel = "3DModels/chicken/chicken_quality_up_anim";
  static constexpr double kTriggerDelayMs = 1500;
  static constexpr double kCloseDelayMs = 3000;

  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;
  engine::Ref<engine::GameObject> mEffect;
  engine::Ref<engine::GameObject> mFirst, mSecond;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  engine::Routine Sequence(std::uint64_t showing);
  std::uint64_t mShowing = 0;
};

// The state pages of an entry.
enum class QualityRewardState { NotMet = 0, Claimable = 1, Claimed = 2, MetNotUnlocked = 3 };

class QualityUpRewardItem : public engine::ui::Component {
 public:
  using SkinRow = std::shared_ptr<const Config::skin_Record>;

  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;
  // Fills the entry with the skin row; `reward` is the gems it gives.
  void Fill(const SkinRow& row, std::int32_t reward);
  static QualityRewardState StateOf(const Config::skin_Record& row);

  SkinRow mRd;
  engine::ui::Controller* mState = nullptr;
  std::shared_ptr<engine::ui::Graph> mGraph;
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;

  void Dispose() override;

 private:
  void OnClick();
  engine::Routine ClaimAsync(std::int32_t chick);
};

class QualityUpRewardWindow : public WindowBase {
 public:
  std::shared_ptr<engine::ui::List> mList;
  std::vector<engine::Connection> mRegisters;

  // The entries' skin rows in the list's order.
  static std::vector<QualityUpRewardItem::SkinRow> SortedRows();
  void RefreshList();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};

// The player's claimed state of chick `chick` (0 where the list does not reach, logged).
std::int32_t QualityRewardStateOf(std::int32_t chick);

}  // namespace XGame
