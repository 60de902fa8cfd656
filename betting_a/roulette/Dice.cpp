/*
 * Gives the table's cup component empty operations; Play never calls its done callback.
 */
#include "betting_a/roulette/Dice.h"

namespace qel::roulette {

Dice::Dice(betting_a::Game&, const betting_a::UiClass* cls) : GenComponent(cls) {}

void Dice::Play(int, float, float, float, std::function<void()>) {}

void Dice::Stop() {}

}  // namespace qel::roulette
