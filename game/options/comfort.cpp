/*
 * Turns stored comfort options into engine state. It keeps none of its own, so it can be run again
 * after any change and gives the same result for the same store.
 */
#include "game/options/comfort.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/store/settings_store.h"
#include "game/progress/progress_keys.h"

namespace bb::game {

int Comfort::volume(const SettingsStore& store, bool music) {
  const auto key = music ? keys::MusicVolume : keys::EffectsVolume;
  // Asks for presence first, so that a stored 0 stays silence and is not taken for a missing
  // value.
  if (!store.has(key)) return 100;
  return std::clamp(store.get_int(key), 0, 100);
}

void Comfort::apply(Engine& engine, const SettingsStore& store) {
  // The mix takes fractions: a stored 70 becomes 0.7.
  if (AudioSystem* audio = engine.system<AudioSystem>())
    audio->device().set_mix(static_cast<float>(volume(store, true)) / 100.0f,
                            static_cast<float>(volume(store, false)) / 100.0f);
  if (RenderSystem* render = engine.system<RenderSystem>())
    render->set_bloom_scale(store.get_int(keys::ReduceFlashing) == 1 ? kSoftBloom : 1.0f);
}

}  // namespace bb::game
