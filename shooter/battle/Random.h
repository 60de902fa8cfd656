#pragma once
// The battle's random numbers. Two generators, always seeded together so that clients given
// the same seed draw alike: the engine's shared generator (Range) and one of the battle's
// own, `srand` (Next, insideUnitSphere). Both are the engine's one fixed algorithm
// (engine/core/Random.h). At first use both are seeded with 0; the live-room game model sets
// Seed to the room's seed when a room state arrives. A static class. Main thread only.

#include <cstdint>

#include <glm/vec3.hpp>

namespace XGame {

class Random {
 public:
  // Seeds the engine's shared generator and starts `srand` anew, both with `value`.
  static void Seed(std::int32_t value);

  // From the shared generator: an integer from min up to, not including, max (min for an
  // empty range); a float from min to max, both included.
  static std::int32_t Range(std::int32_t min, std::int32_t max);
  static float Range(float min, float max);

  // From `srand`: a number from 0 up to, not including, 2147483647.
  static std::int32_t Next();
  // From `srand`: three integers from -1000 up to, not including, 1000, in the order x, y, z,
  // each divided by 1000. A point of the cube from -1 to 0.999, not of the unit sphere.
  static glm::vec3 insideUnitSphere();

  // Back to the state before the first use. Tests only.
  static void ResetForTesting();
};

}  // namespace XGame
