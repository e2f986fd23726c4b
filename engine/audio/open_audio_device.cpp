/*
 * Picks the audio device for a run: the short form supplies OpenAL as the opener, and the other
 * falls back to a silent NullDevice when the opener yields none, so callers get a device either
 * way.
 */
#include "engine/audio/open_audio_device.h"

#include "engine/audio/null_device.h"
#include "engine/audio/openal_device.h"
#include "engine/core/log.h"

namespace bb {

std::unique_ptr<AudioDevice> open_audio_device(bool headless) {
  return open_audio_device(headless, [](std::string* why_not) -> std::unique_ptr<AudioDevice> {
    return OpenALDevice::open(why_not);
  });
}

std::unique_ptr<AudioDevice> open_audio_device(bool headless, const AudioDeviceOpener& open_output) {
  if (headless) return std::make_unique<NullDevice>();
  std::string why;
  std::unique_ptr<AudioDevice> device = open_output ? open_output(&why) : nullptr;
  if (device) return device;
  // Covers an empty opener and one that failed without a reason.
  if (why.empty()) why = "no output device could be opened";
  debug_log("audio: no audio device (" + why + "); playing silently");
  return std::make_unique<NullDevice>();
}

}  // namespace bb
