#pragma once
// The seven skins: display name, ownership key, price in diamonds, the line naming the special,
// and the loop the skin's texture plays. The skin index (0 to 6) is the index into every table
// here, into `Powers` of the skin handler and the value stored under "CharacterSelect".

#include <array>
#include <string_view>

namespace bb::game {

inline constexpr int kSkinCount = 7;

/// How a skin's texture loop plays, in game seconds: the entry wait comes first each time the
/// loop begins (the last texture stays meanwhile), then `frames` frames, each followed by
/// `between` except the last, which is followed by `extra` (0: none).
struct SkinLoop {
  int frames;
  float entry;
  float between;
  float extra;
};

struct SkinEntry {
  std::string_view name;     ///< shown once the skin is owned
  int price;                 ///< diamonds (skin 0 is free)
  std::string_view special;  ///< the line naming its special
  std::string_view price_text;
  SkinLoop loop;
};

inline constexpr std::array<SkinEntry, kSkinCount> kSkins = {{
    {"Mr . Thumper", 0, "Special: Shoot clones", "", {3, 0.6f, 0.8f, 0}},
    {"Evil Robot", 25, "Special: Shoot Beam", "Buy for 25 Diamonds", {5, 0.13f, 0.13f, 0}},
    {"Eye", 50, "Special: Spawn Eye Clones", "Buy for 50 Diamonds", {7, 0.3f, 0.3f, 0}},
    {"Smiley", 100, "Special: Extra life", "Buy for 100 Diamonds", {2, 0.4f, 0.4f, 0}},
    {"Ayylien", 150, "Special: Call UFO", "Buy for 150 Diamonds", {6, 0.6f, 0.23f, 0.5f}},
    {"Invader", 200, "Special: Slow Motion", "Buy for 200 Diamonds", {2, 0.33f, 0.33f, 0}},
    {"Zombie", 250, "Special: Use Shield", "Buy for 250 Diamonds", {2, 1.2f, 1.2f, 0}},
}};

/// A stored skin index as a valid one: anything outside 0 to 6 reads as skin 0.
constexpr int skin_or_first(int index) { return index >= 0 && index < kSkinCount ? index : 0; }

}  // namespace bb::game
