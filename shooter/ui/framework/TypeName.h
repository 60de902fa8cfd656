#pragma once
// The full type name of a class as the window and page registries key it: the namespaces
// joined by "." ("XGame.PromptWindow").

#include <string>
#include <typeinfo>

namespace XGame {

std::string FullTypeName(const std::type_info& type);

template <class T>
const std::string& FullTypeName() {
  static const std::string name = FullTypeName(typeid(T));
  return name;
}

}  // namespace XGame
