#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/system.h"

namespace bb {

/// The sound system: owns the output device and keeps it ticking. AudioSource components find it
/// with engine().system<AudioSystem>(); with no AudioSystem in the engine they stay silent.
class AudioSystem final : public System {
 public:
  /// Takes the device for this run (see open_audio_device); nullptr gives a NullDevice.
  explicit AudioSystem(std::unique_ptr<AudioDevice> device);

  AudioDevice& device() { return *device_; }
  const AudioDevice& device() const { return *device_; }

  /// The game's sound switch: silences every source (they keep playing, unheard).
  void set_muted(bool muted) { device_->set_muted(muted); }
  bool muted() const { return device_->muted(); }
  /// Ducks everything to `gain` (0..1) under the sound switch; 1 restores it.
  void set_master_gain(float gain) { device_->set_master_gain(gain); }

  /// Plays `clip` once at `volume` on a source of the system's own, which no scene owns, so a
  /// reload in the same frame (a retry or home press) does not cut it. Effects mix and sound
  /// switch apply as to any one-shot. Noted like any one-shot; a null clip plays nothing.
  void play_interface_sound(ClipPtr clip, float volume = 1.0f);

  /// Phase 6: advances the device by the frame's real (unscaled) time, so music and sounds keep
  /// their own speed whatever the game's time scale, pause included.
  void frame_end(Engine& engine) override;

  /// One-shot clips started since the last take_one_shots(), by name, in order (for automation
  /// and tests; only the newest kMaxOneShotLog are kept).
  std::vector<std::string> take_one_shots();
  void note_one_shot(const std::string& clip_name);
  static constexpr std::size_t kMaxOneShotLog = 256;

 private:
  std::unique_ptr<AudioDevice> device_;
  SourceId interface_source_ = kNoSource;  // made at the first interface sound
  // The one-shot log: a ring of kMaxOneShotLog names, each keeping its room, so noting a sound
  // allocates nothing once the ring has seen its names.
  std::vector<std::string> one_shots_ = std::vector<std::string>(kMaxOneShotLog);
  std::size_t first_shot_ = 0, shot_count_ = 0;
};

}  // namespace bb
