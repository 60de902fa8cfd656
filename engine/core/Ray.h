#pragma once
// A ray: an origin and a unit direction. Camera rays and scene queries (picks, ray casts)
// share it.

#include <glm/glm.hpp>

namespace engine {

struct Ray {
  Ray() = default;
  // The direction is normalised (a zero direction stays zero).
  Ray(const glm::vec3& o, const glm::vec3& d)
      : origin(o), direction(glm::length(d) > 0.0f ? glm::normalize(d) : glm::vec3(0.0f)) {}

  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
