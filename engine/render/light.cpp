#include "engine/render/light.h"

// Light is plain settings; the render system reads it when it builds a frame.
