#pragma once
// One activity of the activity page ("Active"/"ActiveItem", bound by class): its texts by
// the activity id, its level, the rewards of its level, the entries left and its refresh
// countdown, from its record and its `active` row; controller "state": 0 stamina entries
// left, 1 gem entries left, 2 none. "Btn" starts the activity's battle at the chapter of
// its level (the gems checked first outside state 0); "n24" opens the rules. A level past
// the row's lists reads their last entry (logged). Main thread only.
//
//   auto item = std::dynamic_pointer_cast<XGame::ActiveItem>(list->AddItemFromPool());
//   item->InitInfo(1);
//   if (!item->NeedRefresh()) item->UpdateCountdown();   // each frame while shown

#include <cstdint>
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigTypes.h"

namespace XGame {

class ActiveItem : public engine::ui::Component {
 public:
  enum Page : int { kPower = 0, kGem = 1, kNoTimes = 2 };

  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

  // Activity `id`: its record and its `active` row (each missing one logged).
  void InitInfo(std::int32_t id);
  void CheckState();
  // Its refresh time has come.
  bool NeedRefresh() const;
  // The countdown of the current state.
  void UpdateCountdown();
  // One more stamina entry bought with gems (no control starts it).
  static engine::Routine BuyActiveTimesAsync(std::weak_ptr<ActiveItem> item, std::int32_t id);
  int page() const;

  std::shared_ptr<engine::ui::TextField> mDes, mTitle, mEndTime, mRemainingTimes, mOpenTime, mLvText;
  std::shared_ptr<engine::ui::List> mList;
  engine::ui::Controller* mState = nullptr;
  std::shared_ptr<engine::ui::Component> mCost;
  std::int32_t mId = 0;
  std::shared_ptr<const Config::active_Record> mRd;

 private:
  void OnStart();
  std::int32_t Lv() const;
};

}  // namespace XGame
