#pragma once

namespace bb {
class Resources;
}

namespace bb::synth {

/// Registers every song and sound effect as an AudioClip resource under its name. Nothing is
/// made here: a clip is made (or read from the song cache) the first time it is loaded, and
/// shared after that.
void install_sounds(Resources& resources);

}  // namespace bb::synth
