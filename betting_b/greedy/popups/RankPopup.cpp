/*
 * Draws the ranking, the viewer's row and the countdown from `Data`, and requests the ranking of
 * the selected tab. Control runs in a loop through the model: `onChanged` posts the request, the
 * stored answer raises `UPDATE_RANK`, and `updateView` redraws from `Data`. The callbacks capture
 * `this` and are tied to a token of `life_`, which the destructor ends before it clears the
 * interval. Hiding stops the interval and removes the listeners earlier than that.
 */
#include "betting_b/greedy/popups/RankPopup.h"

#include <algorithm>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/GameUtil.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/common/BoardValues.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"

namespace betting_b::greedy {

namespace ui = engine::ui;
using board::TextOf;

namespace {

// Draws one ranking row (`own`: the viewer's row, whose rank above 100 reads "100+"); a row
// without a readable rank is left as it is.
void DrawRow(ui::Node* row, const DynValue& entry, bool own) {
  std::int32_t rank = 0;
  try {
    rank = entry.Get("rank").AsInt32();
  } catch (const DynValueError&) {
    return;
  }
  auto* value = FieldOf<ui::Component>(row, "com_rank_value");
  ui::Controller* page = value ? value->GetController("c1") : nullptr;
  auto* text = FieldOf<ui::TextField>(value, "n37");
  // Ranks 1 to 3 pick pages 0 to 2 and leave the number text alone; other ranks take page 3 and
  // the text. Rank 0 reads "--", and rank 250 reads "100+" in the own row but "250" in the list.
  if (rank >= 1 && rank <= 3) {
    if (page) page->SetSelectedIndex(rank - 1);
  } else {
    if (page) page->SetSelectedIndex(3);
    if (text) text->SetText(rank < 1 ? "--" : own && rank > 100 ? "100+" : std::to_string(rank));
  }
  if (auto* icon = FieldPath<ui::Loader>(row, {"com_header", "com_header_icon", "img_icon"})) icon->SetUrl(TextOf(entry.Get("avatar")));
  if (auto* name = FieldPath<ui::TextField>(row, {"com_name", "tf_name"})) name->SetText(TextOf(entry.Get("username")));
  if (auto* score = FieldOf<ui::TextField>(row, "n45")) score->SetText(TextOf(entry.Get("score")));
}

}  // namespace

RankPopup::RankPopup(GameContext& context, Data& data, const char* package)
    : BasePopup(context, package, "Popup_rank", 0.7f, false), data_(data) {}

RankPopup::~RankPopup() {
  life_.end();
  if (handle != -1) TimerComponent::ClearHandle(context().timer(), handle);
}

ui::Component* RankPopup::content() const { return FieldOf<ui::Component>(rankPopupView(), "content"); }

void RankPopup::onUpdate(const std::optional<PopupArgs>& args) {
  BasePopup::onUpdate(args);
  ui::Component* c = content();
  // Without "content" neither the listeners nor the interval are started, so the code after this
  // may use `c` unchecked.
  if (!c) return;
  const LocaleModel& locale = context().locale();
  if (auto* title = FieldOf<ui::TextField>(c, "n53")) title->SetText(locale.getString("carnival_rank_title"));
  // Tab `i` is child "n48" to "n51" with the text numbered from 1: for `i` = 2 that is "n50" and
  // "carnival_rank_003".
  for (int i = 0; i < 4; ++i) {
    if (auto* tab = FieldOf<ui::Button>(c, "n" + std::to_string(48 + i)))
      tab->SetTitle(locale.getString("carnival_rank_00" + std::to_string(i + 1)));
  }
  showView();
  // An update can come while an interval is running; left alone, the two would take two seconds
  // off the period per second.
  if (handle != -1) TimerComponent::ClearHandle(context().timer(), handle);
  LifeToken alive = life_.token();
  handle = TimerComponent::SetInterval(
      context().timer(), [this, alive](double elapsed) {
        if (alive.alive()) showtimeHandler(elapsed);
      },
      kTickMs);
}

void RankPopup::showView() {
  ui::Component* c = content();
  LifeToken alive = life_.token();
  if (auto* close = FieldOf<ui::Button>(c, "n55")) {
    close->onClick().Add({this, "close"}, [this, alive] {
      if (alive.alive()) onBtnCloseClick();
    });
  }
  context().events().signal(GameEventId::UPDATE_RANK).add(SignalListener::Keyed(this, [this] { updateView(); }), 0, alive);
  if (auto* list = FieldOf<ui::List>(c, "n46")) {
    list->itemRenderer = [this, alive](int index, ui::Node* item) {
      if (alive.alive()) renderListRankItem(index, item);
    };
  }
  if (ui::Controller* tabs = c->GetController("c1")) {
    tabs->onChanged().Add({this, "tab"}, [this, alive](ui::Controller&) {
      if (alive.alive()) onChanged();
    });
  }
  // The tab selected at opening is no change of the controller, so its request is sent here;
  // `updateView` then shows what `Data` still holds until the answer comes.
  onChanged();
  updateView();
}

void RankPopup::onChanged() {
  ui::Controller* tabs = content() ? content()->GetController("c1") : nullptr;
  DynValue body = DynValue::Object();
  // The page counts from 0 and the request from 1; without the controller this asks for type 1.
  body.Set("type", DynValue((tabs ? tabs->selectedIndex() : 0) + 1));
  ModServiceBase::getService(context(), CarnivalServiceDef::RANK)->post(body);
}

void RankPopup::updateView() {
  ui::Component* c = content();
  if (!c) return;
  if (auto* list = FieldOf<ui::List>(c, "n46")) list->SetNumItems(rows_.of(data_.ranking.Size(), context().tag()));
  if (data_.myRanking.IsObject()) {
    auto* own = FieldOf<ui::Component>(c, "n47");
    DrawRow(own, data_.myRanking, true);
    // Page 1 is also what `renderListRankItem` gives the list row whose uid is the viewer's.
    if (marksOwnRow() && own)
      if (ui::Controller* mark = own->GetController("c1")) mark->SetSelectedIndex(1);
  }
  showTime();
}

void RankPopup::renderListRankItem(int index, ui::Node* item) {
  if (index < 0 || static_cast<std::size_t>(index) >= data_.ranking.Size() || !item) return;
  const DynValue entry = data_.ranking.At(static_cast<std::size_t>(index));
  if (!entry.IsObject()) return;
  DrawRow(item, entry, false);
  auto* row = item->TryAs<ui::Component>();
  ui::Controller* mark = row ? row->GetController("c1") : nullptr;
  if (!mark) return;
  const std::string uid = TextOf(entry.Get("uid"));
  const DynValue self = data_.uid();
  // An empty uid marks no row, even if the viewer's own uid is empty too.
  mark->SetSelectedIndex(!uid.empty() && self.IsText() && uid == self.AsText() ? 1 : 0);
}

void RankPopup::showTime() {
  // Taken off before the layout is looked at, so the period also runs down on tabs that show no
  // time. The text shows the lowered value: 61 stored reads as 60, and 0 stays 0.
  data_.restSeconds = std::max<std::int64_t>(data_.restSeconds - 1, 0);
  ui::Component* c = content();
  ui::Controller* tabs = c ? c->GetController("c1") : nullptr;
  auto* time = FieldOf<ui::TextField>(c, "n52");
  if (!time) return;
  const int page = tabs ? tabs->selectedIndex() : 0;
  time->SetText(page == 0 || page == 2 ? ShortExistTimeText(context().locale(), data_.restSeconds) : "");
}

void RankPopup::showtimeHandler(double) { showTime(); }

void RankPopup::OnHide() {
  BasePopup::OnHide();
  cleanUp();
}

void RankPopup::cleanUp() {
  if (context().events().has(GameEventId::UPDATE_RANK)) context().events().signal(GameEventId::UPDATE_RANK).removeAll();
  if (handle != -1) TimerComponent::ClearHandle(context().timer(), handle);
  // Back to -1, so the destructor does not clear the same handle again after a hide.
  handle = -1;
}

}  // namespace betting_b::greedy
