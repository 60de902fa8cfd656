#pragma once
// The parts that the greedy wheel's standard board and the horse race's board work alike: the
// view's timers, the banker's point, the chip bar, a row of the top winners and a bet coin's
// flight. Each board keeps its own outline (which fields it finds where) and its own rules of
// when the chips open and where a coin starts.
//
//   board::SelectChip(context_, _btns, _lastSelectedBtn, index, data_.bet);
//   board::OpenChips(_btns, _lastSelectedBtn, open, this, life_, [this](std::size_t i) { selectBtn(i); });
//   board::FlyCoin(context_, pool_, life_, coin, start, end, seconds, delay, [this] { sound("dianjianniu"); });
//
// Every callback kept for later runs only while `life`'s owner is there. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/CoinPool.h"
#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/HttpDownload.h"
#include "engine/ui/Widgets.h"

namespace betting_b::board {

// `callback` once after `ms`, or every `ms`, on the game's timer; the timer's handle.
std::int64_t SetTimeout(GameContext& context, const Lifetime& life, std::function<void()> callback, std::int32_t ms);
std::int64_t SetInterval(GameContext& context, const Lifetime& life, std::function<void()> callback, std::int32_t ms);

// The banker's point: the middle of the stage's width, 100 above its top.
glm::vec2 BankerPos(GameContext& context);

// Selects chip `index` of `chips` (nothing for an index past them or a missing chip): the chip
// selected before is unselected and `selected` is this one; its value (its custom data), when
// above 0, becomes the bet (logged).
void SelectChip(const GameContext& context, const std::vector<engine::ui::Button*>& chips,
                engine::ui::Button*& selected, std::size_t index, std::int64_t& bet);
// Opens the chips: each enabled, selected when it is `selected`, a tap on it calling `pick`
// with its index (one handler per chip, kept under `owner`); or closes them: each disabled,
// unselected, without the handler.
void OpenChips(const std::vector<engine::ui::Button*>& chips, const engine::ui::Button* selected, bool open,
               const void* owner, const Lifetime& life, const std::function<void(std::size_t)>& pick);

// Row `index` of the top winners `winners`: the winner's "username" in `name`, and the
// picture at its "avatar" address downloaded into `avatar` (none without `download`, an
// address or the loader). A row past the list is left as it is; a picture that cannot be had
// leaves the one shown.
void ShowWinner(const DynValue& winners, int index, engine::ui::TextField* name, engine::ui::Loader* avatar,
                HttpDownload& (*download)(), const Lifetime& life);

// A bet coin's flight, after `delay` ms (0: at once): from the root point `start` to `end` in
// `seconds`, easing out, with `started` called as it sets off; then shown at alpha 1, faded out
// over 0.5 s and given back to the pool. A coin that has gone, or a pool reset since the flight
// was planned (its epoch), does not fly.
void FlyCoin(GameContext& context, CoinPool& pool, const Lifetime& life, const engine::ui::NodePtr& coin,
             glm::vec2 start, glm::vec2 end, float seconds, std::int32_t delay, std::function<void()> started);

}  // namespace betting_b::board
