#pragma once
// The module's one source of random numbers. Every draw anywhere in the module comes from a
// Random: the shared instance, or an instance of its own where a caller needs a sequence that
// nothing else draws from (a game context, a battle world).
//
// The generator is fixed, so that two devices seeded alike draw alike: PCG32 (permuted
// congruential generator, "XSH RR" output: 64-bit state, 32-bit draws). Seed(s) sets it up
// as the reference pcg32_srandom(s, 54) does:
//   inc = (54 << 1) | 1;  state = 0;  step;  state += s;  step
// where a step is state = state × 6364136223846793005 + inc (mod 2^64), and a draw takes the
// state before its step: x = ((state >> 18) ^ state) >> 27 (low 32 bits), rotated right by
// state >> 59.
//
//   Random battle(seed);
//   int face = battle.Range(1, 7);        // 1 .. 6
//   float shake = battle.Range(-0.5f, 0.5f);  // both ends included
//
// Integer ranges are exact (no modulo bias: draws below 2^32 mod n are drawn again). Not safe
// for concurrent use of one instance; the shared instance is for the main thread.

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0) { Seed(seed); }

  void Seed(uint64_t seed);

  // The next raw 32-bit draw.
  uint32_t NextUInt();
  // An integer from minInclusive up to, not including, maxExclusive; minInclusive when the
  // range is empty (max <= min).
  int Range(int minInclusive, int maxExclusive);
  // A float from a to b, both included (a may be above b).
  float Range(float a, float b);
  // A float from 0 to 1, both included.
  float Value();

  // The instance shared by every caller without a sequence of its own; seeded from the
  // system's entropy when first used, reseedable with Seed.
  static Random& Shared();
  // A seed from the system's entropy, for an instance of its own that no seed of the module
  // decides.
  static uint64_t EntropySeed();

 private:
  // A draw as a double from 0 to 1, both included.
  double Unit();

  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace engine
