#pragma once
// The base of the change commands (ChangeCommands.h). A sender makes a command, sets its
// parameters and publishes it on the container's bus as CommandBase; the container fills the
// command's model (`mModel`) from its registered instance of the model's type and runs
// Execute, which writes the model and publishes the command's update event. Main thread
// only.

#include <string_view>

#include "shooter/core/data/Container.h"

namespace XGame {

class EventBus;

class CommandBase {
 public:
  virtual ~CommandBase() = default;

  // Fills the command's model from `container`; false when it holds none.
  virtual bool Inject(const Container& container) = 0;
  // The name of the model type the command needs, for the log.
  virtual std::string_view ModelName() const = 0;
  virtual void Execute() = 0;

 protected:
  // The bus that commands publish their events on (the container's).
  static EventBus& Bus();
};

// A command that works on the registered instance of Model.
template <class Model>
class ModelCommand : public CommandBase {
 public:
  Model* mModel = nullptr;

  bool Inject(const Container& container) override {
    mModel = container.Resolve<Model>();
    return mModel != nullptr;
  }
  std::string_view ModelName() const override { return Model::kName; }
};

}  // namespace XGame
