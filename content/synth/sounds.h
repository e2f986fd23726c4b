#pragma once
// The game's short sound effects.
#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace bb::synth {

/// The named sound effect (44100 Hz mono), or nullptr when there is none by that name.
std::shared_ptr<AudioClip> make_sound(std::string_view name);
/// True when there is a sound effect by that name (without making it).
bool has_sound(std::string_view name);
/// Every sound effect's name.
std::span<const std::string_view> sound_names();

}  // namespace bb::synth
