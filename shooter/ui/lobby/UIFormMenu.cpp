/*
 * Runs the lobby's battle page: a pager of chapter buttons, the switch between normal and hard
 * mode, the start of a battle and a 3D preview with captain, chicks and boss. ChangeLevel is the
 * centre: level buttons, arrows and the mode switch end there, and it sets mCurSelectedIndex, from
 * which the boss and OnFight take their chapter. Chapter numbers on the page start at 1 in both
 * modes; hard ones gain kHardKeyOffset when a key is needed. Events refresh single parts, and the
 * routines in mRoutines turn the preview and repeat button clips.
 */
#include "shooter/ui/lobby/UIFormMenu.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/economy/UnlockRules.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/LobbyData.h"

namespace XGame {

namespace ui = engine::ui;
using namespace lobby;

namespace {

constexpr const char* kSquadNode = "Chicken";
constexpr const char* kCaptainSlot = "Chicken/CaptainPos";
constexpr const char* kBossSlot = "BossPos";
constexpr const char* kCaptainModel = "captain/captain";
constexpr const char* kBossModel = "boss/boss";
constexpr float kStepOffset = 0.3f;  // seconds between the chicks' steps

std::shared_ptr<const Config::level_config::Record> ChapterRow(int key) {
  const auto table = TableOf<Config::level_config>();
  return table ? CfgMgr::GetRecordByChapter(table, key) : nullptr;  // a missing row is logged
}

engine::AnimationMachine* AnimatorOf(engine::GameObject* model) {
  return model ? model->GetComponentInChildren<engine::AnimationMachine>(true) : nullptr;
}

void DestroyFirstChild(engine::Transform* slot) {
  if (slot && slot->childCount() > 0) engine::World::Destroy(slot->GetChild(0)->gameObject());
}

}  // namespace

// The routines use `this` across their waits, so none may outlive the object.
UIFormMenu::~UIFormMenu() { StopRoutines(); }

engine::Transform* UIFormMenu::model3D() const { return mModel3D ? &mModel3D->transform() : nullptr; }
engine::Transform* UIFormMenu::chickensPanel() const {
  return mChickensPanel ? &mChickensPanel->transform() : nullptr;
}
engine::AnimationMachine* UIFormMenu::captainAnim() const { return mCaptainAnim.get(); }
engine::AnimationMachine* UIFormMenu::bossAnim() const { return mBossAnim.get(); }
std::vector<engine::AnimationMachine*> UIFormMenu::chickensAnim() const {
  std::vector<engine::AnimationMachine*> out;
  for (const auto& a : mChickensAnim) out.push_back(a.get());
  return out;
}

// --- Building

void UIFormMenu::OnInit() {
  ui::Component* com = mCom.get();
  mCurCaptainId = -1;
  mCurLevelName = com->GetChild<ui::TextField>("LvName");
  mCurLevelText = com->GetChild<ui::TextField>("LvText");
  InitSideButtons();
  RegisterEvents();

  mFigntBtn = com->GetChild<ui::Button>("BattleBtn");
  mHardModeState = mFigntBtn ? mFigntBtn->GetController("hard_mode") : nullptr;
  const UserDataModel& user = User();
  const auto hardCondition = UnlockCondition(static_cast<int>(SysId::HardMode));
  const auto rd = UIHelper::GetConfigRd();
  const bool switchShown = hardCondition && UnlockRules::HardModeSwitchShown(*hardCondition, rd ? rd->hard_mode_pre() : 0,
                                                                            user.curLevelIndex);
  // The pages of "hard_mode" set here are 0 locked with the switch shown, 1 normal, 2 hard and 3
  // locked with the switch hidden. The page has to be set before SelectReachedChapter, which asks
  // HardSelected.
  if (UIHelper::SysHasUnlock(static_cast<int>(SysId::HardMode))) {
    SetHardModeIndex(ModelHelper::HardMode ? 2 : 1);
  } else {
    SetHardModeIndex(switchShown ? 0 : 3);
  }
  const auto modeSwitch = com->GetChild("n47");
  if (modeSwitch) modeSwitch->SetVisible(switchShown);
  if (mFigntBtn) {
    mModeIconAnim1 = mFigntBtn->GetChildByPath<ui::MovieClip>("n8.n8");
    mModeIconAnim2 = mFigntBtn->GetChildByPath<ui::MovieClip>("n8.n7");
  }
  mAnimationing = false;
  if (modeSwitch) modeSwitch->onClick().Set([this] { OnModeSwitch(); });
  if (mFigntBtn) mFigntBtn->onClick().Set([this] { OnFight(); });
  InitSideButtonsClicks();

  mLevelBtnStates.clear();
  mLevelBtnTexts.clear();
  if (const auto chooser = com->GetChild<ui::Component>("LvChoosePanel")) {
    for (int i = 1; i <= kLevelBtnCount; ++i) {
      const auto button = chooser->GetChild<ui::Button>("btn" + std::to_string(i));
      if (button) button->onClick().Set([this, i] { OnLevelBtn(i); });
      // Pushed even when the button is missing, so that entry i - 1 belongs to button i.
      mLevelBtnStates.push_back(button ? button->GetController("state") : nullptr);
      mLevelBtnTexts.push_back(button ? button->GetChild<ui::TextField>("title") : nullptr);
    }
  }

  if (engine::Transform* model = GetTransform(kPreviewModel)) {
    mModel3D = model->gameObject();
    model->SetLocalPosition({0, 0, 3000});
    model->SetLocalScale(glm::vec3(112));
    model->SetLocalEulerAngles({-5, 0, 0});
  }
  // The order matters: the models need mModel3D, while selecting the chapter needs the button
  // lists and the mode page and puts up the boss as well.
  AddChickens();
  SelectReachedChapter();
  ChangeCaptain();
  CheckDots();
  StartQuestAnim();
  StartActiveQuestAnim();

  mWrapper = std::make_shared<ui::ObjectWrapper>();
  if (const auto graph = com->GetChild<ui::Graph>("RoleIma")) graph->SetNativeObject(mWrapper);
  // Started once squad and captain are in place, as its first steps set their speeds and stagger
  // the chicks.
  mRoutines.push_back(engine::StartRoutine(MoveAsync()));
  RetargetWrapper();
  if (mLeftBtn) mLeftBtn->onClick().Set([this] { OnLeft(); });
  if (mRightBtn) mRightBtn->onClick().Set([this] { OnRight(); });
  CheckShowHand();
}

void UIFormMenu::RegisterEvents() {
  auto& bus = MainContainer::Instance().Bus();
  AddRegister(bus.Subscribe<UpdateNewSignUIEvent>([this](auto&) { CheckNewSignDot(); }));
  AddRegister(bus.Subscribe<UpdateRewardLvUIEvent>([this](auto&) { CheckLvRewardIndex(); }));
  AddRegister(bus.Subscribe<CaptainChangeEvent>([this](auto&) { ChangeCaptain(); }));
  AddRegister(bus.Subscribe<ShowGuideEvent>([this](auto&) { CheckShowHand(); }));
  AddRegister(bus.Subscribe<ChickenChangeEvent>([this](auto&) { CheckQualityRewardDot(); }));
  AddRegister(bus.Subscribe<RefreshQualityUpRewardStateEvent>([this](auto&) { CheckQualityRewardDot(); }));
  AddRegister(bus.Subscribe<UpdateActiveQuestInfoEvent>([this](auto&) { CheckActiveQuestDot(); }));
  AddRegister(bus.Subscribe<UpdateQuestInfoEvent>([this](auto&) { CheckQuestDot(); }));
  AddRegister(bus.Subscribe<ChangeFightBtnVisibleEvent>([this](ChangeFightBtnVisibleEvent& e) {
    if (mFigntBtn) mFigntBtn->SetVisible(e.visible);
  }));
  AddRegister(bus.Subscribe<RefreshQuestEvent>([this](auto&) {
    RefreshQuestTitle();
    CheckQuestDot();
  }));
  AddRegister(bus.Subscribe<RefreshAdPromotionEvent>([this](auto&) { CheckAdPromotionDot(); }));
  AddRegister(bus.Subscribe<RefreshSubscriptionState>([this](auto&) { AddChickens(); }));
  AddRegister(bus.Subscribe<RefreshBpStateEvent>([this](auto&) { CheckBpDot(); }));
  AddRegister(bus.Subscribe<WorkingInfoChangeEvent>([this](auto&) { CheckWorkDot(); }));
}

void UIFormMenu::OnShow() { engine::Log::Info("UIformMenu OnShow"); }
void UIFormMenu::OnHide() { engine::Log::Info("UIformMenu OnHide"); }

// The routines stop before the model goes, because MoveAsync turns a node inside it. The page
// created the preview itself and so destroys it.
void UIFormMenu::OnDestroy() {
  engine::Log::Info(std::string("UIformMenu Destory") + (mIsDisposed ? "True" : "False"));
  StopRoutines();
  if (engine::GameObject* model = mModel3D.get()) engine::World::Destroy(model);
  mModel3D.reset();
}

void UIFormMenu::StopRoutines() {
  for (const engine::RoutineHandle& routine : mRoutines) routine.Stop();
  mRoutines.clear();
}

// --- The chapter chooser

UIFormMenu::Reached UIFormMenu::ReachedChapter() const {
  // The hard index is stored with the offset, which is taken off to compare it with the page's own
  // numbers: a curHardLevelIndex of kHardKeyOffset + 3 is chapter 3.
  const UserDataModel& user = User();
  if (HardSelected()) return {user.curHardLevelIndex - kHardKeyOffset, user.curHardLevelProgress};
  return {user.curLevelIndex, user.curLevelProgress};
}

// Without the controller the index is -1, which HardSelected reads as not hard.
int UIFormMenu::HardModeIndex() const { return mHardModeState ? mHardModeState->selectedIndex() : -1; }
bool UIFormMenu::HardSelected() const { return HardModeIndex() == 2; }
void UIFormMenu::SetHardModeIndex(int index) { SetPage(mHardModeState, index); }

// Works from a zero-based number k. Supposing five buttons a page, normal chapter 7 gives k = 6,
// so button 6 % 5 + 1 = 2 on page 6 / 5 = 1.
void UIFormMenu::SelectReachedChapter() {
  const UserDataModel& user = User();
  const int k = HardSelected() ? user.curHardLevelIndex - kFirstHardChapter : user.curLevelIndex - 1;
  ChangeLevel(k % kLevelBtnCount + 1, k / kLevelBtnCount);
}

// `index` is a button from 1 up, or -1 to turn the page; `page` counts from 0. Button states are 0
// selected, 1 open and 2 locked.
void UIFormMenu::ChangeLevel(int index, int page) {
  const Reached reached = ReachedChapter();
  const auto stateOf = [this](int button) -> ui::Controller* {
    return button >= 1 && button <= static_cast<int>(mLevelBtnStates.size())
               ? mLevelBtnStates[static_cast<std::size_t>(button - 1)]
               : nullptr;
  };
  // A page turn or a cleared selection relabels the buttons. With five a page, page 1 shows
  // chapters 6 to 10, and with chapter 7 reached, 8 to 10 are locked. Clearing
  // mCurLvBtnSelectedIndex afterwards keeps the old button's state from being painted over the new
  // page.
  if (index == -1 || mCurLvBtnSelectedIndex == -1) {
    for (int j = 1; j <= static_cast<int>(mLevelBtnTexts.size()); ++j) {
      const int chapter = page * kLevelBtnCount + j;
      if (const auto& title = mLevelBtnTexts[static_cast<std::size_t>(j - 1)]) title->SetText(std::to_string(chapter));
      SetPage(stateOf(j), chapter > reached.chapter ? 2 : 1);
    }
    mCurLvBtnSelectedIndex = -1;
  }
  // Compared before mCurLvPageIndex is updated: turning forward lands on the first button, turning
  // back on the last, so the arrows pass through the chapters in sequence.
  if (index == -1) index = mCurLvPageIndex < page ? 1 : kLevelBtnCount;
  mCurLvPageIndex = page;
  if (index != mCurLvBtnSelectedIndex) {
    if (mCurLvBtnSelectedIndex != -1) SetPage(stateOf(mCurLvBtnSelectedIndex), 1);
    SetPage(stateOf(index), 0);
    mCurLvBtnSelectedIndex = index;
  }
  const int n = page * kLevelBtnCount + index;
  mCurSelectedIndex = n;
  if (const auto row = ChapterRow(HardSelected() ? n + kHardKeyOffset : n)) {
    // A chapter already passed shows its full max_level, the reached one its progress and a later
    // one 1. With chapter 7 reached at level 12, chapter 6 of 20 levels shows 20 and chapter 7
    // shows 12.
    int shown = n == reached.chapter ? reached.level : 1;
    if (n < reached.chapter) shown = row->max_level();
    if (mCurLevelName) mCurLevelName->SetText(LanguagesTool::GetString(row->name()));
    if (mCurLevelText) {
      mCurLevelText->SetText(
          LanguagesTool::GetString("max_lv", {std::to_string(shown), std::to_string(row->max_level())}));
    }
  }
  const auto chapters = TableOf<Config::level_config>();
  const int rows = chapters ? chapters->records_size() : 0;
  if (mLeftBtn) mLeftBtn->SetEnabled(n > 1);
  if (mRightBtn) mRightBtn->SetEnabled(n < kLevelBtnCount * rows && n < reached.chapter);
  // Reads mCurSelectedIndex, so it has to come after the assignment above.
  ChangeBoss();
  if (mFigntBtn) {
    mFigntBtn->SetEnabled(n <= reached.chapter);
    UIHelper::SetText(mFigntBtn.get(), "title", LanguagesTool::GetString(n > reached.chapter ? "locked" : "fight"));
    const auto questCondition = UnlockCondition(static_cast<int>(SysId::DailyQuests));
    // Page 1 of "type" needs normal mode, and the selected chapter must be both the reached one
    // and the unlock condition of the daily quests.
    const bool questChapter = !ModelHelper::HardMode && n == reached.chapter && questCondition &&
                              reached.chapter == *questCondition;
    UIHelper::SetPage(mFigntBtn.get(), "type", questChapter ? 1 : 0);
  }
}

void UIFormMenu::OnLevelBtn(int i) {
  if (i == mCurLvBtnSelectedIndex) return;
  const ui::Controller* state = i >= 1 && i <= static_cast<int>(mLevelBtnStates.size())
                                    ? mLevelBtnStates[static_cast<std::size_t>(i - 1)]
                                    : nullptr;
  if (state && state->selectedIndex() == 2) return;
  SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
  ChangeLevel(i, mCurLvPageIndex);
}

// On the first button the step becomes a page turn: with five a page, chapter 6 is button 1 of
// page 1, and ChangeLevel(-1, 0) selects button 5, chapter 5.
void UIFormMenu::OnLeft() {
  SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
  const int s = mCurLvBtnSelectedIndex;
  if (s < 2) {
    ChangeLevel(-1, mCurLvPageIndex - 1);
  } else {
    ChangeLevel(s - 1, mCurLvPageIndex);
  }
}

void UIFormMenu::OnRight() {
  SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
  const int s = mCurLvBtnSelectedIndex;
  if (s < kLevelBtnCount) {
    ChangeLevel(s + 1, mCurLvPageIndex);
  } else {
    ChangeLevel(-1, mCurLvPageIndex + 1);
  }
}

// --- Mode switch and battle start

void UIFormMenu::OnModeSwitch() {
  if (!UIHelper::SysHasUnlock(static_cast<int>(SysId::HardMode))) {
    const auto condition = UnlockCondition(static_cast<int>(SysId::HardMode));
    UIHelper::ShowTipsWithErrSound(
        LanguagesTool::GetString("unlock_condition", {std::to_string(condition.value_or(0))}));
    return;
  }
  // A second click during the clip would start another switch from a page that has not changed
  // yet.
  if (mAnimationing) return;
  SoundHelper::PlayBtnOnSound();
  mAnimationing = true;
  const bool toHard = HardModeIndex() == 1;
  ui::MovieClip* clip = (toHard ? mModeIconAnim1 : mModeIconAnim2).get();
  if (clip) {
    clip->SetPlaySettings(0, -1, 1);
    clip->onPlayEnd().Set({this, "mode switch"}, [this, toHard] { OnModeSwitchEnd(toHard); });
  }
  // Published before the mode is stored, so subscribers must take the new mode from the event;
  // ModelHelper::HardMode still holds the old one.
  MainContainer::Instance().Bus().Publish(ChangeHardModeEvent{toHard});
  if (!clip) OnModeSwitchEnd(toHard);  // a package without the clip switches at once
}

// The page and ModelHelper::HardMode come first because ChangeLevel reads both. The selection is
// reset to -1 to force the relabelling, since the locked states depend on the mode even when page
// and button stay the same. Releasing mAnimationing allows the next switch.
void UIFormMenu::OnModeSwitchEnd(bool toHard) {
  if (!Alive()) return;
  SetHardModeIndex(toHard ? 2 : 1);
  ModelHelper::HardMode = toHard;
  if (ui::MovieClip* clip = (toHard ? mModeIconAnim1 : mModeIconAnim2).get()) clip->SetFrame(0);
  mAnimationing = false;
  mCurLvBtnSelectedIndex = -1;
  SelectReachedChapter();
  CheckShowHand();
}

// The checks run from version to energy to the battle data, and a failure leaves before the mode
// is stored: GameData::HardMode is written only once the change exists. The gate gets the plain
// chapter with the mode beside it, while the battle takes the key with the offset.
void UIFormMenu::OnFight() {
  const bool hard = HardSelected();
  const auto gate = LevelTables::VersionGate(TableOf<Config::scenes_ver_unlock>(),
                                             engine::Settings::application().version, mCurSelectedIndex, hard);
  if (gate) {
    UIHelper::ShowTipsWithErrSound(LanguagesTool::GetString(*gate));
    return;
  }
  const auto rd = UIHelper::GetConfigRd();
  if (!UIHelper::CheckEnergy(rd ? rd->battle_need_power() : 0)) return;
  const int key = hard ? mCurSelectedIndex + kHardKeyOffset : mCurSelectedIndex;
  auto change = lobby::BattleChange(key, 1, false);
  if (!change) return;
  GameData::HardMode(hard);
  lobby::EnterBattle(key, 1, std::move(*change));
}

// --- The guide hand

ui::Ptr<ui::Component> UIFormMenu::NewHand(ui::Node* over) {
  if (!mCom) return nullptr;
  auto hand = ui::Package::GetByName("Common")
                  ? std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Common", "HandAnim"))
                  : nullptr;
  if (!hand) {
    engine::Log::Warning("UIFormMenu: no Common/HandAnim; no hand is shown");
    return nullptr;
  }
  // Centres the hand on `over`: x 100 and width 60 give x 130. The hand is added to mCom, so
  // `over` has to be a direct child of it for the coordinates to match.
  if (over) hand->SetXY(over->x() + over->width() * 0.5f, over->y() + over->height() * 0.5f);
  mCom->AddChild(hand);
  return hand;
}

// Takes the caller's pointer by reference and empties it, so that CheckShowHand can tell that a
// new hand is needed.
void UIFormMenu::DropHand(ui::Ptr<ui::Component>& hand) {
  if (!hand) return;
  hand->RemoveFromParent();
  hand->Dispose();
  hand.reset();
}

void UIFormMenu::CheckShowHand() {
  if (!Alive()) return;
  if (UiNeighbours::needShowGuideTips()) {
    UIHelper::SetPage(mFigntBtn.get(), "state", 1);
    if (!mHand) mHand = NewHand(mFigntBtn.get());
  } else {
    DropHand(mHand);
    UIHelper::SetPage(mFigntBtn.get(), "state", 0);
  }
}

// --- The 3D preview

engine::Transform* UIFormMenu::GetTransform(const std::string& name) {
  // Creates a new instance on each call instead of finding one. The caller has to place or destroy
  // it, which PutModel does for the slots.
  engine::GameObject* instance = engine::BuiltinResources::Instantiate(kPreviewFolder + name);
  return instance ? &instance->transform() : nullptr;
}

void UIFormMenu::RetargetWrapper() {
  if (mWrapper) mWrapper->SetTarget(mModel3D.get());
}

// Takes over `model`: it ends up under the slot or is destroyed, and null comes back when nothing
// is shown.
engine::GameObject* UIFormMenu::PutModel(engine::Transform* model, const char* slot) {
  if (!model) return nullptr;
  engine::Transform* at = mModel3D ? mModel3D->transform().Find(slot) : nullptr;
  if (!at) {
    // Nowhere to show it: it would stand in the scene after the page.
    engine::Log::Warning(std::string("UIFormMenu: the preview has no ") + slot);
    engine::World::Destroy(model->gameObject());
    return nullptr;
  }
  model->SetParent(at, false);
  return model->gameObject();
}

void UIFormMenu::AddChickens() {
  engine::Transform* squad = mModel3D ? mModel3D->transform().Find(kSquadNode) : nullptr;
  mChickensPanel = squad ? squad->gameObject() : nullptr;
  for (const auto& model : mChickenModels) {
    if (engine::GameObject* go = model.get()) engine::World::Destroy(go);
  }
  mChickenModels.clear();
  mChickensAnim.clear();
  mChickenState.clear();
  const std::vector<std::int32_t> ids = ModelHelper::GetMyMemberIds();
  if (ids.empty()) {
    engine::Log::Warning("UIFormMenu: the player owns no chick; the preview shows none");
  } else {
    for (int i = 1; i <= 3; ++i) {
      // The upper bound is taken as exclusive, which keeps the index inside `ids`; an empty list
      // has no valid index and is handled apart. Draws are independent, so one chick can fill
      // several slots.
      const std::int32_t id = ids[static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(ids.size())))];
      const std::string slot = std::string(kSquadNode) + "/Chicken" + std::to_string(i) + "Pos";
      engine::GameObject* model = PutModel(UIHelper::GetChickenModel(id, -1), slot.c_str());
      // The three lists grow together, even for a null model, because ChangeChickensState uses one
      // index for animator and speed. One draw in three gives a chick half speed.
      mChickenModels.emplace_back(model);
      mChickensAnim.emplace_back(AnimatorOf(model));
      mChickenState.push_back(Random::Range(0, 3) == 0 ? 0.5f : 1.0f);
    }
  }
  RetargetWrapper();
}

void UIFormMenu::ChangeCaptain() {
  const int id = User().curCaptainId;
  if (id == mCurCaptainId) return;
  mCurCaptainId = id;
  engine::Transform* slot = mModel3D ? mModel3D->transform().Find(kCaptainSlot) : nullptr;
  DestroyFirstChild(slot);
  engine::GameObject* captain = PutModel(GetTransform(kCaptainModel + std::to_string(id)), kCaptainSlot);
  mCaptainAnim = AnimatorOf(captain);
  // The new animator has not been given the current speed; without this it would wait for the next
  // ChangeChickensState.
  if (mCaptainAnim) mCaptainAnim->SetFloat("speed", mCurCaptainSpeed);
  RetargetWrapper();
}

void UIFormMenu::ChangeBoss() {
  const auto row = ChapterRow(HardSelected() ? mCurSelectedIndex + kHardKeyOffset : mCurSelectedIndex);
  if (!row) return;
  const int id = row->boss_id();
  if (id == mCurBossId) return;
  mCurBossId = id;
  DestroyFirstChild(mModel3D ? mModel3D->transform().Find(kBossSlot) : nullptr);
  std::string name = kBossModel + std::to_string(id);
  // A boss without a template is shown as number 1. mCurBossId keeps the wanted id, so the
  // fallback is not rebuilt while that boss stays selected.
  if (!engine::BuiltinResources::Template(kPreviewFolder + name)) name = std::string(kBossModel) + "1";
  mBossAnim = AnimatorOf(PutModel(GetTransform(name), kBossSlot));
  RetargetWrapper();
}

void UIFormMenu::ChangeChickensState(float speed) {
  mCurCaptainSpeed = speed;
  // Stopping triggers the boss's shot, with the side picked by the squad's angle: 170 is 10 away
  // from 180 and gives "fireRight", 90 gives "fireLeft".
  if (speed == 0 && mBossAnim) {
    const float turned = mChickensPanel ? mChickensPanel->transform().localEulerAngles().y : 0;
    mBossAnim->SetTrigger(std::fabs(turned - 180.0f) < 20.0f ? "fireRight" : "fireLeft");
  }
  if (mCaptainAnim) mCaptainAnim->SetFloat("speed", speed);
  for (std::size_t i = 0; i < mChickensAnim.size(); ++i) {
    if (engine::AnimationMachine* chick = mChickensAnim[i].get()) {
      chick->SetFloat("speed", speed == 0 ? 0 : mChickenState[i]);
    }
  }
}

engine::Routine UIFormMenu::MoveAsync() {
  ChangeChickensState(1);
  engine::IntervalClock turned;  // in degrees: a half turn is the interval
  bool halfTurn = false;
  for (std::size_t i = 0; i < mChickensAnim.size(); ++i) {
    if (engine::AnimationMachine* chick = mChickensAnim[i].get()) chick->Step(static_cast<double>(i) * kStepOffset);
  }
  while (Alive()) {
    if (halfTurn) {
      halfTurn = false;
      // About every second half turn ends in a stop of one second; the page can go during that
      // wait, hence the check after it.
      if (Random::Range(0, 2) == 0) {
        ChangeChickensState(0);
        co_await engine::WaitForSeconds{1.0};
        if (!Alive()) break;
      }
      // Runs after each half turn, with or without a stop, so models put in since the last one get
      // their speed here as well.
      ChangeChickensState(1);
    }
    const float d = static_cast<float>(engine::Time::deltaTime()) * kTurnSpeed;
    if (engine::GameObject* squad = mChickensPanel.get()) {
      glm::vec3 angles = squad->transform().localEulerAngles();
      angles.y -= d;
      squad->transform().SetLocalEulerAngles(angles);
    }
    // The clock is fed degrees, not seconds: at a supposed 60 degrees per second a half turn takes
    // 3 seconds of turning. The flag is acted on in the next round of the loop, after this frame's
    // angle is set.
    halfTurn = turned.Advance(d, 180.0, 1) > 0;
    co_await engine::EndOfFrame{};
  }
}

// --- The side buttons' clips

void UIFormMenu::StartQuestAnim() {
  // Each round of the clip adds a handle, so finished ones are removed first; otherwise the list
  // would grow as long as the page lives.
  std::erase_if(mRoutines, [](const engine::RoutineHandle& r) { return !r.IsRunning(); });
  mRoutines.push_back(engine::StartRoutine(QuestAnimAsync()));
}

void UIFormMenu::StartActiveQuestAnim() {
  std::erase_if(mRoutines, [](const engine::RoutineHandle& r) { return !r.IsRunning(); });
  mRoutines.push_back(engine::StartRoutine(ActiveQuestAnimAsync()));
}

engine::Routine UIFormMenu::QuestAnimAsync() {
  co_await engine::WaitForSeconds{2.0};
  // The state is read after the wait, as the button can change meanwhile. If a condition fails,
  // the chain ends until StartQuestAnim is called again.
  if (!Alive() || !mQuestAnim2 || ControllerPage(mBtnsPanel.get(), "show_quest") == 0 ||
      ControllerPage(mQuestBtn.get(), "type") != 1) {
    co_return;
  }
  mQuestAnim2->SetPlaySettings(0, -1, 1);
  // The end of the clip starts the next round, wait included, so the repetition is a chain of
  // short routines and not one endless loop.
  mQuestAnim2->onPlayEnd().Add({this, "loop"}, [this] {
    if (Alive()) StartQuestAnim();
  });
}

engine::Routine UIFormMenu::ActiveQuestAnimAsync() {
  co_await engine::WaitForSeconds{1.0};
  // The same kind of chain with a shorter wait, kept going only while the button is visible.
  if (!Alive() || !mActiveQuestAnim || !mActiveQuestBtn || !mActiveQuestBtn->visible()) co_return;
  mActiveQuestAnim->SetPlaySettings(0, -1, 1);
  mActiveQuestAnim->onPlayEnd().Add({this, "loop"}, [this] {
    if (Alive()) StartActiveQuestAnim();
  });
}

}  // namespace XGame
