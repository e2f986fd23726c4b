#include "content/synth/synth.h"

#include <map>
#include <mutex>
#include <thread>

#include "content/synth/clip_cache.h"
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
struct Slot {
  std::once_flag once;
  std::shared_ptr<AudioClip> clip;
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

std::shared_ptr<AudioClip> load_song(const SongEntry& e) {
  const std::string dir = cache_dir();
  if (auto cached = read_cached_clip(dir, e.name)) return cached;
  auto clip = e.build().render();
  write_cached_clip(dir, *clip);  // best effort: without a cache the next run renders again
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
  std::call_once(slot.once, [&] { slot.clip = song ? load_song(*song) : make_sound(name); });
  return slot.clip;
}

void prefetch_songs() {
  loaded();  // made before the thread, so it outlives it at exit
  static std::jthread worker([](std::stop_token stop) {
    for (const SongEntry& e : kSongs) {
      if (stop.stop_requested()) return;
      load_clip(e.name);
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
  const Song song = e->build();
  SongInfo info;
  info.name = e->name;
  info.bpm = song.bpm();
  info.length = static_cast<double>(song.length) / kRate;
  info.bars = song.bars;
  return info;
}

}  // namespace bb::synth
