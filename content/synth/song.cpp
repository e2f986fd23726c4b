/*
 * Turns rhythm strings, note-name strings and single notes into one list of timed events, then
 * mixes that list into samples. pattern() and line() parse text and hand each finished note to
 * note(), which fixes its start and length in frames through frame_at(). Swing must therefore be
 * set before notes are added, while buses, echo, master gain and length are read only when
 * render() runs. render() changes nothing in the song: it plays the events in start order, sums
 * voices into buses, then filters, ducks, echoes and fades the result.
 */
#include "content/synth/song.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace bb::synth {

// Holds the first value before the first point and the last value after the last, so the points
// must be sorted by bar.
float Automation::at(double bar) const {
  if (points.empty()) return 0.0f;
  if (bar <= points.front().first) return points.front().second;
  if (bar >= points.back().first) return points.back().second;
  for (size_t i = 1; i < points.size(); ++i) {
    const auto& [b1, v1] = points[i];
    if (bar > b1) continue;
    const auto& [b0, v0] = points[i - 1];
    const float t = b1 > b0 ? static_cast<float>((bar - b0) / (b1 - b0)) : 1.0f;
    // Equal ratios per bar suit frequencies: halfway from 1500 to 12000 this gives about 4243, not
    // 6750. A zero or negative end has no usable ratio, so it falls through to the straight line.
    if (v0 > 0.0f && v1 > 0.0f) return v0 * std::pow(v1 / v0, t);
    return v0 + (v1 - v0) * t;
  }
  return points.back().second;
}

// The clamps keep both divisors in frames_per_step() above zero.
Song::Song(std::string name, double bpm, int steps_per_beat)
    : name_(std::move(name)), bpm_(std::clamp(bpm, 30.0, 300.0)), steps_per_beat_(std::max(1, steps_per_beat)) {}

int64_t Song::frame_at(double step) const {
  double f = step * frames_per_step();
  const double whole = std::floor(step);
  // A fractional step takes the swing of the whole step it lies in: 3.5 is delayed like 3, while
  // 2.5 stays straight.
  if (swing > 0.0f && static_cast<int64_t>(whole) % 2 != 0) f += swing * frames_per_step();
  return static_cast<int64_t>(std::llround(f));
}

// Growing the vector moves only the owning pointers, so instrument addresses already held by
// events stay valid.
const Instrument* Song::add(std::unique_ptr<Instrument> instrument) {
  instruments_.push_back(std::move(instrument));
  return instruments_.back().get();
}

void Song::note(const Instrument* inst, double step, double steps, std::span<const float> notes, float velocity,
                Route route, float brightness) {
  if (!inst || steps <= 0.0) return;
  Event e{frame_at(step), {}, inst, route};
  e.note.count = static_cast<int>(std::min<size_t>(notes.size(), NoteSpec::kMaxNotes));
  std::copy_n(notes.begin(), e.note.count, e.note.notes.begin());
  // Measuring between two swung positions makes the note end where the next step really starts.
  // With swing 0.06, a one-step note on step 1 lasts 0.94 of a step and one on step 2 lasts 1.06.
  e.note.gate = std::max<int64_t>(1, frame_at(step + steps) - e.start);
  e.note.velocity = velocity;
  e.note.brightness = brightness;
  events_.push_back(e);
}

// A hit is held back until the next hit, a rest or the end of the string, because only then is its
// length known. "x--." gives one note of three steps.
void Song::pattern(const Instrument* inst, double start_step, std::string_view steps, std::span<const float> notes,
                   float velocity, Route route, float brightness) {
  double at = 0.0, held = 0.0, pending_vel = 0.0;
  bool pending = false;
  auto flush = [&] {
    if (pending) note(inst, start_step + at, held, notes, static_cast<float>(pending_vel), route, brightness);
    pending = false;
  };
  double step = 0.0;
  for (char c : steps) {
    if (c == ' ' || c == '|') continue;
    if (c == 'x' || c == 'o') {
      flush();
      pending = true;
      at = step;
      held = 1.0;
      pending_vel = c == 'x' ? velocity : velocity * 0.5f;
    } else if (c == '-') {
      // After a rest there is nothing to extend, but the step still passes.
      if (pending) held += 1.0;
    } else {
      flush();
    }
    step += 1.0;
  }
  flush();
}

void Song::line(const Instrument* inst, double start_step, std::string_view tokens, float velocity, Route route,
                int transpose, float brightness) {
  double step = 0.0, at = 0.0, held = 0.0;
  float pitch = 0.0f;
  bool pending = false;
  auto flush = [&] {
    if (pending) note(inst, start_step + at, held, pitch, velocity, route, brightness);
    pending = false;
  };
  size_t i = 0;
  while (i < tokens.size()) {
    while (i < tokens.size() && std::isspace(static_cast<unsigned char>(tokens[i]))) ++i;
    if (i >= tokens.size()) break;
    size_t j = i;
    while (j < tokens.size() && !std::isspace(static_cast<unsigned char>(tokens[j]))) ++j;
    const std::string_view tok = tokens.substr(i, j - i);
    i = j;
    if (tok == "|") continue;
    if (tok == "-") {
      if (pending) held += 1.0;
    } else {
      flush();
      // "." is no note name, so it yields -1 and becomes a rest, as does any misspelt token.
      const int midi = parse_note(tok);
      if (midi >= 0) {
        pending = true;
        at = step;
        held = 1.0;
        pitch = static_cast<float>(midi + transpose);
      }
    }
    step += 1.0;
  }
  flush();
}

int parse_note(std::string_view name) {
  static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty()) return -1;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return -1;
  int semis = kSemis[letter - 'A'];
  size_t i = 1;
  if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semis += name[i++] == '#' ? 1 : -1;
  bool negative = false;
  if (i < name.size() && name[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= name.size() || i + 1 < name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
  const int octave = (name[i] - '0') * (negative ? -1 : 1);
  // Octaves change at C, and an accidental may cross that border: "Bb3" is 4 * 12 + 10 = 58, "Cb4"
  // is 60 - 1 = 59.
  const int midi = (octave + 1) * 12 + semis;
  return midi >= 0 && midi <= 127 ? midi : -1;
}

std::shared_ptr<AudioClip> Song::render() const {
  constexpr int kBlock = 256;
  const int nbus = static_cast<int>(buses.size());
  const double frames_per_bar = frames_per_step() * steps_per_bar();

  std::vector<const Event*> order;
  order.reserve(events_.size());
  for (const Event& e : events_) order.push_back(&e);
  // The block loop takes events with a single forward index, which needs ascending starts; events
  // on the same frame keep the order they were added in.
  std::stable_sort(order.begin(), order.end(), [](const Event* a, const Event* b) { return a->start < b->start; });

  struct Active {
    std::unique_ptr<Voice> voice;
    int bus;
    float left, right, send;
    int offset;
    bool alive;
  };
  std::vector<Active> active;
  std::vector<float> bus_l(static_cast<size_t>(nbus) * kBlock), bus_r(bus_l.size());
  std::vector<float> send(kBlock), tmp(kBlock);
  // Filter memory has to outlive a block, or the sound would break at each block border.
  struct BusState {
    Svf lp_l, lp_r, hp_l, hp_r;
  };
  std::vector<BusState> bus_state(static_cast<size_t>(nbus));

  // At least one frame, since the echo loop always reads and writes a slot.
  const int64_t delay = std::max<int64_t>(1, std::llround(echo.delay_steps * frames_per_step()));
  std::vector<float> echo_l(static_cast<size_t>(delay)), echo_r(static_cast<size_t>(delay));
  size_t echo_at = 0;
  OnePoleLowPass echo_tone;
  echo_tone.set_hz(echo.lowpass_hz);

  // Sidechain: a kick pulls the ducking buses down within 4 ms, and they recover over ~0.15 s.
  const int duck_attack = static_cast<int>(frames_of(0.004));
  // Per-frame factor for a 50 ms time constant: after 0.15 s about 5% of the dip is left.
  const float duck_keep = std::exp(-1.0f / (0.05f * kRate));
  float duck_env = 0.0f;
  int duck_left = 0;

  auto clip = std::make_shared<AudioClip>();
  clip->name = name_;
  clip->sample_rate = kRate;
  clip->channels = 2;
  const int64_t total = std::max<int64_t>(0, length);
  clip->samples.resize(static_cast<size_t>(total) * 2);
  const int64_t fade = std::min<int64_t>(total, frames_of(0.03));

  size_t next = 0;
  std::vector<int> triggers;
  for (int64_t b0 = 0; b0 < total; b0 += kBlock) {
    const int n = static_cast<int>(std::min<int64_t>(kBlock, total - b0));
    std::fill(bus_l.begin(), bus_l.end(), 0.0f);
    std::fill(bus_r.begin(), bus_r.end(), 0.0f);
    std::fill(send.begin(), send.end(), 0.0f);
    triggers.clear();

    while (next < order.size() && order[next]->start < b0 + n) {
      const Event& e = *order[next++];
      // Only a note placed before frame 0 can start ahead of its block; it then plays from the
      // first frame.
      const int offset = static_cast<int>(std::max<int64_t>(0, e.start - b0));
      // Maps pan to 0..90 degrees: the centre gives both sides 0.707, so the power stays constant
      // across the field.
      const float angle = (std::clamp(e.route.pan, -1.0f, 1.0f) + 1.0f) * kPi * 0.25f;
      active.push_back({e.instrument->voice(e.note), std::clamp(e.route.bus, 0, nbus - 1), std::cos(angle),
                        std::sin(angle), e.route.echo, offset, true});
      if (e.route.sidechain) triggers.push_back(offset);
    }

    for (Active& a : active) {
      const int m = n - a.offset;
      a.alive = a.voice->render(tmp.data(), m);
      float* l = bus_l.data() + static_cast<size_t>(a.bus) * kBlock + a.offset;
      float* r = bus_r.data() + static_cast<size_t>(a.bus) * kBlock + a.offset;
      float* s = send.data() + a.offset;
      for (int i = 0; i < m; ++i) {
        l[i] += tmp[static_cast<size_t>(i)] * a.left;
        r[i] += tmp[static_cast<size_t>(i)] * a.right;
      }
      // The send is taken before panning, bus filters, gain and ducking, so none of these touch
      // the echo.
      if (a.send > 0.0f)
        for (int i = 0; i < m; ++i) s[i] += tmp[static_cast<size_t>(i)] * a.send;
      // The offset counts only in the block where the note starts; later blocks are filled from
      // their first frame.
      a.offset = 0;
    }
    std::erase_if(active, [](const Active& a) { return !a.alive; });

    // Automation is read once per block, so cutoffs move in steps of 256 frames.
    const double bar = static_cast<double>(b0) / frames_per_bar;
    for (int b = 0; b < nbus; ++b) {
      const Bus& bus = buses[static_cast<size_t>(b)];
      BusState& st = bus_state[static_cast<size_t>(b)];
      float* l = bus_l.data() + static_cast<size_t>(b) * kBlock;
      float* r = bus_r.data() + static_cast<size_t>(b) * kBlock;
      if (!bus.lowpass_hz.empty()) {
        const float hz = bus.lowpass_hz.at(bar);
        st.lp_l.set(hz, 0.15f);
        st.lp_r.set(hz, 0.15f);
        for (int i = 0; i < n; ++i) {
          l[i] = st.lp_l.process(l[i]);
          r[i] = st.lp_r.process(r[i]);
        }
      }
      if (!bus.highpass_hz.empty()) {
        const float hz = bus.highpass_hz.at(bar);
        st.hp_l.set(hz, 0.0f);
        st.hp_r.set(hz, 0.0f);
        for (int i = 0; i < n; ++i) {
          st.hp_l.process(l[i]);
          st.hp_r.process(r[i]);
          l[i] = st.hp_l.high();
          r[i] = st.hp_r.high();
        }
      }
    }

    size_t trig = 0;
    for (int i = 0; i < n; ++i) {
      // Kicks sharing a frame must all be consumed here, or the index would stick and later
      // triggers in the block would be missed.
      while (trig < triggers.size() && triggers[trig] == i) {
        duck_left = duck_attack;
        ++trig;
      }
      if (duck_left > 0) {
        // Dividing the remaining distance by the remaining frames gives a straight ramp that ends
        // at exactly 1, from whatever level the last recovery had reached. Over four frames from
        // 0: 0.25, 0.5, 0.75, 1.
        duck_env += (1.0f - duck_env) / static_cast<float>(duck_left);
        --duck_left;
      } else {
        duck_env *= duck_keep;
      }
      float left = 0.0f, right = 0.0f;
      for (int b = 0; b < nbus; ++b) {
        const Bus& bus = buses[static_cast<size_t>(b)];
        const float g = bus.gain * (1.0f - bus.duck * duck_env);
        left += bus_l[static_cast<size_t>(b) * kBlock + static_cast<size_t>(i)] * g;
        right += bus_r[static_cast<size_t>(b) * kBlock + static_cast<size_t>(i)] * g;
      }
      // Ping-pong echo: the send enters on the left, each repeat crosses over and darkens.
      const float dl = echo_l[echo_at], dr = echo_r[echo_at];
      echo_l[echo_at] = echo_tone.process(send[static_cast<size_t>(i)] + dr * echo.feedback);
      echo_r[echo_at] = dl;
      if (++echo_at == echo_l.size()) echo_at = 0;
      left += dl * echo.wet;
      right += dr * echo.wet;

      const int64_t frame = b0 + i;
      float g = master_gain;
      // The gain starts at 1 and reaches 1 / fade on the last frame, so the fade begins without a
      // jump.
      if (total - frame <= fade) g *= static_cast<float>(total - frame) / static_cast<float>(fade);
      auto to16 = [](float x) {
        // NaN would pass through the clamp, and converting it to an integer is undefined.
        if (!std::isfinite(x)) x = 0.0f;
        const float y = soft_clip(std::clamp(x, -8.0f, 8.0f)) * 32767.0f;
        // The cast cuts toward zero, so half a unit is added away from zero to round: -10.6
        // becomes -11.
        return static_cast<int16_t>(y >= 0.0f ? y + 0.5f : y - 0.5f);
      };
      clip->samples[static_cast<size_t>(frame) * 2] = to16(left * g);
      clip->samples[static_cast<size_t>(frame) * 2 + 1] = to16(right * g);
    }
  }
  return clip;
}

}  // namespace bb::synth
