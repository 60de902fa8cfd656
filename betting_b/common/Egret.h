#pragma once
// The call shapes of a 2D script engine that the family-B games use over the UI toolkit and
// the game timer: the completion event name, chained tweens of a UI object's position and
// P's plain point and rectangle records.
//
//   TweenOf<HorseGame>::get(horse)->to({{"x", 600}}, 600)->call([] { ... });
//
// A chain starts by itself at the game timer's next pass, so it is filled in the same
// statement; its steps then run one after the other. A chain whose object is gone or
// disposed runs no further step. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "betting_b/common/Emitter.h"
#include "betting_b/common/Timer.h"
#include "engine/ui/Node.h"

namespace betting_b {

struct EgretEvent {
  static constexpr const char* COMPLETE = "complete";
};

class EgretTween : public std::enable_shared_from_this<EgretTween> {
 public:
  // A new chain on `cp`, started at the timer's next pass. `movesY`: a move step also moves
  // "y" (P).
  static std::shared_ptr<EgretTween> get(TimerState& timer, const engine::ui::NodePtr& cp, bool movesY = false);
  // A move of x (and, in P, y) to the table's whole numbers over `time` milliseconds; a table
  // without "x" ends the chain there.
  std::shared_ptr<EgretTween> to(const Value& data, std::int32_t time);
  std::shared_ptr<EgretTween> call(std::function<void()> func);
  std::shared_ptr<EgretTween> wait(std::int32_t time);
  // Runs the chain from its first step now (the start at the timer's pass follows as well).
  std::shared_ptr<EgretTween> start();
  // Kills, without completing them, the toolkit tweens bound to `cp`.
  static void removeTweens(engine::ui::Node* cp);
  void next();
  bool InValid() const;

  EgretTween(TimerState& timer, const engine::ui::NodePtr& cp, bool movesY) : timer_(timer), go_(cp), movesY_(movesY) {}

 private:
  void Move(const Value& data, std::int32_t time);
  TimerState& timer_;
  std::weak_ptr<engine::ui::Node> go_;
  bool movesY_;
  std::vector<std::function<void()>> list_;
  std::size_t run_idx_ = 0;
};

// The chain of one game on that game's timer.
template <class Game>
struct TweenOf {
  static std::shared_ptr<EgretTween> get(const engine::ui::NodePtr& cp) {
    return EgretTween::get(Timer<Game>::state(), cp, Game::profile.swf.tweenMovesY);
  }
  static void removeTweens(engine::ui::Node* cp) { EgretTween::removeTweens(cp); }
};

struct EgretPoint {
  float x = 0, y = 0;
};
struct EgretRectangle {
  float x = 0, y = 0, width = 0, height = 0;
};

}  // namespace betting_b
