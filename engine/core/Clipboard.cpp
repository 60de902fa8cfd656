#include "engine/core/Clipboard.h"

#include <mutex>

#include "engine/routine/ProcessWide.h"

namespace engine {

namespace {

struct Held {
  std::mutex mutex;
  std::string text;
};

// Any thread, also while the process ends: never destroyed.
Held& held() { return ProcessWide<Held>::Instance(); }

}  // namespace

std::string Clipboard::Get() {
  std::lock_guard lock(held().mutex);
  return held().text;
}

void Clipboard::Set(std::string text) {
  std::lock_guard lock(held().mutex);
  held().text = std::move(text);
}

}  // namespace engine
