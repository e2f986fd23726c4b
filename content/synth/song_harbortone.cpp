// "Blue Groove Deluxe - Harbortone": the menu and endless-mode song. Swung A-dorian house at
// 120 BPM: a bouncy octave bass, offbeat chord stabs and a whistled hook.
//   intro 0-7 (kick, hats, filtered stabs) / build 8-15 (bass, claps, riser) / drop 16-31 /
//   break 32-39 (pads and hook, the kick back at 36) / drop 40-55 / outro 56-59, final hit at 60.
#include <array>

#include "content/synth/kit.h"
#include "content/synth/songs.h"

namespace bb::synth {

namespace {

// Am9, D9, Gmaj9, Em9 voiced close around middle C; roots for the bass.
constexpr std::array<std::array<float, 5>, 4> kChords = {{
    {57, 60, 64, 67, 71},
    {54, 57, 60, 64, 66},
    {54, 57, 59, 62, 66},
    {55, 59, 62, 66, 67},
}};
constexpr std::array<int, 4> kBassShift = {0, 5, -2, 7};  // the figure below is in A

// The bass figure for one bar, written over A; bar two of each pair answers higher.
constexpr const char* kBassA = "A1 - . A2 . A1 . G2 A1 - . A2 . C3 . A2";
constexpr const char* kBassB = "A1 - . A2 . A1 A1 . E2 - . G2 . A2 C3 E3";

constexpr std::array<const char*, 4> kHook = {
    "A4 . C5 . E5 - D5 . E5 . G5 - E5 . D5 .",
    "F#5 - - . E5 . D5 . A4 - . . C5 . D5 .",
    "B4 - . D5 - . G5 - F#5 . E5 . D5 . B4 .",
    "E5 - - - D5 . B4 . G4 - A4 - - - . .",
};
// The second drop's answer to the hook, an octave of sparkle over it.
constexpr std::array<const char*, 4> kCounter = {
    ". . . . A5 . . . . . B5 . . . A5 .",
    ". . . . F#5 . . . E5 . . . D5 . . .",
    ". . . . D5 . . . G5 . . . A5 . . .",
    "B5 - - . A5 - - . G5 - - . E5 - - .",
};

}  // namespace

Song harbortone_song() {
  Song song("Blue Groove Deluxe - Harbortone", 120.0);
  song.swing = 0.14f;
  standard_buses(song);
  song.echo = Echo{3.0, 0.38f, 0.45f, 3500.0f};
  // The stabs start muffled and open up through the build; dip for the break; close at the end.
  song.buses[kMusic].lowpass_hz.points = {{0, 500}, {8, 1400}, {15.5, 12000}, {32, 12000}, {32.5, 1800},
                                          {38, 3000}, {39.8, 14000}, {56, 14000}, {60, 900}};
  song.master_gain = 1.0f;
  const int spb = song.steps_per_bar();
  constexpr int kBars = 60;
  song.bars = kBars;
  song.length = song.frame_at(kBars * spb) + frames_of(2.0);

  Kit kit = add_kit(song);
  const Instrument* rim = song.add(make_drum(rim_patch(540.0f)));

  SynthPatch bass_p;
  bass_p.wave = Wave::Saw;
  bass_p.sub = 0.8f;
  bass_p.amp = {0.002f, 0.25f, 0.55f, 0.06f};
  bass_p.cutoff_hz = 220.0f;
  bass_p.env_cutoff_hz = 1400.0f;
  bass_p.filter_env = {0.001f, 0.16f, 0.0f, 0.1f};
  bass_p.resonance = 0.45f;
  bass_p.key_track = 0.5f;
  bass_p.drive = 0.3f;
  bass_p.gain = 1.0f;
  const Instrument* bass_i = song.add(make_synth(bass_p));

  SynthPatch stab_p;
  stab_p.wave = Wave::Saw;
  stab_p.unison = 2;
  stab_p.detune_cents = 14.0f;
  stab_p.wave2 = Wave::Square;
  stab_p.level2 = 0.4f;
  stab_p.amp = {0.002f, 0.22f, 0.0f, 0.12f};
  stab_p.cutoff_hz = 700.0f;
  stab_p.env_cutoff_hz = 3500.0f;
  stab_p.filter_env = {0.001f, 0.18f, 0.0f, 0.1f};
  stab_p.resonance = 0.25f;
  stab_p.highpass_hz = 180.0f;
  stab_p.gain = 1.5f;
  const Instrument* stab = song.add(make_synth(stab_p));

  SynthPatch pad_p;
  pad_p.wave = Wave::Saw;
  pad_p.unison = 2;
  pad_p.detune_cents = 18.0f;
  pad_p.amp = {0.6f, 1.0f, 0.8f, 1.2f};
  pad_p.cutoff_hz = 1500.0f;
  pad_p.resonance = 0.1f;
  pad_p.highpass_hz = 200.0f;
  pad_p.vibrato_hz = 0.3f;
  pad_p.vibrato_cents = 6.0f;
  pad_p.gain = 0.8f;
  const Instrument* pad = song.add(make_synth(pad_p));

  SynthPatch lead_p;
  lead_p.wave = Wave::Square;
  lead_p.width = 0.35f;
  lead_p.wave2 = Wave::Triangle;
  lead_p.level2 = 0.6f;
  lead_p.semis2 = 12.0f;
  lead_p.amp = {0.004f, 0.3f, 0.6f, 0.18f};
  lead_p.cutoff_hz = 2200.0f;
  lead_p.env_cutoff_hz = 2500.0f;
  lead_p.filter_env = {0.002f, 0.2f, 0.2f, 0.2f};
  lead_p.vibrato_hz = 5.5f;
  lead_p.vibrato_cents = 18.0f;
  lead_p.vibrato_delay = 0.15f;
  lead_p.glide_semis = -1.0f;
  lead_p.glide_time = 0.03f;
  lead_p.gain = 0.55f;
  const Instrument* lead = song.add(make_synth(lead_p));

  SynthPatch bell_p;
  bell_p.wave = Wave::Sine;
  bell_p.wave2 = Wave::Sine;
  bell_p.level2 = 0.35f;
  bell_p.semis2 = 19.0f;
  bell_p.amp = {0.002f, 0.5f, 0.0f, 0.4f};
  bell_p.gain = 0.5f;
  const Instrument* bell = song.add(make_synth(bell_p));

  for (int bar = 0; bar < kBars; ++bar) {
    const int s = bar * spb;
    const int c = bar % 4;
    const std::span<const float> chord(kChords[static_cast<size_t>(c)]);
    const bool intro = bar < 8, build = bar >= 8 && bar < 16;
    const bool drop1 = bar >= 16 && bar < 32, brk = bar >= 32 && bar < 40, drop2 = bar >= 40 && bar < 56;
    const bool outro = bar >= 56;
    const bool drop = drop1 || drop2;

    // Drums.
    const bool kick_on = !(bar >= 32 && bar < 36) && !(bar == 15 || bar == 39);
    if (kick_on) four_on_floor(song, kit, bar);
    if (bar == 15 || bar == 39) song.pattern(kit.kick, s, "x...x...x.......", {}, 1.0f, kKickRoute);
    if (bar >= 4 || outro) song.pattern(kit.hat, s, "..x...x...x...x.", {}, 0.8f, drums(0.25f));
    if (build || drop || outro) song.pattern(kit.hat, s, "o.o.o.o.o.o.o.oo", {}, 0.45f, drums(-0.3f));
    if ((build && bar >= 10) || drop) song.pattern(kit.clap, s, "....x.......x...", {}, 0.9f, drums(0.0f, 0.05f));
    if (drop) song.pattern(kit.open_hat, s, "..x...x...x...x.", {}, 0.45f, drums(0.35f));
    if (drop || (build && bar >= 12)) song.pattern(rim, s, bar % 2 ? "...x..x....x.x.." : "...x..x.....x..x", {}, 0.5f, drums(-0.5f, 0.15f));

    // Bass.
    const bool bass_on = (build || drop || (outro && bar < 58) || bar >= 36) && !(bar == 15 || bar == 39);
    if (bass_on) song.line(bass_i, s, bar % 2 ? kBassB : kBassA, 0.9f, bass(), kBassShift[static_cast<size_t>(c)]);

    // Chords: stabs everywhere but the first half of the break, pads in the break and drop two.
    if (!(bar >= 32 && bar < 36))
      song.pattern(stab, s, bar % 2 ? "..x...x..x..x..." : "..x...x...x...x.", chord, intro ? 0.7f : 0.85f,
                   music(0.0f, 0.25f));
    if (brk || drop2) song.note(pad, s, spb, chord, brk ? 0.9f : 0.55f, music(0.0f, 0.1f));

    // The hook: second half of each drop, and echoing alone in the break.
    const bool hook_on = (drop && (bar % 16) >= 8) || (bar >= 32 && bar < 36) || (drop2 && bar < 48);
    if (hook_on)
      song.line(lead, s, kHook[static_cast<size_t>(c)], 0.8f, music(0.15f, brk ? 0.5f : 0.3f), brk ? 0 : 0);
    if (drop2 && bar >= 48) song.line(bell, s, kCounter[static_cast<size_t>(c)], 0.7f, music(-0.4f, 0.4f));
  }

  snare_roll(song, kit, 16, 2);
  build_into(song, kit, 16, 8);
  snare_roll(song, kit, 40, 4);
  build_into(song, kit, 40, 4);
  crash_at(song, kit, 32, false);
  // Final hit: kick, crash and the home chord ringing out.
  song.note(kit.kick, kBars * spb, 1.0, 36.0f, 1.0f, kKickRoute);
  crash_at(song, kit, kBars);
  song.note(pad, kBars * spb, 4.0, std::span<const float>(kChords[0]), 0.9f, music(0.0f, 0.3f));
  return song;
}

}  // namespace bb::synth
