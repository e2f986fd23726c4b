/*
 * Rewrites the body's x velocity on every step, so a slowdown along x lasts only until the next
 * one.
 */
#include "game/track/forwardpush.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

namespace bb::game {

void Forwardpush::on_step() {
  Rigidbody& rb = require(object().get<Rigidbody>());
  Vec3 v = rb.velocity();
  rb.set_velocity({forwardMovementSpeed, v.y, v.z});
}

}  // namespace bb::game
