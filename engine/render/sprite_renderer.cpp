#include "engine/render/sprite_renderer.h"

// SpriteRenderer is plain settings; the render system reads it when it builds a frame.
