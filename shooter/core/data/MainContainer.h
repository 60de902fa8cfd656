#pragma once
// The shooter's application container and its event bus, one for the process. It is set up
// at its first use (Instance): a user data model with player level 1 at chapter 1, level 1 is
// registered, and a handler on the bus runs every change command published as CommandBase:
// it fills the command's model from the registered instance of the model's type and runs
// the command, so the model is written and every listener of the command's event has run
// before the publication returns. A command whose model is not registered (a battle command
// outside a battle) is dropped with a warning. Main thread only.

#include <memory>

#include "shooter/core/data/Container.h"
#include "shooter/core/data/EventBus.h"

namespace XGame {

class MainContainer : public Container {
 public:
  static MainContainer& Instance();

  EventBus& Bus() { return bus_; }

  // Drops the container with its models and subscriptions, so that the next use sets it up
  // again. Tests only.
  static void ResetForTesting();

 private:
  struct Key {};

 public:
  explicit MainContainer(Key);

 private:

  EventBus bus_;
  engine::Connection commands_;
};

}  // namespace XGame
