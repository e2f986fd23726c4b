#pragma once
// The world object under a screen point, seen through the scene's main camera: what a pointer
// press reaches when no interface object caught it. The program hands it to
// UiSystem::set_world_picker.

#include "engine/core/math.h"

namespace bb {

class Engine;
class Object;

/// The object of the nearest 3D collider (triggers included) on the main camera's ray through
/// `screen`; else the object of the 2D collider that holds the ray's point on the plane z = 0
/// (solid colliders before triggers, then the order the bodies were built); else nullptr.
/// Without a main camera or a physics system: nullptr.
Object* world_object_at(Engine& engine, Vec2 screen);

}  // namespace bb
