/*
 * Fills the carnival pop-ups each time `onUpdate` runs: the arguments go to `BasePopup` first,
 * then the texts are drawn and the buttons wired, and the two result pop-ups also start their
 * self-closing time-out. The callbacks given to the timer, the buttons and the list hold the
 * pop-up weakly and lock it when they run, so they neither keep it alive nor touch it once it is
 * gone. A layout child that is not found is skipped and the rest is still drawn.
 */
#include "betting_b/greedy/popups/CarnivalPopups.h"

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/common/BoardValues.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"

namespace betting_b::greedy {

namespace ui = engine::ui;
using board::TextOf;

void CloseAfter(BasePopup& popup, std::int32_t ms) {
  // `shared_from_this` needs a pop-up that a `shared_ptr` already owns, so this cannot be called
  // from a constructor.
  std::weak_ptr<ui::Node> self = popup.shared_from_this();
  TimerComponent::SetTimeout(
      popup.context().timer(),
      [self](double) {
        if (auto p = std::dynamic_pointer_cast<BasePopup>(self.lock())) p->hide();
      },
      ms);
}

void RulePopup::onUpdate(const std::optional<PopupArgs>& args) {
  BasePopup::onUpdate(args);
  showView();
}

void RulePopup::showView() {
  auto* content = FieldOf<ui::Component>(ruleView(), "content");
  if (!content) return;
  if (auto* close = FieldOf<ui::Button>(content, "btn_close")) {
    std::weak_ptr<ui::Node> self = shared_from_this();
    close->onClick().Add({this, "close"}, [self] {
      if (auto p = std::dynamic_pointer_cast<RulePopup>(self.lock())) p->onBtnCloseClick();
    });
  }
  const LocaleModel& locale = context().locale();
  if (auto* title = FieldOf<ui::TextField>(content, "n52")) title->SetText(locale.getString("carnival_rule_title"));
  if (auto* text = FieldPath<ui::TextField>(content, {"n54", "n54"})) text->SetText(locale.getString("carnival_rule_desc"));
  // An unset language compares as "" and so gets page 0.
  if (ui::Controller* c1 = content->GetController("c1"))
    c1->SetSelectedIndex(context().qeGame().language.value_or("") == LocaleModel::ar_EG ? 1 : 0);
}

void TotalRewardPopup::onUpdate(const std::optional<PopupArgs>& args) {
  BasePopup::onUpdate(args);
  showView();
}

void TotalRewardPopup::showView() {
  // Started before the layout is looked up, so the pop-up closes itself even when "content" is
  // missing and the drawing stops below.
  CloseAfter(*this, kCloseMs);
  auto* content = FieldOf<ui::Component>(totalRewrdView(), "content");
  if (!content) return;
  std::weak_ptr<ui::Node> self = shared_from_this();
  if (auto* close = FieldOf<ui::Button>(content, "n58")) {
    close->onClick().Add({this, "close"}, [self] {
      if (auto p = std::dynamic_pointer_cast<TotalRewardPopup>(self.lock())) p->onBtnCloseClick();
    });
  }
  const std::size_t count = data_.maxRewardUsers.IsArray() ? data_.maxRewardUsers.Size() : 0;
  if (auto* list = FieldOf<ui::List>(content, "n61")) {
    // Set before `SetNumItems`, so the renderer is in place when the list asks for its rows.
    list->itemRenderer = [self](int index, ui::Node* item) {
      if (auto p = std::dynamic_pointer_cast<TotalRewardPopup>(self.lock())) p->renderListRewardItem(index, item);
    };
    // The row number passes through `rows_`, while the total text below prints `count` itself.
    list->SetNumItems(rows_.of(count, context().tag()));
  }
  const LocaleModel& locale = context().locale();
  if (auto* total = FieldOf<ui::TextField>(content, "n62"))
    total->SetText(ReplacePercentC(locale.getString("carnival_award_total"), std::vector<DynValue>{DynValue(std::to_string(count))}));
  if (auto* bet = FieldOf<ui::TextField>(content, "n60")) bet->SetText(locale.getString("carnival_award_bet"));
  if (auto* reward = FieldOf<ui::TextField>(content, "n59")) reward->SetText(locale.getString("carnival_award_reward"));
}

void TotalRewardPopup::renderListRewardItem(int index, ui::Node* item) {
  // Rows are read from the live data, not from a copy, and a phase push can replace the winners
  // while the list is shown; an index beyond the present array draws nothing.
  if (index < 0 || !data_.maxRewardUsers.IsArray() || static_cast<std::size_t>(index) >= data_.maxRewardUsers.Size()) return;
  const DynValue winner = data_.maxRewardUsers.At(static_cast<std::size_t>(index));
  // A winner that is not an object gives empty texts, which clears what the row showed before.
  auto text = [&winner](const char* key) { return winner.IsObject() ? TextOf(winner.Get(key)) : std::string(); };
  if (auto* icon = FieldPath<ui::Loader>(item, {"com_header", "com_header_icon", "img_icon"})) icon->SetUrl(text("avatar"));
  if (auto* name = FieldOf<ui::TextField>(item, "n65")) name->SetText(text("username"));
  if (auto* bet = FieldOf<ui::TextField>(item, "n62")) bet->SetText(text("bet"));
  if (auto* reward = FieldOf<ui::TextField>(item, "n69")) reward->SetText(text("reward"));
}

void NoRewardPopup::onUpdate(const std::optional<PopupArgs>& args) {
  BasePopup::onUpdate(args);
  showView();
}

}  // namespace betting_b::greedy
