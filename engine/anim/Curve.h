#pragma once
// Key-framed curves: a float as a function of a float (time, zoom, height, ...).
//
// Keys are (time, value, in-tangent, out-tangent) in increasing time order. Between two keys
// the curve is the cubic Hermite spline of their values and slopes: with dt = t1 - t0 and
// s = (t - t0) / dt,
//   value = h00(s) v0 + h10(s) dt out0 + h01(s) v1 + h11(s) dt in1
//   h00 = 2s³ - 3s² + 1, h10 = s³ - 2s² + s, h01 = -2s³ + 3s², h11 = s³ - s².
// Before the first key the curve holds the first value, after the last key the last; one key
// makes a constant and no key the constant 0.
//
// As JSON (scene and template fields, clip documents): [[t, v, inTangent, outTangent], ...].
// Keys out of order (or at the same time), keys of another shape and numbers that are not
// finite are refused with std::invalid_argument naming the key.

#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  bool operator==(const Keyframe&) const = default;
};

class Curve {
 public:
  Curve() = default;
  // std::invalid_argument when the keys are not in increasing time order or not finite.
  explicit Curve(std::vector<Keyframe> keys);

  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  // The time of the first and of the last key (0 without keys).
  float startTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }

  bool operator==(const Curve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

void to_json(nlohmann::json& j, const Curve& curve);
void from_json(const nlohmann::json& j, Curve& curve);

}  // namespace engine
