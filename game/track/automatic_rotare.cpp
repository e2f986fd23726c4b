#include "game/track/automatic_rotare.h"

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace bb::game {

void AutomaticRotare::on_create() {
  object().set_rotation(Quat::euler(0, 0, looks_random().float_inclusive(0, 360)));
}

void AutomaticRotare::on_frame() {
  // The turn is taken in the object's own frame, so it never tilts about x or y.
  const float angle = -zSpeed * time().frame_delta;
  if (angle != turned_by_) {  // frames mostly last as long as the one before
    turned_by_ = angle;
    turn_ = Quat::euler(0, 0, angle);
  }
  object().turn(turn_);
}

}  // namespace bb::game
