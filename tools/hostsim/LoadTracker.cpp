/*
 * Keeps at most one waiting load in a single slot: a request swaps the slot's content, and an
 * outcome of the same kind is counted and empties it.
 */
#include "tools/hostsim/LoadTracker.h"

#include <utility>

namespace hostsim {

std::optional<Load> LoadTracker::Ask(std::optional<Load> load) {
  std::optional<Load> dropped = std::exchange(waiting_, std::move(load));
  if (dropped) ++superseded_;
  if (waiting_) ++asked_;
  return dropped;
}

std::optional<Load> LoadTracker::Outcome(LoadKind kind, bool completed) {
  if (!waiting_ || waiting_->kind != kind) return std::nullopt;
  ++(completed ? completed_ : failed_);
  return std::exchange(waiting_, std::nullopt);
}

}  // namespace hostsim
