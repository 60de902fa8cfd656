#include "engine/core/Clipboard.h"

#include <mutex>

namespace engine {

namespace {

struct Held {
  std::mutex mutex;
  std::string text;
};

Held& held() {
  static Held h;
  return h;
}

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
