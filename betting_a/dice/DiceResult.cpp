/*
 * Fills the result pop-up from its own copy of the phase record when its content is created. Dice
 * {2, 5, 6} give the icons "2dian", "5dian" and "6dian" and a sum of 13.
 */
#include "betting_a/dice/DiceResult.h"

#include "betting_a/common/Game.h"
#include "betting_a/common/GenComponent.h"
#include "betting_a/common/Utils.h"
#include "engine/ui/List.h"

namespace qel::dice {

namespace ui = engine::ui;
namespace fa = qel::betting_a;

DiceResult::DiceResult(fa::Game& game, fa::PhaseData payload)
    : PopupBase(game, game.profile().name, "Popup_jieguo", std::move(payload)) {
  fa::PopupOptions o;
  o.type = fa::PopupType::display;
  setOptions(o);
}

void DiceResult::OnCreate() {
  ui::Component* pane = contentPane();
  // A record without dice gives an empty list and a sum of 0.
  const std::vector<int32_t> dices = _data.rewardDices.value_or(std::vector<int32_t>{});
  const std::string package = packName;
  if (auto* list = fa::Path<ui::List>(pane, {"n76", "n77"})) {
    // The renderer holds copies of the dice and the package name, so it does not depend on the
    // pop-up when the list calls it.
    list->itemRenderer = [dices, package](int index, ui::Node* item) {
      if (index < 0 || static_cast<size_t>(index) >= dices.size()) return;
      if (auto* icon = fa::Field<ui::Loader>(item, "n77")) {
        icon->SetUrl(ui::Package::GetItemUrl(package, std::to_string(dices[static_cast<size_t>(index)]) + "dian"));
      }
    };
    list->SetNumItems(static_cast<int>(dices.size()));
  }
  if (auto* area = fa::Path<ui::TextField>(pane, {"n76", "n78"})) {
    // The area name is looked up by number: position 2 uses the text key "txt_pos_2".
    area->SetText(fa::Utils::lang(game_, "txt_pos_" + std::to_string(_data.prizePos.first(0))));
  }
  int64_t sum = 0;
  for (int32_t d : dices) sum += d;
  if (auto* total = fa::Path<ui::TextField>(pane, {"n76", "n79"})) total->SetText(std::to_string(sum));
  if (auto* t1 = fa::TransOf(pane, "t1")) t1->Play();
}

}  // namespace qel::dice
