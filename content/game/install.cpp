/*
 * Hands the engine the sample scene's builder under the name "sample", then lets the main and
 * space installers register theirs.
 */
#include "content/game/install.h"

#include "content/game/sample_scene.h"
#include "content/main/main_scene.h"
#include "content/space/space_scene.h"
#include "engine/core/engine.h"

namespace bb::content {

void install_content(Engine& engine) {
  engine.register_scene("sample", build_sample_scene);
  install_main(engine);
  space::install_space(engine);
}

}  // namespace bb::content
