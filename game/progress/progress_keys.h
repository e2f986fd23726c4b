#pragma once
// The keys this game added for what players track and set: attempts and best percentage per
// level, practice, the resume countdown and the comfort options. Each is new: no older key changes
// meaning, and a key never written reads 0, which is the old behaviour (no record, practice off,
// instant resume, comfort options off), except the volumes, which
// read 100 until written.

#include <string>
#include <string_view>

namespace bb::game::keys {

/// int: runs started of numbered level n (1 to 16), practice runs not counted.
inline std::string Attempts(int level) { return "Attempts" + std::to_string(level); }
/// int: best share of level n's song reached, 0 to 100 (100: completed).
inline std::string BestPct(int level) { return "BestPct" + std::to_string(level); }

inline constexpr std::string_view Practice = "Practice";                ///< int: 1 numbered levels run as practice
inline constexpr std::string_view ResumeCountdown = "ResumeCountdown";  ///< int: 1 resuming counts 3-2-1 first
inline constexpr std::string_view ReduceFlashing = "ReduceFlashing";    ///< int: 1 no full-screen flashes, soft glow
inline constexpr std::string_view SafePalette = "SafePalette";          ///< int: 1 colour-blind-safe deadly/safe colours
/// int: music and effects volume, percent (0 to 100); a save without the key plays at 100.
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view EffectsVolume = "EffectsVolume";

}  // namespace bb::game::keys
