/*
 * Integer and float draws advance one shared state through next_u32, so results depend on the seed
 * and the order of calls.
 */
#include "engine/core/random.h"

namespace bb {

void Random::reseed(uint64_t seed) {
  state_ = 0;
  // Must be odd, or the state would not pass through all 2^64 values.
  inc_ = (seed << 1u) | 1u;
  next_u32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  next_u32();
}

uint32_t Random::next_u32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  // The mask turns a shift by 32, undefined when rot is 0, into 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::int_inclusive(int lo, int hi) {
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  // Rejection sampling keeps every integer equally likely.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  // With a span of 6 the limit is 4294967292, so the top four values are redrawn.
  do {
    r = next_u32();
  } while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::float_inclusive(float lo, float hi) {
  // Divide by 2^32 - 1 so that both ends can come up.
  double u = static_cast<double>(next_u32()) / 4294967295.0;
  // In double, hi - lo cannot overflow.
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

}  // namespace bb
