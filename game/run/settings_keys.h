#pragma once
// Every key of the settings store, named once. The constant's string is the key as stored, so
// saved games keep working whatever these constants are called. A key never written reads 0.

#include <array>
#include <string_view>

namespace bb::game::keys {

// Progress that survives launches.
inline constexpr std::string_view CharacterSelect = "CharacterSelect";  ///< int: selected skin, 0 to 6
inline constexpr std::string_view Diamonds = "Diamonds";                ///< int: diamond balance
inline constexpr std::string_view Graphics = "Graphics";                ///< int: 0 high quality, 1 low
inline constexpr std::string_view HighScore = "HighScore";              ///< int: best endless score
inline constexpr std::string_view HighScoreX = "HighScoreX";            ///< int: best extreme score
inline constexpr std::string_view LvlUnlocked = "LvlUnlocked";          ///< int: highest open level; 17+ opens extreme
inline constexpr std::string_view Skin1 = "Skin1";                      ///< int: 1 when skin 1 is owned
inline constexpr std::string_view Skin2 = "Skin2";
inline constexpr std::string_view Skin3 = "Skin3";
inline constexpr std::string_view Skin4 = "Skin4";
inline constexpr std::string_view Skin5 = "Skin5";
inline constexpr std::string_view Skin6 = "Skin6";
inline constexpr std::string_view Sounds = "Sounds";                    ///< int: 1 all audio muted, 0 plays
inline constexpr std::string_view Tutorial = "Tutorial";                ///< int: 1 once the tutorial was shown

/// Ownership keys by skin index; skin 0 is always owned and has no key (index 0 is empty).
inline constexpr std::array<std::string_view, 7> SkinOwned = {"", Skin1, Skin2, Skin3, Skin4, Skin5, Skin6};

// Run flow across scene reloads.
inline constexpr std::string_view LvlSelected = "LvlSelected";  ///< int: 0 endless, 1-16 level, 100 extreme
inline constexpr std::string_view Restart = "Restart";          ///< int: 1 the next scene start runs at once
inline constexpr std::string_view RestartNext = "RestartNext";  ///< int: 1 that run is the next level

// Signals between the behaviours of one run.
inline constexpr std::string_view Connected = "Connected";            ///< int: space mode, a merge happened
inline constexpr std::string_view Connecting = "Connecting";          ///< int: space mode, a connection is on
inline constexpr std::string_view GameOver = "GameOver";              ///< int: 1 once the run has ended
inline constexpr std::string_view GameOverSpace = "GameOverSpace";    ///< int: 1 when Space may restart
inline constexpr std::string_view GravitySwitch = "GravitySwitch";    ///< int: 1 during a gravity slow-down
inline constexpr std::string_view Life = "Life";                      ///< int: lives left
inline constexpr std::string_view MusicDuration = "MusicDuration";    ///< float: song length, seconds
inline constexpr std::string_view MusicDurationInt = "MusicDurationInt";  ///< int: song length, whole seconds
inline constexpr std::string_view PercentageInt = "PercentageInt";    ///< int: song progress, percent
inline constexpr std::string_view PlatformUp = "PlatformUp";          ///< int: 1 while a raised platform is out
inline constexpr std::string_view RowSpawned = "RowSpawned";          ///< int: 1 while a row piece is out
inline constexpr std::string_view Score = "Score";                    ///< int: score of the current run
inline constexpr std::string_view Shield = "Shield";                  ///< int: 1 while the shield is up

}  // namespace bb::game::keys
