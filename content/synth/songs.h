#pragma once
// The game's songs, each written as a score for the sequencer.
#include "content/synth/song.h"

namespace bb::synth {

Song harbortone_song();  ///< "Blue Groove Deluxe - Harbortone": menu and endless, A dorian house, 120 BPM
Song dub1_song();        ///< "Dub1": E minor electro dub, skank and wobble bass, 128 BPM, exactly 125.7 s
Song dub2_song();        ///< "Dub2": F# minor half-time dubstep, shifting wobbles and a siren, 140 BPM
Song dub3_song();        ///< "Dub3": D minor dub techno, echoing chord stab and rolling sub, 116 BPM
Song dub4_song();        ///< "Dub4": C minor hard dance with a dub break, galloping bass and hoover, 150 BPM

}  // namespace bb::synth
