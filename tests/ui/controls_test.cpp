// Hit testing, clicks, virtual-button and touch-zone controls, and the automation tap lookup.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace bb::test {
namespace {

// A control that does not respond lets the pick fall through to the next one below instead of
// blocking it. Positions are centres, so Back covers 100 to 300 on both axes and Front 150 to 350.
// The point (260, 260) lies in both, and under the four unresponsive objects on top.
TEST(UiControls, PickTakesTheTopMostResponsiveControl) {
  Object *back = nullptr, *front = nullptr, *icon = nullptr;
  UiFixture f([&](Scene& s) {
    Object* canvas = s.create("Canvas");
    canvas->add<Canvas>();
    // Objects made later in the same canvas are drawn above earlier ones, so the order of these
    // calls sets the stacking the test depends on.
    back = button(s, canvas, "Back", {200, 200}, {200, 200});
    // The icon sticks out of the back button's rect; it is part of the button's hit area.
    icon = place(s, back, "Icon", {250, 50}, {100, 100});
    // The icon is placed from the button's lower corner: 100 + 250 and 100 + 50 put its centre at
    // (350, 150), so it covers x from 300 to 400 and y from 100 to 200. The probe at (340, 120) is
    // thus in the icon but in neither button's rect.
    icon->add<Image>();
    front = button(s, canvas, "Front", {250, 250}, {200, 200});
    // Drawn above the front button, but none of these responds.
    button(s, canvas, "Locked", {250, 250}, {200, 200})->get<Button>()->interactable = false;
    button(s, canvas, "Hidden", {250, 250}, {200, 200})->set_active(false);
    button(s, canvas, "Switched Off", {250, 250}, {200, 200})->get<Button>()->set_enabled(false);
    place(s, canvas, "Decor", {250, 250}, {200, 200})->add<Image>();
  });
  EXPECT_EQ(f.ui->pick({260, 260}), front);
  EXPECT_EQ(f.ui->pick({120, 120}), back);
  EXPECT_EQ(f.ui->pick({340, 120}), back) << "through the icon outside the button's own rect";
  EXPECT_EQ(f.ui->pick({900, 600}), nullptr);

  // With its image out of hit testing, the icon no longer extends the button.
  icon->get<Image>()->raycast_target = false;
  EXPECT_EQ(f.ui->pick({340, 120}), nullptr);
  front->get<Button>()->interactable = false;
  EXPECT_EQ(f.ui->pick({260, 260}), back);
  back->set_active(false);
  EXPECT_EQ(f.ui->pick({260, 260}), nullptr);
}

// Both buttons share one rect, so only the canvas order can decide. The canvas with the higher
// sort_order wins even though it was created first.
TEST(UiControls, HitsFollowCanvasSortOrderLikeDrawing) {
  Object *low = nullptr, *high = nullptr;
  UiFixture f([&](Scene& s) {
    Object* top = s.create("Top");
    top->add<Canvas>().sort_order = 1;
    high = button(s, top, "High", {640, 360}, {100, 100});
    Object* base = s.create("Base");  // created later, drawn below
    base->add<Canvas>();
    low = button(s, base, "Low", {640, 360}, {100, 100});
  });
  EXPECT_EQ(f.ui->pick({640, 360}), high);
  // A disabled control also lets the pick through to a lower canvas.
  high->get<Button>()->set_enabled(false);
  EXPECT_EQ(f.ui->pick({640, 360}), low);
}

// A click is reported on release, and only if press and release hit the same control. Buttons are
// 200 wide, so play covers 100 to 300 and home 500 to 700 across, while the empty point is outside
// all five buttons.
TEST(UiControls, ClickNeedsPressAndReleaseOverTheSameControl) {
  const Vec2 play{200, 200}, home{600, 200}, empty{1000, 600};
  struct Case {
    const char* what;
    Vec2 down, up;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"tap on play", play, play, {"StartGame 7"}},
      {"tap on home", home, home, {"Home"}},
      {"slide from play to home", play, home, {}},
      {"slide from empty space onto play", empty, play, {}},
      {"slide off play", play, empty, {}},
      {"int operation without an argument gets 0", {200, 500}, {200, 500}, {"StartGame 0"}},
      {"missing target", {600, 500}, {600, 500}, {}},
      {"missing operation", {1000, 200}, {1000, 200}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    // Each case builds its own scene and log, so no press or call carries over from the case
    // before.
    UiFixture f([&](Scene& s) {
      s.create("Target")->add<Calls>(&log);
      Object* canvas = s.create("Canvas");
      canvas->add<Canvas>();
      button(s, canvas, "Play", play, {200, 200}, "StartGame", 7);
      button(s, canvas, "Home", home, {200, 200}, "Home");
      button(s, canvas, "Zero", {200, 500}, {200, 200}, "StartGame");
      // No object has this name. As with the unknown operation below, the click then does nothing
      // and, by the error count checked at the end, raises no engine error.
      button(s, canvas, "Nowhere", {600, 500}, {200, 200})->get<Button>()->target = "Nobody";
      button(s, canvas, "Odd", {1000, 200}, {200, 200}, "NoSuchOperation");
    });
    f.press(c.down);
    EXPECT_TRUE(log.empty()) << c.what << ": nothing happens on the press";
    f.release(c.up);
    EXPECT_EQ(log, c.calls) << c.what;
    EXPECT_EQ(f.engine->error_count(), 0) << c.what;
  }
}

// Variant 0 locks the button and variant 1 hides it, both between a press and a release at the
// same point. Having been responsive at the press is therefore not enough; the state at the
// release counts as well.
TEST(UiControls, ControlLockedOrHiddenMidPressDoesNotClick) {
  for (int variant = 0; variant < 2; ++variant) {
    std::vector<std::string> log;
    Object* play = nullptr;
    UiFixture f([&](Scene& s) {
      s.create("Target")->add<Calls>(&log);
      Object* canvas = s.create("Canvas");
      canvas->add<Canvas>();
      play = button(s, canvas, "Play", {200, 200}, {200, 200}, "Home");
    });
    f.press({200, 200});
    if (variant == 0) play->get<Button>()->interactable = false;
    else play->set_active(false);
    f.release({200, 200});
    EXPECT_TRUE(log.empty()) << variant;
  }
}

TEST(UiControls, TapThroughTheCentreLookupClicksTheNamedControl) {
  std::vector<std::string> log;
  UiFixture f([&](Scene& s) {
    s.create("Target")->add<Calls>(&log);
    s.create("Retry Button");  // a world object of the same name, created first
    Object* canvas = s.create("Canvas");
    canvas->add<Canvas>();
    button(s, canvas, "Retry Button", {1000, 100}, {160, 80}, "StartGame", 3);
    button(s, canvas, "Gone", {100, 100}, {160, 80})->set_active(false);
  }, 1920, 1080);
  auto centre = f.ui->centre_of("Retry Button");
  ASSERT_TRUE(centre.has_value());
  EXPECT_EQ(*centre, (Vec2{1500, 150}));
  f.press(*centre);
  f.release(*centre);
  EXPECT_EQ(log, (std::vector<std::string>{"StartGame 3"}));
  // A hidden control has no centre, just like a name that does not exist, so a caller cannot tap
  // something that is not shown.
  EXPECT_FALSE(f.ui->centre_of("Gone").has_value());
  EXPECT_FALSE(f.ui->centre_of("Nobody").has_value());
}

// The button belongs to the pointer that pressed the pad: sliding off keeps it held until the
// release, and a press that starts elsewhere never takes it. The pad covers x from 1000 to 1200
// and y from 50 to 250, so (100, 600) is well outside.
TEST(UiControls, VirtualButtonIsHeldForExactlyTheFramesThePointerHoldsIt) {
  Object* pad = nullptr;
  UiFixture f([&](Scene& s) {
    Object* canvas = s.create("Canvas");
    canvas->add<Canvas>();
    pad = place(s, canvas, "Special Pad", {1100, 150}, {200, 200});
    pad->add<VirtualButtonControl>("Special");
  });
  enum Act { none, down_on, down_off, move_off, up };
  struct Step {
    Act act;
    bool held, went_down;
  };
  // Each step queues at most one pointer event, runs one frame and then compares. State is not
  // reset between calls, so a sequence that should not affect the next one has to end with an up.
  auto run = [&](std::initializer_list<Step> steps, const char* what) {
    int i = 0;
    for (const Step& st : steps) {
      if (st.act == down_on) f.input->queue_pointer(true, {1100, 150});
      if (st.act == down_off) f.input->queue_pointer(true, {100, 600});
      if (st.act == move_off) f.input->queue_pointer_move({100, 600});
      if (st.act == up) f.input->queue_pointer(false, {1100, 150});
      f.frame();
      EXPECT_EQ(f.input->button_held("Special"), st.held) << what << " frame " << i;
      EXPECT_EQ(f.input->button_went_down("Special"), st.went_down) << what << " frame " << i;
      ++i;
    }
  };
  // went_down is true only in the frame of the press, while held lasts until the up.
  run({{none, false, false}, {down_on, true, true}, {none, true, false}, {move_off, true, false},
       {up, false, false}, {none, false, false}},
      "press, slide off, release");
  run({{down_off, false, false}, {none, false, false}, {up, false, false}}, "press elsewhere");

  // Down and up within one frame: the press still shows as went-down.
  f.input->queue_pointer(true, {1100, 150});
  // Both events are taken in by the single frame below. held describes the state at its end, so it
  // is false, while went_down keeps the press that a quick tap would otherwise lose.
  f.input->queue_pointer(false, {1100, 150});
  f.frame();
  EXPECT_TRUE(f.input->button_went_down("Special"));
  EXPECT_FALSE(f.input->button_held("Special"));

  // Hiding the control mid-press lets go of the button at the next input phase.
  run({{down_on, true, true}}, "press before hiding");
  pad->set_active(false);
  // The pointer is still down from the run above. The first frame shows the button let go without
  // any release, and the late up then changes nothing.
  run({{none, false, false}, {up, false, false}}, "hidden mid-press");
}

// The zone follows its RectTransform and its object's active state from frame to frame, so most
// changes below are followed by a frame before they are checked.
TEST(UiControls, TouchZoneControlPlacesItsZoneAndRemovesItWhenHidden) {
  Object* zone = nullptr;
  UiFixture f([&](Scene& s) {
    Object* canvas = s.create("Canvas");
    canvas->add<Canvas>();
    zone = place(s, canvas, "Left Half", {320, 360}, {640, 720});
    zone->add<TouchZoneControl>(1);
  });
  f.press({100, 100});
  EXPECT_TRUE(f.input->zone_press_began(1));
  f.release({100, 100});
  EXPECT_TRUE(f.input->zone_tap(1));

  // The zone follows the rect when the window grows: (800, 100) is inside the left half of 1920.
  f.engine->set_screen_size(1920, 1080);
  // Needed before the press, so that the zone is placed for the new size. Its right edge moves
  // from 640 to 960 pixels; with the old placement a press at x = 800 would miss.
  f.frame();
  f.press({800, 100});
  EXPECT_TRUE(f.input->zone_press_began(1));
  f.release({800, 100});

  // A press held on the zone follows it: moved from under the pointer, then hidden.
  f.press({100, 100});
  EXPECT_TRUE(f.input->zone_held(1));
  // Moves the zone far from the pointer, which stays down throughout. The hold ends, then comes
  // back without a new press once the zone is under the pointer again.
  zone->get<RectTransform>()->anchored_position.x += 2000;
  f.frame();
  EXPECT_FALSE(f.input->zone_held(1));
  zone->get<RectTransform>()->anchored_position.x -= 2000;
  f.frame();
  EXPECT_TRUE(f.input->zone_held(1));
  zone->set_active(false);
  f.frame();
  EXPECT_FALSE(f.input->zone_held(1));
  f.release({100, 100});
  f.press({100, 100});
  EXPECT_FALSE(f.input->zone_press_began(1));
}

}  // namespace
}  // namespace bb::test

namespace bb::test {
namespace {

// An image that accepts raycasts catches the press for its object, button or not. The world picker
// is asked only when nothing in the interface catches it, and the object it returns is told
// instead.
TEST(UiControls, PointerDownGoesToTheTopMostCatcherElseToTheWorldPicker) {
  int on_image = 0, on_decor = 0, on_world = 0, picker_calls = 0;
  Object* world = nullptr;
  UiFixture f([&](Scene& s) {
    Object* canvas = s.create("Canvas");
    canvas->add<Canvas>();
    Object* retry = place(s, canvas, "Retry", {200, 200}, {100, 100});
    retry->add<Image>();
    retry->add<Presses>(&on_image);
    Object* decor = place(s, canvas, "Decor", {600, 200}, {100, 100});
    decor->add<Image>().raycast_target = false;  // lets the pointer through
    decor->add<Presses>(&on_decor);
    world = s.create("Ball");
    world->add<Presses>(&on_world);
  });
  f.ui->set_world_picker([&](Vec2 p) -> Object* {
    // Counted on each call, even when the answer is null, so the test can tell a picker that was
    // not asked from one that found nothing.
    ++picker_calls;
    return p.x > 500 ? world : nullptr;
  });
  f.press({200, 200});
  f.release({200, 200});
  EXPECT_EQ(on_image, 1);
  EXPECT_EQ(picker_calls, 0) << "the interface caught it";
  f.press({600, 200});
  f.release({600, 200});
  EXPECT_EQ(on_decor, 0);
  EXPECT_EQ(on_world, 1);
  f.press({300, 600});  // over nothing at all
  // The presses at (600, 200) and (300, 600) each asked the picker. The second got null, so nobody
  // was told and the sum below stays at 2.
  EXPECT_EQ(picker_calls, 2);
  EXPECT_EQ(on_image + on_world, 2);
}

}  // namespace
}  // namespace bb::test

namespace bb::test {
namespace {

// What a press of this frame went down on, for the game to tell a control's press from a press
// on the world: a responsive control, a touch zone, or neither. True for that frame only.
TEST(UiControls, APressTellsWhetherItWentToAControlOrAZoneForThatFrameOnly) {
  Object* locked = nullptr;
  UiFixture f([&](Scene& s) {
    Object* canvas = s.create("Canvas");
    canvas->add<Canvas>();
    button(s, canvas, "Go", {100, 100}, {100, 100});
    locked = button(s, canvas, "Locked", {300, 100}, {100, 100});
    // A locked button does not count as a control for the press, which is then reported like one
    // on empty space.
    locked->get<Button>()->interactable = false;
    place(s, canvas, "Pad", {600, 100}, {100, 100})->add<TouchZoneControl>(4);
  });
  f.frame();  // zones are placed at the end of a frame
  // A zone of -1 means that the press began in no touch zone.
  struct Case {
    Vec2 at;
    bool on_control;
    int zone;
  };
  for (Case c : {Case{{100, 100}, true, -1}, Case{{300, 100}, false, -1}, Case{{600, 100}, false, 4},
                 Case{{900, 500}, false, -1}}) {
    f.press(c.at);
    EXPECT_EQ(f.ui->press_on_control(), c.on_control) << c.at.x;
    EXPECT_EQ(f.input->press_began_zone(), c.zone) << c.at.x;
    f.frame();  // still held: no longer this frame's press
    EXPECT_FALSE(f.ui->press_on_control());
    EXPECT_EQ(f.input->press_began_zone(), -1);
    // Ends the press, so the next case starts with a new one rather than a pointer already held.
    f.release(c.at);
  }
}

}  // namespace
}  // namespace bb::test
