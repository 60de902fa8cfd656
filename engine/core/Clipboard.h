#pragma once
// The system clipboard as text. Headless, it is one text held by the module: the host
// simulator (through the module API) and the tests set it, the game reads and writes it.
//
//   engine::Clipboard::Set(recording);
//   std::string pasted = engine::Clipboard::Get();   // "" when nothing was put there
//
// Safe from any thread.

#include <string>

namespace engine {

class Clipboard {
 public:
  static std::string Get();
  static void Set(std::string text);
};

}  // namespace engine
