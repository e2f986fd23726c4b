#pragma once
// Instruments make voices: a voice is one sounding note (or chord, or drum hit) that renders
// itself block by block until it has died away.
#include <array>
#include <cstdint>
#include <memory>

#include "content/synth/dsp.h"

namespace bb::synth {

/// What to play: up to six MIDI notes sharing one envelope and filter (a chord), for `gate`
/// frames (the key is released after that), at `velocity` (0..1, scales the level).
struct NoteSpec {
  static constexpr int kMaxNotes = 6;
  std::array<float, kMaxNotes> notes{};
  int count = 0;
  int64_t gate = 0;
  float velocity = 1.0f;
  float brightness = 1.0f;  ///< scales the filter cutoff (the arranger opens filters in builds)
};

class Voice {
 public:
  virtual ~Voice() = default;
  /// Writes the next n samples (mono) to out. Returns false once it has fallen silent for good;
  /// the samples written are still valid then.
  virtual bool render(float* out, int n) = 0;
};

class Instrument {
 public:
  virtual ~Instrument() = default;
  virtual std::unique_ptr<Voice> voice(const NoteSpec& note) const = 0;
};

/// A subtractive synthesizer: up to three detuned copies of a main oscillator per note, a second
/// oscillator, a sub sine and noise, through a resonant low-pass with its own envelope.
struct SynthPatch {
  Wave wave = Wave::Saw;
  float width = 0.5f;          ///< duty cycle of a square
  int unison = 1;              ///< copies of the main oscillator (1..3), spread by detune_cents
  float detune_cents = 0.0f;
  Wave wave2 = Wave::Square;
  float level2 = 0.0f;         ///< second oscillator's level (0 = off)
  float semis2 = 0.0f;         ///< its interval above the note
  float sub = 0.0f;            ///< level of a sine an octave below
  float noise = 0.0f;
  Adsr amp{0.003f, 0.3f, 0.7f, 0.15f};
  float cutoff_hz = 18000.0f;
  float env_cutoff_hz = 0.0f;  ///< added to the cutoff at the filter envelope's peak
  Adsr filter_env{0.001f, 0.25f, 0.0f, 0.2f};
  float resonance = 0.0f;      ///< 0..1
  float key_track = 0.0f;      ///< 1: the cutoff follows the note's pitch (relative to middle C)
  float highpass_hz = 0.0f;    ///< a one-pole high-pass after the low-pass (0 = off)
  float vibrato_hz = 0.0f;
  float vibrato_cents = 0.0f;
  float vibrato_delay = 0.0f;  ///< seconds before the vibrato fades in
  float glide_semis = 0.0f;    ///< the pitch starts this far off the note and slides to it
  float glide_time = 0.05f;    ///< seconds (time constant)
  float wobble_hz = 0.0f;      ///< an LFO on the cutoff, restarted with each note
  float wobble_octaves = 0.0f; ///< how far it swings the cutoff
  float drive = 0.0f;          ///< saturation before the amplifier (0 = clean)
  float gain = 1.0f;
};

/// A drum: a tone whose pitch falls from start to end, a click, filtered noise (restarted
/// `bursts` times for a clap) and a metallic square cluster for cymbals.
struct DrumPatch {
  float tone_start_hz = 0.0f;
  float tone_end_hz = 0.0f;
  float tone_sweep = 0.03f;    ///< seconds (time constant of the pitch fall)
  float tone_decay = 0.3f;     ///< seconds (time constant of the tone's level)
  float tone_level = 0.0f;
  float click = 0.0f;          ///< level of a 3 ms transient
  float noise_level = 0.0f;
  float noise_decay = 0.1f;
  float noise_hp_hz = 0.0f;
  float noise_lp_hz = 18000.0f;
  int bursts = 1;
  float burst_gap = 0.01f;     ///< seconds between a clap's bursts
  float metal = 0.0f;          ///< level of the six-square cluster (cymbals, hats)
  float metal_decay = 0.1f;
  float metal_hp_hz = 6000.0f;
  float drive = 0.0f;
  float length = 0.6f;         ///< seconds; the hit ends (with a short fade) after this
  float gain = 1.0f;
};

/// A noise-and-tone swell across the whole gate: level and cutoff rise together, the pitch bends
/// up, then it stops with a short release. For builds before a drop.
struct RiserPatch {
  float noise = 1.0f;
  float tone = 0.0f;           ///< level of a saw
  float bend_semis = 12.0f;    ///< the tone's rise over the gate
  float cutoff_start_hz = 300.0f;
  float cutoff_end_hz = 9000.0f;
  float resonance = 0.3f;
  float gain = 1.0f;
};

std::unique_ptr<Instrument> make_synth(const SynthPatch& patch);
std::unique_ptr<Instrument> make_drum(const DrumPatch& patch);
std::unique_ptr<Instrument> make_riser(const RiserPatch& patch);

}  // namespace bb::synth
