#pragma once
// Counting on saved values. A stored counter can hold anything a file or an earlier build left in
// it, so every step on one stops at the ends of the int range instead of wrapping.

#include <limits>

namespace bb::game {

/// v + n, held at the largest or smallest int instead of overflowing.
constexpr int saturating_add(int v, int n) {
  if (n > 0 && v > std::numeric_limits<int>::max() - n) return std::numeric_limits<int>::max();
  if (n < 0 && v < std::numeric_limits<int>::min() - n) return std::numeric_limits<int>::min();
  return v + n;
}

/// v + 1, held at the largest int.
constexpr int plus_one(int v) { return saturating_add(v, 1); }

}  // namespace bb::game
