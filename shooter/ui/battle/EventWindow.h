#pragma once
// Two battle questions between stages. EventWindow asks a quiz question of `event_question`
// (its data: the row id, an int32): a right answer offers a buff for free or its partner for
// a rewarded ad; a wrong answer lets the battle run for one real second while the captain
// loses a share of its maximum HP, which a rewarded ad undoes. SpecialSkillWindow (its data:
// the ShowSpecialSkillUIEvent) offers a special skill of `teji` as it is or, for an ad, with
// the larger amount. Each answers with a BattleUIEvent (SpecialEvent, SpecialSkill); neither
// applies anything itself. Main thread only.
//
//   UIHelper::ShowWindow<EventWindow>(std::int32_t{31});
//   UIHelper::ShowWindow<SpecialSkillWindow>(ShowSpecialSkillUIEvent{2, false});

#include <cstdint>
#include <optional>

#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/Events.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

class EventWindow : public WindowBase {
 public:
  // The pages of "state" of "Main".
  static constexpr int kQuestionPage = 0;
  static constexpr int kRightPage = 1;
  static constexpr int kWrongPage = 2;
  // Seconds of real time the battle runs after a wrong answer.
  static constexpr double kWrongSeconds = 1.0;

  engine::ui::Controller* mState = nullptr;
  engine::ui::Controller* mQuesitonState = nullptr;
  engine::ui::Ptr<engine::ui::TextField> mQuestion;
  engine::ui::Ptr<engine::ui::Button> mAnswer1;
  engine::ui::Ptr<engine::ui::Button> mAnswer2;
  engine::ui::Ptr<engine::ui::TextField> mWrongDes;
  engine::ui::Ptr<engine::ui::TextField> mRightDes;
  engine::ui::Ptr<engine::ui::Loader> mIcon;
  engine::ui::Ptr<engine::ui::Loader> mIcon2;
  engine::ui::Ptr<engine::ui::TextField> mGetSkillName;
  engine::ui::Ptr<engine::ui::TextField> mGetSkillName2;
  engine::ui::Ptr<engine::ui::Loader> mWrongImage;
  std::optional<BattleUIEvent> mEvent;
  engine::ui::Transition* mGetSkillAnim = nullptr;
  std::int32_t mRightIndex = 0;
  std::int32_t mBuffId1 = 0;
  std::int32_t mBuffId2 = 0;
  std::int64_t mOldHp = 0;
  bool mIsAnimationing = false;
  engine::ui::Ptr<engine::ui::Component> mMain;

  void ShowRight();
  engine::Routine ShowWrong();
  void ShowGetSkill(std::int32_t buffId);
  void OnRightAd(UIHelper::EAdCallbackType result);
  void OnWrongAd(UIHelper::EAdCallbackType result);

  ~EventWindow() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  void Answer(int index);
  // The answer, then the window hides.
  void Close(int chooseId, std::int64_t value = 0);
  void PlayMain(const char* transition, std::function<void()> done);
  engine::RoutineHandle mWrong;
};

class SpecialSkillWindow : public WindowBase {
 public:
  engine::ui::Ptr<engine::ui::TextField> mTitle;
  engine::ui::Ptr<engine::ui::TextField> mDes;
  engine::ui::Ptr<engine::ui::Button> mAdText;
  engine::ui::Ptr<engine::ui::Button> mBtnText;
  engine::ui::Controller* mType = nullptr;
  std::int32_t mId = 0;
  bool mIsTimeMode = false;

  void OnAd(UIHelper::EAdCallbackType result);

 protected:
  void OnInit() override;
  void OnShown() override;

 private:
  // Hides and answers with the plain (false) or the ad amount.
  void Take(bool withAd);
};

}  // namespace XGame
