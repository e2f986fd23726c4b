#pragma once
// What the track spawner can create: the floor blocks by draw, and the track pieces by draw with
// their height range, rotation and whether a raised platform holds them back.

#include <array>
#include <string_view>

#include "engine/core/math.h"

namespace bb::game {

/// The track runs along x at this depth.
inline constexpr float kTrackZ = 2;

/// One outcome of the block draw (0 to 3): template and world position.
struct BlockRow {
  std::string_view name;
  Vec3 position;
};
inline constexpr std::array<BlockRow, 4> kBlockRows = {{
    {"MusicCube", {27.5f, -2, kTrackZ}},
    {"MusicCube", {27.5f, -2, kTrackZ}},
    {"MusicCubeTop2", {27.5f, -1.25f, kTrackZ}},
    {"MusicCubeTop", {27.5f, -1.25f, kTrackZ}},
}};

/// One outcome of the piece draw (0 to 8). The copy goes 3 units beyond the spawner's x at a
/// height drawn from [height_lo, height_hi] (fixed when they are equal).
struct PieceRow {
  std::string_view name;
  bool skip_if_platform_up;  ///< spawn nothing while "PlatformUp" is set
  float height_lo, height_hi;
  Vec3 rotation;             ///< Euler degrees
  bool lifetime;             ///< the spawner starts the copy's DestroyObjectSec
};
inline constexpr std::array<PieceRow, 9> kPieceRows = {{
    {"Piramid3D", false, 0.15f, 0.5f, {0, 0, 180}, true},
    {"Piramid3D", false, 0.15f, 0.5f, {0, 0, 180}, true},
    {"Piramid3D", true, 0.15f, 0.5f, {0, 0, 180}, true},
    {"Circle3D", false, 1, 2.5f, {0, 335, 0}, true},
    {"BoostCube", true, 0.15f, 0.5f, {0, 0, 180}, false},
    {"Lazer", false, 0.15f, 0.5f, {0, 0, 180}, true},
    {"PortalX", true, 2.5f, 2.5f, {0, 0, 0}, true},
    {"Row1", false, 2.5f, 2.5f, {0, 0, 0}, false},
    {"Row2", false, 2.5f, 2.5f, {0, 0, 0}, false},
}};

}  // namespace bb::game
