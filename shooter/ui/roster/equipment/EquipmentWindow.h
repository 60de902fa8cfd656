#pragma once
// The equipment bag ("ChooseRole"/"EquipmentWindow", full screen and modal, no data): the
// pieces the player does not wear, to merge three like pieces into one of the next quality
// (composition, "show_state" 0) or to break pieces down into gold and tokens (salvage,
// "show_state" 1). The mode and the sort choice survive closing; the composition slots and
// the salvage choice are cleared on every showing and on every ChangeEquipmentEvent.
//
//   UIHelper::ShowWindow<EquipmentWindow>();
//
// Composition: the first piece chosen goes to slot 1; the others must have its quality and
// `CfgId` and fill slots 2 and 3; every other listed piece is locked meanwhile. Salvage:
// any number of pieces, chosen one by one or by quality group in the batch pop-up
// ("BatchChoosePop" below "n46"), with the gold and tokens they give back previewed in the
// five "DItem" slots. Quality 7 is never merged. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/ExRecords.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class List;
}

namespace XGame {

class EquipmentItemS;

class EquipmentWindow : public WindowBase {
 public:
  static constexpr int kSlots = 3;
  static constexpr int kRewardSlots = 5;

  // The sort key of a listed piece, looked up once per list build.
  struct SortKey {
    bool composable = false;  // in mCanCompositionEquipments (composition mode only)
    bool matchesFirst = false;  // slot 1's quality and CfgId (composition mode only)
    std::int32_t quality = 0, part = 0, lv = 0, cfgId = 0;
    std::int64_t id = 0;
  };
  // Whether a comes before b: in composition mode composable pieces first, then those
  // matching slot 1; then by quality (higher first), part type, level (higher first),
  // `CfgId`, `Id`, or, sorting by part, by part type first.
  static bool Before(const SortKey& a, const SortKey& b, bool composition, bool byQuality);
  // Batch group k (1 to 3) of a quality: 1 for quality 1, 2 for 2 and 3, 3 for 4 and 5,
  // 0 for the others, which are only chosen one by one.
  static int BatchGroup(std::int32_t quality);

  engine::ui::Controller* mShowState = nullptr;
  std::shared_ptr<engine::ui::List> mList;
  std::vector<ExEquipment> mEquipments;
  bool mSortByQuality = true;
  std::vector<std::shared_ptr<engine::ui::Component>> mQItems;
  std::vector<std::int64_t> mQDates;
  std::vector<std::shared_ptr<engine::ui::Component>> mDItems;
  std::map<std::int64_t, ExEquipment> mDDates;
  std::vector<std::int64_t> mCanCompositionEquipments;
  engine::ui::NodePtr mQBtn, mDBtn;
  std::shared_ptr<engine::ui::TextField> mBtnText, mSortText;
  std::shared_ptr<engine::ui::Component> mPop;

  bool Composing() const;

  void RefreshList();
  void Sort();
  void AddOItem(std::int64_t id);
  void DownOItem(std::int64_t id);
  void ChangeOItem(int index, std::int64_t id);
  void ClearO();
  void AddDItem(const ExEquipment& piece);
  void DownDItem(std::int64_t id);
  void ChangeDItem();
  void ClearD();
  void CheckDecomposition();
  engine::Routine DecompositionAsync();
  engine::Routine CompositionAsync();
  void OnChange();
  // The pop-up goes with the window, which a scene change disposes without hiding it.
  void Dispose() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  void OnItemClick(std::int64_t id);
  void OnBatchItem(int group);
  void OnModeButton();
  void SetMode(int mode);
  engine::ui::Component* Pop() const;
  void DisposePop();

  engine::ui::NodePtr mModeBtn;
  engine::Connection mOnChange;
  // The batch pop-up was open when the touch on "n46" began (salvage mode only).
  bool mPopOpenAtTouch = false;
  // The pop-up closed during the current touch (the toolkit closes pop-ups before the
  // touched object hears of the touch); cleared in the next frame step.
  bool mPopJustClosed = false;
};

}  // namespace XGame
