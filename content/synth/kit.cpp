/*
 * Describes drum sounds as patches, loads them into a song as a kit, and writes common drum
 * figures with that kit. Patch functions change only the fields that matter and leave the rest at
 * their defaults, where a level of zero keeps a part switched off. Build the kit first: the
 * figures play through the instruments it holds, which were added to one particular song.
 * Positions are given in bars and turned into steps through the song's own steps_per_bar().
 */
#include "content/synth/kit.h"

#include <algorithm>

namespace bb::synth {

DrumPatch kick_patch(float punch_hz, float body_hz, float decay) {
  DrumPatch p;
  p.tone_start_hz = punch_hz;
  p.tone_end_hz = body_hz;
  p.tone_sweep = 0.035f;
  p.tone_decay = decay;
  p.tone_level = 1.0f;
  p.click = 0.35f;
  p.drive = 0.35f;
  p.length = 0.5f;
  return p;
}

DrumPatch snare_patch(float tone_hz) {
  DrumPatch p;
  p.tone_start_hz = tone_hz * 1.2f;
  p.tone_end_hz = tone_hz;
  p.tone_sweep = 0.02f;
  p.tone_decay = 0.06f;
  p.tone_level = 0.55f;
  p.noise_level = 0.75f;
  p.noise_decay = 0.09f;
  p.noise_hp_hz = 1200.0f;
  p.noise_lp_hz = 9000.0f;
  p.click = 0.2f;
  p.length = 0.35f;
  return p;
}

DrumPatch clap_patch() {
  DrumPatch p;
  p.noise_level = 1.1f;
  p.noise_decay = 0.11f;
  p.noise_hp_hz = 900.0f;
  p.noise_lp_hz = 5500.0f;
  // Noise starts at 0, 9, 18 and 27 ms; only the last start rings for the full decay.
  p.bursts = 4;
  p.burst_gap = 0.009f;
  p.length = 0.4f;
  return p;
}

// Open and closed differ only in decay times and length, so the two keep the same tone colour.
DrumPatch hat_patch(bool open) {
  DrumPatch p;
  p.metal = 0.55f;
  p.metal_decay = open ? 0.16f : 0.028f;
  p.metal_hp_hz = 6500.0f;
  p.noise_level = 0.35f;
  p.noise_decay = open ? 0.14f : 0.022f;
  p.noise_hp_hz = 7500.0f;
  p.length = open ? 0.5f : 0.12f;
  return p;
}

DrumPatch crash_patch() {
  DrumPatch p;
  p.metal = 0.45f;
  p.metal_decay = 0.9f;
  p.metal_hp_hz = 4000.0f;
  p.noise_level = 0.5f;
  p.noise_decay = 0.7f;
  p.noise_hp_hz = 4500.0f;
  p.length = 2.6f;
  return p;
}

DrumPatch boom_patch() {
  DrumPatch p;
  p.tone_start_hz = 110.0f;
  p.tone_end_hz = 32.0f;
  p.tone_sweep = 0.18f;
  p.tone_decay = 0.55f;
  p.tone_level = 1.0f;
  p.noise_level = 0.4f;
  p.noise_decay = 0.25f;
  // Keeps only the low rumble of the noise, under a tone that sinks slowly to 32 Hz.
  p.noise_lp_hz = 500.0f;
  p.drive = 0.3f;
  p.length = 2.2f;
  return p;
}

DrumPatch rim_patch(float hz) {
  DrumPatch p;
  p.tone_start_hz = hz * 1.3f;
  p.tone_end_hz = hz;
  p.tone_sweep = 0.01f;
  p.tone_decay = 0.035f;
  p.tone_level = 0.7f;
  p.noise_level = 0.3f;
  p.noise_decay = 0.015f;
  p.noise_hp_hz = 2000.0f;
  p.length = 0.15f;
  return p;
}

Kit add_kit(Song& song, const DrumPatch& kick, const DrumPatch& snare) {
  Kit k;
  k.kick = song.add(make_drum(kick));
  k.snare = song.add(make_drum(snare));
  k.clap = song.add(make_drum(clap_patch()));
  k.hat = song.add(make_drum(hat_patch(false)));
  k.open_hat = song.add(make_drum(hat_patch(true)));
  k.crash = song.add(make_drum(crash_patch()));
  k.boom = song.add(make_drum(boom_patch()));
  k.riser = song.add(make_riser(RiserPatch{}));
  return k;
}

void four_on_floor(Song& song, const Kit& kit, int bar, float velocity) {
  song.pattern(kit.kick, bar * song.steps_per_bar(), "x...x...x...x...", {}, velocity, kKickRoute);
}

void snare_roll(Song& song, const Kit& kit, int end_bar, int bars) {
  const int spb = song.steps_per_bar();
  // Counts back from end_bar, so the roll stops just before that bar's first step.
  const int start = (end_bar - bars) * spb;
  const int total = bars * spb;
  for (int s = 0; s < total; ++s) {
    const float x = static_cast<float>(s) / static_cast<float>(total);
    // Hits get denser as the roll goes on. Two bars of 16 steps give 4 hits in the first bar, 4 in
    // the next 8 steps and 8 in the last 8, while velocity climbs from 0.35 towards 0.95.
    const int every = x < 0.5f ? 4 : (x < 0.75f ? 2 : 1);
    if (s % every != 0) continue;
    song.note(kit.snare, start + s, 1.0, 60.0f, 0.35f + 0.6f * x, drums(0.0f, 0.1f * x));
  }
}

void build_into(Song& song, const Kit& kit, int end_bar, int bars) {
  const int spb = song.steps_per_bar();
  // The gate spans exactly the bars before end_bar, so the swell peaks as the crash lands.
  song.note(kit.riser, (end_bar - bars) * spb, bars * spb, 48.0f, 0.8f, fx(0.0f, 0.2f));
  crash_at(song, kit, end_bar);
}

void crash_at(Song& song, const Kit& kit, int bar, bool boom) {
  const int spb = song.steps_per_bar();
  song.note(kit.crash, bar * spb, 1.0, 60.0f, 0.8f, fx(0.3f));
  if (boom) song.note(kit.boom, bar * spb, 1.0, 40.0f, 0.9f, fx());
}

void standard_buses(Song& song) {
  // Replaces whatever buses the song had, so a song's own bus settings must come after this call.
  song.buses.assign(4, Bus{});
  song.buses[kDrums].gain = 0.6f;
  song.buses[kBass].gain = 0.55f;
  song.buses[kBass].duck = 0.55f;
  song.buses[kMusic].gain = 0.45f;
  song.buses[kMusic].duck = 0.6f;
  song.buses[kFx].gain = 0.35f;
}

}  // namespace bb::synth
