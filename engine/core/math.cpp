/*
 * Recovers Euler angles from a quaternion, wrapping each into one turn.
 */
#include "engine/core/math.h"

namespace bb {

namespace {
float wrap_degrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  // Adding 360 to a tiny negative can round to 360 itself, so values this close become 0.
  if (d >= 360.0f - 1e-4f) d = 0;
  return d;
}
}  // namespace

Vec3 Quat::to_euler() const {
  // Inverse of q = qy * qx * qz: the rotation matrix's m21 term is -sin(x).
  Quat q = normalized();
  float sinx = 2.0f * (q.w * q.x - q.y * q.z);
  sinx = std::clamp(sinx, -1.0f, 1.0f);
  float ex = std::asin(sinx);
  float ey, ez;
  if (std::fabs(sinx) < 0.99999f) {
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  } else {
    // Near x = ±90 degrees, y and z turn about one axis, so y takes the whole turn.
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    ez = 0;
  }
  return {wrap_degrees(ex * kRadToDeg), wrap_degrees(ey * kRadToDeg), wrap_degrees(ez * kRadToDeg)};
}

}  // namespace bb
