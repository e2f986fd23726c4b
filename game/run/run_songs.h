#pragma once
// Which songs a run can pick. A numbered level has its own song, four levels to a song ("Dub1"
// for levels 1-4, "Dub2" 5-8, "Dub3" 9-12, "Dub4" 13-16); an endless or extreme run draws one of
// all five at its start. From the menu any mode can start, so any song; after a run, the result
// panel offers its retry and the next level (the extreme mode after level 16). Every load of the
// main scene, a retry's too, sets the menu song on the music source before a run picks its own.

#include <array>
#include <string_view>
#include <vector>

namespace bb::game {

/// The songs an endless or extreme run draws from, by the drawn index.
inline constexpr std::array<std::string_view, 5> kRandomSongs = {"Blue Groove Deluxe - Harbortone", "Dub1", "Dub2",
                                                                 "Dub3", "Dub4"};

/// The song the menu plays (the music source's clip whenever the main scene loads).
inline constexpr std::string_view kMenuSong = kRandomSongs[0];

/// The song of numbered level `level` (1 to 16).
std::string_view level_song(int level);

/// The songs a run of `level` can play: its own, or all five for endless (0) and extreme (100).
std::vector<std::string_view> run_songs(int level);

/// The songs a run from the menu can play (any mode's): those of the mode selected last first.
std::vector<std::string_view> menu_songs(int selected);

/// The songs the next run can play after a run of `level`: its retry's and the next level's, and
/// the menu song, which the reload that starts it (or goes home) sets first.
std::vector<std::string_view> next_run_songs(int level);

}  // namespace bb::game
