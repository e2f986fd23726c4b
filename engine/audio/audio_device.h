#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace bb {

/// Names a playback source on one AudioDevice. 0 is never a valid source.
using SourceId = uint32_t;
inline constexpr SourceId kNoSource = 0;

/// One-shot voices alive at once on a device; the oldest is cut when another starts.
inline constexpr int kMaxOneShotVoices = 32;
/// Frames of a streamed clip a device reads when it starts it (at its start or where it is sought
/// to); the rest follow from the frame loop. A reader that keeps this many in memory starts a clip
/// without touching its file.
inline constexpr size_t kStreamStartFrames = 3 * 8192;
/// Highest pitch actually played; higher settings play at this pitch.
inline constexpr float kMaxPitch = 8.0f;

/// Sound output. A source is a speaker with one clip of its own (music, a loop) and any number of
/// one-shot sounds played over it. Everything runs in real time: the game's time scale never
/// reaches here, so music and sounds keep their own speed.
///
/// Settings are kept exactly as set and read back unchanged; only what is played is clamped:
/// volume to 0..1, pitch to 0..kMaxPitch, NaN to 0. Pitch 0 (or below) freezes the source where it
/// is (it still counts as playing) and a later positive pitch resumes it.
///
/// Calls naming a source that does not exist (never made, or destroyed) do nothing and getters
/// return the defaults (no clip, no loop, pitch 1, volume 1, not playing).
/// Not thread-safe: call from the thread that runs the frame loop.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  /// "openal" or "null".
  virtual std::string_view backend() const = 0;

  /// Makes a stopped source with no clip, no loop, pitch 1, volume 1.
  virtual SourceId create_source() = 0;
  /// Stops everything the source plays (its clip and its one-shots) and forgets it.
  virtual void destroy_source(SourceId id) = 0;
  virtual bool has_source(SourceId id) const = 0;

  /// Sets the source's own clip (nullptr for none). Stops the source's clip if it was playing;
  /// one-shots already playing over it go on. The device keeps the clip alive while it needs it.
  virtual void set_clip(SourceId id, ClipPtr clip) = 0;
  virtual ClipPtr clip(SourceId id) const = 0;
  /// Looping applies at once, also to a clip already playing.
  virtual void set_loop(SourceId id, bool loop) = 0;
  virtual bool loop(SourceId id) const = 0;
  /// Playback speed (1 = as recorded) of the source's own clip, at once. A one-shot plays at the
  /// pitch the source has when it starts and keeps it, so a song wound down or slowed does not
  /// drag the sounds already playing over it.
  virtual void set_pitch(SourceId id, float pitch) = 0;
  virtual float pitch(SourceId id) const = 0;
  /// Gain (1 = as recorded) of the source's own clip, at once; a one-shot keeps the volume the
  /// source has when it starts, as with the pitch.
  virtual void set_volume(SourceId id, float volume) = 0;
  virtual float volume(SourceId id) const = 0;
  /// Holds the source's clip and every one-shot over it where they are (they still count as
  /// playing) until released; pitch() reads as set throughout. New one-shots start held.
  virtual void set_held(SourceId id, bool held) = 0;
  virtual bool held(SourceId id) const = 0;

  /// Plays the source's clip from the start (restarts it when already playing). No clip: nothing.
  virtual void play(SourceId id) = 0;
  /// Stops the source's clip and its one-shots.
  virtual void stop(SourceId id) = 0;
  /// True while the source's own clip plays (one-shots do not count). A non-looping clip stops
  /// by itself after length / pitch seconds of real time.
  virtual bool is_playing(SourceId id) const = 0;
  /// Seconds into the source's clip (clip time: advances at the pitch), 0 when stopped.
  virtual double playback_time(SourceId id) const = 0;

  /// Plays `clip` once over the source at volume() * volume_scale and the source's pitch, both
  /// as they are now. Later set_clip, set_pitch and set_volume calls do not touch it; hold, stop
  /// and destroy do. Several may play at once (see kMaxOneShotVoices).
  virtual void play_one_shot(SourceId id, ClipPtr clip, float volume_scale = 1.0f) = 0;

  /// Moves a playing clip to `seconds` into it (clamped to the clip); a stopped source ignores it.
  virtual void seek(SourceId id, double seconds) = 0;

  /// The game's sound switch: master gain 0 when muted, 1 otherwise. Sources keep playing.
  virtual void set_muted(bool muted) = 0;
  virtual bool muted() const = 0;
  /// The player's volumes, 0..1, over every source: `music` for the sources' own clips, `effects`
  /// for the one-shots. They multiply the source volumes and stay apart from the mute switch.
  virtual void set_mix(float music, float effects) = 0;
  virtual float music_mix() const = 0;
  virtual float effects_mix() const = 0;
  /// A master gain (0..1, clamped) under the sound switch, for ducking everything while an
  /// overlay such as a shown ad covers the game. 1 by default.
  virtual void set_master_gain(float gain) = 0;
  virtual float master_gain() const = 0;

  /// Once per frame with the real (unscaled) seconds since the last call: frees finished
  /// one-shot voices and notices clips that ended.
  virtual void update(double real_dt) = 0;
};

}  // namespace bb
