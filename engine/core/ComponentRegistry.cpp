#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <deque>

namespace engine {
namespace {
// A deque keeps references to registered types stable as more register.
std::deque<ComponentRegistry::Type>& types() {
  static std::deque<ComponentRegistry::Type> list;
  return list;
}
}  // namespace

ComponentRegistry::Type& ComponentRegistry::Add(std::string name, std::type_index type,
                                                std::function<Component*(GameObject&)> add,
                                                std::function<bool(const Component&)> is) {
  auto existing = std::find_if(types().begin(), types().end(), [&](const Type& t) { return t.name == name; });
  Type& t = existing != types().end() ? *existing : types().emplace_back();
  t.name = std::move(name);
  t.type = type;
  t.add = std::move(add);
  t.is = std::move(is);
  t.fields.clear();
  return t;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) {
  for (auto& t : types()) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::type_index type) {
  for (auto& t : types()) {
    if (t.type == type) return &t;
  }
  return nullptr;
}

}  // namespace engine
