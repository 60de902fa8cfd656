/*
 * Switches the cup between its two transitions, stopping one before the other starts, and sets the
 * three dice cycling along with the lift.
 */
#include "betting_a/dice/Dice.h"

#include "betting_a/dice/DiceDot.h"

namespace qel::dice {

DiceDot* Dice::die(const char* name) const { return Get<DiceDot>(name); }

void Dice::Play(int times, float delay, float startTime, float endTime, std::function<void()> done) {
  if (auto* t1 = Trans("t1")) t1->Stop(false, false);
  if (auto* t0 = Trans("t0")) t0->Play(std::move(done), times, delay, startTime, endTime);
  for (const char* n : {"n73", "n71", "n72"}) {
    if (auto* d = die(n)) d->Play();
  }
}

// Does not touch the dice: one that is still cycling goes on until its SetResult.
void Dice::Stop() {
  if (auto* t0 = Trans("t0")) t0->Stop(false, false);
  if (auto* t1 = Trans("t1")) t1->Play();
}

}  // namespace qel::dice
