/*
 * Owns the output device, advances it at the end of each frame and keeps a ring of recently
 * started one-shot names. AudioSource logs its one-shots here too, and take_one_shots() hands the
 * names over and empties the log.
 */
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
  if (shot_count_ == kMaxOneShotLog) {
    // Dropping the oldest frees its slot for the new name: from first 0 and count 256 to 1 and
    // 255, so (1 + 255) % 256 writes slot 0.
    first_shot_ = (first_shot_ + 1) % kMaxOneShotLog;
    --shot_count_;
  }
  one_shots_[(first_shot_ + shot_count_) % kMaxOneShotLog].assign(clip_name);
  ++shot_count_;
}

std::vector<std::string> AudioSystem::take_one_shots() {
  std::vector<std::string> out;
  out.reserve(shot_count_);
  for (std::size_t i = 0; i < shot_count_; ++i) out.push_back(one_shots_[(first_shot_ + i) % kMaxOneShotLog]);
  first_shot_ = shot_count_ = 0;
  return out;
}

}  // namespace bb
