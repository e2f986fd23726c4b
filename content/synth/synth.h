#pragma once
// The game's sounds and songs, made from code: the same bytes on every run.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace bb::synth {

/// Renders the named clip afresh: a song (44100 Hz stereo, about a second of work) or a sound
/// (44100 Hz mono, a few milliseconds). nullptr for an unknown name.
std::shared_ptr<AudioClip> make_clip(std::string_view name);

/// The named clip, shared by every caller (treat it as read-only). Sounds are made once per
/// process; a song is kept while anyone holds it and loaded again after that. Songs also come
/// from and go to the disk cache (clip_cache.h), so only the first run after a change to the
/// synthesizer renders them, and a cached song is read from its file as it plays (its file
/// checked once on loading, its first seconds in memory): only without a disk cache is a song
/// held whole (tens of megabytes). Safe to call from any thread.
/// nullptr when unknown.
std::shared_ptr<AudioClip> load_clip(std::string_view name);

/// The named clip without its samples, for where nothing plays them (a headless run): it keeps
/// its name, format and length. A song's length comes from its score, without rendering it.
/// Made once per process. nullptr when unknown.
std::shared_ptr<AudioClip> load_silent_clip(std::string_view name);

/// Starts loading every song on a background thread, so the first play does not wait for a
/// render. Later load_clip calls wait for a song still in progress. Calls after the first do
/// nothing; at exit the thread finishes the song it is on and stops.
void prefetch_songs();

/// Starts making every sound on a background thread (a few milliseconds each), so that the first
/// play of a sound in a run does not make it in that frame. A load_clip of one still being made
/// waits for it. Calls after the first do nothing; at exit the thread stops after its sound.
void prefetch_sounds();

/// Every name make_clip knows: the songs first, then the sounds.
std::vector<std::string> clip_names();
/// The songs' names, in the order of the game's song draw.
std::vector<std::string> song_names();

/// Timing of a song, for beat-synced effects: beat n starts at n * 60 / bpm seconds.
struct SongInfo {
  std::string name;
  double bpm = 120.0;
  int beats_per_bar = 4;
  int bars = 0;          ///< bars of music; the final hit and its tail follow the last
  double length = 0.0;   ///< seconds, the clip's exact length
  int64_t frames = 0;    ///< the clip's length in frames
};

/// The timing of a song without rendering it; nullopt for a sound or an unknown name.
std::optional<SongInfo> song_info(std::string_view name);

}  // namespace bb::synth
