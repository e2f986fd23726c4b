// "Dub1": levels 1-4. E-minor electro dub at 128 BPM: offbeat skank chords thrown into a
// dotted-eighth echo, a wobble bass locked to the eighths, and a gliding siren lead.
//   intro 0-7 (kick, filtered skank) / build 8-15 (sub, hats, claps, riser) / drop 16-31
//   (wobble) / break 32-39 (pads and siren, the kick back at 36) / drop 40-55 (wobble, faster
//   wobbles every fourth bar, lead then bells) / outro 56-63, final hit at 64. 125.7 s long.
#include <array>

#include "content/synth/kit.h"
#include "content/synth/songs.h"

namespace bb::synth {

namespace {

constexpr double kBpm = 128.0;
constexpr int kBars = 64;
constexpr double kLength = 125.7;  // seconds: 64 bars (120 s) and the final hit ringing out

// Em9, Cmaj7, D6/9, Bm7 as upper-structure voicings; the bass plays the roots.
constexpr std::array<std::array<float, 4>, 4> kChords = {{
    {55, 59, 62, 66},
    {55, 59, 60, 64},
    {54, 57, 62, 64},
    {54, 57, 59, 62},
}};
constexpr std::array<float, 4> kRoots = {40, 36, 38, 35};  // E2 C2 D2 B1

constexpr std::array<const char*, 4> kSiren = {
    "B4 - - - D5 - E5 - . . G5 - F#5 - E5 -",
    "E5 - - - . . D5 - E5 - G5 - - - . .",
    "F#5 - - - A5 - - - G5 - F#5 - D5 - - -",
    "B4 - - - - - . . F#5 - E5 - D5 - - -",
};
constexpr std::array<const char*, 4> kBells = {
    "E6 . B5 . G5 . B5 . E6 . . . D6 . B5 .",
    "E6 . C6 . G5 . C6 . E6 . . . G6 . E6 .",
    "F#6 . D6 . A5 . D6 . F#6 . . . E6 . D6 .",
    "D6 . B5 . F#5 . B5 . D6 . . . F#6 . B5 .",
};

}  // namespace

Song dub1_song() {
  Song song("Dub1", kBpm);
  song.swing = 0.06f;
  standard_buses(song);
  song.buses[kBass].gain = 0.5f;
  song.echo = Echo{3.0, 0.48f, 0.5f, 3000.0f};
  song.buses[kMusic].lowpass_hz.points = {{0, 600},     {8, 1500},   {15.5, 12000}, {32, 12000}, {32.5, 2200},
                                          {39.8, 12000}, {56, 12000}, {63, 900}};
  const int spb = song.steps_per_bar();
  song.bars = kBars;
  song.length = frames_of(kLength);

  Kit kit = add_kit(song, kick_patch(140.0f, 45.0f, 0.2f), snare_patch(185.0f));
  const Instrument* rim = song.add(make_drum(rim_patch(610.0f)));

  SynthPatch wob;
  wob.wave = Wave::Saw;
  wob.wave2 = Wave::Square;
  wob.level2 = 0.5f;
  wob.semis2 = -12.0f;
  wob.sub = 0.9f;
  wob.amp = {0.004f, 0.2f, 0.9f, 0.05f};
  wob.cutoff_hz = 2600.0f;
  wob.resonance = 0.55f;
  wob.wobble_hz = static_cast<float>(kBpm / 60.0 * 2.0);  // eighth notes
  wob.wobble_octaves = 3.6f;
  wob.drive = 0.45f;
  wob.gain = 0.8f;
  const Instrument* wob8 = song.add(make_synth(wob));
  wob.wobble_hz = static_cast<float>(kBpm / 60.0 * 4.0);  // sixteenths
  wob.wobble_octaves = 3.0f;
  const Instrument* wob16 = song.add(make_synth(wob));

  SynthPatch sub_p;
  sub_p.wave = Wave::Sine;
  sub_p.wave2 = Wave::Triangle;
  sub_p.level2 = 0.2f;
  sub_p.amp = {0.01f, 0.3f, 0.9f, 0.15f};
  sub_p.gain = 0.9f;
  const Instrument* sub = song.add(make_synth(sub_p));

  SynthPatch skank_p;
  skank_p.wave = Wave::Square;
  skank_p.width = 0.3f;
  skank_p.wave2 = Wave::Saw;
  skank_p.level2 = 0.6f;
  skank_p.amp = {0.001f, 0.12f, 0.0f, 0.06f};
  skank_p.cutoff_hz = 900.0f;
  skank_p.env_cutoff_hz = 2800.0f;
  skank_p.filter_env = {0.001f, 0.1f, 0.0f, 0.05f};
  skank_p.resonance = 0.3f;
  skank_p.highpass_hz = 250.0f;
  skank_p.gain = 1.4f;
  const Instrument* skank = song.add(make_synth(skank_p));

  SynthPatch pad_p;
  pad_p.wave = Wave::Saw;
  pad_p.unison = 2;
  pad_p.detune_cents = 16.0f;
  pad_p.noise = 0.05f;
  pad_p.amp = {0.8f, 1.0f, 0.8f, 1.4f};
  pad_p.cutoff_hz = 1300.0f;
  pad_p.highpass_hz = 180.0f;
  pad_p.vibrato_hz = 0.25f;
  pad_p.vibrato_cents = 7.0f;
  pad_p.gain = 0.7f;
  const Instrument* pad = song.add(make_synth(pad_p));

  SynthPatch siren_p;
  siren_p.wave = Wave::Triangle;
  siren_p.wave2 = Wave::Square;
  siren_p.width = 0.25f;
  siren_p.level2 = 0.25f;
  siren_p.amp = {0.01f, 0.3f, 0.7f, 0.25f};
  siren_p.cutoff_hz = 3000.0f;
  siren_p.glide_semis = -5.0f;
  siren_p.glide_time = 0.06f;
  siren_p.vibrato_hz = 6.0f;
  siren_p.vibrato_cents = 22.0f;
  siren_p.vibrato_delay = 0.2f;
  siren_p.gain = 0.7f;
  const Instrument* siren = song.add(make_synth(siren_p));

  SynthPatch bell_p;
  bell_p.wave = Wave::Sine;
  bell_p.wave2 = Wave::Sine;
  bell_p.level2 = 0.3f;
  bell_p.semis2 = 24.0f;
  bell_p.amp = {0.002f, 0.4f, 0.0f, 0.3f};
  bell_p.gain = 0.45f;
  const Instrument* bell = song.add(make_synth(bell_p));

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

    // Drums.
    if (!(bar >= 32 && bar < 36) && !fill) four_on_floor(song, kit, bar, outro && bar >= 62 ? 0.7f : 1.0f);
    if (fill) song.pattern(kit.kick, s, "x.......x.......", {}, 1.0f, kKickRoute);
    if (bar >= 4 && !(brk && bar < 36) && bar < 62)
      song.pattern(kit.hat, s, "..x...x...x...x.", {}, 0.75f, drums(0.25f));
    if (build || drop) song.pattern(kit.hat, s, "o.oo.o.oo.o.o.oo", {}, 0.4f, drums(-0.3f));
    if ((build && bar >= 12) || drop || (outro && bar < 60))
      song.pattern(kit.clap, s, "....x.......x...", {}, 0.85f, drums(0.0f, 0.08f));
    if (drop) song.pattern(kit.open_hat, s, "..x...x...x...x.", {}, 0.35f, drums(0.35f));
    // Dub rimshots: sparse hits thrown into the echo.
    if (bar >= 8 && bar % 2 == 1) song.pattern(rim, s, ".......x......x.", {}, 0.55f, drums(-0.45f, 0.55f));

    // Bass: the sub carries the build and the break, the wobble the drops.
    if ((build && bar >= 10 && !fill) || (brk && !fill) || (outro && bar < 60))
      song.note(sub, s, spb - 1, root - 12.0f, brk ? 0.65f : 0.85f, bass());
    if (drop) {
      const Instrument* w = drop2 && bar % 4 == 3 ? wob16 : wob8;
      song.note(w, s, 6, root, 0.9f, bass());
      song.note(w, s + 8, 4, root + 12.0f, 0.8f, bass());
      song.note(w, s + 12, 4, c == 3 ? root + 5.0f : root + 7.0f, 0.8f, bass());
    }

    // The skank: offbeat chords, panned apart, into the echo.
    if (!(bar >= 32 && bar < 36) && bar < 63)
      song.pattern(skank, s, bar % 4 == 3 ? "..x...x...x..xx." : "..x...x...x...x.", chord, intro ? 0.7f : 0.8f,
                   music(bar % 2 ? 0.3f : -0.3f, 0.35f));
    if (brk || (drop2 && bar >= 48)) song.note(pad, s, spb, chord, brk ? 0.7f : 0.5f, music(0.0f, 0.15f));

    // Siren: through the break and the first half of drop two; bells answer in the second half.
    if (brk || (drop2 && bar < 48) || (drop1 && bar >= 24))
      song.line(siren, s, kSiren[c], brk ? 0.85f : 0.7f, music(0.2f, brk ? 0.55f : 0.35f));
    if (drop2 && bar >= 48) song.line(bell, s, kBells[c], 0.6f, music(-0.35f, 0.4f));
  }

  snare_roll(song, kit, 16, 2);
  build_into(song, kit, 16, 4);
  snare_roll(song, kit, 40, 2);
  build_into(song, kit, 40, 4);
  crash_at(song, kit, 32, false);
  crash_at(song, kit, 56, false);
  // Final hit: kick, crash and the home chord with its root, left to ring in the echo.
  song.note(kit.kick, kBars * spb, 1.0, 36.0f, 1.0f, kKickRoute);
  crash_at(song, kit, kBars);
  song.note(pad, kBars * spb, 2.0 * spb, std::span<const float>(kChords[0]), 0.9f, music(0.0f, 0.4f));
  song.note(sub, kBars * spb, spb, kRoots[0] - 12.0f, 0.9f, bass());
  return song;
}

}  // namespace bb::synth
