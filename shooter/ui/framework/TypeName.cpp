/*
 * Demangles a type's name and writes it with dots between its scopes.
 */
#include "shooter/ui/framework/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace XGame {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence the std::free deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  // A failed demangling falls back to the raw type.name().
  const std::string name = status == 0 && demangled ? demangled.get() : type.name();
  std::string dotted;
  dotted.reserve(name.size());
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (name.compare(at, 2, "::") == 0) {
      dotted += '.';
      // Skips the second colon, so "A::B" becomes "A.B".
      ++at;
    } else {
      dotted += name[at];
    }
  }
  return dotted;
}

}  // namespace XGame
