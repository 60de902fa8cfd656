/*
 * Turns the stored or freshly fetched history answer into list rows, and opens the pop-up from the
 * history button. The button's requests for room 100 fill the user model's queryHistoryInfo, which
 * the pop-up copies as its first rows when it is updated. Tab changes then fetch into the pop-up's
 * own _data and leave the stored answer as it was. The list pulls its rows from _data through
 * onItemFunc, so _data has to be replaced before the item count is set. Every callback checks its
 * life token before it touches its object.
 */
#include "betting_b/phoenix/view/SlotHistory.h"

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/UILayer.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/Widgets.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

namespace {

// The dates the calendar text can show (years 1 to 9999).
constexpr std::int64_t kFirstDate = -62135596800000;
// Both limits are milliseconds since 1970 in UTC, and both are inclusive: this one is the last
// millisecond of the year 9999.
constexpr std::int64_t kLastDate = 253402300799999;

// A missing owner or field is skipped silently, so callers can pass the result of a lookup without
// testing it.
void SetText(const ui::Node* owner, std::initializer_list<std::string_view> path, const std::string& text) {
  if (auto* field = owner ? FieldPath<ui::TextField>(owner, path) : nullptr) field->SetText(text);
}

}  // namespace

HistoryPopup::HistoryPopup(SlotViewParts parts)
    : BasePopup(parts.context, "Phoenix", "Popup_history", 0.7f, false, std::string("Phoenix")), p_(parts) {}

void HistoryPopup::hide() { Hide(); }

// The arguments are ignored: the content comes from the user model and the selected tab.
void HistoryPopup::onUpdate(const std::optional<PopupArgs>&) { initUi(); }

void HistoryPopup::initUi() {
  ui::Component* content = view();
  if (!content) return;
  betArr = {100, 1000, 10000, 100000};
  // The copy may be empty when no history answer has been stored yet; the list then starts with no
  // rows until the request at the end of this method answers.
  _result = p_.user.queryHistoryInfo;
  _data = _result ? _result->history : std::vector<TotalHistoryInfo>{};
  c1 = ControllerOf(content, "c1");
  if (c1) c1->onChanged().Set([this, token = life_.token()](ui::Controller&) {
    if (token.alive()) onControlChange();
  });
  _list = FieldOf<ui::List>(content, "n101");
  if (_list) {
    // The renderer is in place before the item count is set, so rows built for that count already
    // find it.
    _list->itemRenderer = [this, token = life_.token()](int index, ui::Node* item) {
      if (token.alive()) onItemFunc(index, item);
    };
    // A virtual list keeps nodes for the visible rows and reuses them while scrolling, so a row
    // can arrive in onItemFunc with another entry's content.
    _list->SetVirtual();
    _list->SetNumItems(static_cast<int>(_data.size()));
  }
  if (auto* frame = FieldOf(content, "frame")) frame->onClick().Set([this, token = life_.token()] {
    if (token.alive()) onClickClose();
  });
  // The tab is reset silently because the change handler would otherwise send a request of its
  // own, on top of the one made at the end of this method.
  if (c1) c1->SetSelectedIndexSilently(0);
  SetText(content, {"n112"}, p_.context.locale().getString("phoenix_record_btn"));
  const char* tabs[] = {"n102", "n103", "n109", "n110"};
  for (std::size_t i = 0; i < 4; ++i) {
    auto* tab = FieldOf<ui::Button>(content, tabs[i]);
    if (!tab) continue;
    // A tab without a configured room gets an empty title: with three rooms in roomConfig, the
    // fourth tab (i = 3) stays blank.
    const bool known = p_.user.roomConfig && i < p_.user.roomConfig->size();
    tab->SetTitle(known ? p_.context.locale().getString((*p_.user.roomConfig)[i].key) : std::string());
  }
  onControlChange();
}

// Maps the selected tab to its room by position in betArr: page 2 gives 10000. A missing
// controller counts as page 0, and a page outside the array, such as -1 for no selection, falls
// back to the first room, 100.
std::int32_t HistoryPopup::tabRoom() const {
  const int page = c1 ? c1->selectedIndex() : 0;
  if (page < 0 || page >= static_cast<int>(betArr.size())) return betArr.empty() ? 100 : betArr.front();
  return betArr[static_cast<std::size_t>(page)];
}

void HistoryPopup::onControlChange() {
  p_.user.queryHistory(tabRoom(), [this, token = life_.token()](const Value* answer) {
    if (!token.alive() || !answer) return;
    auto info = ReadRecord<QueryHistoryInfo>(*answer, &p_.context);
    if (!info) return;
    // The rows are replaced only after the answer has been read completely, so an unreadable one
    // leaves the list as it is.
    _result = std::move(info);
    _data = _result->history;
    if (_list) {
      _list->SetNumItems(static_cast<int>(_data.size()));
      // Scrolls back to the top for the new room; an empty list has no row 0 to scroll to.
      if (!_data.empty()) _list->ScrollToView(0);
    }
  });
}

void HistoryPopup::onItemFunc(int index, ui::Node* item) {
  // The index is checked against the current _data, which may have become shorter since the row
  // was asked for.
  if (!item || index < 0 || index >= static_cast<int>(_data.size())) return;
  const TotalHistoryInfo& entry = _data[static_cast<std::size_t>(index)];
  const auto lang = [this](const char* key) { return p_.context.locale().getString(key); };
  SetText(item, {"n82"}, lang("phoenix_record_name"));
  SetText(item, {"n84"}, lang("phoenix_record_hp"));
  SetText(item, {"n83"}, lang("phoenix_record_refresh"));
  SetText(item, {"n86"}, lang("phoenix_record_defeat"));
  const bool took = entry.my.damage >= 1;
  if (auto* c = ControllerOf(item, "c1")) c->SetSelectedIndex(took ? 0 : 2);
  if (ui::Node* box = FieldOf(item, "n98")) {
    SetText(box, {"n91"}, lang("phoenix_record_harm"));
    // The box is hidden, not just left unfilled, when the player did no damage, as a reused row
    // may still hold another entry's numbers.
    box->SetVisible(took);
    if (took) {
      SetText(box, {"n95"}, std::to_string(entry.my.damage));
      SetText(box, {"n96"}, lang("phoenix_record_reward"));
      SetText(box, {"n99"}, std::to_string(entry.my.reward));
    }
  }
  if (const RoomInfo* monster = LocalConfigModel(p_.user).getMonsterByMonsterID(tabRoom())) {
    if (auto* c = ControllerOf(FieldOf(item, "n75"), "c1")) {
      // Monster types count from 1 and controller pages from 0, so type 3 selects page 2. A type
      // without a page keeps the current page and is logged.
      const int page = monster->type - 1;
      if (page >= 0 && page < c->pageCount()) {
        c->SetSelectedIndex(page);
      } else {
        p_.context.log("history: no picture of monster type " + std::to_string(monster->type), engine::LogType::Warning);
      }
    }
    SetText(item, {"n87"}, p_.context.locale().getString(monster->key));
    SetText(item, {"n88"}, std::to_string(monster->totalHP));
  } else {
    p_.context.log("history: no monster of room " + std::to_string(tabRoom()), engine::LogType::Warning);
  }
  // Times outside the calendar range become an empty text, so timeToDate is only given values it
  // can show.
  const auto date = [this](std::int64_t time) {
    if (time < kFirstDate || time > kLastDate) {
      p_.context.log("history: date out of range: " + std::to_string(time), engine::LogType::Warning);
      return std::string();
    }
    return TimeUtil::timeToDate(time);
  };
  SetText(item, {"n89"}, date(entry.history.createTime));
  SetText(item, {"n90"}, date(entry.history.deathTime));
  if (auto* rows = FieldOf<ui::List>(item, "n97")) {
    // The row may be a reused one: without this its previous settlement rows would stay above the
    // new ones.
    rows->RemoveChildrenToPool();
    // The row limit decides how many settlements are drawn, so the loop runs to its answer and not
    // to the size of the list.
    const std::size_t shown = settlementRows_.of(entry.history.settlement.size(), p_.context.tag());
    for (std::size_t k = 0; k < shown; ++k) {
      const HistorySettlementInfo& s = entry.history.settlement[k];
      ui::NodePtr row = rows->AddItemFromPool();
      if (!row) break;
      SetText(row.get(), {"n91"}, s.username);
      SetText(row.get(), {"n93"}, std::to_string(s.reward));
      SetText(row.get(), {"n95"}, std::to_string(s.damage));
    }
  }
}

void SlotHistoryBtn::init(const ui::Ptr<ui::Component>& mainView) {
  _slot = mainView;
  // Each launch's pop-up is built from that launch's package.
  _historyPopup = std::make_shared<HistoryPopup>(p_);
  doLogic();
}

void SlotHistoryBtn::doLogic() {
  if (ui::Node* button = _slot ? FieldOf(_slot.get(), "n41") : nullptr) {
    button->onClick().Set([this, token = life_.token()] {
      if (token.alive()) getRanking();
    });
    SetText(button, {"n42"}, p_.context.locale().getString("phoenix_record_btn"));
  }
  // Fetching ahead lets the first tap open the pop-up at once. An empty or unreadable answer
  // leaves the stored one alone.
  p_.user.queryHistory(100, [this, token = life_.token()](const Value* answer) {
    if (!token.alive()) return;
    p_.context.log("finish queryHistory");
    if (!answer) return;
    if (auto info = ReadRecord<QueryHistoryInfo>(*answer, &p_.context)) p_.user.queryHistoryInfo = std::move(info);
  });
}

void SlotHistoryBtn::show() {
  // Covers a show before init has made the pop-up.
  if (!_historyPopup) _historyPopup = std::make_shared<HistoryPopup>(p_);
  p_.context.uiLayer().popupLayer()->popup(_historyPopup, std::nullopt);
}

// Does nothing while the spin button reports a running spin. With a stored answer the pop-up opens
// immediately; otherwise it opens only once a request has brought a readable one, so a failed
// request opens nothing.
void SlotHistoryBtn::getRanking() {
  if (button_.running()) return;
  if (p_.user.queryHistoryInfo) {
    show();
    return;
  }
  p_.user.queryHistory(100, [this, token = life_.token()](const Value* answer) {
    if (!token.alive()) return;
    p_.context.log("finish queryHistory");
    if (!answer) return;
    auto info = ReadRecord<QueryHistoryInfo>(*answer, &p_.context);
    if (!info) return;
    p_.user.queryHistoryInfo = std::move(info);
    show();
  });
}

}  // namespace betting_b::phoenix
