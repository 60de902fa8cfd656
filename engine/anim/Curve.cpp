/*
 * Holds keys in strictly increasing time and interpolates between them with cubic Hermite
 * segments. The constructor enforces the order, which Evaluate needs for its binary search and for
 * dividing by the gap between keys. Reading from JSON ends in that constructor, so documents meet
 * the same rules.
 */
#include "engine/anim/Curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>
#include "engine/core/Json.h"

namespace engine {

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  for (size_t i = 0; i < keys_.size(); ++i) {
    const Keyframe& k = keys_[i];
    if (!std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
        !std::isfinite(k.outTangent)) {
      throw std::invalid_argument("curve key " + std::to_string(i) + " holds a number that is not finite");
    }
    // Equal times are refused too, as they would make the gap 0; so is anything out of order.
    if (i > 0 && !(k.time > keys_[i - 1].time)) {
      throw std::invalid_argument("curve key " + std::to_string(i) + " at time " + std::to_string(k.time) +
                                  " does not come after key " + std::to_string(i - 1) + " at time " +
                                  std::to_string(keys_[i - 1].time) + ": keys must be in increasing time order");
    }
  }
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // Written as a negation so that a NaN time also ends here, with the first value.
  if (!(time > keys_.front().time)) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key after `time`; keys_.front() is at or before it.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  // The time is now strictly between the first and last key, so `next` is neither begin nor end.
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  float dt = k1.time - k0.time;
  float s = (time - k0.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the segment. From key (0, 0) with
  // outTangent 1 to key (2, 4) with inTangent 0, time 1 gives s = 0.5 and 0.125 * 2 * 1 + 0.5 * 4
  // = 2.25.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

void to_json(nlohmann::json& j, const Curve& curve) {
  j = nlohmann::json::array();
  for (const Keyframe& k : curve.keys()) j.push_back({k.time, k.value, k.inTangent, k.outTangent});
}

void from_json(const nlohmann::json& j, Curve& curve) {
  if (!j.is_array()) throw std::invalid_argument("a curve is a list of keys [[t, v, inTangent, outTangent], ...]");
  std::vector<Keyframe> keys;
  keys.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& key = j[i];
    bool numbers = key.is_array() && key.size() == 4 &&
                   std::all_of(key.begin(), key.end(), [](const nlohmann::json& n) { return n.is_number(); });
    if (!numbers) {
      throw std::invalid_argument("curve key " + std::to_string(i) + " is not [t, v, inTangent, outTangent]: " +
                                  WriteJson(key));
    }
    keys.push_back({key[0].get<float>(), key[1].get<float>(), key[2].get<float>(), key[3].get<float>()});
  }
  // Assigned last, so a refused document leaves `curve` unchanged.
  curve = Curve(std::move(keys));
}

}  // namespace engine
