#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace bb {

/// A device that plays nothing but keeps the exact state a real one would, and records what was
/// played, for tests, headless runs and automation. Playback positions advance only in update(),
/// by real_dt * pitch, so a non-looping clip stops after its length at its pitch. One-shots share
/// the same bounded pool rule as OpenAL (kMaxOneShotVoices, the oldest cut first).
///
/// The records are a recent history, not a full one: the headless runs and the windowed fallback
/// run for hours. Each list keeps at least the last kHistory records and at most twice that; when
/// it is full the oldest kHistory go at once (amortised O(1), no allocation once the list has its
/// room). plays_dropped() and changes_dropped() count what went.
class NullDevice final : public AudioDevice {
 public:
  static constexpr std::size_t kHistory = 1024;

  /// A clip starting: the source's own clip (play) or a one-shot over it.
  struct PlayRecord {
    SourceId source = kNoSource;
    std::string clip;          ///< the clip's name
    float volume = 1.0f;       ///< the source's volume as set (for a one-shot, before the scale)
    float volume_scale = 1.0f; ///< the one-shot's scale; 1 for the source's own clip
    float pitch = 1.0f;        ///< the source's pitch as set
    bool loop = false;         ///< the source's loop flag; always false for a one-shot
    bool one_shot = false;
    double time = 0.0;         ///< device time (sum of update steps) when it started
  };
  /// A source's pitch or volume set to a different value than it had.
  struct ChangeRecord {
    enum class What { Pitch, Volume };
    SourceId source = kNoSource;
    What what = What::Pitch;
    float value = 0.0f;        ///< the new value as set
    double time = 0.0;
  };

  std::string_view backend() const override { return "null"; }
  SourceId create_source() override;
  void destroy_source(SourceId id) override;
  bool has_source(SourceId id) const override;
  void set_clip(SourceId id, ClipPtr clip) override;
  ClipPtr clip(SourceId id) const override;
  void set_loop(SourceId id, bool loop) override;
  bool loop(SourceId id) const override;
  void set_pitch(SourceId id, float pitch) override;
  float pitch(SourceId id) const override;
  void set_volume(SourceId id, float volume) override;
  float volume(SourceId id) const override;
  void set_held(SourceId id, bool held) override;
  bool held(SourceId id) const override;
  void play(SourceId id) override;
  void stop(SourceId id) override;
  bool is_playing(SourceId id) const override;
  double playback_time(SourceId id) const override;
  void play_one_shot(SourceId id, ClipPtr clip, float volume_scale = 1.0f) override;
  void seek(SourceId id, double seconds) override;
  void set_muted(bool muted) override { muted_ = muted; }
  bool muted() const override { return muted_; }
  void set_mix(float music, float effects) override {
    music_mix_ = music;
    effects_mix_ = effects;
  }
  float music_mix() const override { return music_mix_; }
  float effects_mix() const override { return effects_mix_; }
  void set_master_gain(float gain) override { gain_ = gain >= 0 ? (gain <= 1 ? gain : 1) : 0; }
  float master_gain() const override { return gain_; }
  void update(double real_dt) override;

  /// The most recent plays, oldest first.
  const std::vector<PlayRecord>& plays() const { return plays_; }
  /// The most recent pitch and volume changes, oldest first.
  const std::vector<ChangeRecord>& changes() const { return changes_; }
  /// Records no longer in the history (since the device was made or last cleared).
  std::size_t plays_dropped() const { return plays_dropped_; }
  std::size_t changes_dropped() const { return changes_dropped_; }
  void clear_records();
  /// One-shots still sounding (over all sources, or over one source).
  int one_shots_playing() const { return static_cast<int>(voices_.size()); }
  int one_shots_playing(SourceId id) const;
  /// Seconds of update() time so far.
  double time() const { return time_; }

 private:
  struct Source {
    ClipPtr clip;
    bool loop = false;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool playing = false;
    bool held = false;
    double position = 0.0;  // clip seconds
  };
  struct Voice {
    SourceId owner = kNoSource;
    ClipPtr clip;
    float pitch = 1.0f;  // the source's when it started
    double position = 0.0;
  };

  Source* find(SourceId id);
  const Source* find(SourceId id) const;
  void stop_voices_of(SourceId id);

  std::map<SourceId, Source> sources_;
  // Oldest first; room for the whole pool at once, so starting sounds allocates nothing.
  std::vector<Voice> voices_ = [] {
    std::vector<Voice> v;
    v.reserve(static_cast<std::size_t>(kMaxOneShotVoices));
    return v;
  }();
  std::vector<PlayRecord> plays_;
  std::vector<ChangeRecord> changes_;
  std::size_t plays_dropped_ = 0;
  std::size_t changes_dropped_ = 0;
  SourceId next_id_ = 1;
  double time_ = 0.0;
  bool muted_ = false;
  float music_mix_ = 1.0f, effects_mix_ = 1.0f;
  float gain_ = 1;
};

}  // namespace bb
