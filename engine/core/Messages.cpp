/*
 * Queues messages as closures for the main thread, where Deliver finds the object by name and
 * hands it the call.
 */
#include "engine/core/Messages.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/routine/MainThread.h"

namespace engine {

void Messages::Post(std::string objectName, std::string method,
                    std::optional<std::string> argument) {
  // The closure owns its strings, and the object is looked up only on delivery, so it need not
  // exist yet when posting.
  MainThread::Post([o = std::move(objectName), m = std::move(method), a = std::move(argument)] {
    Deliver(o, m, a);
  });
}

bool Messages::Deliver(const std::string& objectName, const std::string& method,
                       const std::optional<std::string>& argument) {
  GameObject* go = GameObject::Find(objectName);
  if (!go) {
    Log::Warning("SendMessage: no object named '" + objectName + "' for " + method);
    return false;
  }
  return go->SendMessage(method, argument);
}

}  // namespace engine
