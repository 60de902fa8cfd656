/*
 * Shows the results kept in `Data.history`, which PhaseModel refreshes on a phase push. setView
 * looks the widgets up and keeps weak references to them; update then redraws either the carnival
 * strip or the icon on the history button. Rows are filled by index through renderer callbacks, so
 * the row count and the list behind it have to agree. A tap on the button opens a pop-up that
 * works on its own copy of the results.
 */
#include "betting_b/greedy/mods/History.h"

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/greedy/model/LocalConfigModel.h"

namespace betting_b::greedy {
namespace {

namespace ui = engine::ui;

// The icon of a wheel cell (1 to 8); none for a number that is no cell.
std::string IconOf(std::int32_t unit) {
  if (unit < 1 || unit > Data::kCells) return {};
  // Cells count from 1 and the images from 0, so cell 8 gives "com_item_7".
  return "ui://Greedy/com_item_" + std::to_string(unit - 1);
}

}  // namespace

void HistoryModel::init() { registerService(ServiceDef::PHASE); }

void HistoryView::setView(const ui::NodePtr& view) {
  _view = view;
  // The widgets keep these callbacks and may outlive this object, so each callback tests the token
  // before it touches `this`.
  LifeToken alive = life_.token();
  if (!data_.edition().carnival) {
    auto* button = FieldPath(view.get(), {"com_game", "btn_history"});
    if (!button) {
      context_.log("the main view has no history button", engine::LogType::Warning);
      return;
    }
    // The view tree owns the button; the weak reference turns null when the node goes, and update
    // tests for that.
    button_ = button->shared_from_this();
    button->onClick().Add([this, alive] {
      if (alive.alive()) onShowHistory();
    });
    if (auto* icon = FieldOf<ui::Loader>(button, "img_icon")) img_icon_ = std::static_pointer_cast<ui::Loader>(icon->shared_from_this());
    return;
  }
  ui::Node* holder = fullScreen() ? FieldPath(view.get(), {"com_game", "com_content", "n50"})
                                  : FieldPath(view.get(), {"com_game", "com_content", "com_bottom"});
  auto* strip = FieldOf<ui::List>(holder, "n48");
  if (!strip) {
    context_.log("the main view has no history strip", engine::LogType::Warning);
    return;
  }
  list_ = std::static_pointer_cast<ui::List>(strip->shared_from_this());
  // The renderer is set before the row count, so that rows made for that count can be filled.
  strip->itemRenderer = [this, alive](int index, ui::Node* item) {
    if (alive.alive()) RenderListHistoryItem(index, item);
  };
  context_.log("self.historyView :" + std::to_string(data_.history.size()));
  if (auto* label = FieldOf<ui::TextField>(holder, "n47")) label->SetText(context_.locale().getString("carnival_result_icon"));
  strip->SetNumItems(rows_.of(data_.history.size(), context_.tag()));
}

void HistoryView::RenderListHistoryItem(int index, ui::Node* item) {
  // The negative test comes first because the cast would turn -1 into a huge index. The upper test
  // covers a row asked for after the history has become shorter.
  if (index < 0 || static_cast<std::size_t>(index) >= data_.history.size()) return;
  if (auto* icon = FieldOf<ui::Loader>(item, "img_icon")) icon->SetUrl(IconOf(data_.history[index]));
  // Page 0 of "c1" marks the newest result, row 0; the other rows take page 1.
  if (auto* c1 = ControllerOf(item, "c1")) c1->SetSelectedIndex(index == 0 ? 0 : 1);
}

void HistoryView::update(const std::string&) {
  if (data_.edition().carnival) {
    if (data_.phase == 2) return;
    if (auto* strip = list()) strip->SetNumItems(rows_.of(data_.history.size(), context_.tag()));
    return;
  }
  auto button = button_.lock();
  // Enabling comes before the phase test, so the button can be tapped in phase 2 too, while its
  // icon still shows the earlier result.
  if (button) button->SetEnabled(true);
  if (data_.phase == 2) return;
  // With no winning cell `pos` is 0, for which IconOf gives an empty address.
  if (auto* icon = img_icon()) icon->SetUrl(IconOf(data_.pos));
}

void HistoryView::onShowHistory() {
  if (data_.edition().carnival) return;
  context_.uiLayer().popup(std::make_shared<HistoryPopup>(context_, data_), std::nullopt);
}

HistoryPopup::HistoryPopup(GameContext& context, Data& data)
    : BasePopup(context, "Greedy", "Popup_history", 0.7f, false), data_(data) {}

void HistoryPopup::onUpdate(const std::optional<PopupArgs>& args) {
  BasePopup::onUpdate(args);
  ui::Component* content = view();
  if (!content) return;
  content->SetOpaque(false);
  // The copy keeps rows and count matched while the pop-up is open: a result that arrives
  // meanwhile appears only when onUpdate runs again.
  items_ = data_.history;
  if (auto* title = FieldOf<ui::TextField>(content, "tf_title")) title->SetText(context().locale().getString("greedy_result_icon"));
  _list = FieldOf<ui::List>(content, "list_history");
  if (_list) {
    _list->itemRenderer = [this](int index, ui::Node* item) { onItemfunc(index, item); };
    _list->SetNumItems(rows_.of(items_.size(), context().tag()));
  }
  if (auto* close = FieldOf<ui::Button>(content, "btn_close")) close->onClick().Add([this] { onBtnCloseClick(); });
}

void HistoryPopup::onItemfunc(int index, ui::Node* item) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
  const std::int32_t unit = items_[index];
  // A number below 1 leaves the row as it is and is never looked up in the multiplier table.
  if (unit < 1) return;
  auto* row = dynamic_cast<ui::Component*>(item);
  if (!row) return;
  if (auto icon = std::dynamic_pointer_cast<ui::Loader>(row->GetChild("img_icon"))) icon->SetUrl(IconOf(unit));
  auto rate = std::dynamic_pointer_cast<ui::TextField>(row->GetChild("tf_rate"));
  if (!rate) return;
  // An out_of_range error costs this row its multiplier text only: the icon is already set, and
  // the list goes on with the next row.
  try {
    const std::int32_t multi = LocalConfigModel(data_).getMultisConf(unit);
    rate->SetText(ReplacePercentC(context().locale().getString("bet_odds"), std::vector<DynValue>{DynValue(std::to_string(multi))}));
  } catch (const std::out_of_range& e) {
    context().log(std::string("history row ") + std::to_string(index) + ": " + e.what(), engine::LogType::Warning);
  }
}

// The view keeps references to `context` and `data`, so both must outlive the module.
History::History(GameContext& context, Data& data) {
  setModel(std::make_unique<HistoryModel>(context));
  const bool fullScreen = FullScreenLayout(context, data);
  if (fullScreen) {
    setView(std::make_unique<HistoryViewFullScreen>(context, data));
  } else {
    setView(std::make_unique<HistoryView>(context, data));
  }
}

}  // namespace betting_b::greedy
