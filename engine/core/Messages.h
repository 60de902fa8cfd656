#pragma once
// String messages to scene objects: (object name, method name, optional string argument).
// Post() is safe from any thread; delivery happens on the main thread at the start of the
// next frame, to the handlers that the object's components registered for the method. An
// unknown object or method is a warning in the log, never an error for the sender.

#include <optional>
#include <string>

namespace engine {

class Messages {
 public:
  static void Post(std::string objectName, std::string method,
                   std::optional<std::string> argument = std::nullopt);
  // Delivers at once (main thread). False when nothing received it.
  static bool Deliver(const std::string& objectName, const std::string& method,
                      const std::optional<std::string>& argument);
};

}  // namespace engine
