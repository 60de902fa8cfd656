/*
 * Delivers a control's message and converts it to and from its document form. FromJson checks the
 * kind of each member it reads, so a message it returns has a method name that is not empty.
 */
#include "engine/canvas/CanvasMessage.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"

namespace engine {

bool CanvasMessage::Send(GameObject& own) const {
  if (target.empty()) return own.SendMessage(method, argument);
  return Messages::Deliver(target, method, argument);
}

void SendAll(const std::vector<CanvasMessage>& messages, GameObject& own) {
  // A copy: a handler may change the control's list.
  const std::vector<CanvasMessage> copy = messages;
  // The result of Send is dropped, so a message that nothing receives does not hold back the ones
  // after it.
  for (const CanvasMessage& m : copy) m.Send(own);
}

CanvasMessage CanvasMessage::FromJson(const nlohmann::json& document) {
  if (!document.is_object()) throw std::invalid_argument("a control's message must be an object");
  CanvasMessage m;
  auto method = document.find("method");
  if (method == document.end() || !method->is_string() || method->get<std::string>().empty()) {
    throw std::invalid_argument("a control's message needs a method name");
  }
  m.method = method->get<std::string>();
  // A null argument counts as absent, while "" is an argument that is set, and ToJson writes it
  // back.
  if (auto a = document.find("argument"); a != document.end() && !a->is_null()) {
    if (!a->is_string()) throw std::invalid_argument("the argument of message " + m.method + " must be a text");
    m.argument = a->get<std::string>();
  }
  // An empty target reads the same as a missing one; ToJson writes neither.
  if (auto t = document.find("target"); t != document.end() && !t->is_null()) {
    if (!t->is_string()) throw std::invalid_argument("the target of message " + m.method + " must be an object name");
    m.target = t->get<std::string>();
  }
  return m;
}

nlohmann::json CanvasMessage::ToJson() const {
  nlohmann::json j{{"method", method}};
  if (argument) j["argument"] = *argument;
  if (!target.empty()) j["target"] = target;
  return j;
}

}  // namespace engine
