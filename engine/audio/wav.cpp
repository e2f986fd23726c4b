/*
 * Converts between audio clips and RIFF WAVE bytes, in memory and on disk. Encoding writes a
 * 44-byte header and then 16-bit samples, pulling a streamed clip through its reader in pieces.
 * Decoding walks the chunks up to the sample data, checks the format, and only then makes a clip
 * and converts each sample. The two file functions wrap these and put the path into their
 * messages. No state is kept between calls.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace bb {

namespace {

// Only the low 16 bits are written, low byte first, so a negative sample cast to uint16_t keeps
// its two's complement pattern.
void put_u16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xff));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  put_u16(out, v & 0xffff);
  put_u16(out, v >> 16);
}
void put_tag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

uint32_t get_u16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t get_u32(const uint8_t* p) { return get_u16(p) | (get_u16(p + 2) << 16); }

// Scaling by 32767 keeps +1.0 inside int16_t: 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives
// 16384. NaN is caught first because clamp would let it through to lround.
int16_t from_float(double v) {
  if (!(v == v)) return 0;  // NaN
  v = std::clamp(v, -1.0, 1.0);
  return static_cast<int16_t>(std::lround(v * 32767.0));
}

// Lets a decoder path report and return in one statement; a null `error` just drops the message.
std::shared_ptr<AudioClip> fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return nullptr;
}

constexpr uint32_t kFormatPcm = 1;
constexpr uint32_t kFormatFloat = 3;
constexpr uint32_t kFormatExtensible = 0xfffe;

}  // namespace

std::vector<uint8_t> encode_wav(const AudioClip& clip) {
  const uint32_t channels = static_cast<uint32_t>(std::clamp(clip.channels, 1, 2));
  const uint32_t rate = static_cast<uint32_t>(std::max(clip.sample_rate, 1));
  // A streamed clip is read whole for it.
  const size_t count = clip.streamed() ? clip.frames() * channels : std::min(clip.frames() * channels, clip.samples.size());
  // The cap keeps both 32-bit size fields, this one and the RIFF size of 36 more, from wrapping.
  const uint32_t data_bytes = static_cast<uint32_t>(std::min<size_t>(count * 2, 0xffffffffu - 44));
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36.
  put_u32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);
  put_u16(out, kFormatPcm);
  put_u16(out, channels);
  put_u32(out, rate);
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  put_u32(out, rate * channels * 2);
  put_u16(out, channels * 2);
  put_u16(out, 16);
  put_tag(out, "data");
  put_u32(out, data_bytes);
  if (clip.streamed()) {
    std::vector<int16_t> chunk(4096 * channels);
    const size_t frames = data_bytes / 2 / channels;
    for (size_t at = 0; at < frames;) {
      const size_t n = clip.read(at, std::min<size_t>(4096, frames - at), chunk.data());
      // A read may give fewer frames than asked, so the loop advances by what came; zero frames
      // ends it rather than spinning forever.
      if (n == 0) break;
      for (size_t i = 0; i < n * channels; ++i) put_u16(out, static_cast<uint16_t>(chunk[i]));
      at += n;
    }
    out.resize(44 + data_bytes, 0);  // what the reader did not give is silence
    return out;
  }
  for (size_t i = 0; i < data_bytes / 2; ++i) put_u16(out, static_cast<uint16_t>(clip.samples[i]));
  return out;
}

std::shared_ptr<AudioClip> decode_wav(std::span<const uint8_t> bytes, std::string name,
                                      std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail(error, "not a RIFF WAVE file");

  bool have_fmt = false;
  uint32_t format = 0, channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  size_t data_size = 0;
  size_t pos = 12;
  // A chunk header must fit whole, which also keeps `left` from going below zero.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const size_t left = bytes.size() - pos - 8;
    const size_t size = get_u32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > left) return fail(error, "broken fmt chunk");
      format = get_u16(chunk + 8);
      channels = get_u16(chunk + 10);
      rate = get_u32(chunk + 12);
      bits = get_u16(chunk + 22);
      if (format == kFormatExtensible) {
        // The sub-format lies 24 bytes into the chunk body, so the plain 16-byte minimum is not
        // enough here.
        if (size < 40) return fail(error, "broken extensible fmt chunk");
        format = get_u16(chunk + 8 + 24);  // first two bytes of the sub-format GUID
      }
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      data_size = std::min(size, left);  // a writer that never finished leaves a wrong size
      // The walk ends at the first data chunk, so a fmt chunk must come before it.
      break;
    }
    // Chunks are padded to even length: one of 5 bytes takes 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  if (!have_fmt) return fail(error, "no fmt chunk");
  if (!data) return fail(error, "no data chunk");
  if (channels != 1 && channels != 2)
    return fail(error, std::to_string(channels) + " channels (only mono and stereo are played)");
  if (rate == 0 || rate > 384000) return fail(error, "bad sample rate " + std::to_string(rate));
  // Listing the allowed widths here also guarantees that `width` below is at least 1.
  const bool is_float = format == kFormatFloat && (bits == 32 || bits == 64);
  const bool is_pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  if (!is_float && !is_pcm)
    return fail(error, "unsupported sample format " + std::to_string(format) + " with " +
                           std::to_string(bits) + " bits");

  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sample_rate = static_cast<int>(rate);
  clip->channels = static_cast<int>(channels);
  const size_t width = bits / 8;
  // Rounds down to whole frames: 10 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
  const size_t count = data_size / width / channels * channels;
  clip->samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data + i * width;
    int16_t v = 0;
    if (is_float && bits == 32) {
      float f;
      // Copied out because the sample may not be aligned for a float.
      std::memcpy(&f, p, 4);
      v = from_float(f);
    } else if (is_float) {
      double d;
      std::memcpy(&d, p, 8);
      v = from_float(d);
    } else if (bits == 8) {
      // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      v = static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    } else {
      // The top two bytes of a little-endian sample are its 16-bit value.
      v = static_cast<int16_t>(get_u16(p + width - 2));
    }
    clip->samples[i] = v;
  }
  return clip;
}

bool save_wav(const std::string& path, const AudioClip& clip, std::string* error) {
  const std::vector<uint8_t> bytes = encode_wav(clip);
  std::ofstream out(path, std::ios::binary);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

std::shared_ptr<AudioClip> load_wav(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(error, "cannot open " + path);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Collected locally so the path can be put in front, even when the caller passed no `error`.
  std::string why;
  auto clip = decode_wav(bytes, std::filesystem::path(path).stem().string(), &why);
  if (!clip) return fail(error, path + ": " + why);
  return clip;
}

}  // namespace bb
