// Multi-touch: the first finger is the primary pointer, the others press touch zones at the same
// time, and a finger on no zone presses the second-touch button.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace bb::test {
namespace {

class Touches : public ::testing::Test {
 protected:
  void SetUp() override {
    input = &engine.add_system(std::make_unique<Input>());
    input->set_touch_zone(4, {1100, 40, 140, 140});  // boost, bottom right
    input->set_touch_zone(1, {40, 40, 140, 140});    // gravity, bottom left
    input->set_touch_zone(0, {40, 200, 140, 140});   // the jump pad, over gravity
    input->set_second_touch_button("Jump", 1.0f / 6, 0);
  }
  void frame() { engine.step_frame(1.0 / 60); }
  Engine engine;
  Input* input = nullptr;
};

TEST_F(Touches, AThumbHoldsBoostWhileAnotherFingerTapsToJump) {
  input->queue_touch(1, true, {1150, 100});  // thumb on boost: the primary pointer
  frame();
  EXPECT_TRUE(input->pointer_held());
  EXPECT_TRUE(input->zone_press_began(4));
  EXPECT_TRUE(input->zone_held(4));

  input->queue_touch(2, true, {640, 500});  // a second finger, high on the screen
  frame();
  EXPECT_TRUE(input->button_went_down("Jump"));
  EXPECT_TRUE(input->zone_held(4)) << "the thumb still holds boost";
  EXPECT_FALSE(input->pointer_went_down()) << "the primary pointer is still the thumb";
  input->queue_touch(2, false, {640, 500});
  frame();
  EXPECT_FALSE(input->button_held("Jump"));
  EXPECT_TRUE(input->zone_held(4));

  input->queue_touch(1, false, {1150, 100});
  frame();
  EXPECT_FALSE(input->zone_held(4));
  EXPECT_TRUE(input->zone_tap(4));
}

TEST_F(Touches, TwoZonesAtOnceAndAFingerThatSlidesOffLetsGo) {
  input->queue_touch(7, true, {1150, 100});
  input->queue_touch(8, true, {100, 100});  // second finger on gravity
  frame();
  EXPECT_TRUE(input->zone_held(4));
  EXPECT_TRUE(input->zone_held(1));
  EXPECT_TRUE(input->zone_press_began(1));
  EXPECT_FALSE(input->button_held("Jump")) << "a finger on a zone is not a jump";
  input->queue_touch_move(8, {400, 100});
  frame();
  EXPECT_FALSE(input->zone_held(1));
  input->queue_touch(8, false, {400, 100});
  frame();
  EXPECT_FALSE(input->zone_tap(1)) << "lifted off the zone: no tap";
  // A second finger low on the screen, between the zones, does not jump either.
  input->queue_touch(9, true, {640, 60});
  frame();
  EXPECT_FALSE(input->button_went_down("Jump"));
  // A second finger on the jump pad presses the pad and jumps.
  input->queue_touch(10, true, {100, 260});
  frame();
  EXPECT_TRUE(input->zone_press_began(0));
  EXPECT_TRUE(input->button_went_down("Jump"));
  // Unknown fingers lifting change nothing.
  input->queue_touch(42, false, {0, 0});
  frame();
  EXPECT_TRUE(input->zone_held(4));
}

}  // namespace
}  // namespace bb::test
