#include "shooter/battle/Random.h"

#include <optional>

#include "engine/core/Random.h"

namespace XGame {
namespace {

std::optional<engine::Random>& Own() {
  static std::optional<engine::Random> srand;
  return srand;
}

// The battle's own generator, both generators seeded with 0 at first use.
engine::Random& Srand() {
  if (!Own()) Random::Seed(0);
  return *Own();
}

// Seeds of the 32-bit range, negative ones included, as the generators take them.
std::uint64_t SeedOf(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

void Random::Seed(std::int32_t value) {
  engine::Random::Shared().Seed(SeedOf(value));
  Own().emplace(SeedOf(value));
}

std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
  Srand();
  return engine::Random::Shared().Range(min, max);
}

float Random::Range(float min, float max) {
  Srand();
  return engine::Random::Shared().Range(min, max);
}

std::int32_t Random::Next() { return Srand().Range(0, 2147483647); }

glm::vec3 Random::insideUnitSphere() {
  engine::Random& srand = Srand();
  const float x = static_cast<float>(srand.Range(-1000, 1000)) / 1000.0f;
  const float y = static_cast<float>(srand.Range(-1000, 1000)) / 1000.0f;
  const float z = static_cast<float>(srand.Range(-1000, 1000)) / 1000.0f;
  return {x, y, z};
}

void Random::ResetForTesting() { Own().reset(); }

}  // namespace XGame
