#pragma once
// Every rendering component, for scene content and behaviours (docs/components.md, Rendering).

#include "engine/render/camera_component.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
