/*
 * Copies the positions of two named objects into line points 0 and 1 each frame; a missing one
 * stops the handler.
 */
#include "game/space/line_dots.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/render/line_renderer.h"

namespace bb::game {

void LineDots::on_frame() {
  LineRenderer& line = require(object().get<LineRenderer>());
  line.set_position(0, require(find("1")).position());
  line.set_position(1, require(find("2")).position());
}

}  // namespace bb::game
