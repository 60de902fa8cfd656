#pragma once
// The composition windows of the equipment bag ("ChooseRole", full screen and modal).
//
// EquipmentQuickCompositionWindow ("EquipmentQuickCompositionWindow", no data): every set of
// three like unworn pieces the player could merge (Proposal), each with a preview of the
// piece it makes; "cancel" drops a set while more than one is left; "Btn" (disabled while no
// set is proposed) sends every set in one request. A merge of several sets goes on to the
// token window, a merge of one set to the result window.
//
// EquipmentCompositionWindow ("EquipmentCompositionWindow"), opened with an
// EquipmentCompositionWindowData: the three pieces used up, then, in "n12"'s "t0", the new
// piece in the first place and its attributes; after "t0" a tap anywhere closes it, and the
// token window follows when the answer (`a`) is given.
//
//   UIHelper::ShowWindow<EquipmentQuickCompositionWindow>();
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/ExRecords.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class List;
class Transition;
}  // namespace engine::ui

namespace XGame {

class EquipmentItem;

struct EquipmentCompositionWindowData {
  std::vector<ExEquipment> OldList;
  ExEquipment NewEquipment;
  std::optional<Msg::CompositionEquipmentA> a;
};

// The new pieces of a composition answer filed under their ids (each reported to the
// statistics as made by merging); a duplicate id or one already held is logged under the
// window's name and not filed, so no piece the player holds is replaced.
// The pieces sent for a composition, taken out of AllEquipment in the order sent; an id no
// longer held is logged under the window's name and skipped.
std::vector<ExEquipment> TakeComposedPieces(const std::vector<std::int64_t>& ids, const char* window);
void FileComposedPieces(const Msg::CompositionEquipmentA& a, const char* window);

class EquipmentQuickCompositionWindow : public WindowBase {
 public:
  using Set = std::vector<ExEquipment>;

  // The sets of the pieces not worn: pieces of one `CfgId` and quality (1 to 6; other
  // qualities are never proposed) sorted by level, higher first; of n pieces floor(n / 3)
  // sets, set k the k-th from the front and the (2k + 1)-th and (2k + 2)-th from the back;
  // the sets by quality, higher first, then by `CfgId`, lower first.
  static std::vector<Set> Proposal(const std::map<std::int64_t, ExEquipment>& pieces,
                                   const std::vector<std::int64_t>& worn);

  std::shared_ptr<engine::ui::List> mList;
  std::vector<Set> mDataList;

  void RefreshList();
  engine::Routine CompositionAsync();

 protected:
  void OnInit() override;
  void OnShown() override;

 private:
  void RenderSet(std::size_t index, engine::ui::Component* item);
  engine::ui::NodePtr mBtn;
  bool mSending = false;
};

class EquipmentCompositionWindow : public WindowBase {
 public:
  std::shared_ptr<engine::ui::List> mList;
  std::vector<std::shared_ptr<EquipmentItem>> mItems;
  engine::ui::Transition* mAnim = nullptr;
  ExEquipment mNewData;
  std::optional<Msg::CompositionEquipmentA> mMsgA;

  void OnClick();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;

 private:
  void RemoveTap();
  std::uint64_t mShowing = 0;
};

}  // namespace XGame
