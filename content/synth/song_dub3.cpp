// "Dub3": levels 9-12. D-minor dub techno at 116 BPM: a minor-ninth chord stab dissolving into a
// long echo, a rolling offbeat sub, shakers, and slow filter sweeps over a steady kick.
//   intro 0-7 (kick, chord in the fog) / 8-15 (bass, shakers) / groove 16-31 (claps, sweep up) /
//   break 32-35 (no kick, the chords wash) / groove 36-51 (bell arpeggio) / outro 52-55,
//   final hit at 56.
#include <array>

#include "content/synth/kit.h"
#include "content/synth/songs.h"

namespace bb::synth {

namespace {

constexpr double kBpm = 116.0;
constexpr int kBars = 56;

// Dm9, Dm9, Bbmaj9, C6/9: two bars home, then a lift.
constexpr std::array<std::array<float, 4>, 4> kChords = {{
    {53, 57, 60, 64},
    {53, 57, 60, 64},
    {53, 57, 60, 62},
    {52, 55, 57, 62},
}};
constexpr std::array<float, 4> kRoots = {38, 38, 34, 36};  // D2 D2 Bb1 C2

// The stab's rhythm changes every bar of four; the echo fills the gaps.
constexpr std::array<const char*, 4> kStabs = {
    "..x.....x.x.....",
    "..x.......x...x.",
    "..x.....x.x.....",
    "..x...x.......x.",
};
constexpr std::array<const char*, 4> kBassLine = {
    "D2 . D2 - . . D2 - . . D3 . . . D2 -",
    "D2 . D2 - . . D2 - . . A2 - . . C3 .",
    "Bb1 . Bb1 - . . Bb1 - . . F2 - . . Bb1 .",
    "C2 . C2 - . . C2 - . . G2 - . . A2 .",
};
constexpr std::array<const char*, 4> kArp = {
    "D5 . A5 . E6 . . . F5 . C6 . . . A5 .",
    "E6 . . . C6 . A5 . . . F5 . . . E5 .",
    "D5 . F5 . C6 . . . A5 . D6 . . . C6 .",
    "E5 . G5 . D6 . . . C6 . A5 . . . G5 .",
};

}  // namespace

Song dub3_song() {
  Song song("Dub3", kBpm);
  song.swing = 0.08f;
  standard_buses(song);
  song.buses[kDrums].gain = 0.55f;
  song.buses[kMusic].duck = 0.45f;
  song.echo = Echo{3.0, 0.62f, 0.55f, 2200.0f};
  // The chord's slow sweeps are the song's main movement.
  song.buses[kMusic].lowpass_hz.points = {{0, 450},   {8, 900},   {16, 1400}, {24, 4500}, {31.9, 1200},
                                          {36, 2500}, {44, 6000}, {48, 1800}, {52, 5000}, {56, 700}};
  const int spb = song.steps_per_bar();
  song.bars = kBars;
  song.length = song.frame_at(kBars * spb) + frames_of(3.0);

  Kit kit = add_kit(song, kick_patch(120.0f, 44.0f, 0.25f), snare_patch(220.0f));
  const Instrument* shaker = song.add(make_drum([] {
    DrumPatch p;
    p.noise_level = 0.6f;
    p.noise_decay = 0.03f;
    p.noise_hp_hz = 5000.0f;
    p.noise_lp_hz = 12000.0f;
    p.length = 0.1f;
    return p;
  }()));
  const Instrument* rim = song.add(make_drum(rim_patch(700.0f)));

  SynthPatch stab_p;
  stab_p.wave = Wave::Saw;
  stab_p.unison = 2;
  stab_p.detune_cents = 9.0f;
  stab_p.wave2 = Wave::Square;
  stab_p.level2 = 0.35f;
  stab_p.amp = {0.002f, 0.18f, 0.0f, 0.1f};
  stab_p.cutoff_hz = 1400.0f;
  stab_p.env_cutoff_hz = 1500.0f;
  stab_p.filter_env = {0.001f, 0.15f, 0.0f, 0.1f};
  stab_p.resonance = 0.35f;
  stab_p.highpass_hz = 150.0f;
  stab_p.gain = 1.6f;
  const Instrument* stab = song.add(make_synth(stab_p));

  SynthPatch bass_p;
  bass_p.wave = Wave::Sine;
  bass_p.wave2 = Wave::Saw;
  bass_p.level2 = 0.25f;
  bass_p.amp = {0.003f, 0.2f, 0.6f, 0.06f};
  bass_p.cutoff_hz = 400.0f;
  bass_p.env_cutoff_hz = 500.0f;
  bass_p.filter_env = {0.001f, 0.1f, 0.0f, 0.05f};
  bass_p.drive = 0.2f;
  bass_p.gain = 1.1f;
  const Instrument* bass_i = song.add(make_synth(bass_p));

  SynthPatch fog_p;
  fog_p.wave = Wave::Saw;
  fog_p.unison = 3;
  fog_p.detune_cents = 12.0f;
  fog_p.noise = 0.15f;
  fog_p.amp = {2.0f, 1.0f, 0.9f, 2.0f};
  fog_p.cutoff_hz = 700.0f;
  fog_p.resonance = 0.2f;
  fog_p.highpass_hz = 200.0f;
  fog_p.vibrato_hz = 0.15f;
  fog_p.vibrato_cents = 6.0f;
  fog_p.gain = 0.45f;
  const Instrument* fog = song.add(make_synth(fog_p));

  SynthPatch bell_p;
  bell_p.wave = Wave::Sine;
  bell_p.wave2 = Wave::Sine;
  bell_p.level2 = 0.4f;
  bell_p.semis2 = 19.0f;
  bell_p.amp = {0.002f, 0.35f, 0.0f, 0.3f};
  bell_p.gain = 0.4f;
  const Instrument* bell = song.add(make_synth(bell_p));

  for (int bar = 0; bar < kBars; ++bar) {
    const int s = bar * spb;
    const size_t c = static_cast<size_t>(bar % 4);
    const std::span<const float> chord(kChords[c]);
    const bool intro = bar < 8, second = bar >= 8 && bar < 16;
    const bool groove1 = bar >= 16 && bar < 32, brk = bar >= 32 && bar < 36, groove2 = bar >= 36 && bar < 52;
    const bool outro = bar >= 52;
    const bool groove = groove1 || groove2;

    // Drums: the kick never stops but in the break.
    if (!brk) four_on_floor(song, kit, bar, intro ? 0.85f : 1.0f);
    if (!intro || bar >= 4) song.pattern(kit.open_hat, s, "..x...x...x...x.", {}, 0.4f, drums(0.2f));
    if (second || groove || outro) song.pattern(shaker, s, "xoxoxoxoxoxoxoxo", {}, 0.5f, drums(-0.35f));
    if (groove) song.pattern(kit.clap, s, "....x.......x...", {}, 0.7f, drums(0.0f, 0.2f));
    if (groove && bar % 2 == 1) song.pattern(rim, s, "...x.....x....x.", {}, 0.45f, drums(0.45f, 0.5f));
    if (bar == 31 || bar == 51) song.pattern(kit.snare, s + 8, "o.o.x.xxx", {}, 0.6f, drums(0.0f, 0.3f));

    // Bass rolls under everything after the intro.
    if (!intro && !brk && bar < 54) song.line(bass_i, s, kBassLine[c], 0.85f, bass());

    // The chord stab, always; the fog pad from the start and through the break.
    song.pattern(stab, s, kStabs[c], chord, intro ? 0.75f : 0.85f, music(bar % 2 ? 0.25f : -0.25f, 0.6f));
    if (bar % 4 == 0 && (intro || brk || groove2))
      song.note(fog, s, 4 * spb, chord, brk ? 0.9f : 0.6f, music(0.0f, 0.1f));
    if (groove2 && bar >= 40) song.line(bell, s, kArp[c], 0.6f, music(0.4f, 0.45f));
  }

  build_into(song, kit, 16, 4);
  crash_at(song, kit, 32, false);
  build_into(song, kit, 36, 4);
  song.note(kit.kick, kBars * spb, 1.0, 36.0f, 1.0f, kKickRoute);
  crash_at(song, kit, kBars);
  song.note(stab, kBars * spb, 1.0, std::span<const float>(kChords[0]), 0.95f, music(0.0f, 0.8f));
  song.note(fog, kBars * spb, spb, std::span<const float>(kChords[0]), 0.8f, music(0.0f, 0.2f));
  return song;
}

}  // namespace bb::synth
