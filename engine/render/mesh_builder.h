#pragma once
// Procedural meshes, built in code. All are centred on the origin with flat faces where the shape has
// edges and smooth normals on curved surfaces. Segment counts below 3 (or above 256) are clamped, and
// negative sizes are taken as their absolute value, so bad parameters still give a drawable mesh.

#include "engine/render/mesh.h"

namespace bb::meshes {

/// Axis-aligned box of the given size (default: the unit cube, -0.5..0.5). 24 vertices, each face
/// mapped to the full 0..1 uv square, upright when looked at from outside.
Mesh box(Vec3 size = Vec3::one());
/// Square base of side 1 at y = -0.5, apex at (0, 0.5, 0); flat faces.
Mesh pyramid();
/// Torus around the z axis (the hole faces the camera), in the xy plane.
/// major_radius: centre of the tube; minor_radius: tube radius.
Mesh ring(float major_radius = 0.5f, float minor_radius = 0.1f, int major_segments = 48, int minor_segments = 12);
/// Capsule along y: total height (at least 2 * radius), rounded ends.
Mesh capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int cap_rings = 6);
/// Unit quad in the xy plane facing -z (toward a camera with no rotation); uv 0..1.
Mesh quad();
/// UV sphere of the given radius (default diameter 1).
Mesh sphere(float radius = 0.5f, int segments = 32, int rings = 16);
/// Cylinder along y with caps (default: diameter 1, height 1).
Mesh cylinder(float radius = 0.5f, float height = 1.0f, int segments = 32);
/// Flat floor in the xz plane facing +y, width along x, depth along z, split into cells;
/// uv spans 0..uv_tiles across it (so a tile texture repeats uv_tiles times with repeat wrap).
Mesh plane(float width = 10, float depth = 10, int cells = 1, Vec2 uv_tiles = {1, 1});

/// Reverses any triangle whose winding disagrees with its vertex normals.
/// Used by the builders; handy for meshes made elsewhere too.
void orient_to_normals(Mesh& m);

}  // namespace bb::meshes
