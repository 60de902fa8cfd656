/*
 * Shows the past rounds of teen patti or dice in a pop-up list. OnCreate starts FetchThenList,
 * which waits for PhaseModel's HistorySync and then calls the game's own listing method. That
 * method copies the history out of PhaseModel, raises UPDATE_HISTORY_ICON and sets the list's item
 * count, with OnRenderHistory filling each row by index.
 */
#include "betting_a/common/HistoryPop.h"

#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/GenComponent.h"
#include "betting_a/common/PhaseModel.h"
#include "betting_a/common/Utils.h"
#include "engine/ui/List.h"

namespace qel::betting_a {

namespace ui = engine::ui;

HistoryPop::HistoryPop(Game& game) : PopupBase(game, game.profile().name, "历史记录") {
  PopupOptions o;
  o.type = PopupType::window;
  setOptions(o);
}

ui::Component* HistoryPop::view() const {
  auto* pane = contentPane();
  auto* gen = dynamic_cast<GenComponent*>(pane);
  // Null unless the pane was built as this very component, so the listing methods draw nothing
  // into a pane that is absent or of another kind.
  return gen && gen->uiClass() && gen->uiClass()->component == "历史记录" ? pane : nullptr;
}

void HistoryPop::OnCreate() {
  if (game_.profile().roulette()) return;  // roulette's strip is on the table
  auto self = std::static_pointer_cast<HistoryPop>(shared_from_this());
  if (game_.profile().dice()) {
    LoadHistory();
    InitUi();
    return;
  }
  engine::Task<> t = FetchThenList(self, false);
  (void)t;
}

// Static and given a shared pointer, so the pop-up stays alive while the fetch is pending, even if
// it is closed meanwhile.
engine::Task<> HistoryPop::FetchThenList(std::shared_ptr<HistoryPop> self, bool dice) {
  Game& g = self->game_;
  std::weak_ptr<void> alive = g.aliveToken();
  engine::Task<> sync = g.Instance<PhaseModel>().HistorySync();
  co_await sync;
  // The game's session ended during the wait, so nothing is listed and no event is raised.
  if (alive.expired()) co_return;
  if (dice) {
    self->InitUi();
  } else {
    self->ListTeenPatti();
  }
}

void HistoryPop::LoadHistory() {
  engine::Task<> t = FetchThenList(std::static_pointer_cast<HistoryPop>(shared_from_this()), true);
  (void)t;
}

void HistoryPop::BindCloseAndTitle(ui::Component* v) {
  // The click handler holds the pop-up weakly, since a strong pointer kept by its own button would
  // keep it alive.
  std::weak_ptr<ui::Node> weak = weak_from_this();
  if (auto* close = Field<ui::Node>(v, "n12")) {
    // Dice comes here twice per opening, so the earlier handler goes first and one tap means one
    // Hide.
    close->onClick().Remove({this, "close"});
    close->onClick().Add({this, "close"}, [weak] {
      if (auto p = weak.lock()) static_cast<HistoryPop*>(p.get())->Hide();
    });
  }
  if (auto* title = Field<ui::TextField>(v, "n13")) title->SetText(Utils::lang(game_, "history_title"));
}

void HistoryPop::ListTeenPatti() {
  history = game_.Instance<PhaseModel>().history.value_or(std::vector<int32_t>{});
  // Raised before the view test, so listeners hear of the new history even when there is no pane
  // to fill.
  game_.events().Dispatch(GameEvent::UPDATE_HISTORY_ICON);
  ui::Component* v = view();
  if (!v) return;
  if (auto* list = Field<ui::List>(v, "n9")) {
    list->itemRenderer = [this](int i, ui::Node* row) { OnRenderHistory(i, row); };
    list->SetNumItems(static_cast<int>(history.size()));
  }
  BindCloseAndTitle(v);
  if (auto* label = Field<ui::TextField>(v, "n10")) {
    // The label is hidden when there are no rounds.
    label->SetVisible(!history.empty());
    label->SetText(Utils::lang(game_, "history_new"));
  }
}

void HistoryPop::InitUi() {
  diceHistory = game_.Instance<PhaseModel>().diceHistory.value_or(std::vector<HistoryItem>{});
  game_.events().Dispatch(GameEvent::UPDATE_HISTORY_ICON);
  ui::Component* v = view();
  if (!v) return;
  if (auto* list = Field<ui::List>(v, "n26")) {
    list->itemRenderer = [this](int i, ui::Node* row) { OnRenderHistory(i, row); };
    list->SetNumItems(static_cast<int>(diceHistory.size()));
  }
  BindCloseAndTitle(v);
}

void HistoryPop::OnRenderHistory(int index, ui::Node* row) {
  const std::string package = game_.profile().name;
  if (index < 0 || game_.profile().roulette()) return;
  if (game_.profile().teenPatti()) {
    // The list may ask for a row that the current history no longer has; such a row is left as it
    // is.
    if (static_cast<size_t>(index) >= history.size()) return;
    if (auto* icon = Field<ui::Loader>(row, "n7")) {
      icon->SetUrl(ui::Package::GetItemUrl(package, "pos_icon_" + std::to_string(history[static_cast<size_t>(index)])));
    }
    return;
  }
  if (static_cast<size_t>(index) >= diceHistory.size()) return;
  const HistoryItem item = diceHistory[static_cast<size_t>(index)];
  // Row 0, the newest round, gets page 1 and the older rows page 0.
  if (auto* c1 = CtrlOf(row, "c1")) c1->SetSelectedIndex(index == 0 ? 1 : 0);
  if (auto* dice = Field<ui::List>(row, "n23")) {
    // The renderer takes its own copy of the round, because InitUi may replace diceHistory while
    // the row lives. Dice of 3, 5 and 6 load the items "3dian", "5dian" and "6dian".
    dice->itemRenderer = [item, package](int j, ui::Node* die) {
      if (j < 0 || static_cast<size_t>(j) >= item.dices.size()) return;
      if (auto* icon = Field<ui::Loader>(die, "n77")) {
        icon->SetUrl(ui::Package::GetItemUrl(package, std::to_string(item.dices[static_cast<size_t>(j)]) + "dian"));
      }
    };
    dice->SetNumItems(static_cast<int>(item.dices.size()));
  }
  if (ui::Node* tag = Field<ui::Node>(row, "n10")) {
    // Positions count from 1 and controller pages from 0: position 2 selects page 1 and the text
    // "txt_pos_2".
    if (auto* c1 = CtrlOf(tag, "c1")) c1->SetSelectedIndex(item.prizePos - 1);
    if (auto* text = Field<ui::TextField>(tag, "n10")) text->SetText(Utils::lang(game_, "txt_pos_" + std::to_string(item.prizePos)));
  }
}

}  // namespace qel::betting_a
