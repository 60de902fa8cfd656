#pragma once
// A layout group: the canvas element that arranges its children in rows or columns. Headless,
// it arranges nothing; code switches it off while it moves the children itself and on again
// afterwards, and tests read that switch (the component's enabled flag).

#include "engine/core/Component.h"

namespace engine {

class CanvasLayoutGroup : public Component {
 public:
  ~CanvasLayoutGroup() override;
};

}  // namespace engine
