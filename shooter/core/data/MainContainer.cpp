/*
 * Builds the one container on first use and links published commands to the registered models: the
 * bus handler injects the model, then executes the command.
 */
#include "shooter/core/data/MainContainer.h"

#include "engine/core/Log.h"
#include "shooter/core/data/CommandBase.h"
#include "shooter/core/data/UserDataModel.h"

namespace XGame {
namespace {

std::unique_ptr<MainContainer>& Holder() {
  static std::unique_ptr<MainContainer> container;
  return container;
}

}  // namespace

MainContainer& MainContainer::Instance() {
  auto& container = Holder();
  if (!container) container = std::make_unique<MainContainer>(Key{});
  return *container;
}

void MainContainer::ResetForTesting() { Holder().reset(); }

// The holder is still empty while this runs, so nothing in here may call Instance() or
// CommandBase::Bus(): either would start building another container.
MainContainer::MainContainer(Key) {
  auto user = std::make_unique<UserDataModel>();
  user->playerLv = 1;
  user->curLevelIndex = 1;
  user->curLevelProgress = 1;
  Register(std::move(user));
  commands_ = bus_.Subscribe<CommandBase>([this](CommandBase& command) {
    if (!command.Inject(*this)) {
      engine::Log::Warning("MainContainer: a command for the " + std::string(command.ModelName()) +
                           " was sent while none is registered; it is dropped");
      return;
    }
    command.Execute();
  });
}

EventBus& CommandBase::Bus() { return MainContainer::Instance().Bus(); }

}  // namespace XGame
