/*
 * Registers an operation whose callback reads `scene` when run, so later changes to it count.
 */
#include "engine/core/scene_link.h"

#include "engine/core/engine.h"

namespace bb {

void SceneLink::offer(Operations& ops) {
  ops.add("Load", [this] { engine().switch_scene(scene); });
}

}  // namespace bb
