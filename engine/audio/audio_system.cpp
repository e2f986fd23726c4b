#include "engine/audio/audio_system.h"

#include "engine/audio/null_device.h"
#include "engine/core/engine.h"

namespace bb {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : std::make_unique<NullDevice>()) {}

void AudioSystem::frame_end(Engine& engine) { device_->update(engine.time().unscaled_delta); }

void AudioSystem::play_interface_sound(ClipPtr clip, float volume) {
  if (!clip) return;
  if (!device_->has_source(interface_source_)) interface_source_ = device_->create_source();
  note_one_shot(clip->name);
  device_->play_one_shot(interface_source_, std::move(clip), volume);
}

void AudioSystem::note_one_shot(const std::string& clip_name) {
  if (one_shots_.size() == kMaxOneShotLog) one_shots_.pop_front();
  one_shots_.push_back(clip_name);
}

std::vector<std::string> AudioSystem::take_one_shots() {
  std::vector<std::string> out(one_shots_.begin(), one_shots_.end());
  one_shots_.clear();
  return out;
}

}  // namespace bb
