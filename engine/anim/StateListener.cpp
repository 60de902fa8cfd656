/*
 * Keeps one table of listener types for the whole program, which registration fills through Add
 * and lookups read by name.
 */
#include "engine/anim/StateListener.h"

namespace engine {
namespace {
// Built on first call, so registrations made during static initialisation find it ready.
NamedTable<StateListenerTypes::Type>& types() {
  static NamedTable<StateListenerTypes::Type> table;
  return table;
}
}  // namespace

StateListenerTypes::Type& StateListenerTypes::Add(std::string name, std::function<std::unique_ptr<StateListener>()> make) {
  Type& t = types().Add(std::move(name));
  t.make = std::move(make);
  return t;
}

const StateListenerTypes::Type* StateListenerTypes::Find(std::string_view name) { return types().Find(name); }

}  // namespace engine
