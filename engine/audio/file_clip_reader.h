#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/clip_reader.h"

namespace bb {

/// Frames of raw 16-bit PCM (interleaved, in this machine's byte order) read from a file as they
/// are asked for, with the first few kept in memory so a clip starts without touching the disk.
/// The file stays open for the reader's life: a file replaced or removed meanwhile does not
/// change what it reads.
class FileClipReader final : public ClipReader {
 public:
  /// Opens `path` whose PCM starts at byte `offset` and holds `frames` frames of `channels`
  /// channels, and keeps its first `head_frames` in memory. nullptr when the file cannot be
  /// opened or is shorter than that.
  static std::shared_ptr<FileClipReader> open(const std::string& path, uint64_t offset, size_t frames,
                                              int channels, size_t head_frames);
  ~FileClipReader() override;
  FileClipReader(const FileClipReader&) = delete;
  FileClipReader& operator=(const FileClipReader&) = delete;

  size_t read(size_t first, size_t count, int16_t* out) const override;
  size_t frames() const { return frames_; }

 private:
  FileClipReader(int fd, uint64_t offset, size_t frames, int channels);
  // Reads frames from the file into out; returns the whole frames it got (fewer when a read
  // fails or the file ends early).
  size_t read_file(size_t first, size_t count, int16_t* out) const;

  int fd_ = -1;
  uint64_t offset_ = 0;
  size_t frames_ = 0;
  size_t channels_ = 1;
  std::vector<int16_t> head_;
};

}  // namespace bb
