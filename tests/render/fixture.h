#pragma once
// A live engine with a RenderSystem on the null renderer and a one-scene builder, for the
// component tests.

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/components.h"
#include "engine/render/null_renderer.h"

namespace bb::test {

inline std::unique_ptr<Engine> render_engine(SceneBuilder build, int width = 1280, int height = 720,
                                             uint64_t seed = 1) {
  EngineConfig config;
  config.seed = seed;
  config.screen_width = width;
  config.screen_height = height;
  auto e = std::make_unique<Engine>(config);
  e->add_system(std::make_unique<RenderSystem>(std::make_unique<NullRenderer>()));
  e->register_scene("test", std::move(build));
  e->load_scene("test");
  return e;
}

inline RenderSystem& render(Engine& e) { return *e.system<RenderSystem>(); }

inline void frames(Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.step_frame(1.0 / 60.0);
}

}  // namespace bb::test
