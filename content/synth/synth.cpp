#include "content/synth/synth.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "engine/audio/audio_device.h"

#include "content/synth/clip_cache.h"
#include "content/synth/dsp.h"
#include "content/synth/songs.h"
#include "content/synth/sounds.h"

namespace bb::synth {

namespace {

struct SongEntry {
  const char* name;
  Song (*build)();
};

constexpr SongEntry kSongs[] = {
    {"Blue Groove Deluxe - Harbortone", harbortone_song},
    {"Dub1", dub1_song},
    {"Dub2", dub2_song},
    {"Dub3", dub3_song},
    {"Dub4", dub4_song},
};

const SongEntry* find_song(std::string_view name) {
  for (const SongEntry& e : kSongs)
    if (name == e.name) return &e;
  return nullptr;
}

// One slot per name: the first caller makes the clip, callers at the same time wait for it.
// Sounds stay for the process; songs only while someone holds them.
struct Slot {
  std::mutex mutex;
  std::condition_variable done;
  bool loading = false;
  std::shared_ptr<AudioClip> kept;
  std::weak_ptr<AudioClip> held;
};

class Loaded {
 public:
  Slot& slot(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = slots_.find(name);
    if (it == slots_.end()) it = slots_.emplace(std::string(name), std::make_unique<Slot>()).first;
    return *it->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Slot>, std::less<>> slots_;
};

Loaded& loaded() {
  static Loaded instance;
  return instance;
}

// Seconds of a song kept in memory: what a device reads when it starts it, so a run starts
// without waiting for the disk (every song a run may pick is held meanwhile, so this counts).
constexpr double kSongHead = static_cast<double>(kStreamStartFrames) / kRate;

// A song is played from its cache file as it is read; rendered (and cached) first when it is not
// there. Without a cache it is held whole.
std::shared_ptr<AudioClip> load_song(const SongEntry& e) {
  const std::string dir = cache_dir();
  if (auto cached = open_cached_clip(dir, e.name, kSongHead)) return cached;
  auto clip = e.build().render();
  if (!write_cached_clip(dir, *clip)) return clip;  // best effort: the next run renders again
  if (auto cached = open_cached_clip(dir, e.name, kSongHead)) return cached;
  return clip;
}

}  // namespace

std::shared_ptr<AudioClip> make_clip(std::string_view name) {
  if (const SongEntry* e = find_song(name)) return e->build().render();
  return make_sound(name);
}

std::shared_ptr<AudioClip> load_clip(std::string_view name) {
  const SongEntry* song = find_song(name);
  if (!song && !has_sound(name)) return nullptr;
  Slot& slot = loaded().slot(name);
  std::unique_lock lock(slot.mutex);
  for (;;) {
    if (slot.kept) return slot.kept;
    if (auto held = slot.held.lock()) return held;
    if (!slot.loading) break;
    slot.done.wait(lock);
  }
  slot.loading = true;
  lock.unlock();
  std::shared_ptr<AudioClip> clip = song ? load_song(*song) : make_sound(name);
  if (song) song_info(name);  // its timing, which the run that plays it reads at its start
  lock.lock();
  slot.loading = false;
  if (song) slot.held = clip;
  else slot.kept = clip;
  slot.done.notify_all();
  return clip;
}

std::shared_ptr<AudioClip> load_silent_clip(std::string_view name) {
  const SongEntry* song = find_song(name);
  if (!song && !has_sound(name)) return nullptr;
  Slot& slot = loaded().slot(std::string("silent:") + std::string(name));
  std::lock_guard lock(slot.mutex);
  if (!slot.kept) {
    std::shared_ptr<AudioClip> clip;
    if (song) {
      clip = std::make_shared<AudioClip>();
      clip->name = song->name;
      clip->sample_rate = kRate;
      clip->channels = 2;
      clip->silent_frames = static_cast<size_t>(std::max<int64_t>(0, song_info(name)->frames));
    } else {
      // Only its length is kept. Making a sound takes a few milliseconds, so the one made once is
      // kept in the disk cache for the runs after, which read only its header.
      const std::string dir = cache_dir();
      clip = read_cached_length(dir, name);
      if (!clip) {
        clip = make_sound(name);
        if (!clip) return nullptr;
        write_cached_clip(dir, *clip);  // best effort
        clip->silent_frames = clip->frames();
        clip->samples = {};
      }
    }
    slot.kept = clip;
  }
  return slot.kept;
}

void prefetch_songs() {
  loaded();  // made before the thread, so it outlives it at exit
  // Into the disk cache, not memory: a song a run then picks is read back at memory speed.
  static std::jthread worker([](std::stop_token stop) {
    for (const SongEntry& e : kSongs) {
      if (stop.stop_requested()) return;
      const std::string dir = cache_dir();
      if (!dir.empty() && !open_cached_clip(dir, e.name, 0)) write_cached_clip(dir, *e.build().render());
    }
  });
}

void prefetch_sounds() {
  loaded();  // made before the thread, so it outlives it at exit
  static std::jthread worker([](std::stop_token stop) {
    for (std::string_view name : sound_names()) {
      if (stop.stop_requested()) return;
      load_clip(name);
    }
  });
}

std::vector<std::string> clip_names() {
  std::vector<std::string> names = song_names();
  for (std::string_view s : sound_names()) names.emplace_back(s);
  return names;
}

std::vector<std::string> song_names() {
  std::vector<std::string> names;
  for (const SongEntry& e : kSongs) names.emplace_back(e.name);
  return names;
}

std::optional<SongInfo> song_info(std::string_view name) {
  const SongEntry* e = find_song(name);
  if (!e) return std::nullopt;
  // Working it out builds the song's whole score (a millisecond or more), and a run start asks
  // for it: it is worked out once per song, by whichever thread asks first (a song made ahead
  // asks for it as it is made).
  struct Known {
    std::mutex mutex;
    std::map<const SongEntry*, SongInfo> infos;
  };
  static Known known;
  {
    std::lock_guard lock(known.mutex);
    if (auto it = known.infos.find(e); it != known.infos.end()) return it->second;
  }
  const Song song = e->build();
  SongInfo info;
  info.name = e->name;
  info.bpm = song.bpm();
  info.length = static_cast<double>(song.length) / kRate;
  info.frames = song.length;
  info.bars = song.bars;
  std::lock_guard lock(known.mutex);
  return known.infos.emplace(e, std::move(info)).first->second;
}

}  // namespace bb::synth
