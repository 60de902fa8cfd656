#pragma once
// The lobby's captain page (page 3, "ChooseRole"/"ChooseCaptainUI"; every child is looked up
// in "main"): the current captain's model in "Hold" at (0, 0, 2500), scale 200, turned
// (0, 210, 0) (rebuilt only when the current captain changes; captain 0 shows no model and
// no name), its name and four attributes ("AttrItem1".."AttrItem4"), the four worn slots
// ("EquipmentItem1".."EquipmentItem4", one per part type), the unworn pieces of the bag
// ("List1", five to a row, sorted by quality or by part with "n50") and the four token
// counts ("List2"). "ChangeBtn" opens the captain list, "EquipmentBtn" the equipment bag,
// "n39" the bonus summary; a piece opens its level-up window, an ad-promotion piece its
// offer. It redraws on CaptainChangeEvent, ChangeEquipmentEvent and UpdateGoldUIEvent, and
// after a lobby swipe settles it may pop up the equipment ad offer once. Main thread only.
//
//   auto* page = UIFormMgr::Instance().AddUIForm<UIFormChooseCaptain>("ChooseRole", "ChooseCaptainUI", item, false);

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ui/Widgets.h"
#include "shooter/core/data/ExRecords.h"
#include "shooter/ui/framework/UIFormBase.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class List;
}

namespace XGame {

class UIFormChooseCaptain : public UIFormBase {
 public:
  static constexpr const char* kPackage = "ChooseRole";
  static constexpr const char* kComponent = "ChooseCaptainUI";
  // The list's height for n pieces: 0 for none, then 216 and 198 more per further row of five.
  static float List1Height(std::size_t n);

  ~UIFormChooseCaptain() override;

  engine::ui::Ptr<engine::ui::Component> mMain;
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;
  std::int32_t mCurCaptainId = 0;
  std::vector<ExEquipment> mEquipments;
  bool mSortByQuality = true;

  void ChangeCaptain();
  void RefreshAttr();
  void RefreshEquipment();
  void RefreshList1();
  void RefreshList2();
  void WaitScrollEnd();

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  void SetDots(bool countAdPromotion);

  engine::ui::Controller* mShowState = nullptr;
  std::shared_ptr<engine::ui::List> mListView1;
  std::shared_ptr<engine::ui::Component> mListView2;
  std::shared_ptr<engine::ui::TextField> mSortText;
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace XGame
