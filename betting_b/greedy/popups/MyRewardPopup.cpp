/*
 * Writes the reward stored for phase 3 into the pop-up on each update, then starts the entrance
 * transition and the closing time-out.
 */
#include "betting_b/greedy/popups/MyRewardPopup.h"

#include "betting_b/common/GameUtil.h"
#include "betting_b/greedy/popups/CarnivalPopups.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UiBinding.h"
#include "engine/ui/Transition.h"

namespace betting_b::greedy {

namespace ui = engine::ui;

MyRewardPopup::MyRewardPopup(GameContext& context, Data& data, const char* package)
    : BasePopup(context, package, "Popup_zhongjiang", 0.7f, false), data_(data) {}

void MyRewardPopup::onUpdate(const std::optional<PopupArgs>& args) {
  BasePopup::onUpdate(args);
  init();
}

void MyRewardPopup::init() {
  ui::Component* content = rewardView();
  // Without a view no time-out is started either.
  if (!content) return;
  content->SetOpaque(false);
  // Stays 0 when "my" is no object, lacks "reward" or holds one that cannot be read as an amount,
  // so the pop-up still opens and closes; only the unreadable value is logged.
  std::int64_t reward = 0;
  const DynValue my = data_.phaseEntry(3).Get("my");
  try {
    if (my.IsObject() && my.Has("reward")) reward = my.Get("reward").AsAmount();
  } catch (const DynValueError& e) {
    context().log(std::string("own reward not a number: ") + e.what(), engine::LogType::Error);
  }
  if (auto* text = FieldPath<ui::TextField>(content, {"com_win", "tf_reward"})) text->SetText(TextUtil::getMyRewardStr(reward));
  if (ui::Transition* t0 = content->GetTransition("t0")) t0->Play();
  // Never cancelled: a late time-out finds the pop-up closed and its hide does nothing.
  CloseAfter(*this, kCloseMs);
}

}  // namespace betting_b::greedy
