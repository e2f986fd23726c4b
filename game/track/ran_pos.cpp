#include "game/track/ran_pos.h"

#include "engine/core/object.h"
#include "engine/core/random.h"

namespace bb::game {

namespace {

constexpr float kLeftMost = -1, kRightMost = 6.5f;  // units along x from where it stands
constexpr float kHighest = 2.5f;                    // units up from where it stands

}  // namespace

void ranPos::on_create() {
  const float dx = looks_random().float_inclusive(kLeftMost, kRightMost);
  const float dy = looks_random().float_inclusive(0, kHighest);
  const Vec3 p = object().position();
  object().set_position({p.x + dx, p.y + dy, 0});
}

}  // namespace bb::game
