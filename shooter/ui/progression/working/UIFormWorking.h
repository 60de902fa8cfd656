#pragma once
// The working page ("Working"/"WorkingUI", full screen over the lobby): the player's jobs in
// the order of their ids, every job the player's chapter reaches and the first one it does
// not (locked), nothing after it. A reached job whose record is still locked is unlocked
// with the main server as the page is built. While shown, the page's per-frame step runs the
// countdown of every working job; the guide finds the first job's buttons and progress bar
// through GetWorkingBtn and GetWorkingProgress. Every opening builds a new page, which
// replaces the earlier one. Main thread only.
//
//   auto* page = UIFormMgr::Instance().AddUIForm<XGame::UIFormWorking>("Working", "WorkingUI", parent, false);
//   page->DoShow();

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/List.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/progression/working/WorkingItem.h"

namespace XGame {

class UIFormWorking : public UIFormBase {
 public:
  ~UIFormWorking() override;

  // "BeginBtn" (begin) or "ReceiveBtn" of the first job; none without jobs.
  engine::ui::NodePtr GetWorkingBtn(bool begin) const;
  // "n7" of the first job; none without jobs.
  engine::ui::NodePtr GetWorkingProgress() const;
  // The per-frame step while shown.
  void OnUpdate();

  std::shared_ptr<engine::ui::List> mList;
  std::vector<std::shared_ptr<WorkingItem>> mItems;
  std::map<std::int32_t, std::shared_ptr<WorkingItem>> mItemDic;

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  static engine::Routine DoUnLockAsync(std::int32_t id);
  // The per-frame step and the shown-time subscriptions end; the tip chains stop.
  void Detach();

  engine::Connection mGuideRegistration;
  engine::Connection mHideRegistration;
};

}  // namespace XGame
