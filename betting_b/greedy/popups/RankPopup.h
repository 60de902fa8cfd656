#pragma once
// The carnival edition's rank pop-up, "Popup_rank" of "Greedy" (`RankPopupFullScreen`: of
// "Greedy2"): four tabs, each asking the server for its ranking ({"type": tab + 1}); the
// rows, the viewer's own row and, on the first and third tab, the countdown to the end of the
// ranking period, redrawn on every `UPDATE_RANK`. A 1000 ms interval counts the period down;
// every redraw counts it down by one second too.
//
//   ctx.uiLayer().popup(std::make_shared<RankPopup>(ctx, data), std::nullopt);
//
// However it closes (its close button, a tap outside, an error closing every window) it
// removes every `UPDATE_RANK` listener and stops its interval. A row's score goes to its text
// `n45`. Main thread only.

#include <cstdint>
#include <optional>

#include "betting_b/common/BasePopup.h"
#include "betting_b/common/Callbacks.h"
#include "betting_b/greedy/model/Data.h"
#include "engine/core/Numbers.h"

namespace betting_b::greedy {

class RankPopup : public BasePopup {
 public:
  static constexpr std::int32_t kTickMs = 1000;

  RankPopup(GameContext& context, Data& data) : RankPopup(context, data, "Greedy") {}
  ~RankPopup() override;
  engine::ui::Component* rankPopupView() const { return view(); }

  void onChanged();
  void updateView();
  void showTime();
  void showtimeHandler(double elapsed);
  void renderListRankItem(int index, engine::ui::Node* item);
  void onBtnCloseClick() { hide(); }

  std::int64_t handle = -1;

 protected:
  RankPopup(GameContext& context, Data& data, const char* package);
  void onUpdate(const std::optional<PopupArgs>& args) override;
  // Every close path ends here.
  void OnHide() override;
  // Whether the own row is marked as the viewer's (the full-screen layout keeps its page).
  virtual bool marksOwnRow() const { return true; }

 private:
  void showView();
  engine::ui::Component* content() const;
  void cleanUp();

  Data& data_;
  engine::RowLimit rows_{"rank list"};
  Lifetime life_;
};

class RankPopupFullScreen final : public RankPopup {
 public:
  RankPopupFullScreen(GameContext& context, Data& data) : RankPopup(context, data, "Greedy2") {}

 protected:
  bool marksOwnRow() const override { return false; }
};

}  // namespace betting_b::greedy
