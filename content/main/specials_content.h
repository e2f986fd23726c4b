#pragma once
// The scene side of the skins' specials: the templates "Shot" (a small copy of the character
// fired along the track) and "EyeClone" (a complete character tagged "Player"), the beam with its
// far end and "BeamFx", and the character's skin material.

#include "engine/core/object_id.h"
#include "engine/render/material.h"

namespace bb {
class Engine;
class Scene;
}  // namespace bb

namespace bb::content {

/// Registers the templates "Shot" and "EyeClone".
void install_special_templates(Engine& engine);
/// "BeamFx" and the beam "Beam" (tagged "Spike", inactive); returns the beam.
ObjectId build_beam(Scene& scene);
/// The character's body: it wears the skin's current frame, self-lit.
Material skin_material();

}  // namespace bb::content
