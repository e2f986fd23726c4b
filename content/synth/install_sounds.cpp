/*
 * Gives each clip name a loader that runs later, not here. Each lambda holds its own copy of the
 * name, so it does not depend on the loop's list when it runs.
 */
#include "content/synth/install_sounds.h"

#include <algorithm>

#include "content/synth/synth.h"
#include "engine/core/resources.h"

namespace bb::synth {

void install_sounds(Resources& resources, bool with_samples) {
  const std::vector<std::string> songs = song_names();
  for (const std::string& name : clip_names()) {
    const bool song = std::find(songs.begin(), songs.end(), name) != songs.end();
    if (!with_samples)
      resources.add<AudioClip>(name, [name] { return load_silent_clip(name); });
    else
      resources.add<AudioClip>(name, [name] { return load_clip(name); }, !song);  // songs only while played
  }
}

}  // namespace bb::synth
