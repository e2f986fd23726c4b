#include "engine/audio/audio_system.h"

#include "engine/audio/null_device.h"
#include "engine/core/engine.h"

namespace bb {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : std::make_unique<NullDevice>()) {}

void AudioSystem::frame_end(Engine& engine) { device_->update(engine.time().unscaled_delta); }

}  // namespace bb
