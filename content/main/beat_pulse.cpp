#include "content/main/beat_pulse.h"

#include <cmath>

#include "content/synth/synth.h"
#include "engine/audio/audio_source.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "game/progress/progress_keys.h"
#include "game/run/settings.h"

namespace bb::content {

namespace {

constexpr double kFall = 4.0;              // how fast the glow falls after a beat, per beat
constexpr float kReducedShare = 1 / 3.0f;  // of the pulse, with reduced flashing

}  // namespace

float BeatPulse::envelope(double clip_seconds, double bpm) {
  if (!(bpm > 0) || !(clip_seconds >= 0)) return 0;
  const double beats = clip_seconds * bpm / 60.0;
  return static_cast<float>(std::exp(-kFall * (beats - std::floor(beats))));
}

void BeatPulse::on_start() {
  base_emission_ = require(object().get<MeshRenderer>()).material().emission;
  base_scale_ = object().local_scale();
}

void BeatPulse::on_frame() {
  Material& m = require(object().get<MeshRenderer>()).material();
  const AudioSource& music = require(require(find("Main Camera")).get<AudioSource>());
  float e = 0;
  if (music.is_playing()) e = envelope(music.time(), tempo_of(music.clip().get()));
  if (game::settings(*this).get_int(game::keys::ReduceFlashing) == 1) e *= kReducedShare;
  m.emission = base_emission_ + depth * e;
  if (grow > 0) object().set_local_scale(base_scale_ * (1 + grow * e));
}

double BeatPulse::tempo_of(const AudioClip* clip) {
  // The song's timing is looked up once per clip, not every frame.
  if (clip != tempo_clip_) {
    tempo_clip_ = clip;
    const auto info = clip ? synth::song_info(clip->name) : std::nullopt;
    tempo_ = info ? info->bpm : 0;
  }
  return tempo_;
}

}  // namespace bb::content
