/*
 * Gives its object a null parent once, in on_start.
 */
#include "game/track/detach_parent.h"

#include "engine/core/object.h"

namespace bb::game {

void detachParent::on_start() { object().set_parent(nullptr, true); }

}  // namespace bb::game
