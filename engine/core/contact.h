#pragma once
#include "engine/core/math.h"

namespace bb {

class Object;
class Component;

/// What a contact or trigger-entry handler receives: the other side of a new touch.
/// Only valid during the handler call; keep the other object's id, not the pointer.
struct Contact {
  Object* other = nullptr;             ///< the other object (never null when delivered)
  Component* other_collider = nullptr; ///< the other object's collider that touched
  Component* own_collider = nullptr;   ///< this object's collider that touched
  Vec3 point{};                        ///< a world contact point
  Vec3 normal{};                       ///< contact normal, pointing away from the other object
  Vec3 relative_velocity{};            ///< other's velocity minus own, at the moment of contact
};

}  // namespace bb
