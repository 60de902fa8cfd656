#pragma once
// The captain-change guide: a static class that runs when the player has just obtained a new
// captain (NeedLeaderGuideId). Five steps, each finished by a press on its control: the
// lobby's captain tab, the captain page's change button (after the page view settled, at most
// 2 s), the new captain's equip button and the captain window's return button (each the
// control of the page signal that the step waits for), and the menu tab. A failure signal
// before a step, or the press on the last step, ends it (OverGuide): NeedLeaderGuideId back
// to -1 and the start-up queue moved on (ToNextPopEnvent). Nothing is reported to the server
// or stored: an interrupted captain-change guide does not come back. Main thread only.
//
//   NewLeaderGuideMgr::NeedLeaderGuideId = 4;   // a captain was won
//   NewLeaderGuideMgr::BeginGuide();            // when the quest window closes

#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/ui/Node.h"

namespace engine::ui {
struct EventContext;
}

namespace XGame {

class MainGuideWindow;
struct NetMsgEvent;

class NewLeaderGuideMgr {
 public:
  // The captain whose window starts the guide when it closes (GetCaptainWindow); the ad
  // promotion marks the guide due for this captain only.
  static constexpr std::int32_t kGuidedCaptain = 4;

  enum class TGuideStep : std::int32_t {
    None = 0,
    ChooseRoleBtn = 1,
    ChangeCaptainBtn = 2,
    EquipBtn = 3,
    BackBtn = 4,
    MainBtn = 5,
  };

  // Subscribes WaitNetMsg, clears mTarget, mCurIndex = 0, then shows step 1.
  static void BeginGuide();
  // Shows step mCurIndex + 1 after its wait.
  static engine::Routine CheckAsync();
  // The press on the step's control: it leaves the control, then ToNext.
  static void BtnCallBack(engine::ui::EventContext& context);
  // mCurIndex + 1; mWaitResult 0 when the new index is 1 to 4, else 1; at 5 OverGuide, else
  // the next step.
  static void ToNext();
  static void OverGuide();
  static void WaitScrollEnd();
  // Every signal sets mWaitResult to its state and mTarget to its target.
  static void WaitNetMsg(NetMsgEvent& e);
  static engine::ui::NodePtr GetComponentByIndex(TGuideStep step);

  // The guide's state, one per process.
  static inline int NeedLeaderGuideId = -1;
  static inline MainGuideWindow* mGuideWindow = nullptr;
  static inline int mWaitResult = 0;  // 0 waiting, 1 ready, 2 failed
  static inline int mCurIndex = 0;    // the last finished step
  static inline engine::ui::NodePtr mTarget;

  // The state of a fresh process (tests).
  static void ResetForTesting();
};

}  // namespace XGame
