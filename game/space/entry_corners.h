#pragma once
// The entry-corner table: where a new ball (and a bouncing spike) starts and which way it flies.
// A row is drawn uniformly; the y offset is drawn from the row's closed range.

#include <array>

#include "engine/core/math.h"

namespace bb {
class Object;
class Random;
class Rigidbody2D;
}  // namespace bb

namespace bb::game {

struct EntryCorner {
  Vec2 direction;  ///< before normalising
  float offset_x;
  float offset_y_min, offset_y_max;
};

inline constexpr std::array<EntryCorner, 4> kEntryCorners = {{
    {{-1, 1}, 1.5f, -0.6f, 0.8f},
    {{1, -1}, -1.5f, 1.2f, 2.4f},
    {{1, 1}, -1.5f, -0.6f, 0.8f},
    {{-1, -1}, 1.5f, 1.2f, 2.4f},
}};

/// One draw from the table: the corner index (0 to 3), the unit direction and the offset
/// (offset x, drawn y, 0) to move by along the object's own axes.
struct Entry {
  int index = 0;
  Vec2 dir{};
  Vec3 offset{};
};
Entry draw_entry(Random& random);
/// Sends `o` in from a drawn corner: moves it by the row's offset along its own axes and sets
/// `body`'s velocity to the row's direction times `speed`. Returns the draw.
Entry enter_from_corner(Object& o, Rigidbody2D& body, Random& random, float speed);

}  // namespace bb::game
