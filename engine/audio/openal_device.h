#pragma once
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace bb {

/// Sound through OpenAL Soft on the default output device. Each source owns one OpenAL source;
/// one-shots share a pool of at most kMaxOneShotVoices OpenAL sources (the oldest one-shot is cut
/// when all are busy), so spamming sounds never runs OpenAL out of sources. Clips are uploaded to
/// OpenAL buffers at first play and freed in update() once nothing holds the clip any more. A
/// source's own clip longer than about 1.5 s, or one read from a file, is streamed instead
/// through a short queue of buffers refilled in update(), so no song is held whole.
///
/// OpenAL Soft's drivers are chosen by the environment (ALSOFT_DRIVERS): `null` mixes into
/// nothing, `wave` writes the mix to the file named in the config file given by ALSOFT_CONF.
class OpenALDevice final : public AudioDevice {
 public:
  /// Opens the default output. Returns nullptr and sets *why_not (a short reason) when there is
  /// no device or no context can be made.
  static std::unique_ptr<OpenALDevice> open(std::string* why_not);
  /// A device that plays into memory instead (OpenAL Soft's loopback): nothing advances until
  /// render() mixes the next frames, so what it plays can be checked sample by sample.
  /// 16-bit stereo at `rate`. nullptr (and *why_not) when OpenAL has no loopback.
  static std::unique_ptr<OpenALDevice> open_loopback(int rate, std::string* why_not);
  ~OpenALDevice() override;
  OpenALDevice(const OpenALDevice&) = delete;
  OpenALDevice& operator=(const OpenALDevice&) = delete;

  std::string_view backend() const override { return "openal"; }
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
  void set_muted(bool muted) override;
  bool muted() const override;
  void set_mix(float music, float effects) override;
  float music_mix() const override;
  float effects_mix() const override;
  void set_master_gain(float gain) override;
  float master_gain() const override;
  void update(double real_dt) override;

  /// OpenAL voices currently given to one-shots (at most kMaxOneShotVoices).
  int one_shots_playing() const;
  /// Clips currently uploaded to OpenAL buffers whole (streamed clips are not counted).
  int buffers_held() const;
  /// A loopback device's next `frames` frames of the mix into `out` (2 * frames values).
  void render(int16_t* out, int frames);

 private:
  struct Impl;
  explicit OpenALDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bb
