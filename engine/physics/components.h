#pragma once
// Every physics component, for scene content and behaviours. The rules are in docs/components.md.

#include "engine/physics/box_collider.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/sphere_collider.h"
