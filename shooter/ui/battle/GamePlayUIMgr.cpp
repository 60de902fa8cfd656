/*
 * Builds the battle HUD for a level, wires it to the battle's signals and the event bus, and takes
 * it down again. InitNewBattle is the main path: it clears the former battle, restores or zeroes
 * the counters, starts the game, creates mCom with the controls on it, and subscribes near the
 * end. Clear is its counterpart, needed because one manager object serves battle after battle.
 * Prompts and the pause freeze the game through PreUI, which sets the time scale to 0. The
 * live-room calls forward to HUD parts that may be absent and do nothing then.
 */
#include "shooter/ui/battle/GamePlayUIMgr.h"

#include <algorithm>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Timers.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/input/JoystickControl.h"
#include "shooter/battle/props/Interactable.h"
#include "shooter/battle/props/LevelObjects.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/team/TargetControl.h"
#include "shooter/battle/ui/EnemyTargetControl.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/config/hero/EventTables.h"
#include "shooter/core/App.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/TextLists.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/records/SocketPayloads.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/battle/GuideTipsControl.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/live/LivePanels.h"
#include "engine/core/Json.h"

namespace XGame {

namespace ui = engine::ui;
using json = nlohmann::json;

namespace {

// Can be null, so callers test the result before they read the captain or the level from it.
UserDataModel* User() { return MainContainer::Instance().Resolve<UserDataModel>(); }

// A null payload is sent as an empty string, not as the JSON text "null".
void Host(const std::string& method, const json& payload = nullptr) {
  UiNeighbours::callHost(method, payload.is_null() ? std::string() : engine::WriteJson(payload), nullptr);
}

// E is deduced from the handler's parameter, so each subscription names just the method. The
// handler gets the event by reference and can change it. The lambda keeps a bare pointer to the
// manager, so the returned connection has to be held and dropped with the battle.
template <class E>
engine::Connection OnBus(GamePlayUIMgr* self, void (GamePlayUIMgr::*handler)(E&)) {
  return MainContainer::Instance().Bus().Subscribe<E>([self, handler](E& e) { (self->*handler)(e); });
}

}  // namespace

struct GamePlayUIMgrHolder {
  GamePlayUIMgr manager;
};

GamePlayUIMgr* GamePlayUIMgr::Instance() {
  // Reached by the battle's objects as they go: at the process's end, after the manager has
  // gone, they find an empty one.
  return &engine::StaticRegistry<GamePlayUIMgrHolder>::Instance().manager;
}

// The UI timers are made before the HUD is, so that they are destroyed after it at the end of
// the process: the bullet-comment lanes remove their timer as they go.
GamePlayUIMgr::GamePlayUIMgr() { ui::Timers::Instance(); }

// The hooks are taken back just when they still point at this object; a HUD installed later by
// someone else stays in place.
GamePlayUIMgr::~GamePlayUIMgr() {
  if (&HudHooks::Hud() == this) HudHooks::Set(nullptr);
  if (&LiveHooks::Hud() == this) LiveHooks::SetHud(nullptr);
}

// Clear drops what belongs to a running battle, and the lines after it reset what Clear leaves
// alone, such as the counters and the HUD pointers. A new member needs a place in one of the two.
// The counters are set directly, not through their setters, so the stored preferences stay as they
// are.
void GamePlayUIMgr::ResetForTesting() {
  GamePlayUIMgr& m = *Instance();
  m.Clear();
  m.mCom = nullptr;
  m.mOverAnim = m.mNewRoundAnim = nullptr;
  m.mNewRoundNum = nullptr;
  m.mChangeSceneWindow = nullptr;
  m.m_playerNumTxt = m.m_queueLenTxt = nullptr;
  m.m_BuffHeadUI.reset();
  m.m_barrageUI.reset();
  m.m_backPackage.reset();
  m.mHasRebirthTimes = m.mRebirthAdTimes = m.mRebirthGemTimes = 0;
  m.mCurFreeChickenNum = m.mExtraChickenNum = 0;
  m.mCurSpecialEventRate = 0.0f;
  m.mSpecialEvents.clear();
  m.mHasSpecialEvents.clear();
  m.mBuffIds.clear();
  m.mCurSrNpc.reset();
  m.mCommonNpc = nullptr;
  m.PlayType = GameType::Default;
  m.PassIndex = 0;
  m.mLeaderGuide = false;
  m.mIsOver = false;
  m.mNeedCheckPass = true;
  hasFUI = false;
}

// --- Counters

void GamePlayUIMgr::HasRebirthTimes(std::int32_t v) {
  // The counter setters write the member and the preference together, so that InitNewBattle(true)
  // can read the value back in a later run. Assigning the member alone would lose the change on a
  // continue.
  mHasRebirthTimes = v;
  ExPrefs::SetInt(kHasRebirthTimes, v);
}
void GamePlayUIMgr::RebirthAdTimes(std::int32_t v) {
  mRebirthAdTimes = v;
  ExPrefs::SetInt(kRebirthAdTimes, v);
}
void GamePlayUIMgr::RebirthGemTimes(std::int32_t v) {
  mRebirthGemTimes = v;
  ExPrefs::SetInt(kRebirthGemTimes, v);
}
void GamePlayUIMgr::CurFreeChickenNum(std::int32_t v) {
  mCurFreeChickenNum = v;
  ExPrefs::SetInt(kFreeChickenNum, v);
}
void GamePlayUIMgr::ExtraChickenNum(std::int32_t v) {
  mExtraChickenNum = v;
  ExPrefs::SetInt(kExtraChickenNum, v);
}
void GamePlayUIMgr::CurSpecialEventRate(float v) {
  mCurSpecialEventRate = v;
  ExPrefs::SetFloat(kSpecialEventRate, v);
}

// --- Level start

void GamePlayUIMgr::InitNewBattle(bool isContinue) {
  // Comes first, so that the former battle's subscriptions and controls are gone before new ones
  // are made. It also resets mHasListener; without that, AddListeners would return at once and the
  // new HUD would hear nothing.
  Clear();
  // Installed ahead of startNewGame, so that whatever asks the hooks for the HUD while the battle
  // starts gets this one.
  HudHooks::Set(this);
  LiveHooks::SetHud(this);
  mNeedCheckPass = true;
  mIsOver = false;
  mSpecialEvents.clear();
  mHasSpecialEvents.clear();

  const std::int32_t chapter = GameData::Chapter();
  const auto row = LevelRow(chapter);

  if (isContinue) {
    // The values come from the preferences, so they go straight into the members; the setters
    // would just write them back.
    mCurFreeChickenNum = ExPrefs::GetInt(kFreeChickenNum, 0);
    mCurSpecialEventRate = ExPrefs::GetFloat(kSpecialEventRate, 0.0f);
    mRebirthAdTimes = ExPrefs::GetInt(kRebirthAdTimes, 0);
    mRebirthGemTimes = ExPrefs::GetInt(kRebirthGemTimes, 0);
    mHasRebirthTimes = ExPrefs::GetInt(kHasRebirthTimes, 0);
    mExtraChickenNum = ExPrefs::GetInt(kExtraChickenNum, 0);
    // An entry that is not a number is logged and left out, and the rest of the list is kept.
    mHasSpecialEvents = ParseList<std::int32_t>(engine::Prefs::GetString(kSpecialEvents, ""), [](std::string_view part) {
      engine::Log::Warning("special_events: \"" + std::string(part) + "\" is not an id; skipped");
    });
  } else {
    // The setters also overwrite the stored values, so a later continue cannot pick up counters
    // from the battle before this one.
    CurFreeChickenNum(0);
    CurSpecialEventRate(0.0f);
    RebirthAdTimes(0);
    RebirthGemTimes(0);
    HasRebirthTimes(0);
    ExtraChickenNum(0);
  }
  // Built after the list of past events has been restored, because that list is one of its inputs.
  // The row may be null here, as in chapter 0.
  mSpecialEvents = EventTables::QuestionPool(row.get(), chapter, mHasSpecialEvents);

  hasFUI = true;

  // Chapter 0 may lack a config row and is played as type 1. For other chapters a missing row ends
  // the setup here, before row is read below.
  if (chapter != 0 && !row) {
    engine::Log::Error("InitNewBattle: level_config has no row for chapter " + std::to_string(chapter));
    return;
  }
  const std::int32_t playType = chapter == 0 ? 1 : row->play_type();
  // Checked before the cast, since GameType has to hold a known mode: a play_type of 5, for
  // example, is logged and no battle is started.
  if (playType < 1 || playType > 4) {
    engine::Log::Error("InitNewBattle: play_type " + std::to_string(playType) + " of chapter " +
                       std::to_string(chapter) + " is no game mode");
    return;
  }
  PlayType = static_cast<GameType>(playType);
  engine::Log::Warning("playType " + std::to_string(playType));

  UiNeighbours::startNewGame(isContinue, playType);
  mLeaderGuide = false;
  // The live room's captain goes before the player's own. With neither at hand the leader in
  // GameData stays as it was.
  if (const auto leader = UiNeighbours::liveRoomLeader()) {
    GameData::SetLeader(*leader);
  } else if (UserDataModel* user = User()) {
    GameData::SetLeader(user->curCaptainId);
  }

  // The cast gives null both when the package has no such item and when the item is not a
  // component, so one test covers both cases.
  mCom = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, kMainComponent));
  if (!mCom) {
    engine::Log::Error(std::string("InitNewBattle: no ") + kPackage + "/" + kMainComponent);
    return;
  }
  ui::Root* root = ui::Root::Instance();
  root->AddChild(mCom);
  UIHelper::RecursiveSetLanguage(mCom.get(), false);
  mCom->MakeFullScreen();
  // MakeFullScreen sets the size once; the relation makes the HUD follow later changes of the
  // root's size.
  mCom->AddRelation(root, ui::RelationType::Size);

  if (auto pause = mCom->GetChild("PauseBtn")) pause->onClick().Set([this] { Pause(); });
  if (auto over = mCom->GetChild<ui::Component>("OverTips")) mOverAnim = over->GetTransition("t0");

  if (auto t = mCom->GetChild<ui::TextField>("n29")) t->SetText(LanguagesTool::GetString("player_num"));
  if (auto t = mCom->GetChild<ui::TextField>("n30")) t->SetText(LanguagesTool::GetString("queue_num"));
  m_playerNumTxt = mCom->GetChild<ui::TextField>("n31");
  m_queueLenTxt = mCom->GetChild<ui::TextField>("n32");
  if (m_playerNumTxt) m_playerNumTxt->SetText("");
  if (m_queueLenTxt) m_queueLenTxt->SetText("");

  m_BuffHeadUI = std::make_unique<XBuffHeadUI>(mCom.get());
  m_barrageUI = std::make_unique<XBarrageUI>(mCom.get());

  // Sent once the HUD is on the root, so the host's loading view does not give way to an empty
  // screen.
  Host("dismissLoading");

  // The anchor plays with the joystick and has no card strip. Other clients get the strip, and
  // their joystick is made transparent further down.
  const bool anchor = XUserModel::IsAnchorClient();
  if (anchor) {
    if (auto n27 = mCom->GetChild("n27")) n27->SetVisible(false);
    if (auto n24 = mCom->GetChild("n24")) n24->SetVisible(false);
    m_backPackage.reset();
  } else {
    if (auto n27 = mCom->GetChild("n27")) n27->SetVisible(true);
    if (auto n24 = mCom->GetChild("n24")) n24->SetVisible(true);
    m_backPackage.reset();  // the old strip lets go of the card model first
    m_backPackage = std::make_unique<XBackPackage>(mCom.get());
  }

  Host("gameRoomState", json{{"state", 3}});
  Host("myGameRoomState", json{{"state", anchor ? 3 : 0}});

  if (auto n25 = mCom->GetChild("n25")) {
    // Cleared before the Add, so that one click runs one handler.
    n25->onClick().Clear();
    n25->onClick().Add([] { Host("clearScreen"); });
  }
  if (auto n26 = mCom->GetChild("n26")) {
    n26->onClick().Clear();
    n26->onClick().Add([] {
      SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
      UIFormMgr::Instance().AddUIForm<XSettingPanel>("Menu", "SettingWindow2", ui::Root::Instance(), false)->DoShow();
    });
  }

  // The round animation exists just for the modes other than Default, so mNewRoundAnim and
  // mNewRoundNum have to be tested before use.
  if (PlayType != GameType::Default) {
    if (auto round = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, "NewRoundAnim"))) {
      round->MakeFullScreen();
      // The overlay covers the whole screen and would otherwise take the touches meant for the HUD
      // under it.
      round->SetTouchable(false);
      mCom->AddChild(round);
      if (auto n0 = round->GetChild<ui::Component>("n0")) {
        n0->SetVisible(false);
        mNewRoundAnim = n0->GetTransition("t0");
        mNewRoundNum = n0->GetChild<ui::TextField>("n3");
      }
    }
    // The time-out tip belongs to this one mode. It is created hidden and, like the overlay above,
    // lets touches through.
    if (PlayType == GameType::TiaoZhan_ShiJian) {
      mRoundTimeOutTip = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, "RoundTimeOutTip"));
      if (mRoundTimeOutTip) {
        mRoundTimeOutTip->MakeFullScreen();
        mRoundTimeOutTip->SetTouchable(false);
        mCom->AddChild(mRoundTimeOutTip);
        mRoundTimeOutTip->SetVisible(false);
      }
    }
  }

  if (anchor) {
    mJc = std::make_unique<JoystickControl>(mCom);
  } else if (auto control = mCom->GetChild("Control")) {
    // Transparent rather than removed, so the child stays in the component tree for code that
    // looks it up.
    control->SetAlpha(0.0f);
  }

  mTc = std::make_unique<TargetControl>(mCom);
  mBtuc = std::make_unique<BattleTopUIControl>(mCom.get());
  // The guide exists in chapter 0 alone; in other chapters mGtc stays null and FirstShowGuideTips
  // does nothing.
  if (chapter == 0) mGtc = std::make_unique<GuideTipsControl>(*mCom);

  mIsCheckingEnemyNum = -1;
  mTimeOutShown.reset();
  UIHelper::SetMainUI(mCom);
  PassIndex = static_cast<std::int32_t>(GameData::ChapterLv());

  // Subscribing waits until the controls exist, because the handlers work on them. The prompt
  // check comes after it, since it may freeze the game and open a window over the finished HUD.
  AddListeners();
  CheckShowOtherAccountTips();
}

void GamePlayUIMgr::AddListeners() {
  // Keeps a second call from connecting each handler twice, which would open every prompt two
  // times. Clear resets the flag and empties mListeners together, and the two must stay in step.
  if (mHasListener) return;
  mHasListener = true;
  auto& l = mListeners;
  l.push_back(NPCTianShi::OnActivated.Connect([this](ActiveTianShiEventData& d) { ShowTsBuffUI(d); }));
  l.push_back(NPCShangRen::OnActivated.Connect([this](ChouJiangEventData& d) { ShowLucyUI(d); }));
  l.push_back(GameMgr::OnLevelUp.Connect([this](const std::vector<std::int32_t>& ids) { ShowLvUpBuffUIAsync(ids); }));
  l.push_back(GameMgr::OnChooseXiaoJi.Connect([this](const std::vector<std::int32_t>& ids) { ShowChickUI(ids); }));
  l.push_back(PVPMgr::OnPropRoleRemoved.Connect([this](const glm::vec3& p) { ChooseChikenEnd(p); }));
  l.push_back(GameMgr::OnTeamExpChange.Connect([this] { RefreshTopUIAsync(); }));
  l.push_back(GameMgr::OnGameOver.Connect([this](GameMgr::EGameOverState s) { ShowOverUIAsync(s); }));
  l.push_back(GameMgr::OnPickupLevelGold.Connect([this] { AddLvRewardGold(); }));
  l.push_back(GameMgr::OnWaveChange.Connect([this] { OnRoundChange(); }));
  l.push_back(GameMgr::OnSpecialDraw.Connect([this] { OnSpecialEventAsync(); }));
  l.push_back(GameMgr::OnFirstAddRole.Connect([this] { FirstFreeRole(); }));
  l.push_back(GameMgr::OnTimeChange.Connect([this](float s) { OnTimeChange(s); }));
  l.push_back(PVPMgr::OnEnemyDie.Connect([this](Enemy* e, const glm::vec3& p) { OnEnemyDie(e, p); }));
  // This is a single callback slot, not a signal with connections, so it is not covered by
  // mListeners and Clear has to null it by itself.
  PVPMgr::OnLeaderDie = [this] { ShowRebirthUI(); };
  l.push_back(OnBus<IInteractableObject>(this, &GamePlayUIMgr::DealNpc));
  l.push_back(OnBus<BattleUIEvent>(this, &GamePlayUIMgr::BattleEventAsync));
  l.push_back(OnBus<ChangeNextSceneEvent>(this, &GamePlayUIMgr::ChangeScene));
  l.push_back(OnBus<ShowAdLucyUIEvent>(this, &GamePlayUIMgr::ShowLucyUIAsync));
  l.push_back(OnBus<ChangeTopUILvEvent>(this, &GamePlayUIMgr::RefreshTopUILv));
  l.push_back(OnBus<UpdateBattleGoldUIEvent>(this, &GamePlayUIMgr::RefreshTopUIGold));
  l.push_back(OnBus<GameOverEvnet>(this, &GamePlayUIMgr::ShowOverUI));
  l.push_back(OnBus<BattleGetItemAnimEvent>(this, &GamePlayUIMgr::DoAnimation));
  l.push_back(OnBus<InitEnemyEndEvent>(this, &GamePlayUIMgr::InitEnemyEnd));
  l.push_back(OnBus<BattleTopAnimEvent>(this, &GamePlayUIMgr::SetTopVisible));
  l.push_back(OnBus<RefreshChooseItem>(this, &GamePlayUIMgr::DealRefreshItem));
  l.push_back(OnBus<ShowSpecialSkillUIEvent>(this, &GamePlayUIMgr::ShowSpecialSkillUI));
  l.push_back(OnBus<SpecialSkillChangeEvent>(this, &GamePlayUIMgr::OnSpecialSkillChange));
  l.push_back(OnBus<AddSpecialSkillEvent>(this, &GamePlayUIMgr::OnAddSpecialSkill));
  // The focus connection has its own member and is dropped separately in Clear. Without an App
  // there is nothing to listen to.
  if (App* app = App::Ins()) mFocusListener = app->OnGainFocus.Connect([this] { OnGainFocus(); });
}

// Works on a manager that has never run a battle, because each control is tested first;
// InitNewBattle relies on this at the first level. The controls are disposed before their pointers
// are reset, so they can let go of the HUD's widgets while those still exist.
void GamePlayUIMgr::Clear() {
  mHasListener = false;
  if (mBtuc) mBtuc->Dispose();
  if (mJc) mJc->Dispose();
  if (mTc) mTc->Dispose();
  mTsData.reset();
  mRoundTimeOutTip = nullptr;
  mJc.reset();
  mTc.reset();
  mBtuc.reset();
  mGtc.reset();
  mListeners.clear();
  if (PVPMgr::OnLeaderDie) PVPMgr::OnLeaderDie = nullptr;
  ClearEtc(false);
  mFocusListener = {};
  mReconnectListener = {};
  // The animation is killed before its pointer is dropped; otherwise it could go on running for a
  // tip that is gone.
  if (mTimeOutAnim) mTimeOutAnim->Kill();
  mTimeOutAnim = nullptr;
  mTimeOutShown.reset();
  for (const auto& tip : mSpecialSkillTips) {
    // A tip may already have been disposed elsewhere, so null and disposed entries are skipped and
    // just taken off the list.
    if (tip && !tip->isDisposed()) {
      tip->RemoveFromParent();
      tip->Dispose();
    }
  }
  mSpecialSkillTips.clear();
}

// Releases the markers in use and the pooled ones alike. The marker is disposed first and its
// component after it, since the marker still refers to that component. needHide is handed on to
// the marker: a scene change passes true, a full Clear false.
void GamePlayUIMgr::ClearEtc(bool needHide) {
  const auto release = [needHide](std::unique_ptr<EnemyTargetControl>& marker) {
    marker->Dispose(needHide);
    if (marker->mCom && !marker->mCom->isDisposed()) {
      marker->mCom->RemoveFromParent();
      marker->mCom->Dispose();
    }
  };
  for (auto& [enemy, marker] : mEtcs) release(marker);
  for (auto& marker : mEtcPool) release(marker);
  mEtcs.clear();
  mEtcPool.clear();
  mWaitRemove.clear();
}

// --- Prompts, pause, level change

void GamePlayUIMgr::CheckShowOtherAccountTips() {
  // The callback continues the chain: it marks the notice as shown, lets time run again and moves
  // on to the next prompt. When no notice is due, the next prompt is checked directly and time is
  // left alone.
  const bool shown = UIHelper::CheckShowOtherAccountTips([this] {
    if (ModelHelper::otherAccountInfo) ModelHelper::otherAccountInfo->HasShow = true;
    engine::Time::SetTimeScale(1.0);
    CheckShowNextUI();
  });
  if (shown) {
    PreUI();
  } else {
    CheckShowNextUI();
  }
}

void GamePlayUIMgr::CheckShowNextUI() {
  // The two checks are independent of each other, and each freezes time just when it has a window
  // to open.
  if (PlayType == GameType::XianShi_JiSha && ModelHelper::ActiveBattleByGuide) {
    PreUI();
    UiNeighbours::openActive1RulesWindow();
  }
  const auto yoke = RowById<Config::unlock_sys>(9);
  const std::int32_t chapter = GameData::Chapter();
  const UserDataModel* user = User();
  // Opens when the unlock chapter is also the player's current level. With an unlock_condition of
  // 5, chapter 5 at curLevelIndex 5 opens it, while chapter 5 at curLevelIndex 8 does not. A
  // missing row or user skips the prompt.
  if (yoke && user && chapter == yoke->unlock_condition() && user->curLevelIndex == chapter) {
    PreUI();
    UiNeighbours::openYokeRulesWindow(1);
  }
}

// Stops everything that runs on scaled time. Nothing here starts it again: whoever closes the
// prompt has to set the scale back, as the account notice's callback does with 1.0.
void GamePlayUIMgr::PreUI() { engine::Time::SetTimeScale(0.0); }

void GamePlayUIMgr::Pause() {
  // Read before the volumes below are changed, and handed to the pause window. Music drops to
  // half, for example from 0.8 to 0.4, and sound effects go silent.
  const float volume = GameData::UIVolume();
  GameData::SetMusicVolume(GameData::MusicVolume() * 0.5f);
  GameData::SetSoundVolume(0.0f);
  PreUI();
  UIHelper::ShowWindow<PauseWindow>(volume);
}

void GamePlayUIMgr::ChangeScene(ChangeNextSceneEvent& e) {
  // The markers point at enemies of the scene being left, so they go before the change starts.
  ClearEtc(true);
  PassIndex = PassIndex + static_cast<std::int32_t>(GameData::ChapterLv());
  UiNeighbours::setPlayNewSceneAnim(true);
  auto window = std::make_shared<ChangeSceneWindow>();
  ChangeSceneDate data;
  data.nextScene = e.nextScene;
  data.nextScene_Env = e.nextScene_Env;
  // The target scenes are handed over before Show, so the window has them when it opens.
  window->SetDate(data);
  window->SetSortingOrder(kChangeSceneSortingOrder);
  window->Show();
  // The member keeps the window alive after this function returns; the local pointer alone would
  // let go of it here.
  mChangeSceneWindow = std::move(window);
}

// --- Live room

std::string GamePlayUIMgr::BarrageText(const NotifyBarrage& data) {
  // A language key wins over the message when both are set. The plain message is free text, so its
  // markup is escaped and a tag typed into it shows as characters instead of changing the style.
  return data.lang.empty() ? ui::text::EscapeMarkup(data.msg) : LanguagesTool::GetString(data.lang);
}

void GamePlayUIMgr::ShowBarrageUI(const NotifyBarrage& data) {
  const std::string text = BarrageText(data);
  if (m_barrageUI) m_barrageUI->ShowBarrage(data.type, text);
}

void GamePlayUIMgr::ShowBarrageUI() {
  if (!m_barrageUI) return;
  // From the comments' own source: a debug comment changes none of the battle's draws.
  const std::int32_t type = m_barrageUI->Draws().Range(0, 5);
  engine::Log::Info("弹幕类型：" + std::to_string(type));
  m_barrageUI->ShowBarrage(type, ".....这是一个弹幕.........");
}

void GamePlayUIMgr::FirstShowGuideTips() {
  if (mGtc) mGtc->NewLv();
}

// The anchor's HUD has no card strip, so on that client this call and the other card replies below
// do nothing. The same holds before the first battle has built a HUD.
void GamePlayUIMgr::CoundownFreeCard() {
  if (m_backPackage) m_backPackage->FreeCardRespon();
}
void GamePlayUIMgr::RefreshCardState(std::int32_t index) {
  if (m_backPackage) m_backPackage->RefreshCardState(index);
}
void GamePlayUIMgr::SendFourCardOk(std::int32_t index) {
  if (m_backPackage) m_backPackage->SendFourCardOk(index);
}
void GamePlayUIMgr::SendFourCardFaild(std::int32_t index) {
  if (m_backPackage) m_backPackage->SendFourCardFaild(index);
}
void GamePlayUIMgr::SendFreeFaild(std::int32_t index) {
  if (m_backPackage) m_backPackage->SendFreeFaild(index);
}
void GamePlayUIMgr::ResetFourPoint() {
  if (m_backPackage) m_backPackage->ResetFourPoint();
}
void GamePlayUIMgr::SendBackCardOk() {
  // Unlike the replies above, this one names no card and refreshes the strip's second list.
  if (m_backPackage) m_backPackage->RefreshList2();
}

void GamePlayUIMgr::UpdateBuffTime() {
  // The buff display is made in InitNewBattle, so a tick that arrives before the first level is
  // ignored.
  if (m_BuffHeadUI) m_BuffHeadUI->UpdateBuffTime();
}

void GamePlayUIMgr::SetLanguage(ui::Component* root) { UIHelper::RecursiveSetLanguage(root, false); }

}  // namespace XGame
