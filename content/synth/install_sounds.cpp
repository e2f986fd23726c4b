#include "content/synth/install_sounds.h"

#include "content/synth/synth.h"
#include "engine/core/resources.h"

namespace bb::synth {

void install_sounds(Resources& resources) {
  for (const std::string& name : clip_names())
    resources.add<AudioClip>(name, [name] { return load_clip(name); });
}

}  // namespace bb::synth
