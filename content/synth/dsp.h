#pragma once
// Sample-level building blocks of the synthesizer: oscillators, envelopes, filters, noise.
// Everything is plain float arithmetic with no hidden state, so a render repeats byte for byte.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bb::synth {

inline constexpr int kRate = 44100;
inline constexpr float kPi = 3.14159265358979f;

/// Hz of a MIDI note number (69 = A4 = 440 Hz); fractional notes bend between.
inline float midi_hz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

/// Seconds to frames, rounded, never negative.
inline int64_t frames_of(double seconds) {
  return seconds > 0.0 ? static_cast<int64_t>(seconds * kRate + 0.5) : 0;
}

/// White noise from a fixed-seed xorshift generator: -1..1.
class Noise {
 public:
  explicit Noise(uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1u) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<int32_t>(state_)) * (1.0f / 2147483648.0f);
  }

 private:
  uint32_t state_;
};

/// sin(2 pi phase) for phase in 0..1: folded to a quarter wave, then a 7th-order polynomial
/// (error below 0.02 %). Faster than std::sin and the same on every machine.
inline float sine01(float phase) {
  const float u = phase < 0.25f ? 4.0f * phase : (phase < 0.75f ? 2.0f - 4.0f * phase : 4.0f * phase - 4.0f);
  const float u2 = u * u;
  return u * (1.5707963f - u2 * (0.6459640f - u2 * (0.0796926f - u2 * 0.0046817f)));
}

/// The correction a band-limited step needs around a phase wrap (polyBLEP), t and dt in cycles.
inline float poly_blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

enum class Wave : uint8_t { Sine, Square, Saw, Triangle, Noise };

/// One oscillator: a phase in cycles and its step per sample.
struct Osc {
  float phase = 0.0f;
  float inc = 0.0f;

  void set_hz(float hz) { inc = std::clamp(hz / kRate, 0.0f, 0.45f); }

  /// The next sample of `wave` (`width` is the square's duty cycle); noise comes from `noise`.
  float next(Wave wave, float width, Noise& noise) {
    const float t = phase;
    phase += inc;
    if (phase >= 1.0f) phase -= 1.0f;
    switch (wave) {
      case Wave::Sine:
        return sine01(t);
      case Wave::Saw:
        return 2.0f * t - 1.0f - poly_blep(t, inc);
      case Wave::Square: {
        float v = t < width ? 1.0f : -1.0f;
        v += poly_blep(t, inc);
        float t2 = t + 1.0f - width;
        if (t2 >= 1.0f) t2 -= 1.0f;
        return v - poly_blep(t2, inc);
      }
      case Wave::Triangle:
        return 4.0f * std::fabs(t - 0.5f) - 1.0f;
      case Wave::Noise:
        return noise.next();
    }
    return 0.0f;
  }
};

/// Attack / decay / sustain / release. Times in seconds; sustain is a level 0..1. The attack is a
/// straight ramp; decay and release fall exponentially (reaching about 2 % of the way left at
/// their time), which sounds natural and never clicks.
struct Adsr {
  float attack = 0.002f;
  float decay = 0.2f;
  float sustain = 0.8f;
  float release = 0.1f;
};

class Envelope {
 public:
  Envelope() = default;
  explicit Envelope(const Adsr& a)
      : attack_step_(1.0f / std::max(1.0f, a.attack * kRate)),
        decay_coef_(coef(a.decay)),
        release_coef_(coef(a.release)),
        sustain_(std::clamp(a.sustain, 0.0f, 1.0f)) {}

  /// Lets go of the key: the release starts from wherever the level is.
  void release() {
    if (stage_ < kRelease) stage_ = kRelease;
  }
  bool done() const { return stage_ == kDone; }
  float level() const { return level_; }

  float next() {
    switch (stage_) {
      case kAttack:
        level_ += attack_step_;
        if (level_ >= 1.0f) {
          level_ = 1.0f;
          stage_ = kDecay;
        }
        break;
      case kDecay:
        level_ += (sustain_ - level_) * decay_coef_;
        break;
      case kRelease:
        level_ -= level_ * release_coef_;
        if (level_ < 1e-4f) {
          level_ = 0.0f;
          stage_ = kDone;
        }
        break;
      default:
        break;
    }
    return level_;
  }

 private:
  static float coef(float seconds) {
    // Four time constants in `seconds` leaves about 2 %.
    return 1.0f - std::exp(-4.0f / std::max(1.0f, seconds * kRate));
  }
  enum Stage { kAttack, kDecay, kRelease, kDone };
  float attack_step_ = 1.0f;
  float decay_coef_ = 1.0f;
  float release_coef_ = 1.0f;
  float sustain_ = 1.0f;
  float level_ = 0.0f;
  int stage_ = kAttack;
};

/// A level that falls exponentially from 1 with the time constant `seconds`.
class Decay {
 public:
  Decay() = default;
  explicit Decay(float seconds) : k_(std::exp(-1.0f / std::max(1.0f, seconds * kRate))) {}
  float next() {
    const float v = v_;
    v_ *= k_;
    return v;
  }
  float value() const { return v_; }

 private:
  float v_ = 1.0f;
  float k_ = 0.0f;
};

/// One-pole low-pass (6 dB per octave).
class OnePoleLowPass {
 public:
  void set_hz(float hz) {
    const float w = 2.0f * kPi * std::clamp(hz, 10.0f, 20000.0f) / kRate;
    a_ = w / (1.0f + w);
  }
  float process(float x) {
    y_ += a_ * (x - y_);
    return y_;
  }

 private:
  float a_ = 1.0f;
  float y_ = 0.0f;
};

/// One-pole high-pass: the input less its low-passed self.
class OnePoleHighPass {
 public:
  void set_hz(float hz) { lp_.set_hz(hz); }
  float process(float x) { return x - lp_.process(x); }

 private:
  OnePoleLowPass lp_;
};

/// A resonant state-variable filter (trapezoidal, stays stable while its cutoff moves). Set the
/// cutoff at control rate; process per sample. resonance 0..1 (1 rings close to oscillation).
class Svf {
 public:
  void set(float hz, float resonance) {
    const float g = std::tan(kPi * std::clamp(hz, 20.0f, 18000.0f) / kRate);
    const float k = 2.0f - 1.9f * std::clamp(resonance, 0.0f, 1.0f);
    a1_ = 1.0f / (1.0f + g * (g + k));
    a2_ = g * a1_;
    a3_ = g * a2_;
    k_ = k;
  }
  /// Returns the low-pass output; band() and high() read the other outputs of the same step.
  float process(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    band_ = v1;
    high_ = x - k_ * v1 - v2;
    return v2;
  }
  float band() const { return band_; }
  float high() const { return high_; }

 private:
  float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f, k_ = 2.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
  float band_ = 0.0f, high_ = 0.0f;
};

/// Gentle saturation: about linear for small x, approaching +-1 (a rational tanh).
inline float saturate(float x) {
  x = std::clamp(x, -3.0f, 3.0f);
  return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

/// The master's soft clip: untouched below `knee`, then bending smoothly towards 1.
inline float soft_clip(float x, float knee = 0.75f) {
  const float a = std::fabs(x);
  if (a <= knee) return x;
  const float room = 1.0f - knee;
  const float over = (a - knee) / room;
  const float bent = knee + room * over / (1.0f + over);
  return x < 0.0f ? -bent : bent;
}

}  // namespace bb::synth
