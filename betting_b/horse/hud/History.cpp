/*
 * Opens a pop-up listing past races from a button in the main view. The view ties the button to
 * the phase of the shared `Data`, and a click creates a `HistoryPopup` over the same data and
 * configuration. The pop-up takes the history when it is updated and fills its rows through a
 * renderer callback, looking up each race's odds by its score.
 */
#include "betting_b/horse/hud/History.h"

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "engine/ui/Widgets.h"

namespace betting_b::horse {

namespace ui = engine::ui;

void HistoryModel::init() { registerService(ServiceDef::PHASE); }

void HistoryView::setView(const ui::NodePtr& view) {
  _view = view;
  ui::Node* button = FieldPath(view.get(), {"n80", "n128"});
  if (!button) {
    context_.log("the main view has no history button", engine::LogType::Warning);
    return;
  }
  // The handler uses `this`, and the button may outlive this object, so the token is checked
  // before each click is passed on.
  LifeToken alive = life_.token();
  button->onClick().Add([this, alive] {
    if (alive.alive()) onShowHistory();
  });
}

void HistoryView::update(const std::string&) {
  if (ui::Node* button = FieldPath(_view.get(), {"n80", "n128"})) button->SetEnabled(data_.phase != 3);
}

void HistoryView::onShowHistory() {
  // Stricter than the button's state: it is disabled only in phase 3, but a click opens the pop-up
  // only in phase 1.
  if (data_.phase != 1) return;
  context_.uiLayer().popup(std::make_shared<HistoryPopup>(context_, data_, config_), std::nullopt);
}

HistoryPopup::HistoryPopup(GameContext& context, const Data& data, const LocalConfigModel& config)
    : BasePopup(context, "wheel", "Popup_history", 0.7f, false), data_(data), config_(config) {}

void HistoryPopup::onUpdate(const std::optional<PopupArgs>& args) {
  BasePopup::onUpdate(args);
  ui::Component* content = view();
  if (!content) return;
  content->SetOpaque(false);
  items_ = data_.history;
  if (auto title = content->GetChild<ui::TextField>("n33")) title->SetText(context().locale().getString("horse_result_icon"));
  _list = content->GetChild<ui::List>("n26").get();
  if (!_list) return;
  // The renderer and `items_` are set before the row count, so that rows requested by the new
  // count can be filled.
  _list->itemRenderer = [this](int index, ui::Node* item) { onItemfunc(index, item); };
  _list->SetNumItems(static_cast<int>(items_.size()));
}

void HistoryPopup::onItemfunc(int index, ui::Node* item) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
  const DynValue entry = items_[static_cast<std::size_t>(index)];
  if (entry.IsNull()) return;
  auto* row = FieldPath<ui::Component>(item, {"n24"});
  if (!row) return;
  // A value of the wrong kind throws; catching it here costs only this row, and the rest of the
  // list is still filled.
  try {
    const DynValue band = config_.getHorseConf(entry.Get("score").AsInt32());
    // Horses count from 1 and the controller's pages from 0, so horse 3 selects page 2.
    if (auto* c1 = ControllerOf(row, "c1")) c1->SetSelectedIndex(entry.Get("index").AsInt32() - 1);
    const DynValue multi = band.Get("multi");
    if (multi.IsNull()) context().log("history row " + std::to_string(index) + ": its band has no \"multi\"", engine::LogType::Warning);
    if (auto text = row->GetChild<ui::TextField>("n24"))
      text->SetText(ReplacePercentC(context().locale().getString("bet_odds"),
                                    std::vector<DynValue>{DynValue(multi.IsNull() ? std::string() : DisplayText(multi))}));
  } catch (const DynValueError& e) {
    context().log("history row " + std::to_string(index) + " skipped: " + e.what(), engine::LogType::Warning);
  }
}

History::History(GameContext& context, Data& data, const LocalConfigModel& config) {
  setModel(std::make_unique<HistoryModel>(context));
  setView(std::make_unique<HistoryView>(context, data, config));
}

}  // namespace betting_b::horse
