#pragma once
#include <cstddef>
#include <cstdint>

namespace bb {

/// Where a clip's frames come from when they are not held in memory (a song streamed from a
/// file): 16-bit PCM in the clip's own format, read on demand from any frame.
class ClipReader {
 public:
  virtual ~ClipReader() = default;
  /// Copies `count` frames from frame `first` on into `out` (count * channels values,
  /// interleaved) and returns how many it copied: fewer only where the clip ends, 0 from its end
  /// on. Frames it cannot get (a failed read) come as silence, so the clip keeps its timing.
  /// Safe to call from several threads at once.
  virtual size_t read(size_t first, size_t count, int16_t* out) const = 0;
};

}  // namespace bb
