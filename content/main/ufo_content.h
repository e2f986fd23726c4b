#pragma once
// The UFO of the UFO special: the saucer "UFO Plane" (inactive until called) with its beam
// "UfoTeleport" ("Suck" inside), its lights "fx" and rim "Line", its seven-frame texture; and the
// templates "UfoEnterance" (the flash of boarding and of a crash) and "Player2" (the character
// it drops back onto the track).

namespace bb {
class Engine;
class Scene;
}  // namespace bb

namespace bb::content {

/// Adds "UFO Plane", inactive, to the scene being built.
void build_ufo(Scene& scene);
/// Registers "UfoEnterance" and "Player2".
void install_ufo_templates(Engine& engine);

}  // namespace bb::content
