/*
 * Serves a clip's PCM frames from a head held in memory and, past it, from an open file. open()
 * checks that the file is long enough and fills the head through read_file(); read() then joins
 * both parts and pads what is lacking with silence. Reads change no member, and pread takes its
 * own offset, so concurrent readers share no file position.
 */
#include "engine/audio/file_clip_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bb {

std::shared_ptr<FileClipReader> FileClipReader::open(const std::string& path, uint64_t offset, size_t frames,
                                                     int channels, size_t head_frames) {
  if (channels != 1 && channels != 2) return nullptr;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The reader owns the descriptor from here on, so each early return below closes it through the
  // destructor.
  std::shared_ptr<FileClipReader> reader(new FileClipReader(fd, offset, frames, channels));
  const off_t end = ::lseek(fd, 0, SEEK_END);
  const uint64_t bytes = static_cast<uint64_t>(frames) * reader->channels_ * sizeof(int16_t);
  // The end is checked against the offset before subtracting, since the unsigned difference would
  // wrap for a shorter file.
  if (end < 0 || static_cast<uint64_t>(end) < offset || static_cast<uint64_t>(end) - offset < bytes) return nullptr;
  const size_t head = std::min(head_frames, frames);
  reader->head_.resize(head * reader->channels_);
  if (reader->read_file(0, head, reader->head_.data()) != head) return nullptr;
  return reader;
}

FileClipReader::FileClipReader(int fd, uint64_t offset, size_t frames, int channels)
    : fd_(fd), offset_(offset), frames_(frames), channels_(static_cast<size_t>(channels)) {}

FileClipReader::~FileClipReader() {
  if (fd_ >= 0) ::close(fd_);
}

size_t FileClipReader::read_file(size_t first, size_t count, int16_t* out) const {
  const size_t frame_bytes = channels_ * sizeof(int16_t);
  auto* at = reinterpret_cast<char*>(out);
  size_t done = 0;
  const size_t want = count * frame_bytes;
  const uint64_t from = offset_ + static_cast<uint64_t>(first) * frame_bytes;
  while (done < want) {
    const ssize_t got = ::pread(fd_, at + done, want - done, static_cast<off_t>(from + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  // A trailing partial frame is not counted: 10 bytes of stereo at 4 bytes a frame give 2 frames.
  return done / frame_bytes;
}

size_t FileClipReader::read(size_t first, size_t count, int16_t* out) const {
  if (first >= frames_) return 0;
  const size_t n = std::min(count, frames_ - first);
  const size_t head = head_.size() / channels_;
  size_t done = 0;
  if (first < head) {
    // With a head of 100 frames, reading 30 from frame 90 copies 10 here and leaves 20 for the
    // file, from frame 100.
    done = std::min(n, head - first);
    std::memcpy(out, head_.data() + first * channels_, done * channels_ * sizeof(int16_t));
  }
  if (done < n) done += read_file(first + done, n - done, out + done * channels_);
  // What the file no longer gives (cut short under it, a failed read) plays as silence. Not
  // logged: this runs on any thread, the log on the frame loop's only.
  if (done < n) std::fill(out + done * channels_, out + n * channels_, int16_t{0});
  return n;
}

}  // namespace bb
