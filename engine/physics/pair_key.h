#pragma once
// Internal: keys that name colliders and touching pairs independently of memory addresses,
// so event order and pair bookkeeping are the same on every run.

#include <compare>
#include <cstdint>

namespace bb::physics_detail {

/// Bodies are numbered by a serial that a world never reuses; a collider key is
/// (serial << 16) | collider index.
using ColliderKey = std::uint64_t;
constexpr int kMaxCollidersPerBody = 256;

constexpr ColliderKey collider_key(std::uint64_t serial, int collider) {
  return (serial << 16) | static_cast<std::uint64_t>(collider & 0xffff);
}
constexpr std::uint64_t serial_of(ColliderKey k) { return k >> 16; }

/// An unordered pair of colliders, stored with the smaller key first.
struct PairKey {
  ColliderKey first = 0;
  ColliderKey second = 0;
  constexpr auto operator<=>(const PairKey&) const = default;
  constexpr bool involves_body(std::uint64_t serial) const {
    return serial_of(first) == serial || serial_of(second) == serial;
  }
  constexpr bool involves(ColliderKey k) const { return first == k || second == k; }
};

/// Builds the pair key of (a, b); `swapped` tells the caller that b is stored first.
constexpr PairKey make_pair_key(ColliderKey a, ColliderKey b, bool& swapped) {
  swapped = b < a;
  return swapped ? PairKey{b, a} : PairKey{a, b};
}

}  // namespace bb::physics_detail
