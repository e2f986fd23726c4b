#pragma once
// The track of the "main" scene: the spawner "Spectrum", its holder "Camera", the trigger
// "BackRemover", the starting floor block "MusicCube(Clone)", and the templates and materials the
// spawner and the pieces create (blocks, pyramids, rings, lasers, rows, effects).

namespace bb {
class Engine;
class Scene;
}  // namespace bb

namespace bb::content {

/// Adds the track's scene objects to the scene being built.
void build_track(bb::Scene& scene);
/// Registers the track templates, the effect templates and the materials "neonPurp" and "TurnOn".
void install_track_templates(bb::Engine& engine);

}  // namespace bb::content
