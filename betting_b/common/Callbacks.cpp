/*
 * Builds the texts for callback errors and trace lines: an argument-count mismatch, and a type's
 * readable name from the C++ ABI's demangler.
 */
#include "betting_b/common/Callbacks.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace betting_b {

std::string ArityMismatchText(int arity, std::size_t given) {
  return "listener takes " + std::to_string(arity) + " arguments, " + std::to_string(given) + " given";
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc.
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // Falls back to the raw name when demangling fails.
  return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

}  // namespace betting_b
