#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace bb {

/// Encodes a clip as a RIFF WAVE file: 16-bit PCM, the clip's rate and channels.
std::vector<uint8_t> encode_wav(const AudioClip& clip);

/// Decodes RIFF WAVE bytes into a clip named `name`: integer PCM of 8, 16, 24 or 32 bits, or
/// 32/64-bit float (plain or WAVE_FORMAT_EXTENSIBLE), mono or stereo. Float and wide samples are
/// converted to 16 bits (floats clamped to -1..1). A data chunk that claims more bytes than the
/// file holds is read up to the end of the file. On a broken or unsupported file returns nullptr
/// and says why in *error.
std::shared_ptr<AudioClip> decode_wav(std::span<const uint8_t> bytes, std::string name,
                                      std::string* error);

/// Writes encode_wav(clip) to `path`. False (and *error) when the file cannot be written.
bool save_wav(const std::string& path, const AudioClip& clip, std::string* error);

/// Reads and decodes the WAV file at `path`; the clip is named after the file name without
/// folder and extension. nullptr (and *error) on failure.
std::shared_ptr<AudioClip> load_wav(const std::string& path, std::string* error);

}  // namespace bb
