/*
 * Ties the table screen to its stage events: the constructor registers both handlers, and arriving
 * on the stage runs the table controllers and then requests the history from the model that fits
 * the game.
 */
#include "betting_a/common/MainView.h"

#include "betting_a/common/Data.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/PhaseModel.h"

namespace qel::betting_a {

MainView::MainView(Game& game, const UiClass* cls) : GenComponent(cls), game_(game) {
  onAddedToStage().Add({this, "OnAdded"}, [this] { OnAdded(); });
  onRemovedFromStage().Add({this, "OnRemoved"}, [this] { OnRemoved(); });
  game_.Instance<PhaseModel>().init();
}

MainView::~MainView() = default;

void MainView::OnAdded() {
  try {
    // Emptied before the controllers run, so they do not start on phases left from an earlier
    // table.
    game_.Instance<Data>().phaseData.clear();
    for (const auto& controller : game_.tableControllers()) controller(*this);
    if (game_.profile().roulette()) {
      engine::Task<> sync = game_.Instance<Data>().HistorySync();
      (void)sync;
    } else {
      engine::Task<> sync = game_.Instance<PhaseModel>().HistorySync();
      (void)sync;
    }
    game_.log().log("OnAdded");
  } catch (const std::exception& e) {
    game_.log().log("[MainView]", e.what());
  }
}

// Both handlers go, so a view put back on the stage is not set up a second time.
void MainView::OnRemoved() {
  onAddedToStage().Remove({this, "OnAdded"});
  onRemovedFromStage().Remove({this, "OnRemoved"});
}

}  // namespace qel::betting_a
