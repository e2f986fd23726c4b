#pragma once
#include "engine/audio/audio_device.h"
#include "engine/core/component.h"

namespace bb {

/// A speaker on an object: one clip of its own (music, a loop) and one-shot sounds over it.
///
/// Settings (clip, loop, pitch, volume, play_on_enable) can be set at any time and read back
/// exactly as set; before the source is attached they are kept and reach the device at attach.
/// A template copy copies the settings and gets a device source of its own.
///
/// The source sounds only while it is active and enabled: play() and play_one_shot() do nothing
/// otherwise, and deactivating or disabling it stops everything it plays. With no AudioSystem in
/// the engine it stays silent and never fails. Playback runs in real time, so the game's time
/// scale never changes how music and sounds play.
class AudioSource final : public ComponentOf<AudioSource> {
 public:
  AudioSource() = default;
  /// Copies the settings, never the device source.
  AudioSource(const AudioSource& other);

  const ClipPtr& clip() const { return clip_; }
  /// Sets the source's own clip (nullptr for none); stops that clip if it was playing.
  void set_clip(ClipPtr clip);
  bool loop() const { return loop_; }
  void set_loop(bool loop);
  /// Playback speed of the clip: 1 as recorded; 0 or below holds the clip where it is. One-shots
  /// already playing keep the pitch they started at.
  float pitch() const { return pitch_; }
  void set_pitch(float pitch);
  /// Gain of the clip, 1 as recorded; what is played is clamped to 0..1. One-shots already
  /// playing keep the volume they started at.
  float volume() const { return volume_; }
  void set_volume(float volume);
  /// When true the clip starts each time the source becomes active and enabled (at scene load,
  /// at activation, when enabled again). False by default.
  bool play_on_enable() const { return play_on_enable_; }
  void set_play_on_enable(bool on) { play_on_enable_ = on; }

  /// Holds the clip and its one-shots where they are (a pause of the game's sound) while true;
  /// pitch() still reads as set and applies again on release.
  void set_held(bool held);
  bool held() const { return held_; }
  /// Moves the playing clip to `seconds` into it; nothing when it is stopped.
  void seek(float seconds);

  /// Plays the clip from the start (restarting it when it already plays). No clip: nothing.
  void play();
  /// Stops the clip and the one-shots playing over it.
  void stop();
  /// True while the source's own clip plays (one-shots do not count).
  bool is_playing() const;
  /// Seconds into the clip (clip time, advancing at the pitch); 0 when stopped.
  float time() const;
  /// Plays `clip` once over the source at volume() * volume_scale and the source's pitch as they
  /// are now (later changes leave it be; hold and stop reach it); several may sound at once. A
  /// null clip does nothing.
  void play_one_shot(ClipPtr clip, float volume_scale = 1.0f);

  /// The device source while attached to an engine with an AudioSystem, else kNoSource.
  SourceId source_id() const { return source_; }

 protected:
  void on_attach() override;
  void on_detach() override;
  void on_activity_changed(bool now_active) override;

 private:
  bool live() const { return device_ != nullptr && source_ != kNoSource; }

  ClipPtr clip_;
  bool loop_ = false;
  float pitch_ = 1.0f;
  float volume_ = 1.0f;
  bool play_on_enable_ = false;
  bool held_ = false;

  // Runtime only, never copied.
  AudioDevice* device_ = nullptr;
  SourceId source_ = kNoSource;
};

}  // namespace bb
