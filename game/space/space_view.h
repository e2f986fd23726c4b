#pragma once
// What the space-mode behaviours see of the screen through the main camera: the pointer's world
// point, the world positions of the frame anchors, and whether something has left the view. A
// missing camera, input or anchor stops the calling handler (HandlerStop).

#include <string_view>

#include "engine/core/math.h"

namespace bb {
class Behaviour;
}

namespace bb::game {

/// The main camera's screen-to-world conversion of the pointer at depth 0, with z set to 0.
Vec3 pointer_world_point(const Behaviour& caller);
/// The world position of the active object `name`: for an interface element, the centre of its
/// rect on the screen seen through the main camera (depth 0); for any other object, its position.
Vec3 anchor_position(const Behaviour& caller, std::string_view name);
/// True when `world` lies more than a tenth of the view outside the main camera's view: a
/// ball or spike there has left through a gap and will never come back.
bool left_the_view(const Behaviour& caller, Vec3 world);

}  // namespace bb::game
