// A gamepad through SDL's virtual joystick: plugged in, its buttons and stick reach Input as
// "pad ..." keys, and pulled out it lets go of what it held.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/gamepad.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace bb::test {
namespace {

class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!app::Gamepads::init_subsystem(why)) GTEST_SKIP() << "no game controller support: " << why;
    input = &engine.add_system(std::make_unique<Input>());
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

  // Feeds SDL's events to the gamepads and runs a frame.
  void frame() {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.handle(e, *input);
    engine.step_frame(1.0 / 60);
  }
  int attach() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
  }

  Engine engine;
  Input* input = nullptr;
  app::Gamepads pads;
};

TEST_F(VirtualPad, HotPlugButtonsStickAndUnplug) {
  const int index = attach();
  ASSERT_GE(index, 0);
  frame();
  ASSERT_EQ(pads.open_count(), 1) << "a controller plugged in while running is opened";
  SDL_Joystick* joy = SDL_JoystickOpen(index);
  ASSERT_TRUE(joy) << SDL_GetError();

  input->bind_key("Jump", "pad a");
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
  frame();
  EXPECT_TRUE(input->key_went_down("pad a"));
  EXPECT_TRUE(input->button_went_down("Jump"));
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
  frame();
  EXPECT_FALSE(input->key_held("pad a"));

  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_START, 1);
  frame();
  EXPECT_TRUE(input->key_held("pad start"));

  // The stick past half way is the pad's direction, once; back to the middle lets it go.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -30000);
  frame();
  EXPECT_TRUE(input->key_went_down("pad dpup"));
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -31000);
  frame();
  EXPECT_FALSE(input->key_went_down("pad dpup")) << "still pushed: no second press";
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 0);
  frame();
  EXPECT_FALSE(input->key_held("pad dpup"));

  // Pulled out while "start" is held: it is let go.
  SDL_JoystickClose(joy);
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  frame();
  frame();
  EXPECT_EQ(pads.open_count(), 0);
  EXPECT_FALSE(input->key_held("pad start"));
}

TEST_F(VirtualPad, ControllersAttachedBeforeStartAreOpenedOnce) {
  const int index = attach();
  ASSERT_GE(index, 0);
  pads.open_all();
  frame();  // the "added" event for the same controller opens nothing more
  EXPECT_EQ(pads.open_count(), 1);
  SDL_JoystickDetachVirtual(index);
  frame();
  EXPECT_EQ(pads.open_count(), 0);
}

}  // namespace
}  // namespace bb::test
