#pragma once
// A frame holding one of each kind of thing a frame can ask the GL renderer to draw, each a few
// pixels big: lit and unlit meshes, plain or textured (with detail, and smooth), opaque, blended
// and added, nearer than the fog and inside it; unlit copies of one mesh (drawn at once); sprites,
// lines and particles; interface shapes and images. The renderer draws it once, unseen, before
// the first frame of each quality, so that a software rasteriser makes its code for every program
// and blend then, and not in the frame that first needs one (5-7 ms a program, mid-run).

#include "engine/render/frame.h"

namespace bb {

/// For a width x height drawable; `fog` on or off (the programs differ).
Frame warm_up_frame(int width, int height, bool fog);

}  // namespace bb
