#pragma once
// One job of the working page ("Working"/"WorkingItem", bound by class): the job's texts,
// backgrounds and shown rewards from its `working` row, and its controller "state": 0
// locked, 1 free, 2 working, 3 done, 4 no starts left. "BeginBtn" starts the job and
// "ReceiveBtn" collects it, each one request under the input lock; a done job's rewards open
// in the working reward window. While working, the page's per-frame step counts the time
// down and fills "n8", and four tip bubbles take turns, each step at the label "hook" of the
// bubble's "t0"; the chain stops when the job leaves page 2, the page hides or the item goes.
// Main thread only.
//
//   auto item = std::dynamic_pointer_cast<XGame::WorkingItem>(list->AddItemFromPool());
//   item->InitInfo(1);          // job 1: its record and its `working` row
//   item->ChangeProgess();      // each frame while on page 2

#include <array>
#include <cstdint>
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigTypes.h"

namespace XGame {

class WorkingItem : public engine::ui::Component {
 public:
  // The controller pages.
  enum Page : int { kLocked = 0, kFree = 1, kWorking = 2, kDone = 3, kNoTimes = 4 };

  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

  // False (logged) when the job has no record or no `working` row; the item then shows
  // nothing of it.
  bool InitInfo(std::int32_t id);
  // The controller page from the row, the record and the player's chapter.
  void CheckState();
  // The per-frame step of a working job.
  void ChangeProgess();
  // The tip chain from a random step; StopAnim ends it.
  void PlayAnim();
  void StopAnim();
  bool animPlaying() const { return mAnimRunning; }
  int page() const;

  std::shared_ptr<engine::ui::TextField> mDes, mTitle;
  std::shared_ptr<engine::ui::List> mList;
  engine::ui::Controller* mState = nullptr;
  std::shared_ptr<engine::ui::TextField> mNeedTime, mRemainingTime, mDisText;
  std::shared_ptr<engine::ui::Image> mWorkingProgress;
  std::shared_ptr<engine::ui::Loader> mBg, mBg2;
  std::array<std::shared_ptr<engine::ui::Component>, 4> mTips;
  std::array<float, 2> mTipsPosX{};
  int mCurAnimIndex = 0;
  std::int32_t mId = 0;
  std::shared_ptr<const Config::working_Record> mRd;

 protected:
  void OnDisposed() override;

 private:
  void DoAnim();
  void OnBegin();
  void OnReceive();
  static engine::Routine StartAsync(std::weak_ptr<WorkingItem> item, std::int32_t id);
  static engine::Routine CollectAsync(std::int32_t id);
  bool mAnimRunning = false;
};

// Binds the item components of the "Working" package to their classes, and the guide's
// hooks into the working page (UiNeighbours::workingBtn, workingProgress) to the live
// UIFormWorking.
void BindWorkingItems();

}  // namespace XGame
