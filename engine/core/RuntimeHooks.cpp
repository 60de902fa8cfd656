/*
 * Collects hooks in one process-wide list and runs those of a phase on request. Add and Run share
 * the list under a mutex. Entries stay in it, so running a phase again calls its hooks again.
 */
#include "engine/core/RuntimeHooks.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

#include "engine/routine/Unhandled.h"

namespace engine {
namespace {

struct Entry {
  RuntimeHooks::Phase phase;
  std::string name;
  RuntimeHooks::Hook hook;
  int order;
};

std::mutex& hooksMutex() {
  // Built on first use, since Registrars call Add during static initialisation.
  static std::mutex m;
  return m;
}

std::vector<Entry>& hooks() {
  static std::vector<Entry> list;
  return list;
}

}  // namespace

void RuntimeHooks::Add(Phase phase, std::string name, Hook hook, int order) {
  std::lock_guard lock(hooksMutex());
  hooks().push_back({phase, std::move(name), std::move(hook), order});
}

void RuntimeHooks::Run(Phase phase) {
  std::vector<Entry> selected;
  {
    // Copied under the lock but called without it, so a hook may itself call Add without deadlock.
    std::lock_guard lock(hooksMutex());
    for (const auto& e : hooks()) {
      if (e.phase == phase) selected.push_back(e);
    }
  }
  std::stable_sort(selected.begin(), selected.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  for (auto& e : selected) {
    try {
      e.hook();
    } catch (...) {
      ReportUnhandled(std::current_exception(), e.name);
    }
  }
}

}  // namespace engine
