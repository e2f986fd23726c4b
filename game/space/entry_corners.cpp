/*
 * Turns one random table row into a start offset and a unit direction, then applies both to an
 * object and its body.
 */
#include "game/space/entry_corners.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody2d.h"

namespace bb::game {

Entry draw_entry(Random& random) {
  Entry e;
  e.index = random.int_inclusive(0, static_cast<int>(kEntryCorners.size()) - 1);
  const EntryCorner& row = kEntryCorners[static_cast<std::size_t>(e.index)];
  const float length = std::sqrt(row.direction.x * row.direction.x + row.direction.y * row.direction.y);
  // The row (-1, 1) becomes about (-0.71, 0.71); left at length 1.41, a speed of 2 would fly at
  // about 2.83.
  e.dir = {row.direction.x / length, row.direction.y / length};
  e.offset = {row.offset_x, random.float_inclusive(row.offset_y_min, row.offset_y_max), 0};
  return e;
}

Entry enter_from_corner(Object& o, Rigidbody2D& body, Random& random, float speed) {
  const Entry e = draw_entry(random);
  // The offset adds to the current position, so a second call would shift the object again.
  o.set_position(o.position() + o.rotation() * e.offset);
  body.set_velocity(e.dir * speed);
  return e;
}

}  // namespace bb::game
