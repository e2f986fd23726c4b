#include "content/synth/clip_cache.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/file_clip_reader.h"
#include "synth_fingerprint.h"

namespace bb::synth {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'B', 'B', 'S', 'Y', 'N', 'T', 'H', '1'};
constexpr size_t kFingerprintSize = sizeof(BB_SYNTH_FINGERPRINT) - 1;

// The file name's stem: the clip name with anything unusual replaced, so any name is safe.
std::string stem_of(std::string_view name) {
  std::string stem;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    stem += plain ? c : '_';
  }
  return stem;
}

std::string file_name(std::string_view name) { return stem_of(name) + "." BB_SYNTH_FINGERPRINT ".pcm"; }

// Cache files are read only on the machine that wrote them, so values are stored as in memory.
template <class T>
void put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
bool get(std::ifstream& in, T& v) {
  return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v));
}

}  // namespace

namespace {

// The hash of pcm_hash, fed a piece at a time: four independent lanes over 8-byte words (so the
// multiplies overlap), folded at the end; memory speed, where a byte-at-a-time hash took most of
// a cached start.
class PcmHasher {
 public:
  PcmHasher(int sample_rate, int channels) {
    lane_[0] = round(lane_[0], (static_cast<uint64_t>(static_cast<uint32_t>(sample_rate)) << 32) |
                                   static_cast<uint32_t>(channels));
  }
  void add(const unsigned char* bytes, size_t size) {
    size_ += size;
    while (size > 0) {
      if (carried_ == 0 && size >= 32) {
        const size_t whole = size - size % 32;
        for (size_t i = 0; i < whole; i += 32) block(bytes + i);
        bytes += whole;
        size -= whole;
        continue;
      }
      const size_t n = std::min(size, 32 - carried_);
      std::memcpy(carry_ + carried_, bytes, n);
      carried_ += n;
      bytes += n;
      size -= n;
      if (carried_ == 32) {
        block(carry_);
        carried_ = 0;
      }
    }
  }
  uint64_t finish() const {
    uint64_t h = size_;
    for (int k = 0; k < 4; ++k) h = round(h ^ lane_[k], static_cast<uint64_t>(k + 1));
    for (size_t i = 0; i < carried_; ++i) h = round(h, carry_[i]);
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    return h;
  }

 private:
  static constexpr uint64_t kPrime = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;
  static uint64_t round(uint64_t acc, uint64_t word) {
    acc += word * kPrime2;
    acc = (acc << 31) | (acc >> 33);
    return acc * kPrime;
  }
  void block(const unsigned char* at) {
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, at + 8 * k, 8);
      lane_[k] = round(lane_[k], w);
    }
  }
  uint64_t lane_[4] = {kPrime + kPrime2, kPrime2, 0, 0 - kPrime};
  unsigned char carry_[32] = {};
  size_t carried_ = 0;
  uint64_t size_ = 0;
};

// Frames hashed or read at a time from a streamed clip or a cache file: 64 KB of stereo. Every
// song a run may pick is checked at once, each on its own thread, so this is held several times
// over; 1 MB pieces checked a song only about 5 % faster (3.1 against 3.3 ms).
constexpr size_t kChunkFrames = 1 << 14;

// Reads a cache file's header up to its samples; false when it is not the clip `name` as this
// synthesizer made it.
bool read_header(std::ifstream& in, std::string_view name, uint32_t& rate, uint32_t& channels, uint64_t& count,
                 uint64_t& hash) {
  char magic[sizeof kMagic];
  char fingerprint[kFingerprintSize];
  uint32_t name_size = 0;
  if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
  if (!in.read(fingerprint, sizeof fingerprint) ||
      std::memcmp(fingerprint, BB_SYNTH_FINGERPRINT, kFingerprintSize) != 0)
    return false;
  if (!get(in, name_size) || name_size != name.size()) return false;
  std::string stored(name_size, '\0');
  if (!in.read(stored.data(), name_size) || stored != name) return false;
  if (!get(in, rate) || !get(in, channels) || !get(in, count) || !get(in, hash)) return false;
  // A song is at most a few minutes of stereo; anything larger is not one of ours.
  return rate != 0 && rate <= 192000 && (channels == 1 || channels == 2) && count <= (uint64_t{1} << 28);
}

// A clip named `name` in the header's format, with no samples yet.
std::shared_ptr<AudioClip> header_clip(std::string_view name, uint32_t rate, uint32_t channels) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  clip->sample_rate = static_cast<int>(rate);
  clip->channels = static_cast<int>(channels);
  return clip;
}

}  // namespace

uint64_t pcm_hash(const AudioClip& clip) {
  PcmHasher h(clip.sample_rate, clip.channels);
  if (!clip.streamed()) {
    h.add(reinterpret_cast<const unsigned char*>(clip.samples.data()), clip.samples.size() * sizeof(int16_t));
    return h.finish();
  }
  std::vector<int16_t> chunk(kChunkFrames * static_cast<size_t>(clip.channels));
  for (size_t at = 0; at < clip.frames();) {
    const size_t n = clip.read(at, kChunkFrames, chunk.data());
    if (n == 0) break;
    h.add(reinterpret_cast<const unsigned char*>(chunk.data()), n * static_cast<size_t>(clip.channels) * sizeof(int16_t));
    at += n;
  }
  return h.finish();
}

std::string cache_dir() {
  if (const char* env = std::getenv("BB_SYNTH_CACHE")) return env;
  return BB_SYNTH_CACHE_DIR;
}

std::shared_ptr<AudioClip> read_cached_clip(const std::string& dir, std::string_view name) {
  if (dir.empty()) return nullptr;
  std::ifstream in(fs::path(dir) / file_name(name), std::ios::binary);
  uint32_t rate = 0, channels = 0;
  uint64_t count = 0, hash = 0;
  if (!in || !read_header(in, name, rate, channels, count, hash)) return nullptr;
  auto clip = header_clip(name, rate, channels);
  clip->samples.resize(static_cast<size_t>(count));
  if (!in.read(reinterpret_cast<char*>(clip->samples.data()), static_cast<std::streamsize>(count * sizeof(int16_t))))
    return nullptr;
  if (pcm_hash(*clip) != hash) return nullptr;
  return clip;
}

std::shared_ptr<AudioClip> open_cached_clip(const std::string& dir, std::string_view name, double head_seconds) {
  if (dir.empty()) return nullptr;
  const std::string path = (fs::path(dir) / file_name(name)).string();
  std::ifstream in(path, std::ios::binary);
  uint32_t rate = 0, channels = 0;
  uint64_t count = 0, hash = 0;
  if (!in || !read_header(in, name, rate, channels, count, hash)) return nullptr;
  if (count % channels != 0) return nullptr;
  const auto offset = static_cast<uint64_t>(in.tellg());
  const size_t frames = static_cast<size_t>(count / channels);
  const auto head = static_cast<size_t>(std::ceil(std::max(0.0, head_seconds) * rate));
  auto clip = header_clip(name, rate, channels);
  clip->silent_frames = frames;
  clip->reader = FileClipReader::open(path, offset, frames, static_cast<int>(channels), head);
  // Checked once through the reader itself, a chunk at a time, so what was checked is what plays.
  if (!clip->reader || pcm_hash(*clip) != hash) return nullptr;
  return clip;
}

std::shared_ptr<AudioClip> read_cached_length(const std::string& dir, std::string_view name) {
  if (dir.empty()) return nullptr;
  std::ifstream in(fs::path(dir) / file_name(name), std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const auto size = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  uint32_t rate = 0, channels = 0;
  uint64_t count = 0, hash = 0;
  if (!read_header(in, name, rate, channels, count, hash) || count % channels != 0) return nullptr;
  // A file cut short (or grown) is not trusted for its length either.
  if (static_cast<uint64_t>(in.tellg()) + count * sizeof(int16_t) != size) return nullptr;
  auto clip = header_clip(name, rate, channels);
  clip->silent_frames = static_cast<size_t>(count / channels);
  return clip;
}

bool write_cached_clip(const std::string& dir, const AudioClip& clip) {
  if (dir.empty()) return false;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return false;

  std::string header(kMagic, sizeof kMagic);
  header.append(BB_SYNTH_FINGERPRINT);
  put(header, static_cast<uint32_t>(clip.name.size()));
  header += clip.name;
  put(header, static_cast<uint32_t>(clip.sample_rate));
  put(header, static_cast<uint32_t>(clip.channels));
  put(header, static_cast<uint64_t>(clip.samples.size()));
  put(header, pcm_hash(clip));

  static std::atomic<int> serial{0};
  const fs::path target = fs::path(dir) / file_name(clip.name);
  const fs::path temp = target.string() + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(clip.samples.data()),
              static_cast<std::streamsize>(clip.samples.size() * sizeof(int16_t)));
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  // Files of this clip made by older sources are dead weight now.
  const std::string prefix = stem_of(clip.name) + ".";
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string n = entry.path().filename().string();
    if (n.starts_with(prefix) && n.ends_with(".pcm") && entry.path() != target && n.size() == target.filename().string().size())
      fs::remove(entry.path(), ec);
  }
  return true;
}

}  // namespace bb::synth
