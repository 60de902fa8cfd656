#include "engine/core/RuntimeHooks.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Entry {
  RuntimeHooks::Phase phase;
  std::string name;
  RuntimeHooks::Hook hook;
  int order;
  size_t seq;
};
std::vector<Entry>& entries() {
  static std::vector<Entry> list;
  return list;
}
}  // namespace

void RuntimeHooks::Add(Phase phase, std::string name, Hook hook, int order) {
  auto& list = entries();
  list.push_back({phase, std::move(name), std::move(hook), order, list.size()});
}

void RuntimeHooks::Run(Phase phase) {
  std::vector<Entry> run;
  for (auto& e : entries()) {
    if (e.phase == phase) run.push_back(e);
  }
  std::stable_sort(run.begin(), run.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  for (auto& e : run) {
    try {
      e.hook();
    } catch (...) {
      Log::Error("start-up hook " + e.name + " failed");
      Log::Exception(std::current_exception());
    }
  }
}

}  // namespace engine
