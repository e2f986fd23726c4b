// "Dub2": levels 5-8. F#-minor half-time dubstep at 140 BPM: kick on one, snare on three, a
// wobble bass that changes speed every half bar over a sine sub, and a siren lead in the echo.
//   intro 0-7 (pad, hats, rims, siren calls) / build 8-15 (half-time drums, riser) / drop 16-31 /
//   break 32-39 (pad and siren, no kick) / drop 40-55 (busier wobbles, the lead on top) /
//   outro 56-63 (drums and echo throws), final hit at 64.
#include <array>

#include "content/synth/kit.h"
#include "content/synth/songs.h"

namespace bb::synth {

namespace {

constexpr double kBpm = 140.0;
constexpr int kBars = 64;

// F#m9, Dmaj7, Amaj9 and E9 over roots F#, D, A, E.
constexpr std::array<std::array<float, 4>, 4> kChords = {{
    {57, 61, 64, 68},
    {57, 61, 62, 66},
    {56, 59, 61, 64},
    {56, 59, 62, 66},
}};
constexpr std::array<float, 4> kRoots = {42, 38, 45, 40};  // F#2 D2 A2 E2

// Wobble speed (index into the wobble instruments) for each half bar of a 4-bar phrase.
constexpr std::array<int, 8> kRatesA = {1, 1, 0, 2, 1, 1, 2, 3};
constexpr std::array<int, 8> kRatesB = {1, 2, 1, 3, 2, 2, 3, 3};

constexpr std::array<const char*, 4> kSiren = {
    "C#5 - - - - - - - . . . . A4 - B4 -",
    "C#5 - - - E5 - - - D5 - - - C#5 - A4 -",
    "E5 - - - - - - - . . F#5 - E5 - C#5 -",
    "B4 - - - - - - - - - - - . . . .",
};
constexpr std::array<const char*, 4> kLead = {
    "F#5 . F#5 . A5 . . C#6 . . B5 . A5 . F#5 .",
    "F#5 . . . E5 . F#5 . . . A5 . . . . .",
    "E5 . E5 . A5 . . C#6 . . B5 . C#6 . E6 .",
    "B5 - - - A5 - - - G#5 - - - E5 - - -",
};

}  // namespace

Song dub2_song() {
  Song song("Dub2", kBpm);
  song.swing = 0.1f;
  standard_buses(song);
  song.buses[kBass].gain = 0.5f;
  song.buses[kBass].duck = 0.35f;
  song.echo = Echo{3.0, 0.5f, 0.5f, 2800.0f};
  song.buses[kMusic].lowpass_hz.points = {{0, 900}, {8, 2500}, {15.5, 9000}, {56, 9000}, {63, 1200}};
  song.buses[kBass].lowpass_hz.points = {{0, 300}, {15.9, 300}, {16, 16000}};
  const int spb = song.steps_per_bar();
  song.bars = kBars;
  song.length = song.frame_at(kBars * spb) + frames_of(3.0);

  Kit kit = add_kit(song, kick_patch(160.0f, 50.0f, 0.22f), snare_patch(210.0f));
  const Instrument* rim = song.add(make_drum(rim_patch(480.0f)));
  const Instrument* fat_snare = song.add(make_drum([] {
    DrumPatch p = snare_patch(190.0f);
    p.noise_decay = 0.16f;
    p.tone_decay = 0.09f;
    p.drive = 0.3f;
    p.length = 0.5f;
    return p;
  }()));

  // Wobbles at a quarter, an eighth, an eighth triplet and a sixteenth.
  SynthPatch wob;
  wob.wave = Wave::Saw;
  wob.unison = 2;
  wob.detune_cents = 10.0f;
  wob.wave2 = Wave::Square;
  wob.level2 = 0.6f;
  wob.semis2 = -12.0f;
  wob.amp = {0.004f, 0.2f, 0.9f, 0.04f};
  wob.cutoff_hz = 3000.0f;
  wob.resonance = 0.6f;
  wob.wobble_octaves = 4.0f;
  wob.drive = 0.55f;
  wob.gain = 0.75f;
  std::array<const Instrument*, 4> wobbles{};
  constexpr std::array<double, 4> kPerBeat = {1.0, 2.0, 3.0, 4.0};
  for (size_t i = 0; i < wobbles.size(); ++i) {
    wob.wobble_hz = static_cast<float>(kBpm / 60.0 * kPerBeat[i]);
    wobbles[i] = song.add(make_synth(wob));
  }

  SynthPatch sub_p;
  sub_p.wave = Wave::Sine;
  sub_p.amp = {0.008f, 0.3f, 1.0f, 0.1f};
  sub_p.gain = 0.8f;
  const Instrument* sub = song.add(make_synth(sub_p));

  SynthPatch pad_p;
  pad_p.wave = Wave::Saw;
  pad_p.unison = 3;
  pad_p.detune_cents = 20.0f;
  pad_p.amp = {1.0f, 1.0f, 0.8f, 1.5f};
  pad_p.cutoff_hz = 1600.0f;
  pad_p.resonance = 0.15f;
  pad_p.highpass_hz = 220.0f;
  pad_p.vibrato_hz = 0.2f;
  pad_p.vibrato_cents = 8.0f;
  pad_p.gain = 0.65f;
  const Instrument* pad = song.add(make_synth(pad_p));

  SynthPatch siren_p;
  siren_p.wave = Wave::Sine;
  siren_p.wave2 = Wave::Triangle;
  siren_p.level2 = 0.5f;
  siren_p.semis2 = 12.0f;
  siren_p.amp = {0.02f, 0.4f, 0.8f, 0.4f};
  siren_p.glide_semis = -12.0f;
  siren_p.glide_time = 0.12f;
  siren_p.vibrato_hz = 5.0f;
  siren_p.vibrato_cents = 30.0f;
  siren_p.vibrato_delay = 0.3f;
  siren_p.gain = 0.75f;
  const Instrument* siren = song.add(make_synth(siren_p));

  SynthPatch lead_p;
  lead_p.wave = Wave::Square;
  lead_p.width = 0.5f;
  lead_p.wave2 = Wave::Saw;
  lead_p.level2 = 0.4f;
  lead_p.semis2 = 7.0f;
  lead_p.amp = {0.003f, 0.15f, 0.3f, 0.1f};
  lead_p.cutoff_hz = 1800.0f;
  lead_p.env_cutoff_hz = 3500.0f;
  lead_p.filter_env = {0.001f, 0.12f, 0.0f, 0.1f};
  lead_p.resonance = 0.3f;
  lead_p.gain = 0.5f;
  const Instrument* lead = song.add(make_synth(lead_p));

  for (int bar = 0; bar < kBars; ++bar) {
    const int s = bar * spb;
    const size_t c = static_cast<size_t>(bar % 4);
    const std::span<const float> chord(kChords[c]);
    const float root = kRoots[c];
    const bool intro = bar < 8, build = bar >= 8 && bar < 16;
    const bool drop1 = bar >= 16 && bar < 32, brk = bar >= 32 && bar < 40, drop2 = bar >= 40 && bar < 56;
    const bool outro = bar >= 56;
    const bool drop = drop1 || drop2;
    const bool fill = bar == 15 || bar == 39;

    // Half-time drums: kick on one (and a push before three), the snare on three.
    const bool beat = (build || drop || outro) && !fill;
    if (beat) {
      song.pattern(kit.kick, s, bar % 2 ? "x.........x..x.." : "x.........x.....", {}, 1.0f, kKickRoute);
      song.pattern(fat_snare, s, "........x.......", {}, 0.95f, drums(0.0f, bar % 4 == 3 ? 0.45f : 0.05f));
    }
    if (intro || beat || brk) song.pattern(kit.hat, s, "x.x.x.x.x.x.x.x.", {}, intro ? 0.5f : 0.7f, drums(0.25f));
    if (drop) song.pattern(kit.hat, s, ".o.o.o.o.o.oo.oo", {}, 0.35f, drums(-0.3f));
    if (drop) song.pattern(kit.snare, s, bar % 2 ? "...o......o..o.." : "......o....o....", {}, 0.45f, drums(-0.15f));
    if (drop && bar % 8 == 7) song.pattern(kit.open_hat, s, "..............x.", {}, 0.5f, drums(0.3f));
    if (bar % 2 == 1 && !fill) song.pattern(rim, s, "...........x..x.", {}, 0.5f, drums(-0.4f, 0.5f));

    // Bass: wobbles in the drops, switching speed every half bar, a sine sub under everything.
    if (drop || (outro && bar < 60)) {
      const auto& rates = drop2 ? kRatesB : kRatesA;
      for (int half = 0; half < 2; ++half) {
        const Instrument* w = wobbles[static_cast<size_t>(rates[static_cast<size_t>((bar % 4) * 2 + half)])];
        const float n = half == 1 && bar % 2 == 1 ? root + 12.0f : root;
        song.note(w, s + half * 8, half == 0 ? 7 : 8, n, 0.9f, bass());
      }
    }
    if ((build && bar >= 12) || drop || brk || (outro && bar < 62))
      song.note(sub, s, spb, root - 12.0f, 0.8f, bass());

    // Pads in the intro and break; the siren calls out in the intro, the break and drop one.
    if (intro || brk || (drop2 && bar >= 48)) song.note(pad, s, spb, chord, drop2 ? 0.45f : 0.85f, music(0.0f, 0.2f));
    if ((intro && bar >= 4) || brk || (drop1 && bar >= 24))
      song.line(siren, s, kSiren[c], 0.75f, music(-0.2f, brk ? 0.6f : 0.4f), 0);
    if (drop2) song.line(lead, s, kLead[c], 0.7f, music(0.25f, 0.3f), drop2 && bar >= 48 ? 12 : 0);
    if (build) song.pattern(lead, s, "x.....x.....x...", chord, 0.45f, music(0.3f, 0.5f));
  }

  snare_roll(song, kit, 16, 2);
  build_into(song, kit, 16, 4);
  build_into(song, kit, 40, 2);
  crash_at(song, kit, 32, true);
  crash_at(song, kit, 48, false);
  crash_at(song, kit, 56, false);
  song.note(kit.kick, kBars * spb, 1.0, 36.0f, 1.0f, kKickRoute);
  crash_at(song, kit, kBars);
  song.note(pad, kBars * spb, spb, std::span<const float>(kChords[0]), 0.9f, music(0.0f, 0.4f));
  song.note(sub, kBars * spb, spb / 2, kRoots[0] - 12.0f, 0.9f, bass());
  return song;
}

}  // namespace bb::synth
