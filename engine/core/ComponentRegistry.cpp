/*
 * Holds the registered component types in one table, found by name or by C++ type.
 */
#include "engine/core/ComponentRegistry.h"

namespace engine {
namespace {
NamedTable<ComponentRegistry::Type>& types() {
  // Created on first use, because the registration macro runs during static initialisation of
  // other files.
  static NamedTable<ComponentRegistry::Type> table;
  return table;
}
}  // namespace

ComponentRegistry::Type& ComponentRegistry::Add(std::string name, std::type_index type,
                                                std::function<Component*(GameObject&)> add,
                                                std::function<bool(const Component&)> is) {
  Type& t = types().Add(std::move(name));
  t.type = type;
  t.add = std::move(add);
  t.is = std::move(is);
  return t;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) { return types().Find(name); }

const ComponentRegistry::Type* ComponentRegistry::Find(std::type_index type) {
  for (auto& t : types()) {
    // Matches the exact type only; `Type::is` also accepts derived ones.
    if (t.type == type) return &t;
  }
  return nullptr;
}

}  // namespace engine
