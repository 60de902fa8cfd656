#pragma once
// The forced guide of a new player: a static class that leads through the lobby's pages in a
// fixed sequence of steps, pointing at one control at a time with the guide overlay
// (MainGuideWindow), reporting each finished step to the main server and moving on; at the
// end of a segment it stops until the lobby's start-up queue starts it again. The queue's
// guide step calls BeginGuide.
//
// The steps form segments (battle, chicks, shop, equipment, talents, daily quests, working,
// activity); a segment ends after steps 9, 13, 18, 23, 26 and 32: the overlay closes and the
// guide waits for the next BeginGuide. A press on the guided control, a tap anywhere (steps
// 13, 22, 26) or a page's NetMsgEvent 3 finishes the step on screen; the next one may first
// wait for the lobby's page view to settle (at most 2 s) or for a page's signal (without
// limit). A finished step is reported (IFininshGuide) only once it lies beyond the saved
// progress, so a resumed segment replays without reports. A failure signal, a missing guide
// row or a row past the last step ends the guide and moves the start-up queue on
// (ToNextPopEnvent). Only one step routine runs at a time: a new start or a step finished by
// a signal stops the one before. Main thread only.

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

  // The last step the guide knows.
  static constexpr int kLastStep = static_cast<int>(TGuideStep::BeginActive);

  // Starts or resumes the guide from the player's guideIndex g: the step target is cleared,
  // mJumpToLvUp = (g = 5), mNeedJump = (g = 21 or 31), mCurIndex = g; a busy working slot 1
  // at 23, 27 or 31 reports step 32; at 13 to 17 an item already equipped reports step 18
  // and a super equipment pack not yet free resumes at 15; otherwise the segment of g is
  // replayed from its start (25 reports 26 instead).
  static void BeginGuide();

  // Finishes the step on screen (reported when `toServer`), then ends the segment or shows
  // the next step.
  static engine::Routine ToNextAsync(bool toServer);
  // Prepares and shows step mCurIndex + 1.
  static engine::Routine CheckAsync();
  static void BtnCallBack(engine::ui::EventContext& context);
  static void OnClickCallBack();
  static void WaitScrollEnd();
  static void WaitNetMsg(NetMsgEvent& e);
  // The control of the step (none for steps without one), with BtnCallBack on it where a
  // press finishes the step, OnClickCallBack on the stage for a tap step.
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
