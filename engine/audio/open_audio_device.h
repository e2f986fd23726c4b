#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace bb {

/// Opens a real output device; on failure returns nullptr and puts a short reason in *why_not.
using AudioDeviceOpener = std::function<std::unique_ptr<AudioDevice>(std::string* why_not)>;

/// The device for this run: a NullDevice when headless; otherwise OpenAL Soft on the default
/// output, or, when no output can be opened, a NullDevice and exactly one log line
/// ("audio: no audio device (<reason>); playing silently").
std::unique_ptr<AudioDevice> open_audio_device(bool headless);

/// The same with another way of opening the output (tests inject one that fails).
std::unique_ptr<AudioDevice> open_audio_device(bool headless, const AudioDeviceOpener& open_output);

}  // namespace bb
