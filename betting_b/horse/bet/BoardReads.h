#pragma once
// How the horse race's board reads the server's records: a member that is absent or of another
// kind counts as the empty text or 0, and amounts are 64-bit.

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "betting_b/common/DynValue.h"
#include "engine/ui/Node.h"

namespace betting_b::horse::reads {

inline std::string Text(const DynValue& value) {
  if (value.IsNull() || value.IsObject() || value.IsArray()) return {};
  try {
    return value.AsText();
  } catch (const DynValueError&) {
    return {};
  }
}

inline std::int64_t Amount(const DynValue& record, const char* member) {
  const DynValue value = record.IsObject() ? record.Get(member) : DynValue();
  if (value.IsNull()) return 0;
  try {
    return value.AsInt64();
  } catch (const DynValueError&) {
    return 0;
  }
}

// The root point of a place in a node's parent.
inline glm::vec2 RootPos(const engine::ui::Node* node, glm::vec2 local) { return node->parent()->LocalToRoot(local); }

}  // namespace betting_b::horse::reads
