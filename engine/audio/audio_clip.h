#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/clip_reader.h"

namespace bb {

/// A decoded sound: 16-bit PCM, interleaved when stereo. Made once (by the synthesizer or a
/// WAV loader) and then shared read-only between every source that plays it. A long clip may keep
/// its frames out of memory and give them through a reader instead (a song read from a file as
/// it plays).
struct AudioClip {
  std::string name;
  int sample_rate = 44100;        ///< frames per second
  int channels = 1;               ///< 1 (mono) or 2 (stereo, interleaved left/right)
  std::vector<int16_t> samples;   ///< frames() * channels values
  /// The frames of a clip kept without `samples`, read as they are needed; null when there is
  /// none (then a clip without samples is silent: only its length is kept).
  std::shared_ptr<const ClipReader> reader;
  /// The length in frames of a clip kept without its samples: silent (where nothing can play
  /// them, such as a headless run) or given by `reader`; used only while `samples` is empty.
  size_t silent_frames = 0;

  /// Whole frames held (a trailing partial frame is ignored), or silent_frames without samples.
  size_t frames() const {
    if (channels <= 0) return 0;
    return samples.empty() ? silent_frames : samples.size() / static_cast<size_t>(channels);
  }
  bool has_samples() const { return !samples.empty(); }
  /// True when the frames come from `reader` rather than from `samples`.
  bool streamed() const { return samples.empty() && reader != nullptr; }
  /// Copies `count` frames from frame `first` on (from `samples` or the reader) into `out`
  /// (count * channels values) and returns how many it copied: fewer at the clip's end, 0 from
  /// there on, and 0 for a silent clip or a bad format. Safe from any thread.
  size_t read(size_t first, size_t count, int16_t* out) const;
  /// Length in seconds at pitch 1: frames / sample_rate. 0 for a clip with a bad format.
  float length() const;
  /// True when the format can be played: rate > 0, 1 or 2 channels, at least one frame.
  bool valid() const;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace bb
