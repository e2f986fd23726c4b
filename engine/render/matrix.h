#pragma once
// 4x4 matrices for the renderer: column-major floats, so data() goes straight to glUniformMatrix4fv.
// World conventions follow engine/core/math.h: left-handed, y up, +z forward (away from a camera
// with no rotation), angles in degrees. A camera looks along its local +z; projections map view-space
// z in [near, far] to GL clip space (NDC z from -1 to 1), with x right and y up on screen.

#include <array>

#include "engine/core/math.h"

namespace bb {

/// A homogeneous point or direction; only used where the w component matters (projection).
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

struct Mat4 {
  /// Column-major storage: element (row r, column c) is m[c * 4 + r]. Identity by default.
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static constexpr Mat4 identity() { return Mat4{}; }
  constexpr float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
  constexpr float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }
  bool operator==(const Mat4&) const = default;

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  /// Transforms a point (w = 1) without a perspective divide: for affine matrices (model, view).
  Vec3 transform_point(Vec3 p) const;
  /// Transforms a direction (w = 0): translation is ignored.
  Vec3 transform_vector(Vec3 v) const;
  /// Transforms a point (w = 1) and divides by the resulting w (a w of 0 is left undivided).
  Vec3 project_point(Vec3 p) const;
  Mat4 transposed() const;
  /// General inverse. A singular matrix yields the identity and sets *ok to false when ok is given.
  Mat4 inverse(bool* ok = nullptr) const;
  /// The translation column.
  Vec3 translation_part() const { return {m[12], m[13], m[14]}; }

  static Mat4 translation(Vec3 t);
  static Mat4 scaling(Vec3 s);
  /// Rotation matrix of a quaternion (normalised first); rotation(q) * v equals q * v.
  static Mat4 rotation(Quat q);
  /// Model matrix: scale first, then rotate, then translate (T * R * S).
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  /// Perspective projection. fov_y_degrees is the full vertical angle; aspect = width / height.
  /// Nonsense values (fov outside 1..179, aspect <= 0, near <= 0, far <= near) are replaced by safe ones.
  static Mat4 perspective(float fov_y_degrees, float aspect, float near_z, float far_z);
  /// Orthographic projection showing half_height world units above and below the centre
  /// (and half_height * aspect to the left and right). Nonsense values are replaced by safe ones.
  static Mat4 orthographic(float half_height, float aspect, float near_z, float far_z);
  /// View matrix (world to camera space) of a camera at eye looking at target; the camera's
  /// +z points at target, +y as close to up as possible. Degenerate input looks along +z.
  static Mat4 look_at(Vec3 eye, Vec3 target, Vec3 up = Vec3::up());
  /// View matrix of a camera placed at position with the given rotation: inverse(T * R).
  static Mat4 view(Vec3 position, Quat rotation);
};

/// Rotation whose +z points along forward and whose +y is as close to up as possible.
/// A zero forward gives the identity; forward parallel to up picks another up.
Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());

}  // namespace bb
