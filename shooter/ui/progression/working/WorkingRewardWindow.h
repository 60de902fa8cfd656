#pragma once
// The rewards of a finished job ("Working"/"WorkingRewardWindow"), opened by the working
// page's collect with a WorkingRewardWindowData. Each showing lists the rewards and reveals
// them half a second later: the entries pop in one after the other, or, when a reward is the
// job's surprise, its card shows, bounces and flies to the first entry first. Then "OkBtn"
// claims the rewards plainly and "AdBtn" (past guide step 17) after a rewarded ad, with the
// server's amounts. A successful claim applies them (an ad claim at the end of each face's
// "t1", or at the latest when the window hides), frees the job and closes the window; a
// refused one leaves the window as it is. Hiding kills the reveal's tweens. Main thread only.
//
//   UIHelper::ShowWindow<WorkingRewardWindow>(WorkingRewardWindowData{answer rewards, 3});

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

struct WorkingRewardWindowData {
  std::vector<Msg::WorkingReward> Rewards;
  std::int32_t Id = 0;
};

class WorkingRewardWindow : public WindowBase {
 public:
  // Seconds of the reveal.
  static constexpr float kRevealDelay = 0.5f;
  static constexpr float kEntryStep = 0.03f;
  static constexpr float kEntrySeconds = 0.15f;

  WorkingRewardWindowData mWorkingData;
  engine::ui::Controller* mState = nullptr;
  std::shared_ptr<engine::ui::List> mList;
  std::vector<std::shared_ptr<engine::ui::Component>> mItems;
  std::map<const void*, engine::TweenPtr> mAnims;
  std::shared_ptr<engine::ui::Component> mExtraItem;
  glm::vec3 mExtraItemOldPos{};
  std::shared_ptr<engine::ui::Button> mBtn, mAdBtn;
  engine::ui::NodePtr mExtraLight;
  std::shared_ptr<engine::ui::TextField> mExtraDes;
  bool hasExtra = false;

  // The claim, after an ad when `ad`.
  void Receive(bool ad);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  // A reward of a successful claim and the face it is shown on.
  struct Pending {
    Msg::WorkingReward reward;
    std::weak_ptr<engine::ui::Component> face;
    bool applied = false;
  };

  void Reveal();
  void ShowCard();
  void OnCardLanded();
  void AnimateEntry(std::size_t index);
  void ShowButtonsAfter(float seconds);
  void ShowButtons();
  void OnAdClick();
  void Apply(Pending& pending);
  static void AddReward(std::int32_t jobId, const Msg::WorkingReward& reward, engine::ui::Node* face);
  void Keep(const void* key, engine::TweenPtr tween);
  static engine::Routine ReceiveAsync(std::weak_ptr<engine::ui::Node> self, bool ad);
  static engine::Routine CloseAfter(std::weak_ptr<engine::ui::Node> self, int milliseconds, int showing);

  std::vector<std::shared_ptr<Pending>> mPending;
  // Counts the showings, so that a close timer of an earlier one does nothing.
  int mShowing = 0;
};

}  // namespace XGame
