#pragma once
// The pattern sequencer and mixer: a Song holds instruments, a score of timed notes and the mix
// settings, and renders them to a 16-bit stereo clip.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/synth/instruments.h"
#include "engine/audio/audio_clip.h"

namespace bb::synth {

/// Where a note goes in the mix.
struct Route {
  int bus = 0;               ///< index into Song::buses
  float pan = 0.0f;          ///< -1 left .. 1 right (equal-power)
  float echo = 0.0f;         ///< send level into the ping-pong echo
  bool sidechain = false;    ///< this note (a kick) ducks the buses that duck
};

/// A piecewise-linear curve over song position in bars; cutoffs move in octaves between points.
struct Automation {
  std::vector<std::pair<double, float>> points;  ///< (bar, value), sorted by bar
  bool empty() const { return points.empty(); }
  float at(double bar) const;
};

/// A mix bus: stereo, ducked by sidechain notes, and filtered by its automation.
struct Bus {
  float gain = 1.0f;
  float duck = 0.0f;          ///< 0..1: how far a sidechain note pulls this bus down
  Automation lowpass_hz;      ///< empty: open
  Automation highpass_hz;     ///< empty: none
};

struct Echo {
  double delay_steps = 3.0;   ///< in sequencer steps (3 sixteenths = a dotted eighth)
  float feedback = 0.35f;
  float wet = 0.5f;
  float lowpass_hz = 4000.0f; ///< the repeats darken
};

class Song {
 public:
  /// `steps_per_beat` sequencer steps to a beat, four beats to a bar.
  Song(std::string name, double bpm, int steps_per_beat = 4);

  const std::string& name() const { return name_; }
  double bpm() const { return bpm_; }
  int steps_per_bar() const { return steps_per_beat_ * 4; }
  double frames_per_step() const { return kRate * 60.0 / bpm_ / steps_per_beat_; }
  /// The frame a step starts at; odd steps come `swing` of a step late.
  int64_t frame_at(double step) const;

  /// Swing of odd steps, 0 (straight) .. 0.5 of a step.
  float swing = 0.0f;
  std::vector<Bus> buses = std::vector<Bus>(4);
  Echo echo;
  float master_gain = 1.0f;
  /// Total length in frames; the renderer ends here (with a short fade).
  int64_t length = 0;
  /// Bars of music before the tail (for song_info).
  int bars = 0;

  /// Takes ownership of an instrument; the pointer stays valid while the song lives.
  const Instrument* add(std::unique_ptr<Instrument> instrument);

  /// One note or chord at `step` (may be fractional) held for `steps`.
  void note(const Instrument* inst, double step, double steps, std::span<const float> notes,
            float velocity, Route route, float brightness = 1.0f);
  void note(const Instrument* inst, double step, double steps, float midi, float velocity, Route route,
            float brightness = 1.0f) {
    note(inst, step, steps, std::span<const float>(&midi, 1), velocity, route, brightness);
  }

  /// A rhythm from `start_step`, one character per step: 'x' plays `notes` at `velocity`, 'o' at
  /// half of it (a ghost), '-' holds the last one a step longer, '.' rests; spaces and '|' are
  /// only for reading and take no time. Drums ignore the notes.
  void pattern(const Instrument* inst, double start_step, std::string_view steps,
               std::span<const float> notes, float velocity, Route route, float brightness = 1.0f);

  /// A melody from `start_step`, one space-separated token per step: a note name with octave
  /// ("C4", "F#2", "Bb3"; C4 is MIDI 60), '-' holds, '.' rests. `transpose` in semitones.
  void line(const Instrument* inst, double start_step, std::string_view tokens, float velocity, Route route,
            int transpose = 0, float brightness = 1.0f);

  /// Renders the score to a stereo clip of `length` frames.
  std::shared_ptr<AudioClip> render() const;

 private:
  struct Event {
    int64_t start;
    NoteSpec note;
    const Instrument* instrument;
    Route route;
  };

  std::string name_;
  double bpm_;
  int steps_per_beat_;
  std::vector<std::unique_ptr<Instrument>> instruments_;
  std::vector<Event> events_;
};

/// MIDI number of a note name such as "C4", "F#2" or "Bb3"; -1 when it is not one.
int parse_note(std::string_view name);

}  // namespace bb::synth
