#pragma once
// Where the horse race's board finds its places on the stage. Its records are read with
// board::TextOf and board::AmountOf (BoardValues.h).

#include <glm/vec2.hpp>

#include "engine/ui/Node.h"

namespace betting_b::horse::reads {

// The root point of a place in a node's parent.
inline glm::vec2 RootPos(const engine::ui::Node* node, glm::vec2 local) { return node->parent()->LocalToRoot(local); }

}  // namespace betting_b::horse::reads
