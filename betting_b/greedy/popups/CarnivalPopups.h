#pragma once
// The carnival edition's small pop-ups, each over one item of "Greedy" (the full-screen twin
// over the same item of "Greedy2"):
// - `RulePopup` / `RulePopupFull` ("Popup_greedy_rule"): the rule title and text, page 1 of
//   its controller for the "ar-EG" language;
// - `TotalRewardPopup` / `TotalRewardPopupFullScreen` ("Popup_zhongjiangxinxi"): the round's
//   biggest winners (`Data.maxRewardUsers`) with their bets and rewards and the winner count;
//   closes itself after 3000 ms;
// - `NoRewardPopup` / `NoRewardPopupFullScreen` ("Popup_meiren", background alpha 0.3): nobody
//   won; closes itself after 3000 ms or on a tap outside.
//
//   ctx.uiLayer().popup(std::make_shared<TotalRewardPopup>(ctx, data), std::nullopt);
//
// The self-closing time-outs are never cancelled: one that fires after a tap has closed its
// pop-up disposes what the tap hid, and nothing more. Main thread only.

#include <cstdint>
#include <optional>

#include "betting_b/common/BasePopup.h"
#include "betting_b/greedy/model/Data.h"
#include "engine/core/Numbers.h"

namespace betting_b::greedy {

// Hides and disposes `popup` after `ms` on the game timer (it is held weakly: a pop-up gone by
// then is left alone).
void CloseAfter(BasePopup& popup, std::int32_t ms);

class RulePopup : public BasePopup {
 public:
  explicit RulePopup(GameContext& context) : RulePopup(context, "Greedy") {}
  engine::ui::Component* ruleView() const { return view(); }
  void onBtnCloseClick() { hide(); }

 protected:
  RulePopup(GameContext& context, const char* package) : BasePopup(context, package, "Popup_greedy_rule", 0.7f, false) {}
  void onUpdate(const std::optional<PopupArgs>& args) override;

 private:
  void showView();
};

class RulePopupFull final : public RulePopup {
 public:
  explicit RulePopupFull(GameContext& context) : RulePopup(context, "Greedy2") {}
};

class TotalRewardPopup : public BasePopup {
 public:
  static constexpr std::int32_t kCloseMs = 3000;

  TotalRewardPopup(GameContext& context, Data& data) : TotalRewardPopup(context, data, "Greedy") {}
  engine::ui::Component* totalRewrdView() const { return view(); }
  void onBtnCloseClick() { hide(); }
  void renderListRewardItem(int index, engine::ui::Node* item);

 protected:
  TotalRewardPopup(GameContext& context, Data& data, const char* package)
      : BasePopup(context, package, "Popup_zhongjiangxinxi", 0.7f, false), data_(data) {}
  void onUpdate(const std::optional<PopupArgs>& args) override;

 private:
  void showView();

  Data& data_;
  engine::RowLimit rows_{"winner list"};
};

class TotalRewardPopupFullScreen final : public TotalRewardPopup {
 public:
  TotalRewardPopupFullScreen(GameContext& context, Data& data) : TotalRewardPopup(context, data, "Greedy2") {}
};

class NoRewardPopup : public BasePopup {
 public:
  static constexpr std::int32_t kCloseMs = 3000;

  explicit NoRewardPopup(GameContext& context) : NoRewardPopup(context, "Greedy") {}
  engine::ui::Component* noRewardView() const { return view(); }

 protected:
  NoRewardPopup(GameContext& context, const char* package) : BasePopup(context, package, "Popup_meiren", 0.3f, false) {}
  void onUpdate(const std::optional<PopupArgs>& args) override;

 private:
  void showView() { CloseAfter(*this, kCloseMs); }
};

class NoRewardPopupFullScreen final : public NoRewardPopup {
 public:
  explicit NoRewardPopupFullScreen(GameContext& context) : NoRewardPopup(context, "Greedy2") {}
};

}  // namespace betting_b::greedy
