#pragma once
// The detail window of one piece of equipment ("ChooseRole"/"EquipmentLvupWindow", full
// screen and modal), opened with the piece's id as an ExLong: its name, quality, level,
// token and gold costs and attributes; "LvupBtn" levels it up, "EquipBtn" wears it,
// "UnEquipBtn" takes off what is worn in its slot (id -1), "n2" closes.
//
//   UIHelper::ShowWindow<EquipmentLvupWindow>(ExLong(id));
//
// A level-up answer that did not arrive changes nothing; an arrived one always sets the
// gold and the part's tokens to its values, and a level equal to the old one is a refusal.
// The window stays open after a level-up and hides after a wear or take-off. 500 ms after
// a show it points a running guide at "EquipBtn". Main thread only.

#include <cstdint>
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/ExRecords.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class List;
}

namespace XGame {

class EquipmentItem;

class EquipmentLvupWindow : public WindowBase {
 public:
  static constexpr double kGuideDelaySeconds = 0.5;

  std::int64_t mId = 0;
  engine::ui::Controller* mState = nullptr;
  engine::ui::Controller* mMaxLv = nullptr;
  std::shared_ptr<engine::ui::TextField> mName, mQDes, mLvText;
  std::shared_ptr<EquipmentItem> mItem;
  std::shared_ptr<engine::ui::List> mAttrList;
  std::shared_ptr<engine::ui::Loader> mTokenIcon;
  std::shared_ptr<engine::ui::TextField> mTokenText, mCostGoldText;
  std::shared_ptr<engine::ui::Component> mAnimCom;

  void RefreshLv();
  engine::Routine LvUpAsync();
  engine::Routine EquipAsync();
  engine::Routine WaitAsync(std::uint64_t showing);

 protected:
  void OnInit() override;
  void OnShown() override;

 private:
  // The piece shown, or null (logged) when it is not in AllEquipment.
  ExEquipment* Piece() const;
  void CheckLvUp();
  std::uint64_t mShowing = 0;
};

}  // namespace XGame
