#pragma once
#include <cstdint>
#include <functional>

namespace bb {

/// Generational handle of a scene object. Safe to keep across frames and waits: once the object
/// is destroyed its slot's generation moves on, and `Scene::get` returns nullptr for the old id.
struct ObjectId {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool valid() const { return index != UINT32_MAX; }
  bool operator==(const ObjectId&) const = default;
};

}  // namespace bb
