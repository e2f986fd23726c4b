#pragma once
// Handles and kinds shared by the 3D and the 2D physics worlds.

#include <cstdint>

namespace bb {

/// Names one body inside one physics world. A handle stays safe after its body is removed:
/// the world then treats it as naming nothing (getters return defaults, setters return false).
/// A default-constructed handle names nothing.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool valid() const { return generation != 0; }
  constexpr bool operator==(const BodyId&) const = default;
};

/// What a new touching pair is: two solid colliders (contact) or one side a trigger/sensor (trigger).
enum class ContactKind : std::uint8_t { Contact, Trigger };

}  // namespace bb
