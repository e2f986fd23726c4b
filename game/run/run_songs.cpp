/*
 * Builds song lists without duplicates, likeliest songs first. The menu and next-run lists start
 * from run_songs and append what it lacks, so callers can rely on the order.
 */
#include "game/run/run_songs.h"

#include <algorithm>

#include "game/run/gamemanager.h"

namespace bb::game {

std::string_view level_song(int level) {
  if (level <= 4) return "Dub1";
  if (level <= 8) return "Dub2";
  if (level <= 12) return "Dub3";
  return "Dub4";
}

std::vector<std::string_view> run_songs(int level) {
  if (level >= 1 && level <= gamemanager::kLastLevel) return {level_song(level)};
  return {kRandomSongs.begin(), kRandomSongs.end()};
}

std::vector<std::string_view> menu_songs(int selected) {
  std::vector<std::string_view> songs = run_songs(selected);
  // An endless or extreme selection already holds all five, so this adds nothing then.
  for (std::string_view s : kRandomSongs)
    if (std::find(songs.begin(), songs.end(), s) == songs.end()) songs.push_back(s);
  return songs;
}

std::vector<std::string_view> next_run_songs(int level) {
  std::vector<std::string_view> songs = run_songs(level);
  if (level >= 1 && level <= gamemanager::kLastLevel) {
    // After level 4 the list is Dub1, Dub2 and the menu song; after level 16 the extreme mode
    // brings in all five.
    const int next = level >= gamemanager::kLastLevel ? gamemanager::kExtreme : level + 1;
    for (std::string_view s : run_songs(next))
      if (std::find(songs.begin(), songs.end(), s) == songs.end()) songs.push_back(s);
  }
  if (std::find(songs.begin(), songs.end(), kMenuSong) == songs.end()) songs.push_back(kMenuSong);
  return songs;
}

}  // namespace bb::game
