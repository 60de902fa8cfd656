#pragma once
// A level character the captain interacts with (the extra-life giver, the blind box, the
// other characters, a chick cage): it is published on the event bus as itself when the
// interaction starts, and the window's answer ends it. Main thread only.

#include <cstdint>

namespace XGame {

enum class InteractableObjectType : std::int32_t { NPC_XianDan = 0, NPC_MangHe = 1, Default = 2 };

class IInteractableObject {
 public:
  virtual ~IInteractableObject() = default;
  virtual InteractableObjectType InteractType() const = 0;
  // Ends the interaction with the window's answer.
  virtual void FinishInteract(std::int32_t answer) = 0;
};

}  // namespace XGame
