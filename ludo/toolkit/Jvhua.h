#pragma once
// A test component with one click handler for a scene's button: its string message
// "MainClicked" (a document binds a button's click to it) writes the Logger line
// "Jvhua MainClicked btnname:" followed by the name of the object that carries the current
// canvas input (nothing after the colon when there is none).

#include "engine/core/Component.h"

namespace Tessaro::TrevikGame {

class Jvhua : public engine::Component {
 public:
  void MainClicked();
  void Awake() override;
};

}  // namespace Tessaro::TrevikGame
