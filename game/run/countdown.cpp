#include "game/run/countdown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"
#include "game/track/spectrum.h"

namespace bb::game {

int Countdown::round_half_even(float value) {
  // The default rounding mode rounds halfway values to even; rint keeps to it.
  return static_cast<int>(std::rint(value));
}

int Countdown::percent(float progress) {
  if (!(progress >= 0)) progress = 0;  // NaN too
  progress = std::min(progress, 1.0f);
  return round_half_even(progress * 100.0f);
}

void Countdown::on_enable() {
  timer = 0;
  intTimer = 0;
  measured_ = false;
  cancel_schedule("UpdateBar");
  schedule("UpdateBar", 0, kBarPeriod, [this] { UpdateBar(); });
}

void Countdown::UpdateBar() {
  // The run start sets the level's song after it has shown this display, so the song is
  // measured at the first step, once the run start is over, rather than at activation.
  if (!measured_) measure();
  SettingsStore& s = settings(*this);
  timer += kBarPeriod / s.get_float(keys::MusicDuration);
  intTimer += kBarPeriod / static_cast<float>(s.get_int(keys::MusicDurationInt));
}

void Countdown::measure() {
  AudioSource& music = require(require(find("Main Camera")).get<AudioSource>());
  const AudioClip& clip = require(music.clip().get());
  const float length = clip.length();
  SettingsStore& s = settings(*this);
  s.set_float(keys::MusicDuration, length);
  s.set_int(keys::MusicDurationInt, static_cast<int>(length));
  measured_ = true;
}

void Countdown::on_frame() {
  require(object().get<Image>()).set_fill_amount(timer);
  const int p = percent(intTimer);
  require(require(object().child("Percentage")).get<Text>()).set_text(std::to_string(p) + "%");
  settings(*this).set_int(keys::PercentageInt, p);
  if (timer > kFinishAt) {
    require(require(find("Main Camera")).get<Spectrum>()).set_enabled(false);
    require(require(find("Stuff")).child("FinishLine")).set_active(true);
  }
}

}  // namespace bb::game
