// Rect layout at different window sizes, fill clamping, and the overlay the interface describes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui_fixture.h"

namespace bb::test {
namespace {

// Window pixels, with x and y at the rect's bottom-left corner and y growing upwards.
struct Expected {
  float x, y, w, h;
};

// The tolerance absorbs float rounding in the scaling. These checks don't stop the test, so one
// run reports each wrong coordinate along with its case in `what`.
void expect_rect(const ScreenRect& r, Expected e, const std::string& what) {
  EXPECT_NEAR(r.x, e.x, 1e-3f) << what;
  EXPECT_NEAR(r.y, e.y, 1e-3f) << what;
  EXPECT_NEAR(r.w, e.w, 1e-3f) << what;
  EXPECT_NEAR(r.h, e.h, 1e-3f) << what;
}

// The expected scale is the smaller of width/1280 and height/720. 1920x1080 gives 1.5, while
// 800x600 gives min(0.625, 0.833) = 0.625.
TEST(UiLayout, RectsFollowAnchorsPivotAndScaleWithWindowHeight) {
  auto build = [](Scene& s) {
    Object* canvas = s.create("Canvas");
    canvas->add<Canvas>();
    // Only the size is set, so this case also pins the defaults: anchors and pivot in the middle
    // of the parent.
    auto& centred = s.create("Centred", canvas)->add<RectTransform>();
    centred.size_delta = {200, 100};

    auto& corner = s.create("Corner", canvas)->add<RectTransform>();
    corner.anchor_min = corner.anchor_max = corner.pivot = {0, 0};
    corner.anchored_position = {20, 30};
    corner.size_delta = {100, 50};

    // A bar across the top, 20 reference pixels in from each side, 10 down from the edge.
    auto& top = s.create("TopBar", canvas)->add<RectTransform>();
    top.anchor_min = {0, 1};
    top.anchor_max = {1, 1};
    top.pivot = {0.5f, 1};
    top.anchored_position = {0, -10};
    // With the anchors spread across the parent, the x delta adds to its width: 1280 - 40 = 1240.
    // Height has no spread, so 80 is the full height. The top sits at 720 - 10 = 710, which puts y
    // at 630.
    top.size_delta = {-40, 80};

    // A pulsing panel at twice its size, with a badge in its top-right corner.
    Object* panel = s.create("Panel", canvas);
    panel->add<RectTransform>().size_delta = {200, 100};
    // Scale acts about the pivot and reaches children. The panel grows to 400x200 around (640,
    // 360), its top-right corner lands at (840, 460), and the 40x40 badge starts at (800, 420).
    panel->set_local_scale({2, 2, 1});
    auto& badge = s.create("Badge", panel)->add<RectTransform>();
    badge.anchor_min = badge.anchor_max = badge.pivot = {1, 1};
    badge.size_delta = {20, 20};

    s.create("World");  // under no canvas
  };
  struct Case {
    int width, height;
    const char* name;
    Expected rect;
  };
  const Case cases[] = {
      {1280, 720, "Canvas", {0, 0, 1280, 720}},
      {1280, 720, "Centred", {540, 310, 200, 100}},
      {1280, 720, "Corner", {20, 30, 100, 50}},
      {1280, 720, "TopBar", {20, 630, 1240, 80}},
      {1280, 720, "Panel", {440, 260, 400, 200}},
      {1280, 720, "Badge", {800, 420, 40, 40}},
      {1920, 1080, "Centred", {810, 465, 300, 150}},
      {1920, 1080, "Corner", {30, 45, 150, 75}},
      {1920, 1080, "TopBar", {30, 945, 1860, 120}},
      {1920, 1080, "Panel", {660, 390, 600, 300}},
      {1920, 1080, "Badge", {1200, 630, 60, 60}},
      {2560, 720, "Centred", {1180, 310, 200, 100}},  // wider, same height: same size
      {800, 600, "Centred", {337.5f, 268.75f, 125, 62.5f}},  // 4:3 scales by width: all 1280 fit
      {800, 600, "Corner", {12.5f, 18.75f, 62.5f, 31.25f}},
      {1280, 720, "World", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // A fresh engine for each case, so no layout carries over from another window size.
    UiFixture f(build, c.width, c.height);
    const std::string what = std::string(c.name) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height);
    expect_rect(f.ui->screen_rect(*f.engine->scene().find(c.name)), c.rect, what);
  }
  // A window resized at run time lays out again at the new size.
  UiFixture f(build);
  // No frame is stepped before the check, so `screen_rect` must already reflect the new size.
  f.engine->set_screen_size(1920, 1080);
  expect_rect(f.ui->screen_rect(*f.engine->scene().find("Centred")), {810, 465, 300, 150}, "after resize");
}

TEST(UiLayout, FillAmountIsClampedToZeroToOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float write, read;
  };
  // NaN needs its own case because comparisons with it are false, so a plain clamp can let it
  // through.
  for (auto [write, read] : {Case{-0.5f, 0}, Case{0.3f, 0.3f}, Case{1.7f, 1}, Case{nan, 0}, Case{1, 1}}) {
    Image img;
    img.set_fill_amount(write);
    EXPECT_FLOAT_EQ(img.fill_amount(), read) << write;
  }
}

TEST(UiLayout, OverlayFollowsHierarchyOrderAndCanvasSortOrder) {
  UiFixture f([](Scene& s) {
    Object* gui = s.create("GUI");
    gui->add<Canvas>();
    Object* panel = place(s, gui, "Panel", {640, 360}, {400, 300});
    panel->add<Image>().glow = 10;
    // Anchored to the panel's bottom-left corner, not the canvas's.
    Object* bar = place(s, panel, "Bar", {200, 20}, {300, 20});
    bar->add<Image>().set_fill_amount(0.25f);
    Object* label = place(s, panel, "Label", {200, 280}, {300, 40});
    label->add<Text>("Paused").font_size = 30;
    place(s, panel, "Hidden", {0, 0}, {10, 10})->add<Image>();
    s.find("Hidden")->set_active(false);
    place(s, panel, "Off", {0, 0}, {10, 10})->add<Image>().set_enabled(false);

    // Created later but sorted below the first canvas.
    Object* back = s.create("Backdrop");
    back->add<Canvas>().sort_order = -1;
    // The image sits on the canvas object itself, so it covers the whole window.
    back->add<Image>().color = {0, 0, 0, 1};
  }, 1920, 1080);

  std::vector<OverlayItem> items;
  f.ui->build_overlay(items);
  // Six drawables were built, but the inactive object and the disabled image must add nothing.
  // Stopping here on a mismatch also protects the indexing below.
  ASSERT_EQ(items.size(), 4u);
  const auto* backdrop = std::get_if<OverlayRect>(&items[0]);
  const auto* panel = std::get_if<OverlayRect>(&items[1]);
  const auto* bar = std::get_if<OverlayImage>(&items[2]);
  const auto* label = std::get_if<OverlayText>(&items[3]);
  // `get_if` gives null for another item kind, so this must hold before the pointers are used.
  ASSERT_TRUE(backdrop && panel && bar && label);
  EXPECT_EQ(backdrop->size, (Vec2{1920, 1080}));
  // The panel's corner is (640 - 200, 360 - 150) = (440, 210), times 1.5.
  EXPECT_EQ(panel->position, (Vec2{660, 315}));
  EXPECT_FLOAT_EQ(panel->glow, 15);  // reference pixels scale with the window
  EXPECT_FLOAT_EQ(bar->fill, 0.25f);
  EXPECT_EQ(label->text, "Paused");
  EXPECT_FLOAT_EQ(label->size_px, 45);
  EXPECT_EQ(label->box, (Vec2{450, 60}));
}

}  // namespace
}  // namespace bb::test
