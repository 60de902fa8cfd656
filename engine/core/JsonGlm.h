/*
 * Plugs glm types into nlohmann's serializer lookup, so json conversions and get<T>() accept them
 * directly. The array's length is checked before any element is read, so one of the wrong size
 * throws and leaves the target as it was.
 */
#pragma once
// glm vectors and quaternions as JSON arrays: [x, y], [x, y, z], [x, y, z, w].

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace nlohmann {

template <glm::length_t N>
struct adl_serializer<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void to_json(json& j, const V& v) {
    j = json::array();
    for (glm::length_t i = 0; i < N; ++i) j.push_back(v[i]);
  }
  static void from_json(const json& j, V& v) {
    if (!j.is_array() || j.size() != static_cast<size_t>(N)) {
      throw json::type_error::create(302, "expected an array of " + std::to_string(N) + " numbers", &j);
    }
    // An element that is not a number throws here, with the components before it already written.
    for (glm::length_t i = 0; i < N; ++i) v[i] = j.at(static_cast<size_t>(i)).get<float>();
  }
};

template <>
struct adl_serializer<glm::quat> {
  static void to_json(json& j, const glm::quat& q) { j = json::array({q.x, q.y, q.z, q.w}); }
  static void from_json(const json& j, glm::quat& q) {
    if (!j.is_array() || j.size() != 4) {
      throw json::type_error::create(302, "expected an array of 4 numbers (x, y, z, w)", &j);
    }
    // w comes last in the array but first in this constructor: [0, 0, 0, 1] becomes quat(1, 0, 0,
    // 0), the identity.
    q = glm::quat(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
  }
};

}  // namespace nlohmann
