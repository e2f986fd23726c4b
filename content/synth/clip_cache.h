#pragma once
// Rendered songs kept on disk between runs, so that tests and game starts after the first do not
// render them again. Each file is tied to this build of the synthesizer by a fingerprint of its
// sources and carries a hash of its samples, so a stale or damaged file is never played.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace bb::synth {

/// A hash of the clip's rate, channels and samples, read a word at a time: equal clips give equal
/// hashes, and any changed sample changes it.
uint64_t pcm_hash(const AudioClip& clip);

/// The cache folder: $BB_SYNTH_CACHE when set (set but empty turns the cache off), else the
/// build folder's synth-cache. Empty means no disk cache.
std::string cache_dir();

/// The clip `name` as this synthesizer cached it in `dir`; nullptr when there is none, it was
/// made by other sources, or the file is damaged or cut short.
std::shared_ptr<AudioClip> read_cached_clip(const std::string& dir, std::string_view name);

/// The clip `name` as this synthesizer cached it in `dir`, played from the file as it is read:
/// the whole file is checked once here (a chunk at a time), and only its first `head_seconds`
/// (rounded up to a whole frame) are kept in memory, so a clip starts without touching the disk. nullptr as read_cached_clip.
std::shared_ptr<AudioClip> open_cached_clip(const std::string& dir, std::string_view name, double head_seconds);

/// The clip `name` as cached in `dir`, without its samples: its format and its length only
/// (silent_frames), from the file's header, for a run that plays nothing. nullptr as
/// read_cached_clip, and when the file's size does not match the length its header gives.
std::shared_ptr<AudioClip> read_cached_length(const std::string& dir, std::string_view name);

/// Stores `clip` in `dir` (made if missing) through a temporary file renamed into place, so
/// processes writing at once never leave a half file. Removes the clip's files made by older
/// sources. False when the folder cannot be written.
bool write_cached_clip(const std::string& dir, const AudioClip& clip);

}  // namespace bb::synth
