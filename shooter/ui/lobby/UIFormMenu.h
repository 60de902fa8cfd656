#pragma once
// The lobby's menu page ("Menu"/"MenuUI"), the middle page of the lobby's page view: the
// chapter chooser (five chapter buttons per row page, arrows, the chapter's name and level
// progress), the battle button with its normal/hard mode switch, a 3D preview in which the
// captain and three of the player's chicks turn about the chapter's boss, the guide hand over
// the battle button, and the side buttons with their red dots (a button's controller "state"
// at index 1) that lead to the progression screens.
//
//   auto* menu = UIFormMgr::Instance().AddUIForm<UIFormMenu>("Menu", "MenuUI", item, false);
//   bool tabDot = menu->CheckRefreshByTimeDot();
//
// Chapter keys: normal chapter n is the `level_config` row n, its hard version row n + 19999.
// The windows and pages of other screens open through UiNeighbours. The page's routines (the
// preview's turning, the two button clips' loops) end at their next step once the page is
// disposed. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Types.h"
#include "shooter/ui/framework/UIFormBase.h"

namespace engine {
class AnimationMachine;
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class Controller;
class MovieClip;
class ObjectWrapper;
class TextField;
}  // namespace engine::ui

namespace XGame {

class UIFormMenu : public UIFormBase {
 public:
  static constexpr int kLevelBtnCount = 5;
  // The hard version of chapter n is the `level_config` row n + kHardKeyOffset.
  static constexpr int kHardKeyOffset = 19999;
  static constexpr int kFirstHardChapter = 20000;
  static constexpr float kTurnSpeed = 80.0f;  // degrees per second
  static constexpr float kPanelYWithBp = 264.0f;
  static constexpr float kPanelY = 16.0f;
  static constexpr const char* kPreviewModel = "Model4MenuUI";
  static constexpr const char* kPreviewFolder = "3DModels/";

  ~UIFormMenu() override;

  void ChangeLevel(int index, int page);
  void ChangeBoss();
  void ChangeCaptain();
  void AddChickens();
  void ChangeChickensState(float speed);
  // The instance's transform of the built-in template "3DModels/" + name; none (logged by
  // the resources) without the template.
  static engine::Transform* GetTransform(const std::string& name);
  void CheckShowHand();

  // --- Side buttons and red dots: each sets its controllers and says whether its dot is on.
  bool CheckLvRewardIndex();
  bool CheckQuestDot();
  bool CheckActiveQuestDot();
  bool CheckNewSignDot();
  bool CheckActiveDot();
  bool CheckWorkDot();
  bool CheckQualityRewardDot();
  bool CheckBpDot();
  void CheckBpGuide();
  bool CheckAdPromotionDot();
  void CheckDots();
  // The dot of the lobby's menu tab: the checks that time can change (the battle pass not
  // among them), with the level reward as last computed.
  bool CheckRefreshByTimeDot();

  // --- State the tests read.
  int curLvPageIndex() const { return mCurLvPageIndex; }
  int curSelectedIndex() const { return mCurSelectedIndex; }
  int curLvBtnSelectedIndex() const { return mCurLvBtnSelectedIndex; }
  int curCaptainId() const { return mCurCaptainId; }
  int curBossId() const { return mCurBossId; }
  float curCaptainSpeed() const { return mCurCaptainSpeed; }
  bool switching() const { return mAnimationing; }
  engine::Transform* model3D() const;
  engine::Transform* chickensPanel() const;
  std::vector<engine::AnimationMachine*> chickensAnim() const;
  const std::vector<float>& chickenState() const { return mChickenState; }
  engine::AnimationMachine* captainAnim() const;
  engine::AnimationMachine* bossAnim() const;
  engine::ui::Component* hand() const { return mHand.get(); }
  engine::ui::Component* bpHand() const { return mBpHand.get(); }
  const std::shared_ptr<engine::ui::ObjectWrapper>& wrapper() const { return mWrapper; }

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  // The reached chapter (1, 2, ... in both modes) and the level reached in it.
  struct Reached {
    int chapter = 0;
    int level = 0;
  };
  Reached ReachedChapter() const;
  bool HardSelected() const;
  int HardModeIndex() const;
  void SetHardModeIndex(int index);
  void SelectReachedChapter();
  void RegisterEvents();
  void OnLevelBtn(int i);
  void OnLeft();
  void OnRight();
  void OnModeSwitch();
  void OnModeSwitchEnd(bool toHard);
  void OnFight();
  void RetargetWrapper();
  engine::GameObject* PutModel(engine::Transform* model, const char* slot);
  engine::ui::Ptr<engine::ui::Component> NewHand(engine::ui::Node* over);
  void DropHand(engine::ui::Ptr<engine::ui::Component>& hand);
  bool Alive() const { return !mIsDisposed && mCom && !mCom->isDisposed(); }
  engine::Routine MoveAsync();
  engine::Routine QuestAnimAsync();
  engine::Routine ActiveQuestAnimAsync();
  void StartQuestAnim();
  void StartActiveQuestAnim();
  void StopRoutines();

  // Side-button set-up (first part before the events, second part after the battle button).
  void InitSideButtons();
  void InitSideButtonsClicks();
  void RefreshQuestTitle();
  void OpenPage(const char* page, const char* package, const char* component);

  engine::Ref<engine::GameObject> mModel3D;
  std::vector<engine::Ref<engine::AnimationMachine>> mChickensAnim;
  std::vector<engine::Ref<engine::GameObject>> mChickenModels;
  std::vector<float> mChickenState;
  engine::Ref<engine::AnimationMachine> mCaptainAnim;
  engine::Ref<engine::AnimationMachine> mBossAnim;
  engine::Ref<engine::GameObject> mChickensPanel;
  int mCurLvPageIndex = 0;
  int mCurSelectedIndex = 0;
  engine::ui::Ptr<engine::ui::TextField> mCurLevelName;
  engine::ui::Ptr<engine::ui::TextField> mCurLevelText;
  engine::ui::Controller* mLevelRewardControl = nullptr;
  std::vector<engine::ui::Controller*> mLevelBtnStates;
  std::vector<engine::ui::Ptr<engine::ui::TextField>> mLevelBtnTexts;
  int mCurLvBtnSelectedIndex = -1;
  engine::ui::Controller* mNewSignState = nullptr;
  engine::ui::Controller* mQuestState = nullptr;
  engine::ui::Controller* mActiveQuestState = nullptr;
  engine::ui::Controller* mActiveState = nullptr;
  engine::ui::Controller* mQualityRewardState = nullptr;
  engine::ui::Controller* mAdPromotionState = nullptr;
  engine::ui::Controller* mShowQualityBtnState = nullptr;
  engine::ui::Controller* mShowAdPrmotionBtnState = nullptr;
  engine::ui::Controller* mHardModeState = nullptr;
  engine::ui::Controller* mBpState = nullptr;
  engine::ui::Controller* mWorkState = nullptr;
  engine::ui::Controller* mShowWorkBtnState = nullptr;
  engine::ui::Ptr<engine::ui::Button> mActiveQuestBtn;
  engine::ui::Ptr<engine::ui::Button> mAdPromotionBtn;
  engine::ui::Ptr<engine::ui::Button> mLeftBtn;
  engine::ui::Ptr<engine::ui::Button> mRightBtn;
  engine::ui::Ptr<engine::ui::Button> mFigntBtn;
  engine::ui::Ptr<engine::ui::Component> mBtnsPanel;
  engine::ui::Ptr<engine::ui::MovieClip> mQuestAnim2;
  engine::ui::Ptr<engine::ui::MovieClip> mActiveQuestAnim;
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;
  float mCurCaptainSpeed = 0;
  int mCurCaptainId = -1;
  int mCurBossId = -1;
  engine::ui::Ptr<engine::ui::Component> mBpHand;
  engine::ui::Ptr<engine::ui::Component> mHand;

  engine::ui::Ptr<engine::ui::Button> mQuestBtn;
  engine::ui::Ptr<engine::ui::MovieClip> mModeIconAnim1;
  engine::ui::Ptr<engine::ui::MovieClip> mModeIconAnim2;
  bool mAnimationing = false;
  std::vector<engine::RoutineHandle> mRoutines;
};

}  // namespace XGame
