#pragma once
// The forced guide of a new player: a static class that leads through the lobby's pages in a
// fixed sequence of steps, pointing at one control at a time with the guide overlay
// (MainGuideWindow), reporting each finished step to the main server and moving on; at the
// end of a segment it stops until the lobby's start-up queue starts it again. The queue's
// guide step calls BeginGuide.
//
// What is built so far: BeginGuide takes up the player's progress (guideIndex) into the
// guide's state; the steps themselves (waits, page signals, the overlay) build on these
// declarations. Main thread only.

#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/ui/Node.h"

namespace engine::ui {
struct EventContext;
}

namespace XGame {

class MainGuideWindow;
struct NetMsgEvent;

class GuideMgr {
 public:
  enum class TGuideStep : std::int32_t {
    None = 0,
    ForceBattle = 1,
    Battle2 = 2,
    ChooseRoleBtn = 3,
    ChooseChicken = 4,
    UnlockChicken = 5,
    LvUpChicken = 6,
    ChooseChicken2 = 7,
    LvUpChicken2 = 8,
    MainBtn = 9,
    ShopBtn = 10,
    OpenSuperPack = 11,
    ReceiveFreeGem = 12,
    ShopGuideEnd = 13,
    ShopBtn2 = 14,
    OpenPack = 15,
    EquipmentBtn = 16,
    ChooseEquipment = 17,
    Equip = 18,
    TalentBtn = 19,
    TalentLvUp = 20,
    TalentLvUp2 = 21,
    TalentLvUpSuccess = 22,
    BackMain2 = 23,
    QuestBtn = 24,
    ReceiveQuestReward = 25,
    WaitQuestAnim = 26,
    WorkingBtn = 27,
    BeginWorking = 28,
    WaitWorking = 29,
    GetWorkingReward = 30,
    ReceiveWorkingReward = 31,
    BeginWorking2 = 32,
    ActiveBtn = 33,
    BeginActive = 34,
  };

  // Starts or resumes the guide from the player's guideIndex: the step target is cleared,
  // mJumpToLvUp = (g = 5), mNeedJump = (g = 21 or 31), mCurIndex = g.
  static void BeginGuide();

  // The steps (declared for the guide's step logic).
  static engine::Routine ToNextAsync(bool toServer);
  static engine::Routine CheckAsync();
  static void BtnCallBack(engine::ui::EventContext& context);
  static void OnClickCallBack();
  static void WaitScrollEnd();
  static void WaitNetMsg(NetMsgEvent& e);
  static engine::ui::NodePtr GetComponentByIndex(TGuideStep step);

  // The guide's state, one per process.
  static inline MainGuideWindow* mGuideWindow = nullptr;
  static inline int mWaitResult = 0;  // 0 waiting, 1 ready, 2 failed
  static inline int mCurIndex = 0;    // the last finished step
  static inline bool mJumpToLvUp = false;
  static inline bool mNeedWait = false;
  static inline bool mNeedJump = false;
  static inline int mCurChickId = -1;
  static inline engine::ui::NodePtr mTarget;

  // The state of a fresh process (tests).
  static void ResetForTesting();
};

}  // namespace XGame
