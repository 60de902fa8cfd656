/*
 * Gives checked access to the points of a line and registers the component with the fields it is
 * saved and loaded by. Single-point reads and writes share one index check, and WorldPosition
 * builds on GetPosition, so a bad index throws before any transform is applied.
 */
#include "engine/render/LineStrip.h"

#include <stdexcept>
#include <string>

#include "engine/core/ComponentRegistry.h"

namespace engine {
namespace {
// The index is unsigned, so one comparison is enough; with 0 points even index 0 throws.
void Check(size_t index, size_t count, const std::string& who) {
  if (index >= count) {
    throw std::out_of_range("point " + std::to_string(index) + " of the line '" + who + "' does not exist (" +
                            std::to_string(count) + " points)");
  }
}
}  // namespace

void LineStrip::SetPosition(size_t index, const glm::vec3& point) {
  Check(index, points_.size(), objectName());
  points_[index] = point;
}

glm::vec3 LineStrip::GetPosition(size_t index) const {
  Check(index, points_.size(), objectName());
  return points_[index];
}

glm::vec3 LineStrip::WorldPosition(size_t index) const {
  glm::vec3 p = GetPosition(index);
  return useWorldSpace ? p : transform().TransformPoint(p);
}

}  // namespace engine

// Loading "positions" goes through SetPositions, so the document's array replaces both the points
// and their count.
TREVIK_REGISTER_COMPONENT(
    engine::LineStrip, "LineStrip",
    .With(engine::Renderable::Fields<engine::LineStrip>)
    .Field("useWorldSpace", &engine::LineStrip::useWorldSpace)
    .Field("startWidth", &engine::LineStrip::startWidth)
    .Field("endWidth", &engine::LineStrip::endWidth)
    .Field("color", &engine::LineStrip::color)
    .Field(
        "positions",
        [](engine::LineStrip& l, const nlohmann::json& j) { l.SetPositions(j.get<std::vector<glm::vec3>>()); },
        [](const engine::LineStrip& l) { return nlohmann::json(l.positions()); }));
