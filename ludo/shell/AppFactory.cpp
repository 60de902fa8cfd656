/*
 * Keeps a table from class name to maker function, filled by setMaker and read by getInstance, and
 * accepts two fixed names.
 */
#include "ludo/shell/AppFactory.h"

#include <stdexcept>

namespace Tessaro::TrevikGame {

namespace {
// A function-local static is built on first use, so makers can be added during static
// initialisation. The std::less<> comparison lets find take a string_view without building a
// string.
std::map<std::string, AppFactory::Maker, std::less<>>& Makers() {
  static std::map<std::string, AppFactory::Maker, std::less<>> makers;
  return makers;
}
bool Known(std::string_view name) { return name == "LuAudioMain" || name == "Ludo"; }
}  // namespace

IApp* AppFactory::getInstance(std::string_view class_name) {
  // Records the name asked for last, even when it is unknown or has no maker.
  m_className = std::string(class_name);
  if (!Known(class_name)) return nullptr;
  auto it = Makers().find(class_name);
  return it != Makers().end() && it->second ? it->second() : nullptr;
}

void AppFactory::setMaker(std::string_view class_name, Maker maker) {
  if (!Known(class_name)) throw std::invalid_argument("no app class " + std::string(class_name));
  if (maker) {
    // A second maker for the same name replaces the first.
    Makers()[std::string(class_name)] = std::move(maker);
  } else if (auto it = Makers().find(class_name); it != Makers().end()) {
    Makers().erase(it);
  }
}

}  // namespace Tessaro::TrevikGame

#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {
namespace {
// Every app offers its slot 0 by name; an app class registers itself with base<IApp>().
[[maybe_unused]] const bool kRegistered = [] {
  cc::Methods<IApp>::add("clearData", &IApp::clearData);
  return true;
}();
}  // namespace
}  // namespace Tessaro::TrevikGame
