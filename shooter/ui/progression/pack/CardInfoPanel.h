#pragma once
// The information panel under the pack-opening window's card (the "Shop" package's
// "CardInfoPanel", bound by class): the reward's name, amount, picture and card, and for
// chicks and skins the progress towards the next level or the unlock.
//
//   panel->Show(3, 6, 0, 0);   // six pieces of chick 3: "x6", pieces before -> now of the next level's need
//
// Show plays the panel's "t0". For a chick the progress counts the roster's pieces from
// before the pack (pieces - num) up to now against the pieces of its next level; for a skin
// the tokens against the skin's need, or against 9999 once the skin is owned (as for a chick
// at its last level). The count runs as an integer tween over 0.3 s that rewrites
// "ProgressText" ("{before}/{need}"), fills "Progress1" while below the need and turns
// "state" to 1 when it is reached. A chick missing from the roster, or a skin without its
// `skin` row or the player's record, shows background 1 and no progress (the window reports
// it); a need of 0 fills the bar. Main thread only.

#include <cstdint>
#include <memory>

#include "engine/tween/Tween.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {
class Transition;
}

namespace XGame {

class CardInfoPanel : public engine::ui::Component {
 public:
  // The need shown when there is no next step.
  static constexpr std::int32_t kNoNextNeed = 9999;
  static constexpr float kProgressSeconds = 0.3f;

  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;
  void Dispose() override;

  // Shows reward `id` of kind `type` (0 chick, 1 skin, 2 equipment; another kind as a chick)
  // gained `num` times, of equipment quality `q`.
  void Show(std::int32_t id, std::int32_t num, std::int32_t type, std::int32_t q);

  std::shared_ptr<engine::ui::TextField> mNum, mName, mProgressText;
  std::shared_ptr<engine::ui::Loader> mIcon, mEquipmentIcon, mBg, mEquipmentStar;
  engine::ui::Controller* mStateControl = nullptr;
  engine::ui::Controller* mTypeControl = nullptr;
  std::shared_ptr<engine::ui::Image> mProgress, mBorder;
  // The running progress count.
  engine::TweenPtr mAnim;

 private:
  void ShowEquipment(std::int32_t id, std::int32_t q);
  // Fills name, pictures and border of a chick or skin; false when its record is missing.
  bool ShowSkin(std::int32_t id, std::int32_t num, std::int32_t& before, std::int32_t& need, std::int32_t& after);
  bool ShowChick(std::int32_t id, std::int32_t num, std::int32_t& before, std::int32_t& need, std::int32_t& after);
  void ShowProgress(bool shown);
  void SetProgress(std::int32_t value, std::int32_t need);
  void CountUp(std::int32_t before, std::int32_t after, std::int32_t need);

  engine::ui::Transition* mShowAnim = nullptr;
};

}  // namespace XGame
