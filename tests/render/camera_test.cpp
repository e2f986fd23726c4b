// Camera conversions between world, screen (pixels, origin bottom-left) and viewport (0..1).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/render/fixture.h"

namespace bb::test {
namespace {

// Compares each component on its own, so a failure names the axis that is off. The tolerance is
// absolute, and the checks are non-fatal, so the later ones still run.
void expect_near(Vec3 a, Vec3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The engine owns the scene the camera lives in; cam only points into it, so keep the Rig alive
// while using cam.
struct Rig {
  std::unique_ptr<Engine> engine;
  Camera* cam = nullptr;
};

// The callback writes through a reference to the local r, so render_engine must have run it by the
// time this returns.
Rig make_rig(Vec3 pos, Quat rot, int w = 1280, int h = 720) {
  Rig r;
  r.engine = render_engine(
      [&](Scene& s) {
        Object* o = s.create("Main Camera");
        o->set_tag("MainCamera");
        o->set_position(pos);
        o->set_rotation(rot);
        r.cam = &o->add<Camera>();
      },
      w, h);
  return r;
}

TEST(CameraConversions, KnownPointsLandWhereTheLensSays) {
  // Perspective, 90 degrees: the top edge of the view rises one unit per unit of depth.
  Rig r = make_rig({0, 0, 0}, {});
  Camera& c = *r.cam;
  c.field_of_view = 90;
  // The field of view is vertical, so horizontal reach is scaled by 16/9: at depth 10 the right
  // edge is about 17.78 units out. Vertically, -5 at depth 10 is half way down, giving 360 - 180 =
  // 180.
  const float aspect = 1280.0f / 720.0f;
  struct Case {
    Vec3 world, screen;
  };
  for (const Case& k : {Case{{0, 0, 10}, {640, 360, 10}},           // centre
                        Case{{0, 10, 10}, {640, 720, 10}},          // top edge
                        Case{{0, -5, 10}, {640, 180, 10}},          // below centre: smaller y
                        Case{{10 * aspect, 0, 10}, {1280, 360, 10}},  // right edge
                        Case{{-5 * aspect, 0, 5}, {0, 360, 5}}}) {    // left edge
    expect_near(c.world_to_screen_point(k.world), k.screen, 1e-3f, "perspective");
  }
  // Orthographic: depth changes nothing but z.
  c.orthographic = true;
  // The size is half the view's height, so y = 5 is the top edge at whatever depth.
  c.orthographic_size = 5;
  expect_near(c.world_to_screen_point({0, 5, 3}), {640, 720, 3}, 1e-3f, "ortho top");
  expect_near(c.world_to_screen_point({0, 5, 300}), {640, 720, 300}, 1e-3f, "ortho top far");
  expect_near(c.world_to_screen_point({5 * aspect, -5, 1}), {1280, 0, 1}, 1e-3f, "ortho bottom right");

  // A moved, turned camera: its forward axis goes through the screen centre.
  Rig t = make_rig({2, 3, -4}, Quat::euler(15, 90, 0));
  Vec3 fwd = t.cam->object().forward();
  // Screen z is the distance along the forward axis in world units, hence the 7 expected below.
  Vec3 ahead = Vec3{2, 3, -4} + fwd * 7;
  expect_near(t.cam->world_to_screen_point(ahead), {640, 360, 7}, 1e-3f, "turned");
  expect_near(t.cam->screen_to_world_point({640, 360, 7}), ahead, 1e-4f, "turned back");
  Ray ray = t.cam->screen_point_to_ray({640, 360});
  expect_near(ray.direction, fwd, 1e-5f, "ray");
  // The ray starts on the near plane, not at the camera's position.
  expect_near(ray.origin, Vec3{2, 3, -4} + fwd * t.cam->near_clip, 1e-4f, "ray origin");
}

TEST(CameraConversions, WorldScreenWorldRoundTripIsExact) {
  struct Lens {
    bool ortho;
    float fov_or_size;
  };
  struct Screen {
    int w, h;
  };
  // Local z is positive throughout, which keeps the points in front. Some fall outside the narrow
  // lenses: at 25 degrees the view reaches about 2.66 up at depth 12, so {-7, 6, 12} is off screen
  // and must still convert back unclamped.
  const Vec3 points[] = {{0, 0, 5}, {3.5f, -2, 40}, {-7, 6, 12}, {0.25f, 0.5f, 0.75f}, {50, 20, 400}};
  for (Screen sc : {Screen{1280, 720}, Screen{720, 1280}, Screen{333, 200}}) {
    for (Lens lens : {Lens{false, 60}, Lens{false, 25}, Lens{true, 5}, Lens{true, 0.5f}}) {
      for (Quat rot : {Quat{}, Quat::euler(20, -35, 10), Quat::euler(-80, 170, 45)}) {
        Vec3 pos{1, 2, -3};
        Rig r = make_rig(pos, rot, sc.w, sc.h);
        Camera& c = *r.cam;
        c.orthographic = lens.ortho;
        if (lens.ortho) c.orthographic_size = lens.fov_or_size;
        else c.field_of_view = lens.fov_or_size;
        for (Vec3 local : points) {
          Vec3 world = pos + rot * local;  // in front of the camera
          // The tolerance grows with distance because float error does: 2e-5 up to length 1, about
          // 0.008 for the point at depth 400.
          float tol = 2e-6f * std::max(1.0f, local.length()) * 10;
          Vec3 s = c.world_to_screen_point(world);
          EXPECT_NEAR(s.z, local.z, tol);
          expect_near(c.screen_to_world_point(s), world, tol, "screen round trip");
          Vec3 v = c.world_to_viewport_point(world);
          expect_near(c.viewport_to_world_point(v), world, tol, "viewport round trip");
          expect_near(c.screen_to_viewport_point(s), v, 1e-5f, "screen to viewport");
          // Looser than the line above because viewport error is multiplied by the screen size:
          // 1e-5 of 1280 is already about 0.013 pixels.
          expect_near(c.viewport_to_screen_point(v), s, 1e-2f, "viewport to screen");
        }
      }
    }
  }
}

TEST(CameraConversions, ViewportFollowsTheScreenSize) {
  Rig r = make_rig({0, 0, 0}, {});
  Camera& c = *r.cam;
  expect_near(c.screen_to_viewport_point({320, 180, 7}), {0.25f, 0.25f, 7}, 1e-6f, "quarter");
  expect_near(c.world_to_viewport_point({0, 0, 9}), {0.5f, 0.5f, 9}, 1e-6f, "centre");
  // No frame runs after the resize, so the conversions must pick up the new size at once.
  r.engine->set_screen_size(800, 600);
  expect_near(c.screen_to_viewport_point({400, 300, 1}), {0.5f, 0.5f, 1}, 1e-6f, "resized centre");
  expect_near(c.viewport_to_screen_point({1, 1, 2}), {800, 600, 2}, 1e-4f, "resized corner");
  // The lens widens with the new aspect: the right edge at depth d is d * tan(30) * 4/3 across.
  float x = 10 * std::tan(30 * kDegToRad) * (800.0f / 600.0f);
  // The test sets no field of view, so tan(30) relies on a default of 60 degrees. Here x is about
  // 7.70.
  expect_near(c.world_to_viewport_point({x, 0, 10}), {1, 0.5f, 10}, 1e-4f, "right edge");
}

TEST(CameraConversions, ACameraRectNarrowsTheViewportAndItsConversions) {
  Rig r = make_rig({0, 0, 0}, {});
  Camera& c = *r.cam;
  c.rect = {0.5f, 0.0f, 0.5f, 1.0f};  // the right half of 1280x720
  EXPECT_EQ(c.view().viewport, (Viewport{640, 0, 640, 720}));
  // Screen points stay in whole-window pixels, so the centre is 640 + 640 / 2 = 960, while
  // viewport points are relative to the rect.
  expect_near(c.world_to_screen_point({0, 0, 5}), {960, 360, 5}, 1e-3f, "axis at the rect's centre");
  expect_near(c.screen_to_viewport_point({640, 0, 1}), {0, 0, 1}, 1e-6f, "rect corner");
  expect_near(c.screen_to_world_point(c.world_to_screen_point({1, 2, 9})), {1, 2, 9}, 1e-3f, "round trip");
}

TEST(CameraMain, TaggedCameraFirstThenFirstActiveInCreationOrder) {
  Object *first = nullptr, *second = nullptr, *tagged = nullptr;
  auto e = render_engine([&](Scene& s) {
    first = s.create("Side Camera");
    first->add<Camera>();
    // Being inactive takes this camera out of the choice although it was created first.
    first->set_active(false);
    second = s.create("Other Camera");
    second->add<Camera>();
    tagged = s.create("Main Camera");
    tagged->set_tag("MainCamera");
    tagged->add<Camera>();
  });
  Scene& s = e->scene();
  EXPECT_EQ(Camera::main(s), tagged->get<Camera>());
  // Disabling the component alone is enough to lose the tag's priority; the object stays active.
  tagged->get<Camera>()->set_enabled(false);
  EXPECT_EQ(Camera::main(s), second->get<Camera>());
  first->set_active(true);  // created first, active last: creation order decides
  EXPECT_EQ(Camera::main(s), first->get<Camera>());
  tagged->get<Camera>()->set_enabled(true);
  EXPECT_EQ(Camera::main(s), tagged->get<Camera>());
  for (Object* o : {first, second, tagged}) o->set_active(false);
  EXPECT_EQ(Camera::main(s), nullptr);
  // A frame must still run without a camera, leaving its optional camera empty.
  frames(*e, 1);
  EXPECT_FALSE(render(*e).last_frame().camera.has_value());
}

}  // namespace
}  // namespace bb::test
