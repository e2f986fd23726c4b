/*
 * Turns patches into sound in two steps: an instrument keeps its own copy of a patch, and each
 * voice it makes refers to that copy while carrying its own oscillators, envelopes, filters and
 * frame counter. A voice therefore must not outlive its instrument. Each render call continues
 * where the last one stopped, until one returns false with the rest of the buffer zeroed. Noise
 * seeds and start phases are fixed, so the same note rendered in the same block sizes gives the
 * same samples.
 */
#include "content/synth/instruments.h"

#include <algorithm>
#include <cmath>

namespace bb::synth {

namespace {

// Pitch and filter settle every this many samples: fast enough to sound smooth, slow enough
// that tan() and exp2() stay off the per-sample path.
constexpr int kControl = 32;

// Wraps into 0..1 as sine01 needs, for negative input too: -0.25 becomes 0.75.
float frac(float x) { return x - std::floor(x); }

// The wave is a template argument so that the switch inside Osc::next can be settled once per loop
// instead of per sample. Adds to s rather than overwriting it, so oscillators stack.
template <Wave W>
void add_wave_as(Osc& o, float width, float level, float* s, int m, Noise& noise) {
  Osc local = o;  // a local copy stays in registers: `s` might otherwise alias the phase
  for (int i = 0; i < m; ++i) s[i] += level * local.next(W, width, noise);
  o = local;
}

class SynthVoice final : public Voice {
 public:
  SynthVoice(const SynthPatch& p, const NoteSpec& n)
      : p_(p), gate_(n.gate), brightness_(n.brightness), amp_(p.amp), fenv_(p.filter_env) {
    count_ = std::clamp(n.count, 0, NoteSpec::kMaxNotes);
    unison_ = std::clamp(p.unison, 1, 3);
    // Row unison - 1 gives each copy's offset in units of detune_cents. With 10 cents, two copies
    // sit at -5 and +5, three at -10, 0 and +10.
    static constexpr float kSpread[3][3] = {{0.0f, 0.0f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {-1.0f, 0.0f, 1.0f}};
    float pitch_sum = 0.0f;
    for (int k = 0; k < count_; ++k) {
      base_hz_[k] = midi_hz(n.notes[static_cast<size_t>(k)]);
      pitch_sum += n.notes[static_cast<size_t>(k)];
      for (int u = 0; u < unison_; ++u) {
        ratio_[k][u] = std::exp2(kSpread[unison_ - 1][u] * p.detune_cents / 1200.0f);
        // Spread start phases (fixed, not random) so unison copies do not start in step.
        osc_[k][u].phase = frac(0.137f * static_cast<float>(k) + 0.391f * static_cast<float>(u));
      }
    }
    // Detuned copies add up roughly by power, so the level is divided by the square root of their
    // number: three notes of three copies are scaled by 1/3. The minimum of 1 avoids dividing by
    // zero for an empty note.
    const float voices = static_cast<float>(std::max(1, count_ * unison_));
    gain_ = p.gain * std::clamp(n.velocity, 0.0f, 2.0f) / std::sqrt(voices);
    ratio2_ = std::exp2(p.semis2 / 12.0f);
    const float mean_note = count_ > 0 ? pitch_sum / static_cast<float>(count_) : 60.0f;
    // The whole chord shares one filter, so its mean note sets the tracking. With key_track 1, a
    // mean of 72 doubles the cutoff and 60 leaves it alone.
    key_factor_ = std::exp2(p.key_track * (mean_note - 60.0f) / 12.0f);
    if (p.highpass_hz > 0.0f) hp_.set_hz(p.highpass_hz);
    drive_gain_ = 1.0f + 4.0f * p.drive;
    // Chosen so that an input of 0.5 leaves the saturator at 0.5 whatever the drive. Drive 0.5
    // gives a gain of 3, saturate(1.5) is about 0.929, and the makeup is about 0.538.
    drive_makeup_ = 1.0f / saturate(drive_gain_ * 0.5f) * 0.5f;
    // Release-only tails are bounded: a patch with an endless sustain still ends.
    max_frames_ = gate_ + frames_of(p.amp.release * 3.0 + 0.05);
  }

  bool render(float* out, int n) override {
    for (int i0 = 0; i0 < n; i0 += kControl) {
      const int m = std::min(kControl, n - i0);
      // Must come before the oscillators run: the first call gives them their step, which starts
      // at zero.
      control();
      // Oscillators a block at a time, each with its wave fixed for the whole loop.
      float s[kControl] = {};
      for (int k = 0; k < count_; ++k) {
        for (int u = 0; u < unison_; ++u) add_wave(osc_[k][u], p_.wave, 1.0f, s, m);
        if (p_.level2 > 0.0f) add_wave(osc2_[k], p_.wave2, p_.level2, s, m);
        if (p_.sub > 0.0f) add_wave(sub_[k], Wave::Sine, p_.sub, s, m);
      }
      if (p_.noise > 0.0f)
        for (int i = 0; i < m; ++i) s[i] += p_.noise * noise_.next();
      for (int i = 0; i < m; ++i) {
        // Equality is enough because t_ grows by one per sample. The release comes before the
        // envelopes step, so a gate of 0 ends the note at level zero before its attack begins.
        if (t_ == gate_) {
          amp_.release();
          fenv_.release();
        }
        // The result is dropped on purpose: the envelope has to advance every sample, but
        // control() reads its level only once per block.
        fenv_.next();
        float y = svf_.process(s[i]);
        if (p_.highpass_hz > 0.0f) y = hp_.process(y);
        // Saturating before the amplifier keeps the amount of distortion from fading along with
        // the note.
        if (p_.drive > 0.0f) y = saturate(y * drive_gain_) * drive_makeup_;
        out[i0 + i] = y * amp_.next() * gain_;
        ++t_;
      }
      // The amplifier envelope drops below its silence limit after about 2.3 release times, so it
      // normally ends the note before max_frames_ does.
      if (amp_.done() || t_ >= max_frames_) {
        std::fill(out + i0 + m, out + n, 0.0f);
        return false;
      }
    }
    return true;
  }

 private:
  // Picks the loop for a wave known only at run time. Both main and second oscillators use the
  // patch's one width.
  void add_wave(Osc& o, Wave wave, float level, float* s, int m) {
    switch (wave) {
      case Wave::Sine: return add_wave_as<Wave::Sine>(o, p_.width, level, s, m, noise_);
      case Wave::Square: return add_wave_as<Wave::Square>(o, p_.width, level, s, m, noise_);
      case Wave::Saw: return add_wave_as<Wave::Saw>(o, p_.width, level, s, m, noise_);
      case Wave::Triangle: return add_wave_as<Wave::Triangle>(o, p_.width, level, s, m, noise_);
      case Wave::Noise: return add_wave_as<Wave::Noise>(o, p_.width, level, s, m, noise_);
    }
  }

  void control() {
    const float secs = static_cast<float>(t_) / kRate;
    float semis = 0.0f;
    // The full offset applies at the start and about 37 % is left after glide_time: a glide from
    // -12 semitones has about -4.4 to go by then.
    if (p_.glide_semis != 0.0f) semis += p_.glide_semis * std::exp(-secs / std::max(0.001f, p_.glide_time));
    if (p_.vibrato_cents > 0.0f && secs > p_.vibrato_delay) {
      const float fade = std::min(1.0f, (secs - p_.vibrato_delay) / 0.25f);
      vib_phase_ = frac(vib_phase_ + p_.vibrato_hz * kControl / kRate);
      semis += fade * p_.vibrato_cents / 100.0f * sine01(vib_phase_);
    }
    // Skips the exp2 and step updates while the pitch holds still. The test for t_ == 0 is needed
    // because an unbent note starts with semis equal to last_semis_, and its oscillators would
    // never get a frequency.
    if (semis != last_semis_ || t_ == 0) {
      const float bend = std::exp2(semis / 12.0f);
      for (int k = 0; k < count_; ++k) {
        const float hz = base_hz_[k] * bend;
        for (int u = 0; u < unison_; ++u) osc_[k][u].set_hz(hz * ratio_[k][u]);
        osc2_[k].set_hz(hz * ratio2_);
        sub_[k].set_hz(hz * 0.5f);
      }
      last_semis_ = semis;
    }
    // The envelope level is the one left by the previous block, so the first block always sees
    // zero and the filter starts to open 32 samples later.
    float cutoff = (p_.cutoff_hz * key_factor_ + p_.env_cutoff_hz * fenv_.level()) * brightness_;
    if (p_.wobble_octaves > 0.0f) {
      // The quarter-cycle offset starts the LFO at its top, so a note begins with its cutoff
      // unchanged and dips from there. With 2 octaves, 1000 Hz falls to 250 Hz half a cycle later.
      const float lfo = 0.5f + 0.5f * sine01(frac(p_.wobble_hz * secs + 0.25f));
      cutoff *= std::exp2(-p_.wobble_octaves * (1.0f - lfo));
    }
    svf_.set(cutoff, p_.resonance);
  }

  const SynthPatch& p_;
  int64_t gate_;
  float brightness_;
  Envelope amp_;
  Envelope fenv_;
  int count_ = 0;
  int unison_ = 1;
  float base_hz_[NoteSpec::kMaxNotes] = {};
  float ratio_[NoteSpec::kMaxNotes][3] = {};
  Osc osc_[NoteSpec::kMaxNotes][3];
  Osc osc2_[NoteSpec::kMaxNotes];
  Osc sub_[NoteSpec::kMaxNotes];
  float ratio2_ = 1.0f;
  float key_factor_ = 1.0f;
  float gain_ = 1.0f;
  float drive_gain_ = 1.0f;
  float drive_makeup_ = 1.0f;
  float vib_phase_ = 0.0f;
  float last_semis_ = 0.0f;
  Noise noise_{0x2545f491u};
  Svf svf_;
  OnePoleHighPass hp_;
  int64_t t_ = 0;
  int64_t max_frames_ = 0;
};

// One drum hit. Of the note it reads only the velocity; pitch and duration come from the patch,
// and the hit ends at length_ or sooner once it has faded.
class DrumVoice final : public Voice {
 public:
  DrumVoice(const DrumPatch& p, const NoteSpec& n)
      : p_(p),
        tone_env_(p.tone_decay),
        sweep_(p.tone_sweep),
        noise_env_(p.noise_decay),
        metal_env_(p.metal_decay),
        length_(std::max<int64_t>(1, frames_of(p.length))),
        gap_(std::max<int64_t>(1, frames_of(p.burst_gap))),
        gain_(p.gain * std::clamp(n.velocity, 0.0f, 2.0f)) {
    // Two one-pole filters in series double the slope to 12 dB per octave. The metal path does the
    // same.
    if (p.noise_hp_hz > 0.0f) {
      hp1_.set_hz(p.noise_hp_hz);
      hp2_.set_hz(p.noise_hp_hz);
    }
    lp_.set_hz(p.noise_lp_hz);
    metal_hp1_.set_hz(p.metal_hp_hz);
    metal_hp2_.set_hz(p.metal_hp_hz);
    // The classic six-oscillator cymbal: inharmonic square waves that beat into a shimmer.
    static constexpr float kMetalHz[6] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    for (int i = 0; i < 6; ++i) metal_[i].set_hz(kMetalHz[i] * 1.7f);
    drive_gain_ = 1.0f + 4.0f * p.drive;
    drive_makeup_ = 1.0f / saturate(drive_gain_ * 0.7f) * 0.7f;
  }

  bool render(float* out, int n) override {
    const int64_t click_len = frames_of(0.003);
    const int64_t fade_len = frames_of(0.006);
    // Checked once per call, so a long tail that can no longer be heard costs no further
    // rendering.
    if (faded(click_len)) {
      std::fill(out, out + n, 0.0f);
      return false;
    }
    for (int i = 0; i < n; ++i) {
      if (t_ >= length_) {
        std::fill(out + i, out + n, 0.0f);
        return false;
      }
      float s = 0.0f;
      if (p_.tone_level > 0.0f) {
        // sweep_ falls from 1 to 0, taking the pitch from start to end. From 110 to 32 Hz, about
        // 61 Hz is reached after one time constant.
        const float hz = p_.tone_end_hz + (p_.tone_start_hz - p_.tone_end_hz) * sweep_.next();
        tone_.set_hz(hz);
        s += p_.tone_level * tone_env_.next() * tone_.next(Wave::Sine, 0.5f, noise_);
      }
      if (p_.click > 0.0f && t_ < click_len)
        s += p_.click * (1.0f - static_cast<float>(t_) / static_cast<float>(click_len)) * noise_.next();
      if (p_.noise_level > 0.0f) {
        // A clap restarts its noise: each early burst dies fast, the last rings on.
        if (t_ > 0 && t_ % gap_ == 0 && t_ / gap_ < p_.bursts) noise_env_ = Decay(p_.noise_decay);
        float env = noise_env_.next();
        // All bursts but the last also ramp to zero across their gap. With 4 bursts 9 ms apart
        // (397 frames), noise restarts at frames 397, 794 and 1191, and from 1191 on only the
        // decay shapes it.
        if (t_ < gap_ * (p_.bursts - 1)) env *= std::max(0.0f, 1.0f - static_cast<float>(t_ % gap_) / gap_);
        float x = noise_.next();
        if (p_.noise_hp_hz > 0.0f) x = hp2_.process(hp1_.process(x));
        x = lp_.process(x);
        s += p_.noise_level * env * x;
      }
      if (p_.metal > 0.0f) {
        float m = 0.0f;
        for (Osc& o : metal_) {
          o.phase += o.inc;
          if (o.phase >= 1.0f) o.phase -= 1.0f;
          m += o.phase < 0.5f ? 1.0f : -1.0f;
        }
        s += p_.metal * metal_env_.next() * metal_hp2_.process(metal_hp1_.process(m * (1.0f / 6.0f)));
      }
      if (p_.drive > 0.0f) s = saturate(s * drive_gain_) * drive_makeup_;
      // Fades over the last 6 ms, because a part still ringing when the hit is cut at length_
      // would click.
      if (length_ - t_ < fade_len) s *= static_cast<float>(length_ - t_) / static_cast<float>(fade_len);
      out[i] = s * gain_;
      ++t_;
    }
    return true;
  }

 private:
  // Every part has died away (below -80 dB) and no clap burst is left to restart the noise.
  bool faded(int64_t click_len) const {
    // The click has no envelope to test, so its time must simply have passed.
    if (t_ < click_len || t_ < gap_ * p_.bursts) return false;
    constexpr float kSilent = 1e-4f;
    return (p_.tone_level <= 0.0f || tone_env_.value() * p_.tone_level < kSilent) &&
           (p_.noise_level <= 0.0f || noise_env_.value() * p_.noise_level < kSilent) &&
           (p_.metal <= 0.0f || metal_env_.value() * p_.metal < kSilent);
  }

  const DrumPatch& p_;
  Decay tone_env_;
  Decay sweep_;
  Decay noise_env_;
  Decay metal_env_;
  int64_t length_;
  int64_t gap_;
  float gain_;
  float drive_gain_ = 1.0f;
  float drive_makeup_ = 1.0f;
  Osc tone_;
  Osc metal_[6];
  Noise noise_{0x6b43a9b5u};
  OnePoleHighPass hp1_, hp2_, metal_hp1_, metal_hp2_;
  OnePoleLowPass lp_;
  int64_t t_ = 0;
};

// A swell whose progress runs from 0 to 1 over the gate. It plays only the first note given, or 48
// if there is none, and keeps the gate at 1 or more because progress divides by it.
class RiserVoice final : public Voice {
 public:
  RiserVoice(const RiserPatch& p, const NoteSpec& n)
      : p_(p),
        gate_(std::max<int64_t>(1, n.gate)),
        base_hz_(midi_hz(n.count > 0 ? n.notes[0] : 48.0f)),
        gain_(p.gain * std::clamp(n.velocity, 0.0f, 2.0f)) {}

  bool render(float* out, int n) override {
    const int64_t release = frames_of(0.05);
    for (int i0 = 0; i0 < n; i0 += kControl) {
      const int m = std::min(kControl, n - i0);
      const float x = std::min(1.0f, static_cast<float>(t_) / static_cast<float>(gate_));
      // Interpolates by ratio, so the cutoff climbs equal octaves in equal times: from 300 to 9000
      // Hz it passes about 1643 Hz halfway. Both ends must be above zero.
      svf_.set(p_.cutoff_start_hz * std::pow(p_.cutoff_end_hz / p_.cutoff_start_hz, x), p_.resonance);
      saw_.set_hz(base_hz_ * std::exp2(p_.bend_semis * x / 12.0f));
      for (int i = 0; i < m; ++i) {
        const float xs = std::min(1.0f, static_cast<float>(t_) / static_cast<float>(gate_));
        // Squared, so most of the rise comes late: halfway through the gate the level is only
        // 0.25.
        float level = xs * xs;
        if (t_ >= gate_) level = std::max(0.0f, 1.0f - static_cast<float>(t_ - gate_) / release);
        const float s = p_.noise * noise_.next() + p_.tone * saw_.next(Wave::Saw, 0.5f, noise_);
        out[i0 + i] = svf_.process(s) * level * gain_;
        ++t_;
      }
      // Tested once per block, so the voice can run a few samples past its release; the level is
      // held at zero there.
      if (t_ >= gate_ + release) {
        std::fill(out + i0 + m, out + n, 0.0f);
        return false;
      }
    }
    return true;
  }

 private:
  const RiserPatch& p_;
  int64_t gate_;
  float base_hz_;
  float gain_;
  Osc saw_;
  Noise noise_{0x1b873593u};
  Svf svf_;
  int64_t t_ = 0;
};

class SynthInstrument final : public Instrument {
 public:
  explicit SynthInstrument(const SynthPatch& p) : p_(p) {}
  std::unique_ptr<Voice> voice(const NoteSpec& n) const override { return std::make_unique<SynthVoice>(p_, n); }

 private:
  SynthPatch p_;
};

class DrumInstrument final : public Instrument {
 public:
  explicit DrumInstrument(const DrumPatch& p) : p_(p) {}
  std::unique_ptr<Voice> voice(const NoteSpec& n) const override { return std::make_unique<DrumVoice>(p_, n); }

 private:
  DrumPatch p_;
};

class RiserInstrument final : public Instrument {
 public:
  explicit RiserInstrument(const RiserPatch& p) : p_(p) {}
  std::unique_ptr<Voice> voice(const NoteSpec& n) const override { return std::make_unique<RiserVoice>(p_, n); }

 private:
  RiserPatch p_;
};

}  // namespace

// The patch is copied into the instrument, so callers may pass a temporary.
std::unique_ptr<Instrument> make_synth(const SynthPatch& patch) { return std::make_unique<SynthInstrument>(patch); }
std::unique_ptr<Instrument> make_drum(const DrumPatch& patch) { return std::make_unique<DrumInstrument>(patch); }
std::unique_ptr<Instrument> make_riser(const RiserPatch& patch) { return std::make_unique<RiserInstrument>(patch); }

}  // namespace bb::synth
