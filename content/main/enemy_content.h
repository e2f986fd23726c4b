#pragma once
// The track's movers and gates: the robot "Roboto", the boost drone "BoostCube" with its dive's
// "EqulizerBomb", the laser gate "PortalX", the scoring steps "CubeSteps", and the heart "Heart 2"
// that the extra life shows and a drone takes.

namespace bb {
class Engine;
class Object;
class Scene;
}  // namespace bb

namespace bb::content {

/// Registers "Roboto", "BoostCube", "EqulizerBomb", "PortalX" and "CubeSteps".
void install_enemy_templates(Engine& engine);
/// Builds the robot template "Roboto".
void build_robot(Object& root);
/// Adds "Heart 2" inside the second life icon of "Power Bar" (call after the interface is built).
void build_heart(Scene& scene);

}  // namespace bb::content
