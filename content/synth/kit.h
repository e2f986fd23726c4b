#pragma once
// Shared pieces of the songs: drum sounds, mix buses and the moves every arrangement uses
// (snare rolls, risers, crashes).
#include "content/synth/song.h"

namespace bb::synth {

/// The mix buses every song uses.
enum BusId : int { kDrums = 0, kBass = 1, kMusic = 2, kFx = 3 };

/// Standard routes: drums dry in the centre (the kick also ducks the bass and music buses).
inline constexpr Route kKickRoute{kDrums, 0.0f, 0.0f, true};
inline Route drums(float pan = 0.0f, float echo = 0.0f) { return Route{kDrums, pan, echo, false}; }
inline Route bass() { return Route{kBass, 0.0f, 0.0f, false}; }
inline Route music(float pan = 0.0f, float echo = 0.0f) { return Route{kMusic, pan, echo, false}; }
inline Route fx(float pan = 0.0f, float echo = 0.0f) { return Route{kFx, pan, echo, false}; }

DrumPatch kick_patch(float punch_hz = 150.0f, float body_hz = 48.0f, float decay = 0.16f);
DrumPatch snare_patch(float tone_hz = 200.0f);
DrumPatch clap_patch();
DrumPatch hat_patch(bool open);
DrumPatch crash_patch();
DrumPatch boom_patch();
DrumPatch rim_patch(float hz = 520.0f);

/// The instruments of a standard kit, owned by the song they were added to.
struct Kit {
  const Instrument* kick = nullptr;
  const Instrument* snare = nullptr;
  const Instrument* clap = nullptr;
  const Instrument* hat = nullptr;
  const Instrument* open_hat = nullptr;
  const Instrument* crash = nullptr;
  const Instrument* boom = nullptr;
  const Instrument* riser = nullptr;
};
Kit add_kit(Song& song, const DrumPatch& kick = kick_patch(), const DrumPatch& snare = snare_patch());

/// Four kicks in the bar starting at `bar`.
void four_on_floor(Song& song, const Kit& kit, int bar, float velocity = 1.0f);
/// A snare roll over `bars` bars ending at `end_bar`: quarters, then eighths, then sixteenths,
/// getting louder.
void snare_roll(Song& song, const Kit& kit, int end_bar, int bars);
/// A riser across `bars` bars ending at `end_bar`, and a crash with a boom on `end_bar`.
void build_into(Song& song, const Kit& kit, int end_bar, int bars);
/// A crash (and boom) on the downbeat of `bar`.
void crash_at(Song& song, const Kit& kit, int bar, bool boom = true);

/// Sets the usual buses: drums dry, bass and music ducked by the kick, fx plain.
void standard_buses(Song& song);

}  // namespace bb::synth
