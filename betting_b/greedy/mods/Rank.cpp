/*
 * Keeps the viewer's score and rank and the ranking list up to date, and shows the first two on
 * the main view. The model writes the answers into Data; the view reads them from there on update,
 * and the ranking pop-up gets the same Data. A new ranking is announced with UPDATE_RANK.
 */
#include "betting_b/greedy/mods/Rank.h"

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/greedy/popups/RankPopup.h"

namespace betting_b::greedy {

namespace ui = engine::ui;

void RankModel::init() {
  registerService(CarnivalServiceDef::RANK);
  registerService(CarnivalServiceDef::MY_RANK);
  registerService(ServiceDef::PHASE);
}

void RankModel::update(const DynValue& data, const std::string& service, const DynValue&) {
  // An error stops the answer where it stands, and what was stored before it stays: a "score" is
  // kept even if the "rank" after it cannot be read.
  try {
    if (service == ServiceDef::PHASE.in_data_def) {
      // The phase comes from Data, not from the push, so PhaseModel must have applied the push
      // before this runs. In phase 3 the viewer's own rank is asked for again.
      if (data_.phase == 3) ModServiceBase::getService(context_, CarnivalServiceDef::MY_RANK)->post(DynValue::Object());
    } else if (service == CarnivalServiceDef::RANK.in_data_def) {
      onRanking(data);
    } else if (service == CarnivalServiceDef::MY_RANK.in_data_def) {
      data_.score = data.Get("score").AsInt32();
      data_.rank = data.Get("rank").AsInt32();
    }
  } catch (const DynValueError& e) {
    context_.log(service + " answer stopped: " + e.what(), engine::LogType::Error);
  }
}

void RankModel::onRanking(const DynValue& answer) {
  const DynValue my = answer.Get("my");
  // Anything but an object is stored as an empty value, so `myRanking` never holds another type.
  data_.myRanking = my.IsObject() ? my : DynValue();
  const DynValue rows = answer.Get("ranking");
  // update catches this error; the former list and seconds stay, and no UPDATE_RANK goes out.
  if (!rows.IsArray()) throw DynValueError("\"ranking\" is not a list");
  const DynValue kept = FirstRows(rows, "ranking");
  DynValue list = DynValue::Array();
  for (std::size_t i = 0; i < kept.Size(); ++i) list.Push(kept.At(i));
  data_.ranking = list;
  // The seconds left of the period: a count from 0 (a negative one would be a countdown below 0).
  data_.restSeconds = answer.Get("restSeconds").AsAmount();
  // Sent last, so listeners find the list and the seconds already stored.
  context_.events().signal(GameEventId::UPDATE_RANK).dispatch();
}

std::string RankText(std::int32_t rank) {
  // Rank 0 gives "--", 100 gives "100" and 101 gives "100+".
  if (rank < 1) return "--";
  if (rank > 100) return "100+";
  return std::to_string(rank);
}

void RankView::setView(const ui::NodePtr& view) {
  // A null view leaves `_view` as it was; update does nothing until one is set.
  if (!view) return;
  _view = view;
  ui::Node* content = FieldPath(view.get(), {"com_game", "com_content"});
  if (auto* button = FieldOf<ui::Component>(content, "n40")) {
    LifeToken alive = life_.token();
    button->onClick().Add([this, alive] {
      if (alive.alive()) onShowRank();
    });
  }
  // The two layouts name the children of "n55" differently, here and for the score in update, so
  // both places must change together.
  if (auto* label = FieldPath<ui::TextField>(content, {"n55", fullScreen() ? "n56" : "n50"}))
    label->SetText(context_.locale().getString("carnival_today_win"));
}

void RankView::update(const std::string&) {
  if (!_view) return;
  ui::Node* content = FieldPath(_view.get(), {"com_game", "com_content"});
  if (auto* score = FieldPath<ui::TextField>(content, {"n55", fullScreen() ? "n58" : "n52"}))
    score->SetText(std::to_string(data_.score));
  if (auto* rank = FieldPath<ui::TextField>(content, {"n40", "n2"})) rank->SetText(RankText(data_.rank));
}

void RankView::onShowRank() {
  PopupPtr popup;
  if (fullScreen()) {
    popup = std::make_shared<RankPopupFullScreen>(context_, data_);
  } else {
    popup = std::make_shared<RankPopup>(context_, data_);
  }
  context_.uiLayer().popup(popup, std::nullopt);
}

Rank::Rank(GameContext& context, Data& data) {
  setModel(std::make_unique<RankModel>(context, data));
  if (FullScreenLayout(context, data)) {
    setView(std::make_unique<RankViewFullScreen>(context, data));
  } else {
    setView(std::make_unique<RankView>(context, data));
  }
}

}  // namespace betting_b::greedy
