/*
 * Turns a die's faces with a repeating heartbeat entry keyed by the die itself, which Play adds
 * and SetResult or the destructor removes.
 */
#include "betting_a/dice/DiceDot.h"

#include "betting_a/common/Game.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/Utils.h"

namespace qel::dice {

namespace fa = qel::betting_a;

DiceDot::DiceDot(fa::Game& game, const fa::UiClass* cls) : GenComponent(cls), game_(game), alive_(game.aliveToken()) {}

// The heartbeat belongs to the game, so it is reached only while the game's token is alive.
DiceDot::~DiceDot() {
  if (!alive_.expired()) game_.heartbeat().Remove({this, "cycle"});
}

int DiceDot::face() const {
  auto* c1 = Ctrl("c1");
  return c1 ? c1->selectedIndex() + 1 : 0;
}

void DiceDot::Play() {
  _setResult = false;
  _playIndex = fa::Utils::randInt(0, 6);
  // Drops the entry of an earlier Play, so that a restart does not leave two timers.
  game_.heartbeat().Remove({this, "cycle"});
  std::weak_ptr<engine::ui::Node> weak = weak_from_this();
  game_.heartbeat().Add(0.1f, 0, {this, "cycle"}, [weak](const std::any&) {
    if (auto self = std::static_pointer_cast<DiceDot>(weak.lock())) self->Cycle();
  });
}

void DiceDot::Cycle() {
  if (_setResult) return;
  // Also covers a random start of 6, which becomes page 0.
  if (_playIndex > 5) _playIndex = 0;
  if (auto* c1 = Ctrl("c1")) c1->SetSelectedIndex(_playIndex);
  ++_playIndex;
}

void DiceDot::SetResult(int value) {
  _setResult = true;
  game_.heartbeat().Remove({this, "cycle"});
  // Pages count from 0, so a value of 4 selects page 3.
  if (auto* c1 = Ctrl("c1")) c1->SetSelectedIndex(value >= 1 && value <= 6 ? value - 1 : 0);
}

}  // namespace qel::dice
