/*
 * Keeps a component's sound settings and mirrors them to a device source that exists only between
 * attach and detach. Each device setting is stored first and forwarded only when live, so values
 * set earlier wait until on_attach pushes them over. Starting a sound also needs the component to
 * be active and enabled, while stopping or seeking needs only the device source.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace bb {

// held_ is left out as well as the device and source id, so a copy of a held source starts
// released.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip_(other.clip_),
      loop_(other.loop_),
      pitch_(other.pitch_),
      volume_(other.volume_),
      play_on_enable_(other.play_on_enable_) {}

void AudioSource::set_clip(ClipPtr clip) {
  clip_ = std::move(clip);
  if (live()) device_->set_clip(source_, clip_);
}

void AudioSource::set_loop(bool loop) {
  loop_ = loop;
  if (live()) device_->set_loop(source_, loop_);
}

void AudioSource::set_pitch(float pitch) {
  pitch_ = pitch;
  if (live()) device_->set_pitch(source_, pitch_);
}

void AudioSource::set_volume(float volume) {
  volume_ = volume;
  if (live()) device_->set_volume(source_, volume_);
}

void AudioSource::set_held(bool held) {
  held_ = held;
  if (live()) device_->set_held(source_, held_);
}

void AudioSource::seek(float seconds) {
  if (live()) device_->seek(source_, seconds);
}

void AudioSource::play() {
  if (live() && active_and_enabled()) device_->play(source_);
}

void AudioSource::stop() {
  if (live()) device_->stop(source_);
}

bool AudioSource::is_playing() const { return live() && device_->is_playing(source_); }

float AudioSource::time() const { return live() ? static_cast<float>(device_->playback_time(source_)) : 0.0f; }

void AudioSource::play_one_shot(ClipPtr clip, float volume_scale) {
  if (!clip || !live() || !active_and_enabled()) return;
  // The name is read here because the next call moves the clip away.
  if (AudioSystem* system = engine().system<AudioSystem>()) system->note_one_shot(clip->name);
  device_->play_one_shot(source_, std::move(clip), volume_scale);
}

void AudioSource::on_attach() {
  AudioSystem* system = engine().system<AudioSystem>();
  if (!system) return;
  device_ = &system->device();
  source_ = device_->create_source();
  device_->set_loop(source_, loop_);
  device_->set_pitch(source_, pitch_);
  device_->set_held(source_, held_);
  device_->set_volume(source_, volume_);
  device_->set_clip(source_, clip_);
}

void AudioSource::on_detach() {
  // Destroying the source also ends its one-shots; clearing both fields afterwards makes live()
  // false, so later calls touch no device.
  if (live()) device_->destroy_source(source_);
  device_ = nullptr;
  source_ = kNoSource;
}

void AudioSource::on_activity_changed(bool now_active) {
  if (!live()) return;
  if (!now_active) {
    // This cuts one-shots too and loses the clip's position, so becoming active again never
    // resumes midway.
    device_->stop(source_);
  } else if (play_on_enable_ && clip_) {
    device_->play(source_);
  }
}

}  // namespace bb
