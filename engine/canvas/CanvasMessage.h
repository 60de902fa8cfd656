#pragma once
// A string message that a control's event sends, as a scene document names it:
//   { "method": "OnPlay", "argument": "level-1", "target": "Menu" }
// It goes, at once, to the object named `target` (the engine's lookup by name, Messages.h),
// or to the control's own object when no target is named. The argument is optional. This is
// how scene documents bind controls to the handlers of their scripts.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

struct CanvasMessage {
  std::string method;
  std::optional<std::string> argument;
  std::string target;  // empty: the control's own object

  // False (and a warning in the log) when nothing received it.
  bool Send(GameObject& own) const;

  // std::invalid_argument for a document without a method name, or with members of the
  // wrong kind.
  static CanvasMessage FromJson(const nlohmann::json& document);
  nlohmann::json ToJson() const;
  bool operator==(const CanvasMessage&) const = default;
};

void SendAll(const std::vector<CanvasMessage>& messages, GameObject& own);

}  // namespace engine
