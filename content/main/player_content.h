#pragma once
// The player of the "main" scene: "Player" with its "Shield" child and the "Stuff" children the
// player uses ("GravityUp", "GravityDown"), the physics engine's gravity, and the desktop keys of
// the run's virtual buttons.

namespace bb {
class Engine;
class Object;
class Scene;
}  // namespace bb

namespace bb::content {

/// Adds "Player" (and the effects under "Stuff" that the player switches on) to the scene being
/// built, and sets the physics engine's gravity. Build "Stuff" first; without it the effects go
/// under a new "Stuff".
void build_player(bb::Scene& scene);
/// A whole character on `player`: tag "Player", body, collider, look, motion (switched on), skin
/// handler and shield. "Player" and the UFO's "Player2" are built with it.
void build_character(bb::Object& player);
/// Binds the desktop keys of "Boost", "Drop" and "GravitySwitch" (once per engine; called by
/// install_track_templates).
void install_player_input(bb::Engine& engine);

}  // namespace bb::content
