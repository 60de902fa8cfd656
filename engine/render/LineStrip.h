#pragma once
// A line through a list of points, drawn (headless: kept) with a width running from
// `startWidth` at the first point to `endWidth` at the last, in one colour. The points are
// world positions, or positions in the object's own space when useWorldSpace is off.

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Renderable.h"

namespace engine {

class LineStrip : public Renderable {
 public:
  bool useWorldSpace = true;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  glm::vec4 color{1.0f};

  size_t positionCount() const { return points_.size(); }
  // Points kept stay, new ones are at the origin.
  void SetPositionCount(size_t count) { points_.resize(count, glm::vec3(0.0f)); }
  // std::out_of_range beyond the count.
  void SetPosition(size_t index, const glm::vec3& point);
  glm::vec3 GetPosition(size_t index) const;
  // All points at once; the count becomes theirs.
  void SetPositions(std::vector<glm::vec3> points) { points_ = std::move(points); }
  const std::vector<glm::vec3>& positions() const { return points_; }
  // Point `index` in world space, whichever space the points are in.
  glm::vec3 WorldPosition(size_t index) const;

 private:
  std::vector<glm::vec3> points_;
};

}  // namespace engine
