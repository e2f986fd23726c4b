#pragma once

namespace bb {
class Resources;
}

namespace bb::synth {

/// Registers every song and sound effect as an AudioClip resource under its name. Nothing is
/// made here: a clip is made (or read from the song cache) the first time it is loaded, and
/// shared after that; a song only while something holds it. Without samples (where nothing
/// plays them: headless runs), clips keep their length and nothing is rendered.
void install_sounds(Resources& resources, bool with_samples = true);

}  // namespace bb::synth
