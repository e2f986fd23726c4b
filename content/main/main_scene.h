#pragma once
// The playing scene "main": the menu and the run in one scene, rebuilt at every reload.

namespace bb {
class Engine;
class Scene;
}  // namespace bb

namespace bb::content {

/// Registers the scene "main" with what it loads by name: songs, sounds, templates, materials,
/// and the desktop keys of the virtual buttons.
void install_main(Engine& engine);

/// Builds the scene: camera and music, the world around the track, the menu, the in-run
/// interface, the level markers and the persistent object.
void build_main_scene(Scene& scene);

}  // namespace bb::content
