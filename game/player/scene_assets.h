#pragma once
// Assets the player and the track reach by resource name: one-shot sounds over the music on
// "Main Camera", materials, and copies of templates. A missing object, component, material or
// template stops the calling handler (HandlerStop); an unknown clip plays nothing.

#include <string_view>

#include "engine/core/math.h"

namespace bb {
class Behaviour;
class Object;
class Scene;
}  // namespace bb

namespace bb::game {

/// Plays `clip` once on the audio source of `speaker` at `volume_scale`.
void play_once_on(Object& speaker, std::string_view clip, float volume_scale = 1);
/// The same on the scene object "Main Camera".
void play_once(const Behaviour& caller, std::string_view clip, float volume_scale = 1);
/// Gives the mesh renderer of `o` the material loaded as `material`.
void show_material(Object& o, std::string_view material);
/// A copy of the template `name` at a world position and rotation.
Object& make_copy(Scene& scene, std::string_view name, Vec3 position, Quat rotation);

}  // namespace bb::game
