#pragma once
// Internal: what the physics system keeps per world body, shared by the system and the
// component sources. Nothing outside engine/physics includes this.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/body_id.h"

namespace bb {

class Object;
class Rigidbody;
class Collider;
class Rigidbody2D;
class Collider2D;

namespace physics_detail {

/// One body of a world: a rigidbody and the colliders that belong to it, or one static
/// collider on its own. The body follows `frame`, the object it sits on.
template <class RigidbodyT, class ColliderT>
struct Record {
  Object* frame = nullptr;
  RigidbodyT* rigidbody = nullptr;   ///< null: a static collider's body
  std::vector<ColliderT*> colliders; ///< position = the collider's index in the world body
  BodyId key;                        ///< this record in the system's table
  std::uint64_t order = 0;           ///< when its first component joined: bodies are built in this order
  BodyId body;                       ///< the world body; invalid until built
  bool dirty = false;                ///< to be rebuilt from the components before the next step
  bool enabled = true;               ///< the body takes part in the world
  bool moves = false;                ///< dynamic or kinematic: its pose is written back to `frame`
  // The frame's world pose as last given to or taken from the body: anything else means the
  // object was moved by code.
  Vec3 synced_position{};
  Quat synced_rotation{};
  float synced_angle = 0;  ///< 2D: the body's angle (degrees) that goes with synced_rotation

  Record() { colliders.reserve(16); }  // room at once for the colliders of most bodies

  /// Back to a new record's state, keeping the room of its collider list.
  void reset() {
    frame = nullptr;
    rigidbody = nullptr;
    colliders.clear();
    key = {};
    order = 0;
    body = {};
    dirty = false;
    enabled = true;
    moves = false;
    synced_position = {};
    synced_rotation = {};
    synced_angle = 0;
  }
};

using Record3D = Record<Rigidbody, Collider>;
using Record2D = Record<Rigidbody2D, Collider2D>;

/// The angle in degrees, counter-clockwise, of a rotation seen from +z (where it turns the x axis).
inline float z_angle(Quat q) {
  Vec3 x = q * Vec3::right();
  return std::atan2(x.y, x.x) * kRadToDeg;
}

/// A record's key packed into a world body's user id, and back.
constexpr std::uint64_t pack_key(BodyId k) { return (std::uint64_t{k.generation} << 32) | k.index; }
constexpr BodyId unpack_key(std::uint64_t id) {
  return BodyId{static_cast<std::uint32_t>(id & 0xffffffffu), static_cast<std::uint32_t>(id >> 32)};
}

}  // namespace physics_detail
}  // namespace bb
