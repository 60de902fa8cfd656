#include "engine/canvas/CanvasLayoutGroup.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

// Defined here so that the registration below links in with every user of the class.
CanvasLayoutGroup::~CanvasLayoutGroup() = default;

TREVIK_REGISTER_COMPONENT(CanvasLayoutGroup, "engine.CanvasLayoutGroup");

}  // namespace engine
