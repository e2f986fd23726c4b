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
  // memcmp(a, b, n) == 0 for short texts, without a call: whole words, the last one overlapping
  // the one before it, so every byte is compared and no byte outside the texts is read.
  static bool same_text(const char* a, const char* b, std::size_t n) {
    if (n >= 8) {
      for (std::size_t i = 0; i + 8 < n; i += 8)
        if (word<std::uint64_t>(a + i) != word<std::uint64_t>(b + i)) return false;
      return word<std::uint64_t>(a + n - 8) == word<std::uint64_t>(b + n - 8);
    }
    if (n >= 4) return word<std::uint32_t>(a) == word<std::uint32_t>(b) && word<std::uint32_t>(a + n - 4) == word<std::uint32_t>(b + n - 4);
    for (; n > 0; ++a, ++b, --n)
      if (*a != *b) return false;
    return true;
  }
  template <class Word>
  static Word word(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }

  std::array<Slot, kSlots> slots_{};
};

}  // namespace bb
