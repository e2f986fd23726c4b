// "Dub4": levels 13-16. C-minor hard dance at 150 BPM with a dub break: a galloping offbeat
// bass, a hoover stab diving into its chords, a sixteenth arpeggio, and a half-time break where
// the skank echoes over a sub before the last drop.
//   intro 0-7 (kick, hats, filtered arp) / build 8-15 (bass, claps, riser) / drop 16-31 (hoover,
//   arp) / dub break 32-39 (half time, skank, sub) / build 40-43 / drop 44-63 (lead on top from
//   52) / outro 64-71, final hit at 72.
#include <array>

#include "content/synth/kit.h"
#include "content/synth/songs.h"

namespace bb::synth {

namespace {

constexpr double kBpm = 150.0;
constexpr int kBars = 72;

// Cm, Abmaj7, Eb, Bb as close triads (with a colour note) around middle C.
constexpr std::array<std::array<float, 4>, 4> kChords = {{
    {60, 63, 67, 70},
    {60, 63, 67, 68},
    {58, 63, 67, 70},
    {58, 62, 65, 70},
}};
constexpr std::array<float, 4> kRoots = {36, 32, 39, 34};  // C2 Ab1 Eb2 Bb1

constexpr std::array<const char*, 4> kArp = {
    "C5 G5 Eb5 C6 G5 Eb5 C5 G5 Eb5 C6 G5 Eb5 Bb5 G5 Eb5 C5",
    "C5 G5 Eb5 C6 G5 Eb5 C5 G5 Ab5 C6 G5 Eb5 C5 G5 Eb5 Ab4",
    "Bb4 G5 Eb5 Bb5 G5 Eb5 Bb4 G5 Eb5 Bb5 G5 Eb5 C6 Bb5 G5 Eb5",
    "Bb4 F5 D5 Bb5 F5 D5 Bb4 F5 D5 Bb5 F5 D5 C6 Bb5 F5 D5",
};
constexpr std::array<const char*, 4> kLead = {
    "G5 - - - Eb5 - - - C5 - - - D5 - Eb5 -",
    "C5 - - - - - - - . . Eb5 - G5 - Ab5 -",
    "G5 - - - Bb5 - - - G5 - - - Eb5 - F5 -",
    "D5 - - - - - - - F5 - - - Bb4 - - -",
};

}  // namespace

Song dub4_song() {
  Song song("Dub4", kBpm);
  standard_buses(song);
  song.buses[kBass].duck = 0.7f;
  song.echo = Echo{2.0, 0.35f, 0.45f, 3500.0f};
  song.buses[kMusic].lowpass_hz.points = {{0, 700},   {8, 1600},   {15.5, 14000}, {32, 14000}, {32.2, 2500},
                                          {39, 2500}, {43.8, 14000}, {64, 14000},  {71, 1000}};
  const int spb = song.steps_per_bar();
  song.bars = kBars;
  song.length = song.frame_at(kBars * spb) + frames_of(2.5);

  Kit kit = add_kit(song, kick_patch(175.0f, 52.0f, 0.13f), snare_patch(230.0f));
  const Instrument* clap2 = song.add(make_drum([] {
    DrumPatch p = clap_patch();
    p.noise_lp_hz = 7500.0f;
    p.noise_decay = 0.08f;
    return p;
  }()));

  SynthPatch bass_p;
  bass_p.wave = Wave::Saw;
  bass_p.unison = 2;
  bass_p.detune_cents = 8.0f;
  bass_p.sub = 0.6f;
  bass_p.amp = {0.002f, 0.12f, 0.4f, 0.04f};
  bass_p.cutoff_hz = 300.0f;
  bass_p.env_cutoff_hz = 1800.0f;
  bass_p.filter_env = {0.001f, 0.09f, 0.0f, 0.05f};
  bass_p.resonance = 0.4f;
  bass_p.drive = 0.4f;
  bass_p.gain = 1.15f;
  const Instrument* bass_i = song.add(make_synth(bass_p));

  SynthPatch sub_p;
  sub_p.wave = Wave::Sine;
  sub_p.amp = {0.01f, 0.3f, 1.0f, 0.1f};
  sub_p.gain = 0.85f;
  const Instrument* sub = song.add(make_synth(sub_p));

  // The hoover: a wide detuned saw stack that dives into each chord.
  SynthPatch hoover_p;
  hoover_p.wave = Wave::Saw;
  hoover_p.unison = 3;
  hoover_p.detune_cents = 32.0f;
  hoover_p.wave2 = Wave::Square;
  hoover_p.level2 = 0.3f;
  hoover_p.semis2 = -12.0f;
  hoover_p.amp = {0.005f, 0.25f, 0.5f, 0.12f};
  hoover_p.cutoff_hz = 2400.0f;
  hoover_p.env_cutoff_hz = 3000.0f;
  hoover_p.filter_env = {0.002f, 0.2f, 0.2f, 0.1f};
  hoover_p.resonance = 0.2f;
  hoover_p.highpass_hz = 120.0f;
  hoover_p.glide_semis = 5.0f;
  hoover_p.glide_time = 0.04f;
  hoover_p.drive = 0.25f;
  hoover_p.gain = 1.15f;
  const Instrument* hoover = song.add(make_synth(hoover_p));

  SynthPatch arp_p;
  arp_p.wave = Wave::Square;
  arp_p.width = 0.4f;
  arp_p.amp = {0.001f, 0.08f, 0.2f, 0.05f};
  arp_p.cutoff_hz = 1500.0f;
  arp_p.env_cutoff_hz = 4000.0f;
  arp_p.filter_env = {0.001f, 0.07f, 0.0f, 0.04f};
  arp_p.resonance = 0.35f;
  arp_p.gain = 0.45f;
  const Instrument* arp = song.add(make_synth(arp_p));

  SynthPatch skank_p;
  skank_p.wave = Wave::Square;
  skank_p.width = 0.3f;
  skank_p.amp = {0.001f, 0.1f, 0.0f, 0.05f};
  skank_p.cutoff_hz = 1200.0f;
  skank_p.env_cutoff_hz = 2500.0f;
  skank_p.filter_env = {0.001f, 0.08f, 0.0f, 0.05f};
  skank_p.highpass_hz = 300.0f;
  skank_p.gain = 1.4f;
  const Instrument* skank = song.add(make_synth(skank_p));

  SynthPatch lead_p;
  lead_p.wave = Wave::Saw;
  lead_p.unison = 2;
  lead_p.detune_cents = 12.0f;
  lead_p.amp = {0.01f, 0.3f, 0.75f, 0.2f};
  lead_p.cutoff_hz = 3500.0f;
  lead_p.resonance = 0.15f;
  lead_p.vibrato_hz = 5.5f;
  lead_p.vibrato_cents = 15.0f;
  lead_p.vibrato_delay = 0.2f;
  lead_p.glide_semis = -2.0f;
  lead_p.glide_time = 0.03f;
  lead_p.gain = 0.5f;
  const Instrument* lead = song.add(make_synth(lead_p));

  for (int bar = 0; bar < kBars; ++bar) {
    const int s = bar * spb;
    const size_t c = static_cast<size_t>(bar % 4);
    const std::span<const float> chord(kChords[c]);
    const float root = kRoots[c];
    const bool intro = bar < 8, build1 = bar >= 8 && bar < 16, drop1 = bar >= 16 && bar < 32;
    const bool brk = bar >= 32 && bar < 40, build2 = bar >= 40 && bar < 44, drop2 = bar >= 44 && bar < 64;
    const bool outro = bar >= 64;
    const bool drop = drop1 || drop2;
    const bool fill = bar == 15 || bar == 43;

    // Drums: four on the floor, but half time through the dub break.
    if (brk) {
      song.pattern(kit.kick, s, "x.........x.....", {}, 1.0f, kKickRoute);
      song.pattern(kit.snare, s, "........x.......", {}, 0.9f, drums(0.0f, bar % 2 ? 0.5f : 0.15f));
      song.pattern(kit.hat, s, "x.x.x.x.x.x.x.x.", {}, 0.5f, drums(0.3f));
    } else if (!fill) {
      four_on_floor(song, kit, bar);
    } else {
      song.pattern(kit.kick, s, "x...x...x.x.x.xx", {}, 0.9f, kKickRoute);
    }
    if (!brk && bar >= 2) song.pattern(kit.hat, s, "x.x.x.x.x.x.x.x.", {}, 0.45f, drums(-0.25f));
    if (!brk && (bar >= 4 || build1)) song.pattern(kit.open_hat, s, "..x...x...x...x.", {}, 0.5f, drums(0.3f));
    if ((build1 && bar >= 12) || drop || build2 || (outro && bar < 70))
      song.pattern(clap2, s, "....x.......x...", {}, 0.9f, drums(0.0f, 0.05f));
    if (drop && bar % 4 == 3) song.pattern(kit.snare, s, "...........o.ox.", {}, 0.6f, drums(-0.2f));

    // Bass: the gallop on the offbeats, the sub alone in the break.
    if ((build1 || drop || build2 || (outro && bar < 68)) && !fill)
      song.pattern(bass_i, s, ".xx..xx..xx..xx.", std::span<const float>(&root, 1), 0.85f, bass());
    if (brk) song.note(sub, s, spb, root - 12.0f, 0.6f, bass());

    // Hoover stabs in the drops; the arpeggio from the intro on; the skank in the break.
    if (drop)
      song.pattern(hoover, s, bar % 2 ? "x--..x--..x-...." : "x--..x--..x--.x-", chord, 0.8f, music(0.0f, 0.2f));
    if (!brk && !fill && bar < 70) song.line(arp, s, kArp[c], intro ? 0.6f : 0.5f, music(0.3f, 0.3f));
    if (brk) song.pattern(skank, s, "....x.......x...", chord, 0.65f, music(bar % 2 ? 0.3f : -0.3f, 0.6f));
    if (brk || (drop2 && bar >= 52)) song.line(lead, s, kLead[c], brk ? 0.7f : 0.6f, music(-0.2f, 0.35f), brk ? -12 : 0);
  }

  snare_roll(song, kit, 16, 4);
  build_into(song, kit, 16, 8);
  snare_roll(song, kit, 44, 2);
  build_into(song, kit, 44, 4);
  crash_at(song, kit, 32, true);
  crash_at(song, kit, 64, false);
  song.note(kit.kick, kBars * spb, 1.0, 36.0f, 1.0f, kKickRoute);
  crash_at(song, kit, kBars);
  song.note(hoover, kBars * spb, 4.0, std::span<const float>(kChords[0]), 0.9f, music(0.0f, 0.4f));
  song.note(sub, kBars * spb, 8.0, kRoots[0] - 12.0f, 0.9f, bass());
  return song;
}

}  // namespace bb::synth
