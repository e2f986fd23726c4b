#pragma once
#include <cstdint>

namespace bb {

/// The engine's one seeded random generator (PCG32). Every game draw goes through it,
/// so a seeded headless run repeats exactly.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);

  uint32_t next_u32();
  /// Uniform integer from lo to hi, both included. Returns lo when hi < lo.
  int int_inclusive(int lo, int hi);
  /// Uniform float from lo to hi, both ends possible.
  float float_inclusive(float lo, float hi);

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace bb
