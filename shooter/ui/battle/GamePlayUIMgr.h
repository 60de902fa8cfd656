#pragma once
// The battle HUD manager: one per process, never destroyed. At each level start
// (InitNewBattle) it clears what the last level left, keeps the run's counters, starts the
// battle session, builds the HUD "Battle"/"BattleMainUI" over the whole screen with its
// controls, tells the host that the battle screen is up and subscribes to the battle's events
// and the bus; Clear takes exactly those down again. It is the battle's HUD (HudHooks) and the
// live room's card HUD (LiveHooks) from the first battle on.
//
//   GamePlayUIMgr::Instance()->InitNewBattle(false);   // a new run
//   GamePlayUIMgr::Instance()->Clear();                // between levels, or leaving
//
// The handlers are registered here; the choice windows and the end of battle have theirs in
// BattleEvents.cpp and BattleEnd.cpp, the indicators and the top bar's in HudIndicators.cpp.
// Main thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Component.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/props/LevelObjects.h"
#include "shooter/core/data/EventData.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/ExValues.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/ui/battle/BattleWindows.h"
#include "shooter/ui/battle/XBackPackage.h"

namespace engine::ui {
class Transition;
class TextField;
}  // namespace engine::ui

namespace XGame {

class GuideTipsControl;
class IInteractableObject;
class JoystickControl;
class TargetControl;
class EnemyTargetControl;
struct NotifyBarrage;

class GamePlayUIMgr : public IBattleHud, public IHudHook {
 public:
  static constexpr const char* kPackage = "Battle";
  static constexpr const char* kMainComponent = "BattleMainUI";
  // Preference keys of the run's counters and drawn special events.
  static constexpr const char* kFreeChickenNum = "free_chicken_num";
  static constexpr const char* kSpecialEventRate = "special_event_rate";
  static constexpr const char* kRebirthAdTimes = "rebirth_ad_times";
  static constexpr const char* kRebirthGemTimes = "rebirth_gem_times";
  static constexpr const char* kHasRebirthTimes = "has_rebirth_times";
  static constexpr const char* kExtraChickenNum = "extra_chicken_num";
  static constexpr const char* kSpecialEvents = "special_events";
  static constexpr int kChangeSceneSortingOrder = 1100;

  static GamePlayUIMgr* Instance();

  // Builds the HUD of a new level; `isContinue` resumes a saved run. A chapter other than 0
  // without its `level_config` row stops after the counters with one error: no session, no
  // HUD, no host call.
  void InitNewBattle(bool isContinue);
  void Clear();
  void AddListeners();

  // --- The run's counters (each write also stores its protected preference)
  std::int32_t HasRebirthTimes() const { return mHasRebirthTimes; }
  void HasRebirthTimes(std::int32_t v);
  std::int32_t RebirthAdTimes() const { return mRebirthAdTimes; }
  void RebirthAdTimes(std::int32_t v);
  std::int32_t RebirthGemTimes() const { return mRebirthGemTimes; }
  void RebirthGemTimes(std::int32_t v);
  std::int32_t CurFreeChickenNum() const { return mCurFreeChickenNum; }
  void CurFreeChickenNum(std::int32_t v);
  std::int32_t ExtraChickenNum() const { return mExtraChickenNum; }
  void ExtraChickenNum(std::int32_t v);
  float CurSpecialEventRate() const { return mCurSpecialEventRate; }
  void CurSpecialEventRate(float v);

  // --- Start prompts, pause, level change
  void CheckShowOtherAccountTips();
  void CheckShowNextUI();
  // The battle stops (time scale 0) before a window opens.
  void PreUI();
  void Pause();
  void ChangeScene(ChangeNextSceneEvent& e);

  // --- Live room
  // One bullet comment: the viewer's `msg` shown as typed when `lang` is empty, else the text
  // of `lang` with its markup.
  void ShowBarrageUI(const NotifyBarrage& data);
  // A test comment on a random lane (0 to 4).
  void ShowBarrageUI();
  // The text ShowBarrageUI puts on a lane.
  static std::string BarrageText(const NotifyBarrage& data);
  void ShowCardTip() {}
  // The live room's viewer-sent monsters against the limit, and the frame queue.
  void RefreshPlayerNum();
  void FirstShowGuideTips();

  // IHudHook: the viewer's backpack; nothing without one (streamer, before a battle).
  void CoundownFreeCard() override;
  void RefreshCardState(std::int32_t index) override;
  void SendFourCardOk(std::int32_t index) override;
  void SendFourCardFaild(std::int32_t index) override;
  void SendFreeFaild(std::int32_t index) override;
  void ResetFourPoint() override;
  void SendBackCardOk() override;

  // IBattleHud
  bool HasFUI() const override { return hasFUI; }
  void UpdateBuffTime() override;
  void AddRebirthTime() override { HasRebirthTimes(HasRebirthTimes() + 1); }
  bool LeaderGuide() const override { return mLeaderGuide; }
  void SetLanguage(engine::ui::Component* root) override;
  void ShowFirstGuideTip() override { FirstShowGuideTips(); }

  // Set by the first InitNewBattle, never reset.
  static inline bool hasFUI = false;

  bool mHasListener = false;
  std::unique_ptr<JoystickControl> mJc;
  std::unique_ptr<TargetControl> mTc;
  std::unique_ptr<BattleTopUIControl> mBtuc;
  std::unique_ptr<GuideTipsControl> mGtc;
  engine::ui::Ptr<engine::ui::Component> mCom;
  engine::ui::Transition* mOverAnim = nullptr;
  engine::ui::Transition* mNewRoundAnim = nullptr;
  engine::ui::Ptr<engine::ui::TextField> mNewRoundNum;
  std::vector<std::int32_t> mBuffIds;
  std::optional<ActiveTianShiEventData> mTsData;
  engine::Ref<NPCShangRen> mCurSrNpc;
  IInteractableObject* mCommonNpc = nullptr;
  bool mIsOver = false;
  std::int32_t mCurNum = 0;
  std::int32_t mIsCheckingEnemyNum = -1;
  engine::ui::Ptr<engine::ui::Component> mRoundTimeOutTip;
  engine::SequencePtr mTimeOutAnim;
  std::unique_ptr<XBuffHeadUI> m_BuffHeadUI;
  std::unique_ptr<XBarrageUI> m_barrageUI;
  std::unique_ptr<XBackPackage> m_backPackage;
  engine::ui::Ptr<engine::ui::TextField> m_playerNumTxt;
  engine::ui::Ptr<engine::ui::TextField> m_queueLenTxt;
  ExInt mHasRebirthTimes = 0;
  ExInt mRebirthAdTimes = 0;
  ExInt mRebirthGemTimes = 0;
  ExInt mCurFreeChickenNum = 0;
  ExInt mExtraChickenNum = 0;
  std::vector<std::int32_t> mSpecialEvents;
  std::vector<std::int32_t> mHasSpecialEvents;
  ExFloat mCurSpecialEventRate = 0.0f;
  GameType PlayType = GameType::Default;
  std::map<Enemy*, std::unique_ptr<EnemyTargetControl>> mEtcs;
  std::deque<std::unique_ptr<EnemyTargetControl>> mEtcPool;
  ExInt PassIndex = 0;
  std::vector<Enemy*> mWaitRemove;
  bool mLeaderGuide = false;
  std::vector<engine::ui::Ptr<engine::ui::Component>> mSpecialSkillTips;
  GameMgr::EGameOverState tmpState = GameMgr::EGameOverState::Win;
  bool mNeedCheckPass = true;

  // Markers of enemies off screen are released (and hidden when `needHide`).
  void ClearEtc(bool needHide);

  // The handlers of AddListeners; their screens fill them.
  // --- The battle's questions and their answers (each question stops time first, but the ad
  // lottery and the redraws; each answer lets time run, then acts at the end of its frame).
  void ShowTsBuffUI(ActiveTianShiEventData& data);
  void ShowLucyUI(ChouJiangEventData& data);
  void ShowLvUpBuffUIAsync(const std::vector<std::int32_t>& buffIds);
  void ShowChickUI(const std::vector<std::int32_t>& chickIds);
  // `type` 0 the level's first chick, 1 the angel's free chick.
  void ShowFreeChickenUI(std::int32_t type);
  void ShowExtraChicken(std::int32_t chickId);
  // The level's ShowOverTips: the cleared banner and the guide chapter's clear task.
  void ShowOverTips();
  // The next special event: a random one of those left; it moves to the drawn ones (and
  // "special_events") unless it is the last.
  std::int32_t GetSpecialEvent();
  void ChooseChikenEnd(const glm::vec3& position);
  void RefreshTopUIAsync();
  // The end of a level: the result and the level's drops to the main server (once per level),
  // the failure count and pass score, then the battle stops and the result windows open.
  // Without the main-server link after the request the UI stays locked until OnReconnnect.
  void ShowOverUIAsync(GameMgr::EGameOverState state);
  void AddLvRewardGold();
  void OnRoundChange();
  void OnSpecialEventAsync();
  void FirstFreeRole() { ShowFreeChickenUI(0); }
  void OnTimeChange(float seconds);
  void OnEnemyDie(Enemy* enemy, const glm::vec3& position);
  // The live room's loss when the captain dies: the result window, no request.
  void ShowRebirthUI();
  void DealNpc(IInteractableObject& npc);
  void BattleEventAsync(BattleUIEvent& e);
  void ShowLucyUIAsync(ShowAdLucyUIEvent& e);
  void RefreshTopUILv(ChangeTopUILvEvent& e);
  void RefreshTopUIGold(UpdateBattleGoldUIEvent& e);
  void ShowOverUI(GameOverEvnet& e);
  // The main server is back: the end of the level runs again, without a second loss count.
  void OnReconnnect();
  // The distinct chick ids of the squad in order of first appearance, joined by ",".
  static std::string GetCurChicksStr();
  // The debug panel's quick win of the current chapter: a developer aid, defined only in the
  // screens' development library (battle/QuickWin.cpp).
  void Skip();
  void DoAnimation(BattleGetItemAnimEvent& e);
  void InitEnemyEnd(InitEnemyEndEvent& e);
  void SetTopVisible(BattleTopAnimEvent& e);
  void DealRefreshItem(RefreshChooseItem& e);
  void ShowSpecialSkillUI(ShowSpecialSkillUIEvent& e);
  void OnSpecialSkillChange(SpecialSkillChangeEvent& e);
  void OnAddSpecialSkill(AddSpecialSkillEvent& e);
  void OnGainFocus() {}

  // The level-change window last built.
  std::shared_ptr<ChangeSceneWindow> mChangeSceneWindow;

  // The end of battle's reconnect handler is held here so that Clear removes it.
  engine::Connection mReconnectListener;

  // Counters, lists and flags back to a fresh process (tests).
  static void ResetForTesting();

  // --- HUD indicators: markers, the wave countdown, special-skill tips, name plates.
  // The large wave countdown for `s` seconds to the next wave (the top bar, each frame).
  void SetTimeOut(float s);
  // Every living enemy without a marker gets one while few enough are alive.
  void CheckShowEnemyIcon();
  EnemyTargetControl* GetOneEtc(Enemy* enemy);
  engine::Routine ShowSpecialSkillTips();
  // IBattleHud
  void SetPlayer(engine::GameObject* label, std::int32_t playerId) override;
  void UpdatePlayerNum() override { RefreshPlayerNum(); }
  std::shared_ptr<XChickTargetControl> GetOneChickTarget(PropRole* p) override;
  // The countdown number last shown (none before the first).
  std::optional<std::int32_t> mTimeOutShown;

  ~GamePlayUIMgr() override;

 private:
  friend struct GamePlayUIMgrHolder;
  GamePlayUIMgr();
  engine::Routine LevelUpRoutine(std::vector<std::int32_t> buffIds);
  engine::Routine SpecialEventRoutine();
  engine::Routine AdLotteryRoutine();
  engine::Routine AnswerRoutine(BattleUIEvent e);
  engine::Routine OverRoutine(GameMgr::EGameOverState state);
  engine::Routine InitEnemyEndRoutine();
  engine::Routine CheckEnemyNum();
  engine::Routine RefreshTopUIRoutine();
  // The chick window of the bond state with the held offer.
  void OpenChickWindow(bool hasRefresh);
  // The offer is over: the angel's callback (true) when an angel asked, else the level-up.
  void FinishBuffOffer(bool saveBuffs);
  void FinishMerchant();
  std::vector<engine::Connection> mListeners;
  engine::Connection mFocusListener;
};

}  // namespace XGame
