#pragma once
// The own-reward pop-up of both editions: "Popup_zhongjiang" of "Greedy" shows the viewer's
// reward of the round ("my" -> "reward" of the reward phase's data, digits grouped by ","),
// plays its entrance and closes itself 2 s after it was drawn. A tap outside does not close it.
// `MyRewardPopupFullScreen` is the carnival edition's over "Greedy2".
//
//   ctx.uiLayer().popup(std::make_shared<MyRewardPopup>(ctx, data), std::nullopt);
//
// Main thread only.

#include <optional>

#include "betting_b/common/BasePopup.h"
#include "betting_b/greedy/model/Data.h"

namespace betting_b::greedy {

class MyRewardPopup : public BasePopup {
 public:
  static constexpr std::int32_t kCloseMs = 2000;

  MyRewardPopup(GameContext& context, Data& data) : MyRewardPopup(context, data, "Greedy") {}
  bool closeWhenClickOutside() override { return false; }
  engine::ui::Component* rewardView() const { return view(); }

 protected:
  MyRewardPopup(GameContext& context, Data& data, const char* package);
  void onUpdate(const std::optional<PopupArgs>& args) override;

 private:
  void init();

  Data& data_;
};

class MyRewardPopupFullScreen final : public MyRewardPopup {
 public:
  MyRewardPopupFullScreen(GameContext& context, Data& data) : MyRewardPopup(context, data, "Greedy2") {}
};

}  // namespace betting_b::greedy
