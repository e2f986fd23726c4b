#pragma once
// RecentLookups<Answer>: the answers of the last lookups by name, found again by the address and
// length of the name's characters. Game code looks names up through the same constants every
// frame, so most lookups skip the hash. Each answer keeps a copy of the name's text and is only
// given for the same text, since a buffer may later hold another name. Names longer than
// kMaxText are not remembered. Main thread only, like its owners.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bb {

template <class Answer>
class RecentLookups {
 public:
  static constexpr std::size_t kSlots = 128;  // a power of two
  static constexpr std::size_t kMaxText = 40;

  /// The answer remembered for exactly this name (these characters, this text), or nullptr.
  const Answer* get(std::string_view name) const {
    const Slot& s = slots_[slot_of(name)];
    if (s.chars == name.data() && s.size == name.size() && same_text(s.text, name.data(), name.size()))
      return &s.answer;
    return nullptr;
  }
  /// Remembers the answer for this name, in place of whatever shared its slot.
  void put(std::string_view name, Answer answer) {
    if (name.size() > kMaxText || !name.data()) return;
    Slot& s = slots_[slot_of(name)];
    s.chars = name.data();
    s.size = name.size();
    s.answer = answer;
    std::memcpy(s.text, name.data(), name.size());
  }
  /// Forgets every answer `drop(answer)` is true for.
  template <class Drop>
  void forget_if(Drop&& drop) {
    for (Slot& s : slots_)
      if (s.chars && drop(s.answer)) s.chars = nullptr;
  }

 private:
  struct Slot {
    const char* chars = nullptr;
    std::size_t size = 0;
    Answer answer{};
    char text[kMaxText];
  };

  static std::size_t slot_of(std::string_view name) {
    // Fibonacci hashing: the top bits of the product mix every bit of the address.
    const std::uint64_t mixed = (reinterpret_cast<std::uintptr_t>(name.data()) ^ name.size()) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 57) & (kSlots - 1);
  }
  // memcmp(a, b, n) == 0 for short texts, without a call.
  static bool same_text(const char* a, const char* b, std::size_t n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      if (x != y) return false;
    }
    if (n >= 4) {
      std::uint32_t x, y;
      std::memcpy(&x, a, 4);
      std::memcpy(&y, b, 4);
      if (x != y) return false;
      a += 4, b += 4, n -= 4;
    }
    for (; n > 0; ++a, ++b, --n)
      if (*a != *b) return false;
    return true;
  }

  std::array<Slot, kSlots> slots_{};
};

}  // namespace bb
