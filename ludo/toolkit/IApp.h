#pragma once
// The app interface: the lobby and match app objects that the shell's app factory makes, and
// that the facade's import hands out. The shell gives it its operations; its methods are also
// reached by name (cc/Methods.h).

namespace Tessaro::TrevikGame {

class IApp {
 public:
  virtual ~IApp() = default;
};

}  // namespace Tessaro::TrevikGame
