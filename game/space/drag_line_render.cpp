/*
 * Snaps its object to the pointer each frame, with z forced to 0.
 */
#include "game/space/drag_line_render.h"

#include "engine/core/object.h"
#include "game/space/space_view.h"

namespace bb::game {

void DragLineRender::on_frame() { object().set_position(pointer_world_point(*this)); }

}  // namespace bb::game
