#include "content/synth/clip_cache.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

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

uint64_t pcm_hash(const AudioClip& clip) {
  // Four independent lanes over 8-byte words (so the multiplies overlap), folded at the end:
  // memory speed, where a byte-at-a-time hash took most of a cached start.
  constexpr uint64_t kPrime = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;
  auto round = [](uint64_t acc, uint64_t word) {
    acc += word * kPrime2;
    acc = (acc << 31) | (acc >> 33);
    return acc * kPrime;
  };
  uint64_t lane[4] = {kPrime + kPrime2, kPrime2, 0, 0 - kPrime};
  lane[0] = round(lane[0], (static_cast<uint64_t>(static_cast<uint32_t>(clip.sample_rate)) << 32) |
                               static_cast<uint32_t>(clip.channels));
  const auto* bytes = reinterpret_cast<const unsigned char*>(clip.samples.data());
  const size_t size = clip.samples.size() * sizeof(int16_t);
  size_t i = 0;
  for (; i + 32 <= size; i += 32)
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, bytes + i + 8 * k, 8);
      lane[k] = round(lane[k], w);
    }
  uint64_t h = size;
  for (int k = 0; k < 4; ++k) h = round(h ^ lane[k], static_cast<uint64_t>(k + 1));
  for (; i < size; ++i) h = round(h, bytes[i]);
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  return h;
}

std::string cache_dir() {
  if (const char* env = std::getenv("BB_SYNTH_CACHE")) return env;
  return BB_SYNTH_CACHE_DIR;
}

std::shared_ptr<AudioClip> read_cached_clip(const std::string& dir, std::string_view name) {
  if (dir.empty()) return nullptr;
  std::ifstream in(fs::path(dir) / file_name(name), std::ios::binary);
  if (!in) return nullptr;
  char magic[sizeof kMagic];
  char fingerprint[kFingerprintSize];
  uint32_t name_size = 0;
  if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return nullptr;
  if (!in.read(fingerprint, sizeof fingerprint) ||
      std::memcmp(fingerprint, BB_SYNTH_FINGERPRINT, kFingerprintSize) != 0)
    return nullptr;
  if (!get(in, name_size) || name_size != name.size()) return nullptr;
  std::string stored(name_size, '\0');
  if (!in.read(stored.data(), name_size) || stored != name) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  uint32_t rate = 0, channels = 0;
  uint64_t count = 0, hash = 0;
  if (!get(in, rate) || !get(in, channels) || !get(in, count) || !get(in, hash)) return nullptr;
  // A song is at most a few minutes of stereo; anything larger is not one of ours.
  if (rate == 0 || rate > 192000 || (channels != 1 && channels != 2) || count > (uint64_t{1} << 28)) return nullptr;
  clip->sample_rate = static_cast<int>(rate);
  clip->channels = static_cast<int>(channels);
  clip->samples.resize(static_cast<size_t>(count));
  if (!in.read(reinterpret_cast<char*>(clip->samples.data()), static_cast<std::streamsize>(count * sizeof(int16_t))))
    return nullptr;
  if (pcm_hash(*clip) != hash) return nullptr;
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
