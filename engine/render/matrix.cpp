/*
 * Builds and applies the 4x4 matrices that carry points from object space through camera space to
 * clip space. Vectors are columns, so in a product the right-hand matrix acts first, and
 * translation sits in elements 12 to 14. A typical chain is perspective or orthographic times view
 * times trs, finished by project_point for the divide by w. The space is left-handed with +z
 * forward, which look_rotation, view and both projections must agree on. Degenerate input gives a
 * usable default instead of NaNs in the projections, inverse and look_rotation.
 */
#include "engine/render/matrix.h"

#include <cmath>

namespace bb {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
          at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vec3 Mat4::transform_point(Vec3 p) const {
  Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
  return {r.x, r.y, r.z};
}

// With w = 0 the translation column drops out, so directions are rotated and scaled but not moved.
Vec3 Mat4::transform_vector(Vec3 v) const {
  Vec4 r = *this * Vec4{v.x, v.y, v.z, 0};
  return {r.x, r.y, r.z};
}

Vec3 Mat4::project_point(Vec3 p) const {
  Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
  // A point with w = 0 has no finite projection, so it comes back undivided. Negative w is still
  // divided: under perspective, a point behind the camera comes out with x and y mirrored.
  if (r.w == 0) return {r.x, r.y, r.z};
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Mat4 Mat4::transposed() const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.at(row, c) = at(c, row);
  return r;
}

// Fills inv with the transposed cofactors, then divides by the determinant. A singular matrix
// yields a default Mat4, so a caller that must tell the difference has to pass ok, which may be
// null.
Mat4 Mat4::inverse(bool* ok) const {
  // Cofactor expansion on the column-major array (the classic 4x4 adjugate).
  const auto& a = m;
  std::array<float, 16> inv{};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expanding along the first four elements reuses cofactors already computed.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // The threshold is absolute, so tiny scales count as singular: a uniform scale of 1e-11 has
  // determinant 1e-33 and is rejected. The finite test also catches NaN and overflow.
  if (!std::isfinite(det) || std::fabs(det) < 1e-30f) {
    if (ok) *ok = false;
    return Mat4{};
  }
  Mat4 r;
  for (size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  if (ok) *ok = true;
  return r;
}

Mat4 Mat4::translation(Vec3 t) {
  Mat4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Mat4 Mat4::scaling(Vec3 s) {
  Mat4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

Mat4 Mat4::rotation(Quat q) {
  // The formulas below hold only for a unit quaternion; another length would add scale or shear.
  q = q.normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Mat4 r;
  r.at(0, 0) = 1 - 2 * (yy + zz);
  r.at(0, 1) = 2 * (xy - wz);
  r.at(0, 2) = 2 * (xz + wy);
  r.at(1, 0) = 2 * (xy + wz);
  r.at(1, 1) = 1 - 2 * (xx + zz);
  r.at(1, 2) = 2 * (yz - wx);
  r.at(2, 0) = 2 * (xz - wy);
  r.at(2, 1) = 2 * (yz + wx);
  r.at(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

// Equals translation * rotation * scaling without the two multiplications. Scaling columns, not
// rows, stretches along the object's own axes before it is turned.
Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
  Mat4 m = rotation(r);
  for (int row = 0; row < 3; ++row) {
    m.at(row, 0) *= s.x;
    m.at(row, 1) *= s.y;
    m.at(row, 2) *= s.z;
  }
  m.m[12] = t.x;
  m.m[13] = t.y;
  m.m[14] = t.z;
  return m;
}

namespace {
// Near is settled first because far is judged against it: near 5 with far 2 gives far 1005.
// Orthographic views may keep a zero or negative near, but perspective divides by depth and needs
// it positive.
void sanitize_clip(float& near_z, float& far_z, bool perspective) {
  if (!std::isfinite(near_z) || (perspective && near_z <= 0)) near_z = perspective ? 0.01f : 0.0f;
  if (!std::isfinite(far_z) || far_z <= near_z) far_z = near_z + 1000.0f;
}
float sanitize_aspect(float aspect) { return std::isfinite(aspect) && aspect > 0 ? aspect : 1.0f; }
}  // namespace

Mat4 Mat4::perspective(float fov_y_degrees, float aspect, float near_z, float far_z) {
  // An angle out of range is replaced by 60, not clamped to the nearest limit.
  if (!std::isfinite(fov_y_degrees) || fov_y_degrees < 1 || fov_y_degrees > 179) fov_y_degrees = 60;
  aspect = sanitize_aspect(aspect);
  sanitize_clip(near_z, far_z, true);
  float f = 1.0f / std::tan(fov_y_degrees * kDegToRad * 0.5f);
  Mat4 r;
  // Clears the default diagonal; a 1 left at (3, 3) would make w = z + 1 and break the depth
  // mapping.
  r.m = {};
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // Left-handed: w = +z, and z = near maps to -1, z = far to +1.
  r.at(2, 2) = (far_z + near_z) / (far_z - near_z);
  // With near 1 and far 3 the two depth terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3
  // gives 3 / 3 = 1.
  r.at(2, 3) = -2.0f * far_z * near_z / (far_z - near_z);
  r.at(3, 2) = 1.0f;
  return r;
}

// The bottom row stays 0, 0, 0, 1, so w remains 1 and size does not change with distance.
Mat4 Mat4::orthographic(float half_height, float aspect, float near_z, float far_z) {
  if (!std::isfinite(half_height) || half_height <= 0) half_height = 1;
  aspect = sanitize_aspect(aspect);
  sanitize_clip(near_z, far_z, false);
  Mat4 r;
  r.at(0, 0) = 1.0f / (half_height * aspect);
  r.at(1, 1) = 1.0f / half_height;
  r.at(2, 2) = 2.0f / (far_z - near_z);
  r.at(2, 3) = -(far_z + near_z) / (far_z - near_z);
  return r;
}

Mat4 Mat4::view(Vec3 position, Quat rotation) {
  // inverse(T * R) = R^T * T(-p)
  Mat4 rt = Mat4::rotation(rotation).transposed();
  // The offset is applied after the rotation, so the negated position must be rotated too. An
  // unrotated camera at z = -5 gets +5, placing the origin five units ahead.
  Vec3 t = rt.transform_vector(-position);
  rt.m[12] = t.x;
  rt.m[13] = t.y;
  rt.m[14] = t.z;
  return rt;
}

Mat4 Mat4::look_at(Vec3 eye, Vec3 target, Vec3 up) { return view(eye, look_rotation(target - eye, up)); }

Quat look_rotation(Vec3 forward, Vec3 up) {
  Vec3 z = forward.normalized();
  // Covers look_at with eye equal to target, where no direction exists.
  if (z.length() == 0) return Quat{};
  Vec3 x = cross(up, z);
  if (x.length() < 1e-6f) {
    // Looking straight along up: any perpendicular will do; prefer the world's forward or right.
    x = cross(std::fabs(z.z) < 0.9f ? Vec3::forward() : Vec3::right(), z);
  }
  x = x.normalized();
  // Already unit length, since z and x are perpendicular unit vectors.
  Vec3 y = cross(z, x);
  // Quaternion from the rotation matrix with columns x, y, z.
  float m00 = x.x, m11 = y.y, m22 = z.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times a quaternion component chosen to be well away from zero.
  // Facing -z with up +y gives diagonal -1, 1, -1 and trace -1: the first formula would divide by
  // zero, while the y branch has s = 4 and yields (0, 1, 0, 0), a half turn about y.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
  }
  return q.normalized();
}

}  // namespace bb
