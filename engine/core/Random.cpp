/*
 * Steps a 64-bit state and scrambles its old value into 32 bits; the other draws are built on
 * NextUInt. Each step changes state_, so the order and number of calls decide what comes next. An
 * integer Range may take several steps, or none when the range is empty.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <random>

namespace engine {
namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kSequence = 54;
}  // namespace

void Random::Seed(uint64_t seed) {
  state_ = 0;
  inc_ = (kSequence << 1u) | 1u;
  NextUInt();
  state_ += seed;
  NextUInt();
}

uint32_t Random::NextUInt() {
  uint64_t old = state_;
  state_ = old * kMultiplier + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // For span 6 this is 4: draws 0 to 3 are rejected, and the 4294967292 left divide evenly by 6.
  uint32_t threshold = (0u - span) % span;  // 2^32 mod span
  uint32_t r = NextUInt();
  while (r < threshold) r = NextUInt();
  return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

double Random::Unit() { return static_cast<double>(NextUInt()) / 4294967295.0; }

float Random::Value() { return static_cast<float>(Unit()); }

float Random::Range(float a, float b) {
  double u = Unit();
  // The sum below need not round to exactly b: with a = 1e30 and b = 1 it would give 0.
  if (u >= 1.0) return b;
  auto x = static_cast<float>(a + (static_cast<double>(b) - a) * u);
  return std::clamp(x, std::min(a, b), std::max(a, b));
}

uint64_t Random::EntropySeed() {
  std::random_device entropy;
  return (static_cast<uint64_t>(entropy()) << 32) | entropy();
}

Random& Random::Shared() {
  static Random shared(EntropySeed());
  return shared;
}

}  // namespace engine
