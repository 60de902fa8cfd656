#pragma once
// The quest windows ("Menu", full screen and modal), one implementation for two sets:
// DailyQuestWindow ("DailyQuestWindow") shows the daily set with its final reward row of
// `quest_final_reward` (1 for the beginner set, else 2); ActiveQuestWindow
// ("ActiveQuestWindow") shows the event set with row 1 of `active_quest` and the time left
// to the event's end, redrawn each frame. What differs is the kind below. The opener's data
// is a bool: true when the start-up pop-up queue opened the window, which then goes on when
// the window hides (unless a won captain starts the captain guide instead).
//
// The list: claimable quests first, then those in progress, then the claimed ones (each
// group in the set's order); the beginner set and the event set list at most 4. The final
// reward ("n15") is a chicken card (type 10), an item or a captain (13); "n14" claims it
// through the main server. A score above the target is stored back as the target.
// Main thread only.
//
//   UIHelper::ShowWindow<XGame::DailyQuestWindow>(false);    // from the lobby menu

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/WindowBase.h"
#include "shooter/ui/progression/quest/TaskItem.h"

namespace XGame {

// The points in which the two quest windows differ.
struct QuestWindowKind {
  const char* component;  // in package "Menu"
  bool active;            // the event set (else the daily set)
  int maxEntries;         // for the beginner set (daily) or always (event); 0: all
  bool guide;             // the first build sends the guide its target; ShowGuideEvent stops scrolling
  bool endTime;           // "n9" is the time left to the event's end, redrawn each frame
  bool captainGuideAlways;  // a won captain starts the captain guide (else for the beginner set only)
};

// The texts and target of the final-reward row.
struct FinalRewardRow {
  std::string title, des;
  std::int32_t need_score = 0;
};

class QuestWindow : public WindowBase {
 public:
  explicit QuestWindow(const QuestWindowKind& kind) : mKind(kind) {}

  // The list again from the set; with `isInit` the guide's entry is chosen.
  void RefreshList(bool isInit);
  // Clamps the score and redraws the final reward's bar and state.
  void CheckState();
  // The score event: "t0", the list and the final state.
  void GetScore();

  const QuestWindowKind& mKind;
  std::shared_ptr<engine::ui::List> mList;
  std::shared_ptr<engine::ui::TextField> mTitle, mDes, mProgressText, mTaskConditionText;
  engine::ui::Controller* mState = nullptr;
  std::shared_ptr<engine::ui::Image> mProgress, mLight;
  std::shared_ptr<engine::ui::Component> mReward;
  std::optional<FinalRewardRow> mRd;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  void ShowFinalReward();
  void UpdateEndTime();
  static engine::Routine WaitAsync(std::weak_ptr<engine::ui::Node> target);
  static engine::Routine ReceiveAsync(std::weak_ptr<engine::ui::Node> self, const QuestWindowKind* kind);
  std::vector<engine::Connection> mShown;
};

class DailyQuestWindow : public QuestWindow {
 public:
  DailyQuestWindow();
};

class ActiveQuestWindow : public QuestWindow {
 public:
  ActiveQuestWindow();
};

// The quest windows opened by class name ("DailyQuestWindow", "ActiveQuestWindow") through
// UiNeighbours::showWindow, and their entries bound by class; other names go to the binding
// made before.
void BindQuestScreens();

}  // namespace XGame
