/*
 * Keeps two maps from event name to an ordered listener list, one persistent and one for single
 * use, and an emission calls both. Duplicates are dropped within one map only. A listener added
 * through both on and once therefore runs twice in the next emission.
 */
#include "betting_b/common/Emitter.h"

#include <algorithm>

namespace betting_b {

void EmitterCalls::Mismatch(int arity, std::size_t given) {
  throw EmitterError(ArityMismatchText(arity, given));
}

void Emitter::Add(Map& map, const std::string& event, Listener listener) {
  auto& set = map[event];
  if (std::find(set.begin(), set.end(), listener) == set.end()) set.push_back(std::move(listener));
}

void Emitter::on(const std::string& event, Listener listener) {
  Add(_callbacks, event, std::move(listener));
}

void Emitter::once(const std::string& event, Listener listener) {
  Add(_one_callbacks, event, std::move(listener));
}

void Emitter::off() { _callbacks.clear(); }

void Emitter::off(const std::string& event) {
  _callbacks.erase(event);
  _one_callbacks.erase(event);
}

void Emitter::off(const std::string& event, const Listener& listener) {
  for (Map* map : {&_callbacks, &_one_callbacks}) {
    auto it = map->find(event);
    if (it == map->end()) continue;
    auto& set = it->second;
    set.erase(std::remove(set.begin(), set.end(), listener), set.end());
  }
}

Emitter& Emitter::emitValues(const std::string& event, std::span<const Value> args) {
  if (auto it = _callbacks.find(event); it != _callbacks.end()) {
    // A listener may add or remove others while running, which would invalidate iteration over the
    // stored list; one removed midway is still called this time.
    const std::vector<Listener> copy = it->second;
    for (const auto& listener : copy) listener(args);
  }
  if (auto it = _one_callbacks.find(event); it != _one_callbacks.end()) {
    const std::vector<Listener> copy = it->second;
    for (const auto& listener : copy) listener(args);
    // Erased by key, because a listener may already have removed the entry that the iterator
    // pointed to.
    _one_callbacks.erase(event);
  }
  return *this;
}

std::vector<Listener> Emitter::listeners(const std::string& event) const {
  auto it = _callbacks.find(event);
  return it == _callbacks.end() ? std::vector<Listener>{} : it->second;
}

bool Emitter::hasListeners(const std::string& event) const {
  auto it = _callbacks.find(event);
  // Removing the last listener singly leaves an empty list under its key, so the key alone proves
  // nothing.
  return it != _callbacks.end() && !it->second.empty();
}

}  // namespace betting_b
