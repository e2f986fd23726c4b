// The desktop platform turns window events into Input with the pixel origin at the bottom left.
// Needs a display (ctest runs it under xvfb-run when that exists); skips cleanly without one.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/desktop.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace bb::test {
namespace {

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST(DesktopPlatform, EventsBecomeInputWithTheOriginBottomLeft) {
  app::Options options;
  options.width = 320;
  options.height = 200;
  std::string error;
  std::unique_ptr<app::Platform> platform = app::make_desktop_platform(options, error);
  if (!platform) GTEST_SKIP() << "no window: " << error;

  // Declared after the platform: the engine (and its GL renderer) goes first.
  EngineConfig config;
  config.headless = false;
  Engine engine(config);
  Input& input = engine.add_system(std::make_unique<Input>());
  platform->install(engine);
  EXPECT_EQ(engine.screen_width(), 320);
  EXPECT_EQ(engine.screen_height(), 200);

  auto frame = [&] {
    bool open = platform->poll(engine, input);
    engine.step_frame(1.0 / 60);
    return open;
  };
  frame();  // the window's own start-up events

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  push(key);
  push(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  push(mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_RIGHT));          // not the primary pointer
  push(mouse(SDL_MOUSEBUTTONUP, 60, 60, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));  // made up from a touch
  ASSERT_TRUE(frame());
  EXPECT_TRUE(input.key_went_down("space"));
  EXPECT_TRUE(input.pointer_went_down());
  EXPECT_TRUE(input.pointer_held());
  EXPECT_EQ(input.pointer_position(), (Vec2{10, 179}));  // 20 pixels below the top row of 200

  push(mouse(SDL_MOUSEBUTTONUP, 12, 199));
  key.type = SDL_KEYUP;
  push(key);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(input.pointer_went_up());
  EXPECT_EQ(input.pointer_position(), (Vec2{12, 0}));  // the bottom row
  EXPECT_FALSE(input.key_held("space"));

  // The first finger is the primary pointer; a second one is ignored until the first lifts.
  push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  push(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
  ASSERT_TRUE(frame());
  EXPECT_TRUE(input.pointer_went_down());
  EXPECT_NEAR(input.pointer_position().x, 0.5f * 319, 1e-3f);
  EXPECT_NEAR(input.pointer_position().y, 0.75f * 199, 1e-3f);
  push(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
  ASSERT_TRUE(frame());
  EXPECT_TRUE(input.pointer_held());
  push(finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
  ASSERT_TRUE(frame());
  EXPECT_TRUE(input.pointer_went_up());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(frame());
}

}  // namespace
}  // namespace bb::test
