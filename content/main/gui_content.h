#pragma once
// The in-run interface of the "main" scene, "GUI Settings": the power bar with its life icons,
// "GetReady", the song progress bar, the score, the diamond counter, the on-screen run controls,
// the pause overlay and the result panel.

#include "engine/core/object_id.h"

namespace bb {
class Scene;
}

namespace bb::content {

/// Adds the canvas "GUI Settings"; returns the group of on-screen run controls.
ObjectId build_gui(Scene& scene);

}  // namespace bb::content
