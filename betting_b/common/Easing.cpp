#include "betting_b/common/Easing.h"

#include <array>
#include <utility>

namespace betting_b {

namespace {

// b + c * (a1 u + a2 u^2 + a3 u^3 + a4 u^4 + a5 u^5), every step in single precision and in
// this order (the build keeps multiply-adds apart), so that the values are the same on every
// build.
float Poly(float t, float b, float c, float d, float a1, float a2, float a3, float a4, float a5) {
  const float u = t / d;
  const float u2 = u * u;
  const float u3 = u2 * u;
  const float u4 = u3 * u;
  const float u5 = u4 * u;
  float p = a1 * u;
  p = p + a2 * u2;
  p = p + a3 * u3;
  p = p + a4 * u4;
  p = p + a5 * u5;
  return b + c * p;
}

// -2^-50: the fifth coefficient of easing5, so small that the curve is a quartic in effect.
constexpr float kEasing5Fifth = -1.0f / 1125899906842624.0f;

}  // namespace

float Easing::noEasing(float, float t, float b, float c, float d) {
  return t * c / d + b;
}
float Easing::heroLayerEasing(float, float t, float b, float c, float d) {
  return Poly(t, b, c, d, 2.0f, -3.0f, 4.0f, -3.5f, 1.5f);
}
float Easing::easing1(float, float t, float b, float c, float d) {
  return Poly(t, b, c, d, 2.25f, -4.0f, 5.0f, -3.75f, 1.5f);
}
float Easing::easing2(float, float t, float b, float c, float d) {
  return Poly(t, b, c, d, 2.0f, -3.0f, 3.8f, -3.35f, 1.55f);
}
float Easing::easing3(float, float t, float b, float c, float d) {
  return Poly(t, b, c, d, 2.0f, -3.0f, 3.8f, -3.2f, 1.4f);
}
float Easing::easing4(float, float t, float b, float c, float d) {
  return Poly(t, b, c, d, 1.5f, 0.0f, -3.0f, 3.25f, -0.75f);
}
float Easing::easing5(float, float t, float b, float c, float d) {
  return Poly(t, b, c, d, 2.25f, -3.0f, 1.5f, 0.25f, kEasing5Fifth);
}
float Easing::easing6(float, float t, float b, float c, float d) {
  return Poly(t, b, c, d, 2.0f, -3.0f, 3.0f, -1.5f, 0.5f);
}
float Easing::easing7(float, float t, float b, float c, float d) {
  return Poly(t, b, c, d, 1.5f, 0.0f, -3.0f, 3.5f, -1.0f);
}

float Easing::getPosX(std::int64_t time, std::int64_t moveTime, std::int32_t moveDis, Curve easingFun) {
  if (!easingFun) easingFun = &noEasing;
  return easingFun(0, static_cast<float>(time), 0, static_cast<float>(moveDis), static_cast<float>(moveTime));
}

float Easing::getPosX(std::int64_t time, std::int64_t moveTime, std::int32_t moveDis,
                      std::optional<std::string_view> easingFun) {
  return getPosX(time, moveTime, moveDis, easingFun ? Find(*easingFun) : nullptr);
}

Easing::Curve Easing::Find(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, Curve>, 9> kCurves{{
      {"noEasing", &noEasing},
      {"heroLayerEasing", &heroLayerEasing},
      {"easing1", &easing1},
      {"easing2", &easing2},
      {"easing3", &easing3},
      {"easing4", &easing4},
      {"easing5", &easing5},
      {"easing6", &easing6},
      {"easing7", &easing7},
  }};
  for (const auto& [key, curve] : kCurves)
    if (key == name) return curve;
  return nullptr;
}

}  // namespace betting_b
