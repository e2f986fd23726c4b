#pragma once
// A clip played through one OpenAL source as a stream: a short queue of OpenAL buffers, filled
// from the clip a piece at a time and refilled from the frame loop, so neither the game nor
// OpenAL holds the whole clip. Used by OpenALDevice only; every call runs with the device's
// context current.
#include <AL/al.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_device.h"

namespace bb::audio_detail {

class ALStream {
 public:
  /// Buffers in the queue, and the frames each holds: about 1.5 s of a 44.1 kHz clip in all, so
  /// a frame loop that stalls for less than that (or 1.5 s / pitch) is never heard.
  static constexpr int kBuffers = 8;
  static constexpr size_t kBufferFrames = 8192;
  /// Buffers queued at a start: kStreamStartFrames, so a start reads only what the clip's reader
  /// keeps in memory, and uploads a third as much; the frame loop queues the rest.
  static constexpr int kStartBuffers = static_cast<int>(bb::kStreamStartFrames / kBufferFrames);
  static_assert(kStartBuffers * kBufferFrames == bb::kStreamStartFrames && kStartBuffers <= kBuffers);
  /// Clips longer than the whole queue are streamed; shorter ones are uploaded whole.
  static bool streams(const AudioClip& clip) {
    return clip.streamed() || clip.frames() > kBuffers * kBufferFrames;
  }

  ALStream();
  ~ALStream();  // the source must have let go of the buffers (detach)
  ALStream(const ALStream&) = delete;
  ALStream& operator=(const ALStream&) = delete;
  /// False when OpenAL gave no buffers: nothing can be streamed.
  bool ok() const { return ok_; }

  /// Stops `al`, clears its queue and queues `clip` from frame `from` on; the source is left at
  /// the start of the new queue, not playing (alSourcePlay starts it). Only kStartBuffers are
  /// queued now; fill() tops the queue up.
  void start(ALuint al, ClipPtr clip, size_t from, bool loop);
  /// Unqueues what has played and tops the queue up. A source that ran dry (the frame loop was
  /// late) is set back to the start of the new queue and true returned: play it again.
  bool fill(ALuint al);
  /// Looping takes effect at once: a queue already holding the wrapped start is queued again
  /// from where the clip is heard now (the source left as start() leaves it; true returned).
  bool set_loop(ALuint al, bool loop);
  /// The frame of the clip heard now.
  size_t position(ALuint al) const;
  /// True once a clip that does not loop has been queued to its end and has played out.
  bool ended(ALuint al) const;
  /// Stops `al` and takes the buffers off it.
  void detach(ALuint al);

 private:
  struct Queued {
    ALuint buffer = 0;
    size_t first = 0;   // the clip frame it starts at
    size_t frames = 0;
  };
  // Queues buffers from the free list while there are frames to give, up to `most` queued.
  void top_up(ALuint al, int most = kBuffers);
  // True while the clip has frames left to queue.
  bool more() const;
  const Queued& queued(int i) const { return queue_[static_cast<size_t>((head_ + i) % kBuffers)]; }

  bool ok_ = false;
  ClipPtr clip_;
  bool loop_ = false;
  size_t next_ = 0;  // the next clip frame to queue
  std::array<ALuint, kBuffers> buffers_{};
  std::array<Queued, kBuffers> queue_{};  // a ring, oldest at head_
  int head_ = 0, queued_ = 0;
  std::array<ALuint, kBuffers> free_{};
  int free_count_ = 0;
  std::vector<int16_t> scratch_;  // one buffer's samples
};

}  // namespace bb::audio_detail
