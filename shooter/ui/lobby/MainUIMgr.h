#pragma once
// The lobby of the stand-alone game: the component of the lobby scene. On Start it builds
// "Main"/"MainBgUI" on the UI root: the background (its colour marks hard mode), the top bar,
// a page view of the present pages (shop, chicks, menu, captains, talents; the menu always)
// and five tabs with red dots, lock marks and the weak-guide hand. While it lives it tracks
// the page under the finger (tab fills follow it), turns a fast swipe into a page change,
// regenerates energy one period per frame, refreshes the battle pass and the daily quests
// when their period is over, watches the end of the subscription and runs the start-up
// pop-up queue (notices, level-ups, rewards, offers, the unlock animations, the guide). Tabs map to pages
// explicitly: a present page's tab carries its page-view index, every other tab is a locked
// tab (100 + tab number). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Component.h"
#include "engine/ui/Types.h"
#include "shooter/battle/components/UIComponents.h"  // RefreshSubscriptionState
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/lobby/UIFormMenu.h"

namespace engine::ui {
class Button;
class Graph;
class Image;
class List;
}  // namespace engine::ui

namespace XGame {

class TopUIControl;

class MainUIMgr : public GameBehaviour {
 public:
  // The steps of the start-up pop-up queue, in order; above FailTips the queue has ended.
  enum class EPopType : int {
    None = 0,
    Notice = 1,
    LvUp = 2,
    UnlockByLv = 3,
    BpNewSeason = 4,
    NewSign = 5,
    AdPromotion = 6,
    NewQuest = 7,
    ActiveQuest = 8,
    ContinueBattle = 9,
    CheckShowGuan = 10,
    CheckUnlock = 11,
    CheckGuide = 12,
    CheckToRate = 13,
    FailTips = 14,
  };

  static constexpr int kPageCount = 5;
  static constexpr int kMenuPosition = 2;
  static constexpr float kDecelerationRate = 0.5f;
  static constexpr float kSwipeSpeed = 800.0f;
  static constexpr float kSwipeScreenWidth = 1080.0f;
  static constexpr float kBgColorSeconds = 0.15f;
  static inline const engine::ui::Color BG_COLOR1{58, 72, 184, 255};
  static inline const engine::ui::Color BG_COLOR2{74, 41, 175, 255};

  // The parent of the full-screen pages that the menu page's side buttons open.
  static inline std::weak_ptr<engine::ui::Component> OtherPanel;

  ~MainUIMgr() override;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void InitCompenents(engine::ui::Component* root);
  void CheckUnLock();
  void RegisterEvents();
  void CheckMainDot();
  void CheckShopDot();
  void CheckChooseChickenDot();
  void CheckEquipmentDot();
  void CheckTalentDot();
  void CheckWeakGuide();
  void TouchBegin(float x, double unscaledTime);
  void TouchEnd(float x, double unscaledTime);
  void OnScroll();
  void OnScrollEnd() { mHasScroll = false; }
  void HidePageAndBottom(bool needHide, bool hideTop);
  void OnChangeHardMode(bool isHardMode);
  void ChangeBgColor(float rate);
  void OnShowOtherAccountTips();

  // --- The start-up pop-up queue (MainUIMgrPop.cpp). Each run blocks touches on the UI root
  // until the end of the frame, then runs the next step (the level-up step again while
  // level-ups are pending and the one shown was taken: a level-up the server refused stays
  // pending for the next lobby entry, and the queue goes on); a step whose condition fails
  // starts the next run, a step that opens a window waits for its ToNextPopEnvent. Started at
  // creation and on every ToNextPopEnvent; two events in one frame advance two steps.
  engine::Routine CheckPopAsync();
  void CheckNoticePop();
  void CheckShowLvUpPop();
  void CheckUnlockByLvPop();
  void CheckBpNewSeason();
  void CheckShowNewSignPop();
  void CheckAdPromotion();
  void CheckShowNewQuestPop();
  void CheckShowActiveQuestPop();
  void CheckShowContinueBattlePop();
  void CheckShowGuan();
  void CheckShowUnlockAnim();
  void CheckGuide();
  void CheckToRate();
  void CheckShowFailTipsPop();
  // A new unlock animation on the tab of page system `id` (3 shop 1, 1 chicks 2, 18
  // captains 4, 2 talents 5), then the unlock reported to the main server.
  static engine::Routine PlayUnlockAnimAsync(std::int32_t id);
  // The tab number of a page system; 0 for any other system.
  static int UnlockTab(std::int32_t id);

  // Speed of a swipe in units of a 1080-wide screen per second; none when both ends share a
  // time stamp or the root has no width.
  static std::optional<float> SwipeSpeed(float xDown, float xUp, float rootWidth, double tDown, double tUp);
  // The present page nearest to scroll share p among n pages (lower on a tie); none with
  // fewer than two pages or when none lies within 1.
  static std::optional<int> NearestPage(float p, int n);
  // `unlock_sys` row `sysId`'s page is present for the player.
  static bool PagePresent(int sysId);

  // State the tests read.
  engine::ui::List* pageView() const { return mPageView.get(); }
  engine::ui::Component* bottom() const { return mBottom.get(); }
  TopUIControl* topUI() const { return mTopUI.get(); }
  int curPageIndex() const { return mCurPageIndex; }
  int minPageIndex() const { return mMinPageIndex; }
  int maxPageIndex() const { return mMaxPageIndex; }
  int mainPageIndex() const { return mMainPageIndex; }
  bool isInit() const { return mInit; }
  bool isHard() const { return mIsHard; }
  int TabValue(int tabNumber) const;
  const std::vector<UIFormBase*>& forms() const { return mUIForms; }
  engine::ui::Graph* bg() const { return mBg.get(); }
  engine::ui::Component* hand() const { return mHand.get(); }
  const std::vector<engine::ui::Ptr<engine::ui::Image>>& bottomItemBgs() const { return BottomItemBgs; }
  bool checkingBp() const { return mCheckingBp; }
  bool checkingQuest() const { return mCheckingQuest; }
  EPopType curPopIndex() const { return mCurPopIndex; }

 private:
  static const int kSystems[kPageCount];
  engine::ui::Button* Tab(int tabNumber) const;
  void SetTabController(int tabNumber, const char* controller, int index);
  int TabController(int tabNumber, const char* controller) const;
  void ScrollToPage(int index, bool animated);
  void RemoveHand();
  void OnTabClick(int tabNumber);
  engine::Routine CheckDotsAsync();
  engine::Routine CheckBpAsync();
  engine::Routine CheckQuestAsync();
  engine::Routine CheckSubscriptionAsync();
  void StartSubscriptionWatch();
  // Runs the queue's next step (the step failed or there was none to wait for).
  void NextPop();
  void RunPopStep(EPopType step);

  engine::ui::Ptr<engine::ui::Component> mRoot;
  engine::ui::Ptr<engine::ui::List> mPageView;
  engine::ui::Ptr<engine::ui::Component> mBottom;
  engine::ui::Ptr<engine::ui::Component> mTop;
  std::vector<engine::ui::Ptr<engine::ui::Image>> BottomItemBgs;
  std::vector<engine::ui::Ptr<engine::ui::Button>> BottomItemBtns;
  std::vector<engine::ui::Ptr<engine::ui::Button>> ActiveBottomItemBtns;
  int mTabValues[kPageCount] = {0, 0, 0, 0, 0};
  int mCurPageIndex = -1;
  bool mInit = true;
  std::unique_ptr<TopUIControl> mTopUI;
  std::vector<UIFormBase*> mUIForms;
  int mMenuFormIndex = -1;
  EPopType mCurPopIndex = EPopType::None;
  engine::ui::Ptr<engine::ui::Graph> mBg;
  float mBegintouchX = 0;
  double mBegintouchTime = 0;
  int mBeginPageIndex = -1;
  int mMinPageIndex = 0;
  int mMaxPageIndex = kPageCount - 1;
  int mMainPageIndex = 0;
  bool mHasScroll = false;
  bool mIsHard = false;
  engine::TweenPtr mBgColorAnim;
  std::vector<engine::Connection> mRegisterList;
  engine::ui::Ptr<engine::ui::Component> mHand;
  bool mCheckingQuest = false;
  bool mCheckingBp = false;
  // Runs of the queue holding the UI lock until their end of frame.
  int mPopLocks = 0;
  // The level-ups pending when the level-up window was last shown.
  int mLvUpShown = 0;
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace XGame
