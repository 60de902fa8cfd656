#pragma once
// The round history pop-up of teen patti and dice ("历史记录", a window over a dimmed screen):
// one row per past round, newest first: teen patti the winning position's icon, dice the three
// dice and the winning area. Opening it fetches the history again; dice lists what it holds at
// once and again when the fetch answers, teen patti lists once the fetch has completed.

#include <any>
#include <vector>

#include "betting_a/common/PopupBase.h"
#include "betting_a/common/Records.h"
#include "engine/routine/Task.h"

namespace qel::betting_a {

struct HistoryPopState {};

class HistoryPop : public PopupBase<HistoryPopState> {
 public:
  explicit HistoryPop(Game& game);

  std::vector<int32_t> history;          // teen patti
  std::vector<HistoryItem> diceHistory;  // dice

  engine::ui::Component* view() const;
  void LoadHistory();
  void InitUi();
  void OnRenderHistory(int index, engine::ui::Node* row);
  void HidUI(const std::any&) { Hide(); }

 protected:
  void OnCreate() override;

 private:
  static engine::Task<> FetchThenList(std::shared_ptr<HistoryPop> self, bool dice);
  void ListTeenPatti();
  // The close button and the title, the same for every game.
  void BindCloseAndTitle(engine::ui::Component* v);
};

}  // namespace qel::betting_a
