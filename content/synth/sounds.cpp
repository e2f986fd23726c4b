#include "content/synth/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/synth/dsp.h"

namespace bb::synth {

namespace {

using Buf = std::vector<float>;

Buf buffer(double seconds) { return Buf(static_cast<size_t>(frames_of(seconds)), 0.0f); }

float seconds_at(size_t i) { return static_cast<float>(i) / kRate; }

/// From a to b as x goes 0..1, evenly in pitch (octaves) rather than in Hz.
float glide(float a, float b, float x) { return a * std::pow(b / a, std::clamp(x, 0.0f, 1.0f)); }

/// Peak-normalises to `peak`, fades both ends so nothing clicks, and quantises to 16 bits.
std::shared_ptr<AudioClip> finish(std::string_view name, Buf b, float peak = 0.85f) {
  float top = 0.0f;
  for (float v : b) top = std::max(top, std::fabs(v));
  const float gain = top > 0.0f ? peak / top : 0.0f;
  const size_t fade_in = std::min(b.size(), static_cast<size_t>(frames_of(0.001)));
  const size_t fade_out = std::min(b.size(), static_cast<size_t>(frames_of(0.008)));
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  clip->sample_rate = kRate;
  clip->channels = 1;
  clip->samples.resize(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    float v = b[i] * gain;
    if (i < fade_in) v *= static_cast<float>(i) / static_cast<float>(fade_in);
    const size_t left = b.size() - i;
    if (left < fade_out) v *= static_cast<float>(left) / static_cast<float>(fade_out);
    const float y = soft_clip(v, 0.9f) * 32767.0f;
    clip->samples[i] = static_cast<int16_t>(y >= 0.0f ? y + 0.5f : y - 0.5f);
  }
  return clip;
}

// A rising whoosh: noise through a band-pass climbing four octaves, over a rising saw.
std::shared_ptr<AudioClip> boost(std::string_view name) {
  Buf b = buffer(0.9);
  Noise noise(11);
  Svf band, tone_lp;
  Osc saw;
  const size_t n = b.size();
  for (size_t i = 0; i < n; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(n);
    if (i % 32 == 0) {
      band.set(glide(400.0f, 7000.0f, x), 0.55f);
      tone_lp.set(glide(600.0f, 5000.0f, x), 0.3f);
      saw.set_hz(glide(140.0f, 620.0f, x));
    }
    band.process(noise.next());
    const float env = std::min(1.0f, x / 0.15f) * std::min(1.0f, (1.0f - x) / 0.3f);
    b[i] = env * (band.band() * 1.4f + 0.35f * tone_lp.process(saw.next(Wave::Saw, 0.5f, noise)));
  }
  return finish(name, std::move(b));
}

// A designed impact, short so it sits in the mix rather than over it: a pitched low thump
// (a sine falling from 150 Hz to about 50 Hz, with a little drive for harmonics small speakers
// can play), a bright transient (a few milliseconds of high noise and a click) and a decaying
// body (a band of noise closing from 1.1 kHz to 300 Hz, and a crunch of low squares). Driven a
// little so its first 0.3 s come to the songs' loudness (RMS) without peaking over them.
std::shared_ptr<AudioClip> crash_hit(std::string_view name) {
  Buf b = buffer(0.6);
  Noise noise(23);
  Osc thump, crunch_a, crunch_b;
  Svf body;
  OnePoleHighPass bright;
  OnePoleLowPass crunch_lp, body_lp;
  bright.set_hz(3500.0f);
  body_lp.set_hz(1500.0f);
  crunch_lp.set_hz(900.0f);
  crunch_a.set_hz(97.0f);
  crunch_b.set_hz(143.0f);
  Decay thump_env(0.13f), sweep(0.035f), snap(0.0025f), body_env(0.085f), crunch_env(0.05f);
  const size_t n = b.size();
  for (size_t i = 0; i < n; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(n);
    if (i % 32 == 0) body.set(glide(1100.0f, 300.0f, std::min(1.0f, x * 3.0f)), 0.75f);
    thump.set_hz(50.0f + 100.0f * sweep.next());
    const float low = saturate(1.6f * thump_env.next() * thump.next(Wave::Sine, 0.5f, noise));
    const float s = snap.next();
    const float transient = s * (0.9f * bright.process(noise.next()) + (i < 40 ? 0.6f : 0.0f));
    body.process(body_lp.process(noise.next()));
    const float crunch = crunch_env.next() * crunch_lp.process(crunch_a.next(Wave::Square, 0.5f, noise) +
                                                             crunch_b.next(Wave::Square, 0.3f, noise));
    b[i] = saturate(1.2f * (0.95f * low + transient + 1.1f * body_env.value() * body.band() + 0.18f * crunch));
    body_env.next();
  }
  return finish(name, std::move(b), 0.5f);
}

// The level-complete fanfare. It plays in the same frame as the impact and the whoosh, so it is
// made to be the one heard: it waits 90 ms for the impact's transient and thump to pass, climbs
// G5 C6 E6 in a register above the impact's body (fundamentals 0.8 to 2.1 kHz, bright pulse
// harmonics above), then holds the C major chord with a C7 sparkle, with vibrato, to 1.5 s.
std::shared_ptr<AudioClip> mission_complete(std::string_view name) {
  Buf b = buffer(1.5);
  Noise noise(5);
  constexpr double kLead = 0.09, kStep = 0.075;
  struct Note {
    float midi;
    double start;  // seconds
    double hold;   // seconds until the release
    float level;
  };
  const double chord = kLead + 3 * kStep;
  const Note notes[] = {{79, kLead, 0.2, 0.8f},
                        {84, kLead + kStep, 0.2, 0.8f},
                        {88, kLead + 2 * kStep, 0.2, 0.8f},
                        {84, chord, 0.85, 0.75f},
                        {88, chord, 0.85, 0.6f},
                        {91, chord, 0.85, 0.6f},
                        {96, chord + 0.02, 0.5, 0.25f}};
  for (const Note& note : notes) {
    const size_t start = static_cast<size_t>(frames_of(note.start));
    const size_t gate = static_cast<size_t>(frames_of(note.hold));
    const float hz = midi_hz(note.midi);
    Osc pulse, octave, bell;
    Envelope env(Adsr{0.004f, 0.18f, 0.5f, 0.3f});
    Decay ping(0.04f);
    for (size_t i = start; i < b.size(); ++i) {
      const size_t t = i - start;
      if (t == gate) env.release();
      if (t % 32 == 0) {
        const float vib = 1.0f + (t > 9000 ? 0.005f * sine01(std::fmod(seconds_at(t) * 6.0f, 1.0f)) : 0.0f);
        pulse.set_hz(hz * vib);
        octave.set_hz(hz * 2.0f * vib);
        bell.set_hz(hz * 3.0f);
      }
      b[i] += note.level * env.next() *
              (0.3f * pulse.next(Wave::Square, 0.25f, noise) + 0.2f * octave.next(Wave::Sine, 0.5f, noise) +
               0.25f * ping.next() * bell.next(Wave::Sine, 0.5f, noise));
      if (env.done()) break;
    }
  }
  // A little drive: the chord's peaks give way, so it stands out at the same peak level.
  float top = 0.0f;
  for (float v : b) top = std::max(top, std::fabs(v));
  if (top > 0.0f)
    for (float& v : b) v = saturate(2.0f * v / top);
  return finish(name, std::move(b));
}

// A laser zap: a narrow square diving from 1.8 kHz.
std::shared_ptr<AudioClip> shot(std::string_view name) {
  Buf b = buffer(0.2);
  Noise noise(7);
  Osc sq;
  Decay env(0.06f), sweep(0.035f), hiss(0.01f);
  OnePoleLowPass lp;
  lp.set_hz(7000.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    sq.set_hz(170.0f + 1650.0f * sweep.next());
    b[i] = env.next() * lp.process(sq.next(Wave::Square, 0.3f, noise)) + 0.3f * hiss.next() * noise.next();
  }
  return finish(name, std::move(b), 0.75f);
}

// Air rushing past: a band of noise sweeping up and back down under a swelling envelope.
std::shared_ptr<AudioClip> swoosh(std::string_view name) {
  Buf b = buffer(0.45);
  Noise noise(13);
  Svf band;
  const size_t n = b.size();
  for (size_t i = 0; i < n; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(n);
    if (i % 32 == 0) band.set(x < 0.45f ? glide(500.0f, 3200.0f, x / 0.45f) : glide(3200.0f, 700.0f, (x - 0.45f) / 0.55f), 0.5f);
    band.process(noise.next());
    const float env = sine01(x * 0.5f);  // half a sine: swell and fade
    b[i] = env * env * band.band();
  }
  return finish(name, std::move(b), 0.7f);
}

// A springy blip rising about an octave.
std::shared_ptr<AudioClip> jump(std::string_view name) {
  Buf b = buffer(0.14);
  Noise noise(17);
  Osc sq;
  const size_t n = b.size();
  for (size_t i = 0; i < n; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(n);
    sq.set_hz(glide(320.0f, 780.0f, std::sqrt(x)));
    b[i] = (1.0f - x) * sq.next(Wave::Square, 0.4f, noise);
  }
  return finish(name, std::move(b), 0.6f);
}

// Falling: a wobbling tone sliding down almost three octaves.
std::shared_ptr<AudioClip> fall(std::string_view name) {
  Buf b = buffer(0.7);
  Noise noise(19);
  Osc tone, sq;
  OnePoleLowPass lp;
  lp.set_hz(3000.0f);
  const size_t n = b.size();
  for (size_t i = 0; i < n; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(n);
    const float wob = 1.0f + 0.03f * sine01(std::fmod(seconds_at(i) * 11.0f, 1.0f));
    const float hz = glide(900.0f, 130.0f, x) * wob;
    tone.set_hz(hz);
    sq.set_hz(hz);
    b[i] = (1.0f - x) * (tone.next(Wave::Triangle, 0.5f, noise) + 0.3f * lp.process(sq.next(Wave::Square, 0.5f, noise)));
  }
  return finish(name, std::move(b), 0.65f);
}

// A body-blow thump with a click on top.
std::shared_ptr<AudioClip> drop_kill(std::string_view name) {
  Buf b = buffer(0.35);
  Noise noise(29);
  Osc sine;
  Decay env(0.09f), sweep(0.03f), click(0.004f);
  OnePoleLowPass lp;
  lp.set_hz(1200.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    sine.set_hz(38.0f + 130.0f * sweep.next());
    b[i] = saturate(1.6f * env.next() * sine.next(Wave::Sine, 0.5f, noise)) + 0.5f * click.next() * lp.process(noise.next());
  }
  return finish(name, std::move(b));
}

// A crisp menu click: a short high blip with a tick of noise.
std::shared_ptr<AudioClip> button_tap(std::string_view name) {
  Buf b = buffer(0.06);
  Noise noise(31);
  Osc sine;
  sine.set_hz(1400.0f);
  Decay env(0.012f), tick(0.0015f);
  OnePoleHighPass hp;
  hp.set_hz(3000.0f);
  for (size_t i = 0; i < b.size(); ++i)
    b[i] = env.next() * sine.next(Wave::Sine, 0.5f, noise) + 0.4f * tick.next() * hp.process(noise.next());
  return finish(name, std::move(b), 0.6f);
}

// The interface's click: 25 ms, a 2.4 kHz tick over a short 600 Hz knock, quick and dry, so
// a press is felt without drawing the ear away from the music.
std::shared_ptr<AudioClip> ui_click(std::string_view name) {
  Buf b = buffer(0.025);
  Noise noise(73);
  Osc tick, knock;
  tick.set_hz(2400.0f);
  knock.set_hz(600.0f);
  Decay tick_env(0.003f), knock_env(0.006f), grit(0.0008f);
  OnePoleHighPass hp;
  hp.set_hz(4000.0f);
  for (size_t i = 0; i < b.size(); ++i)
    b[i] = tick_env.next() * tick.next(Wave::Sine, 0.5f, noise) + 0.6f * knock_env.next() * knock.next(Wave::Sine, 0.5f, noise) +
           0.5f * grit.next() * hp.process(noise.next());
  return finish(name, std::move(b), 0.5f);
}

// A bright chime: three bell tones (E6, B6, E7), each with an inharmonic partial.
std::shared_ptr<AudioClip> enter_chime(std::string_view name) {
  Buf b = buffer(0.9);
  Noise noise(37);
  const float hz[3] = {1318.5f, 1975.5f, 2637.0f};
  const float level[3] = {0.5f, 0.3f, 0.2f};
  const float decay[3] = {0.28f, 0.2f, 0.12f};
  for (int k = 0; k < 3; ++k) {
    const size_t start = static_cast<size_t>(frames_of(0.03 * k));
    Osc fundamental, partial;
    fundamental.set_hz(hz[k]);
    partial.set_hz(hz[k] * 2.76f);
    Decay env(decay[k]), env2(decay[k] * 0.4f);
    for (size_t i = start; i < b.size(); ++i)
      b[i] += level[k] * (env.next() * fundamental.next(Wave::Sine, 0.5f, noise) +
                          0.4f * env2.next() * partial.next(Wave::Sine, 0.5f, noise));
  }
  return finish(name, std::move(b), 0.7f);
}

// The 8-bit coin: B5 for a moment, then a ringing E6.
std::shared_ptr<AudioClip> point_8bit(std::string_view name) {
  Buf b = buffer(0.36);
  Noise noise(41);
  Osc sq;
  const size_t split = static_cast<size_t>(frames_of(0.07));
  for (size_t i = 0; i < b.size(); ++i) {
    const bool second = i >= split;
    sq.set_hz(second ? 1318.5f : 987.8f);
    const float env = second ? std::exp(-seconds_at(i - split) / 0.09f) : 1.0f;
    b[i] = 0.5f * env * sq.next(Wave::Square, 0.5f, noise);
  }
  return finish(name, std::move(b), 0.55f);
}

// A deep boom: a long falling sub with a rumble of dark noise.
std::shared_ptr<AudioClip> low_boom(std::string_view name) {
  Buf b = buffer(1.3);
  Noise noise(43);
  Osc sine;
  Decay env(0.42f), sweep(0.12f), rumble(0.35f);
  OnePoleLowPass lp1, lp2;
  lp1.set_hz(280.0f);
  lp2.set_hz(280.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    sine.set_hz(27.0f + 55.0f * sweep.next());
    const float s = env.next() * sine.next(Wave::Sine, 0.5f, noise) + 0.9f * rumble.next() * lp2.process(lp1.process(noise.next()));
    b[i] = saturate(1.5f * s);
  }
  return finish(name, std::move(b));
}

// A portal's warble: two detuned voices wobbling fast around a slowly rising pitch, pulsing.
std::shared_ptr<AudioClip> portal(std::string_view name) {
  Buf b = buffer(1.1);
  Noise noise(47);
  Osc a, c;
  const size_t n = b.size();
  for (size_t i = 0; i < n; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(n);
    const float t = seconds_at(i);
    const float wobble = std::exp2(0.25f * sine01(std::fmod(t * 7.0f, 1.0f)));
    const float hz = glide(330.0f, 880.0f, x) * wobble;
    a.set_hz(hz);
    c.set_hz(hz * 1.012f);
    const float pulse = 0.75f + 0.25f * sine01(std::fmod(t * 14.0f, 1.0f));
    const float env = std::min(1.0f, x / 0.08f) * std::min(1.0f, (1.0f - x) / 0.35f);
    b[i] = env * pulse * (a.next(Wave::Sine, 0.5f, noise) + 0.5f * c.next(Wave::Triangle, 0.5f, noise));
  }
  return finish(name, std::move(b), 0.7f);
}

// A soft pop: a round sine dropping quickly, no click.
std::shared_ptr<AudioClip> tap_collide(std::string_view name) {
  Buf b = buffer(0.1);
  Noise noise(53);
  Osc sine;
  Decay sweep(0.02f);
  const size_t n = b.size();
  for (size_t i = 0; i < n; ++i) {
    const float t = seconds_at(i);
    sine.set_hz(160.0f + 280.0f * sweep.next());
    const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / 0.03f);
    b[i] = env * sine.next(Wave::Sine, 0.5f, noise);
  }
  return finish(name, std::move(b), 0.6f);
}

// The gravity flip: two detuned voices bending up an octave and settling, over a rising whoosh.
std::shared_ptr<AudioClip> gravity(std::string_view name) {
  Buf b = buffer(0.45);
  Noise noise(59);
  Osc a, c;
  Svf band;
  const size_t n = b.size();
  for (size_t i = 0; i < n; ++i) {
    const float t = seconds_at(i);
    const float x = static_cast<float>(i) / static_cast<float>(n);
    // Up an octave in 0.12 s, then a gentle fifth back down.
    const float hz = t < 0.12f ? glide(280.0f, 560.0f, t / 0.12f) : glide(560.0f, 420.0f, (t - 0.12f) / 0.33f);
    a.set_hz(hz);
    c.set_hz(hz * 1.5f * 1.006f);
    if (i % 32 == 0) band.set(glide(800.0f, 5000.0f, std::min(1.0f, x * 2.0f)), 0.4f);
    band.process(noise.next());
    const float env = std::min(1.0f, t / 0.01f) * (1.0f - x) * (1.0f - x);
    b[i] = env * (a.next(Wave::Triangle, 0.5f, noise) + 0.45f * c.next(Wave::Square, 0.35f, noise) * 0.5f +
                  0.5f * band.band());
  }
  return finish(name, std::move(b), 0.7f);
}

// A big explosion: a sub thump, a roar of noise whose brightness falls away, and crackles.
std::shared_ptr<AudioClip> explode(std::string_view name) {
  Buf b = buffer(1.6);
  Noise noise(61), crackle(67);
  Osc thump;
  Svf roar;
  Decay thump_env(0.25f), sweep(0.08f), roar_env(0.45f), crackle_env(0.5f);
  const size_t n = b.size();
  float crack = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(n);
    if (i % 32 == 0) roar.set(glide(7000.0f, 180.0f, std::sqrt(x)), 0.2f);
    thump.set_hz(32.0f + 90.0f * sweep.next());
    // Sparse crackles: a random spike now and then, each ringing for a few samples.
    if (crackle.next() > 0.9985f) crack = crackle.next() > 0.0f ? 1.0f : -1.0f;
    crack *= 0.8f;
    const float s = 1.1f * thump_env.next() * thump.next(Wave::Sine, 0.5f, noise) +
                    0.9f * roar_env.next() * roar.process(noise.next()) + 0.35f * crackle_env.next() * crack;
    b[i] = saturate(1.7f * s);
  }
  return finish(name, std::move(b));
}

// Passing through a ring: a shimmering two-bell chord (E6 over A5) with a quick tremolo.
std::shared_ptr<AudioClip> ring(std::string_view name) {
  Buf b = buffer(1.2);
  Noise noise(71);
  const float hz[2] = {880.0f, 1318.5f};
  for (int k = 0; k < 2; ++k) {
    const size_t start = static_cast<size_t>(frames_of(0.05 * k));
    Osc fundamental, partial, shimmer;
    fundamental.set_hz(hz[k]);
    partial.set_hz(hz[k] * 3.01f);
    shimmer.set_hz(hz[k] * 2.0f * 1.004f);
    Decay env(0.28f), env2(0.08f);
    for (size_t i = start; i < b.size(); ++i) {
      const float trem = 0.8f + 0.2f * sine01(std::fmod(seconds_at(i - start) * 9.0f, 1.0f));
      b[i] += 0.5f * trem *
              (env.value() * (fundamental.next(Wave::Sine, 0.5f, noise) + 0.3f * shimmer.next(Wave::Sine, 0.5f, noise)) +
               0.35f * env2.next() * partial.next(Wave::Sine, 0.5f, noise));
      env.next();
    }
  }
  return finish(name, std::move(b), 0.7f);
}

// The beam's hum, made to loop: a band-limited buzz at 110 Hz with a 6 Hz throb, one second of
// whole cycles of both so the loop point does not click.
std::shared_ptr<AudioClip> beam_hum(std::string_view name) {
  Buf b = buffer(1.0);
  constexpr float kTwoPi = 6.2831853f;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = seconds_at(i);
    float v = 0.0f;
    for (int k = 1; k <= 12; ++k) v += std::sin(kTwoPi * 110.0f * static_cast<float>(k) * t) / static_cast<float>(k);
    v += 0.6f * std::sin(kTwoPi * 55.0f * t);
    b[i] = v * (0.7f + 0.3f * std::sin(kTwoPi * 6.0f * t));
  }
  // No fades: the loop is seamless by construction.
  float top = 0.0f;
  for (float v : b) top = std::max(top, std::fabs(v));
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  clip->sample_rate = kRate;
  clip->channels = 1;
  clip->samples.resize(b.size());
  for (size_t i = 0; i < b.size(); ++i) clip->samples[i] = static_cast<int16_t>(b[i] / top * 0.5f * 32767.0f);
  return clip;
}

struct SoundEntry {
  std::string_view name;
  std::shared_ptr<AudioClip> (*make)(std::string_view);
};

constexpr SoundEntry kSounds[] = {
    {"BoostSFx", boost},      {"Crash Hit", crash_hit},     {"MissionComplete", mission_complete},
    {"ShotSfx", shot},        {"Swoosh", swoosh},           {"Jump", jump},
    {"Fall", fall},           {"DropKill", drop_kill},      {"ButtonTap", button_tap},
    {"Enter1", enter_chime},  {"Point 8Bit", point_8bit},   {"Drop", low_boom},
    {"Portal", portal},       {"TapCollide", tap_collide},
    // Plain names for the same effects, and a few more.
    {"Boost", boost},         {"Click", ui_click},        {"Coin", point_8bit},
    {"Laser", shot},          {"Gravity", gravity},         {"Explode", explode},
    {"Ring", ring},           {"BeamHum", beam_hum},
};

constexpr std::array<std::string_view, std::size(kSounds)> kNames = [] {
  std::array<std::string_view, std::size(kSounds)> names{};
  for (size_t i = 0; i < std::size(kSounds); ++i) names[i] = kSounds[i].name;
  return names;
}();

}  // namespace

std::shared_ptr<AudioClip> make_sound(std::string_view name) {
  for (const SoundEntry& e : kSounds)
    if (e.name == name) return e.make(name);
  return nullptr;
}

bool has_sound(std::string_view name) {
  for (const SoundEntry& e : kSounds)
    if (e.name == name) return true;
  return false;
}

std::span<const std::string_view> sound_names() { return kNames; }

}  // namespace bb::synth
