#pragma once
// The bonus summary of the worn equipment ("ChooseRole"/"EquipmentAttrPop", full screen and
// modal, no data): one line per `equipment_add_value` row, in table order, whose summed
// bonus over the worn pieces is not 0 ("n3" the row's title, "n4" its `ui_des_value` pattern
// with the sum). Showing plays "t0"; hiding plays it backwards, then the window leaves.
//
//   UIHelper::ShowWindow<EquipmentAttrPop>();
//
// Main thread only.

#include <memory>

#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class List;
}

namespace XGame {

class EquipmentAttrPop : public WindowBase {
 public:
  std::shared_ptr<engine::ui::List> mList;

 protected:
  void OnInit() override;
  void OnShown() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};

}  // namespace XGame
