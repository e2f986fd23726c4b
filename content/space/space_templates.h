#pragma once
// The space mode's templates: "Ball Player" (a ball with its aiming line and merge detector),
// "Ball Outline" (the ring a consumed or crashed ball leaves), "Spike" (an edge spike), and the
// bouncing spike the scene places. "CrashParticles" is the game's shared burst.

namespace bb {
class Object;
class Resources;
}  // namespace bb

namespace bb::content::space {

/// Registers "Ball Player", "Ball Outline" and "Spike".
void install_space_templates(Resources& resources);

/// Builds a ball on `root` (tag "Ball"): its body, its collider (off until it has entered), its
/// look, "Line Renderer" with "EndPoint" and "1", and "BallCollider".
void ball(Object& root);
/// Builds a bouncing spike on `root`.
void bouncing_spike(Object& root);

// Measures, world units.
inline constexpr float kBallRadius = 0.42f;
inline constexpr float kMarkerRadius = 0.22f;
inline constexpr float kDetectorRadius = 0.5f;
inline constexpr float kBallMass = 1e-4f;  // kg: the pull of a connection makes them meet in about half a second
inline constexpr float kSpikeLife = 0.6f;  // a withdrawing spike's last seconds

}  // namespace bb::content::space
