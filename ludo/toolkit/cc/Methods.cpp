#include "ludo/toolkit/cc/Methods.h"

#include <map>

namespace Tessaro::TrevikGame::cc::detail {

namespace {
std::map<std::type_index, TypeEntry>& Types() {
  static std::map<std::type_index, TypeEntry> types;
  return types;
}
}  // namespace

TypeEntry& Entry(std::type_index type) { return Types()[type]; }

const TypeEntry* FindEntry(std::type_index type) {
  auto it = Types().find(type);
  return it == Types().end() ? nullptr : &it->second;
}

const Method* Find(std::type_index type, void*& self, std::string_view name) {
  // The nearest class that has the name decides (a method registered again on a derived
  // class overrides the base's); two of one name there are ambiguous.
  for (const TypeEntry* e = FindEntry(type); e;) {
    const Method* found = nullptr;
    for (const Method& m : e->methods) {
      if (m.name != name) continue;
      if (found) throw AmbiguousMatchError("ambiguous match: more than one method is named \"" + std::string(name) + "\"");
      found = &m;
    }
    if (found) return found;
    if (!e->toBase) return nullptr;
    self = e->toBase(self);
    e = FindEntry(e->base);
  }
  return nullptr;
}

}  // namespace Tessaro::TrevikGame::cc::detail
