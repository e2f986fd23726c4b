#pragma once
// The measures of the track in the "main" scene, shared by the track and player builders (and by
// tests that place pieces by hand). World units and game seconds; the track runs along x at z = 2,
// pieces come from +x toward the player at x = -1.1.

#include "engine/core/math.h"

namespace bb::content::layout {

// Motion of everything on the track (the Forwardpush speed of every block and piece).
inline constexpr float kTrackSpeed = 9.0f;          ///< units per second toward -x
inline constexpr float kBlockPeriod = 8.8f;         ///< the spawner's block period
inline constexpr float kSpawnX = 27.5f;             ///< where blocks (and, once "Camera" has moved, pieces) appear
inline constexpr float kTrackZ = 2.0f;

// Floor blocks: each reaches from its spawn x to +kBlockLength (so one follows the other without a
// gap, a little overlap) and is kBlockDepth deep.
inline constexpr float kBlockLength = kTrackSpeed * kBlockPeriod + 0.8f;
inline constexpr float kBlockDepth = 3.0f;
inline constexpr float kGroundHeight = 2.0f;        ///< "MusicCube": centre y -2, top at -1
inline constexpr float kGroundTop = -1.0f;
inline constexpr float kRaisedHeight = 1.9f;        ///< "MusicCubeTop", "MusicCubeTop2": centre y -1.25, top at -0.3
inline constexpr float kRaisedTop = -0.3f;
inline constexpr float kRaisedCentreY = -1.25f;
/// The ceiling over "MusicCubeTop2" and "MusicCubeWall": high enough that a drone pinned under it
/// (shot up, it stays there) leaves room to run under, and that a drone waiting at height 3 hangs
/// clear of it.
inline constexpr float kCeilingBottom = 4.2f;
inline constexpr float kCeilingThickness = 0.5f;
inline constexpr float kCeilingStart = 14.0f;       ///< the ceiling spans this part of the block, from its front
inline constexpr float kCeilingEnd = 62.0f;
/// The front face of a raised block hurts below this distance under its top.
inline constexpr float kStepGrace = 0.3f;

// The character.
inline constexpr float kPlayerSize = 0.8f;
inline constexpr float kPlayerHomeX = -1.1f;
inline constexpr float kGravity = 20.0f;            ///< units/s^2 (the physics engine's gravity)
inline constexpr float kPlayerMass = 1.0f;
inline constexpr int kJumpForce = 400;              ///< PlayerMovement::force: a jump starts at 8 units/s (1.6 high)

// Pieces.
inline constexpr float kPyramidSize = 1.0f;         ///< base and height of "Piramid3D"
inline constexpr Vec3 kPyramidHurtBox{0.6f, 0.8f, 0.8f};
inline constexpr float kRingRadius = 0.95f;         ///< "Circle3D": centre of the tube
inline constexpr Vec3 kRingHole{1.0f, 1.5f, 1.5f};  ///< the scoring volume, along the ring's axis first
inline constexpr float kLaserHalfSpan = 0.6f;       ///< "Lazer": posts at +-this along x
inline constexpr float kLaserHeight = 0.7f;

// Movers. The robot runs at the player a little faster than the track; its hop (a force of 2800
// for one step) starts at 3.5 units/s, 0.3 high. Drones are light, and long along their nose:
// once set off they are gone in a blink, and a drone shot along -x covers less than its length
// and the character's in one step, so it cannot pass through the character unseen.
inline constexpr float kRobotSpeed = 11.0f;
inline constexpr float kRobotMass = 16.0f;
inline constexpr Vec3 kRobotSize{0.7f, 0.8f, 0.7f};
inline constexpr float kDroneMass = 1.0f;
inline constexpr Vec3 kDroneSize{2.2f, 0.45f, 0.45f};

// The laser gate "PortalX": its button stands this far before the band (1.3 s of track, more than
// the 1 s the band needs to go off), as tall as a single jump cannot clear.
inline constexpr float kPortalGap = 12.0f;
inline constexpr float kPortalButtonHeight = 2.2f;
inline constexpr float kPortalBandTop = 5.0f;

// Scoring steps ("Cubes"): low blocks in a row with narrow gaps, to jump onto and run across.
// Their fronts hurt below the same grace as a raised block's. "CubeSteps" is such a row.
inline constexpr int kStepCount = 3;
inline constexpr float kStepHeight = 0.5f;
inline constexpr float kStepSpacing = 3.2f;
inline constexpr float kStepLength = 2.4f;

// The wall under a ceiling, from kWallStart to +kWallLength after the block's front and up to
// kWallTop: only the character running on the ceiling passes over it (a double jump from the
// block's top peaks 3.2 higher, at 2.9, under the wall's top).
inline constexpr float kWallTop = 3.0f;
inline constexpr float kWallStart = 30.0f;
inline constexpr float kWallLength = 6.0f;

// Rows: set pieces that hold every other piece back for 5 to 7 s. They stand at y kRowY (the
// spawner's height for them) and lay their parts out every kRowSpacing units.
inline constexpr float kRowY = 2.5f;
inline constexpr float kRowSpacing = 10.0f;
inline constexpr int kRowHurdles = 4;             ///< "Row1": laser hurdles, always jumped
inline constexpr float kHurdleBottom = -0.25f;    ///< just above a raised top, so no running under
inline constexpr float kHurdleTop = 0.05f;
inline constexpr int kRowGates = 4;               ///< "Row2": gates with a gap to fly through
inline constexpr float kGateCentres[kRowGates] = {0.5f, 1.5f, 0.8f, 2.0f};
inline constexpr float kGateGap = 1.8f;
inline constexpr float kGateTop = 4.5f;

// Ends of the track.
inline constexpr float kBackRemoverX = -6.0f;       ///< pieces that get here have passed the player (still in view)
inline constexpr float kKillHeight = 8.0f;          ///< "Floor / Celling": above +this or below -this

// Lifetimes (the DestroyObjectSec time of each template).
inline constexpr float kBlockLife = (kSpawnX + kBlockLength + 15.0f) / kTrackSpeed;
inline constexpr float kPieceLife = (kSpawnX - kBackRemoverX + 3.0f) / kTrackSpeed;
inline constexpr float kRowLife = 8.0f;             ///< longer than the 5 to 7 s a row holds pieces back
/// How long a ceiling block with its wall holds the spawner's pieces back: the pieces made
/// meanwhile would stand from its front to kWallHold * kTrackSpeed on (a gate's button kPortalGap
/// before that), so none comes near the wall.
inline constexpr float kWallHold = 6.5f;

}  // namespace bb::content::layout
