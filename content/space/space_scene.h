#pragma once
// The space mode's scene "space": an orthographic view of drifting balls between four walls,
// spikes coming in from the edges, the score, the result panel, and the way home.

namespace bb {
class Engine;
class Scene;
}  // namespace bb

namespace bb::content::space {

/// Registers the scene "space" and its templates.
void install_space(Engine& engine);

/// Builds the scene.
void build_space_scene(Scene& scene);

}  // namespace bb::content::space
