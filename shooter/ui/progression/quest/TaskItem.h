#pragma once
// One quest of the quest windows ("Menu"/"TaskItem", bound by class): the quest's text, its
// points, its item reward and its progress bar from the `quest` row of its id at the quest's
// level, and its controller "state": 0 in progress, 1 claimable, 2 claimed ("type" 0 daily,
// 1 event quest). "n5" claims the quest through the main server under the input lock; on
// success the player data is written (claimed mark, set score, pass score) and the score
// event of the set redraws the window. A level past the row's lists reads their last entry
// (logged); a target of 0 fills the bar. Main thread only.
//
//   auto item = std::dynamic_pointer_cast<XGame::TaskItem>(list->AddItemFromPool());
//   item->InitInfo(0, false);   // the first quest of the daily set

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {

// The player's quest set of a window: the daily set or the event set, as GameData holds it.
class QuestSet {
 public:
  // None while GameData holds no such set.
  static std::unique_ptr<QuestSet> Of(bool active);

  google::protobuf::RepeatedPtrField<Msg::QuestInfo>& quests();
  std::int32_t score() const;
  void set_score(std::int32_t score);
  bool hasReceived() const;
  void set_hasReceived(bool received);
  std::int32_t rewardType() const;
  std::int32_t rewardNum() const;
  std::int32_t rewardId() const;
  // The beginner set (daily only).
  bool isNew() const;
  // The first quest of the set with the id gets `hasReceived`.
  void MarkClaimed(std::int32_t cfgId);

 private:
  Msg::QuestInfosA* daily_ = nullptr;
  Msg::ActiveQuestInfosA* active_ = nullptr;
};

// A quest's values at its level; all 0 without a row.
struct QuestValues {
  std::int32_t target = 0, points = 0, rewardType = 0, rewardNum = 0;
};
QuestValues ValuesOf(const Config::quest_Record* row, const Msg::QuestInfo& info);
// The `quest` row of an id; none (logged) when it is missing.
std::shared_ptr<const Config::quest_Record> QuestRow(std::int32_t cfgId);

class TaskItem : public engine::ui::Component {
 public:
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

  // The quest at `index` of the daily set (or, with `isActive`, of the event set).
  void InitInfo(std::size_t index, bool isActive);
  // Clamps the progress to the target and redraws progress and state.
  void CheckState();
  // The record of the entry, none when the set no longer holds it.
  Msg::QuestInfo* Info() const;

  std::shared_ptr<engine::ui::TextField> mDes, mProgressText, mScoreText;
  std::shared_ptr<engine::ui::Loader> mRewardIcon;
  std::shared_ptr<engine::ui::TextField> mRewardNum;
  engine::ui::Controller* mState = nullptr;
  engine::ui::Controller* mType = nullptr;
  engine::ui::Controller* mRewardShown = nullptr;
  std::shared_ptr<engine::ui::Image> mProgressBg;
  std::size_t mIndex = 0;
  std::int32_t mCfgId = 0;
  std::shared_ptr<const Config::quest_Record> mRd;
  bool mIsActive = false;

 private:
  void OnClaim();
  static engine::Routine ReceiveAsync(std::weak_ptr<TaskItem> item, std::int32_t cfgId, std::size_t index);
  static engine::Routine ReceiveActiveAsync(std::weak_ptr<TaskItem> item, std::int32_t cfgId, std::size_t index);
  static engine::Routine WaitAsync();
};

// Binds the quest entries of the "Menu" package to their class.
void BindTaskItems();

}  // namespace XGame
