#include "engine/anim/StateListener.h"

#include <algorithm>
#include <deque>

namespace engine {
namespace {
// A deque keeps references to registered types stable as more register.
std::deque<StateListenerTypes::Type>& types() {
  static std::deque<StateListenerTypes::Type> list;
  return list;
}
}  // namespace

StateListenerTypes::Type& StateListenerTypes::Add(std::string name, std::function<std::unique_ptr<StateListener>()> make) {
  auto existing = std::find_if(types().begin(), types().end(), [&](const Type& t) { return t.name == name; });
  Type& t = existing != types().end() ? *existing : types().emplace_back();
  t.name = std::move(name);
  t.make = std::move(make);
  t.fields.clear();
  return t;
}

const StateListenerTypes::Type* StateListenerTypes::Find(std::string_view name) {
  for (auto& t : types()) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

}  // namespace engine
