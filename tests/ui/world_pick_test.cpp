// Pointer presses that no interface object catches reach the world through the main camera:
// 3D colliders on the camera's ray, else the 2D collider under the pointer.
#include <gtest/gtest.h>

#include "engine/core/scene_link.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera_component.h"
#include "engine/ui/world_pick.h"
#include "ui_fixture.h"

namespace bb::test {
namespace {

struct Counts {
  int ball = 0, marker = 0, cube = 0, panel = 0;
};

// An orthographic camera 5 units high (72 pixels a unit on 1280x720) looking at the plane z = 0.
void build_view(Scene& s, Counts& n) {
  Object* cam = s.create("Main Camera");
  cam->set_tag("MainCamera");
  cam->set_position({0, 0, -10});
  Camera& lens = cam->add<Camera>();
  lens.orthographic = true;
  lens.orthographic_size = 5;
  // A ball at (2, 1) with a switched-off collider of its own at (-3, 0), and a trigger marker.
  Object* ball = s.create("Ball");
  ball->set_position({2, 1, 0});
  ball->add<Rigidbody2D>().set_gravity_scale(0);
  ball->add<CircleCollider2D>(0.5f);
  ball->add<Presses>(&n.ball);
  Object* marker = s.create("Marker", ball);
  marker->set_local_position({0.3f, 0, 0});
  marker->add<CircleCollider2D>(0.5f).set_is_trigger(true);
  marker->add<Presses>(&n.marker);
  Object* asleep = s.create("Asleep");
  asleep->set_position({-3, 0, 0});
  asleep->add<CircleCollider2D>(0.5f).set_enabled(false);
  asleep->add<Presses>(&n.ball);
  // A 3D cube in front of the plane at (-3, -3) and a panel of the interface at the top left.
  Object* cube = s.create("Cube");
  cube->set_position({-3, -3, -2});
  cube->add<BoxCollider>();
  cube->add<Presses>(&n.cube);
  Object* canvas = s.create("Canvas");
  canvas->add<Canvas>();
  Object* panel = place(s, canvas, "Panel", {100, 620}, {150, 150});
  panel->add<Image>();
  panel->add<Presses>(&n.panel);
}

struct PickFixture : UiFixture {
  explicit PickFixture(Counts& counts)
      : UiFixture([](Scene&) {}) {
    engine->add_system(std::make_unique<PhysicsSystem>());
    ui->set_world_picker([this](Vec2 p) { return world_object_at(*engine, p); });
    engine->register_scene("view", [&counts](Scene& s) { build_view(s, counts); });
    engine->load_scene("view");
  }
  void click(Vec2 world) {  // a world point on the plane z = 0, as pixels
    const Vec2 p{640 + world.x * 72, 360 + world.y * 72};
    press(p);
    release(p);
  }
};

TEST(WorldPick, PressesReachThe2DColliderUnderThePointerThroughAnOrthographicCamera) {
  Counts n;
  PickFixture f(n);
  f.frame();
  f.click({2.0f, 1.0f});  // the ball's own disc, which the marker also covers: the solid one wins
  EXPECT_EQ(n.ball, 1);
  EXPECT_EQ(n.marker, 0);
  f.click({2.7f, 1.0f});  // only the marker's trigger
  EXPECT_EQ(n.marker, 1);
  f.click({-3.0f, 0.0f});  // a switched-off collider catches nothing
  f.click({0.0f, -3.5f});  // empty space
  EXPECT_EQ(n.ball, 1);
  f.click({-3.0f, -3.0f});  // the 3D cube comes first
  EXPECT_EQ(n.cube, 1);
  f.press({100, 620});  // the interface comes before the world
  EXPECT_EQ(n.panel, 1);
  EXPECT_EQ(n.ball + n.marker + n.cube, 3);
}

TEST(WorldPick, NothingWithoutAMainCamera) {
  UiFixture f([](Scene& s) {
    Object* ball = s.create("Ball");
    ball->add<CircleCollider2D>(5.0f);
  });
  f.engine->add_system(std::make_unique<PhysicsSystem>());
  EXPECT_EQ(world_object_at(*f.engine, {640, 360}), nullptr);
}

TEST(SceneLinkTest, LoadsItsSceneAtTheEndOfTheFrameAndKeepsTheSceneForAnUnknownName) {
  UiFixture f([](Scene& s) {
    s.create("Door")->add<SceneLink>("other");
    s.create("Broken")->add<SceneLink>("nowhere");
  });
  f.engine->register_scene("other", [](Scene& s) { s.create("Inside"); });
  ASSERT_TRUE(f.engine->scene().find("Broken")->call("Load", std::nullopt));
  f.frame();
  EXPECT_EQ(f.engine->scene_name(), "test");
  ASSERT_TRUE(f.engine->scene().find("Door")->call("Load", std::nullopt));
  EXPECT_NE(f.engine->scene().find("Door"), nullptr) << "the frame that asked runs to its end";
  f.frame();
  EXPECT_EQ(f.engine->scene_name(), "other");
  EXPECT_NE(f.engine->scene().find("Inside"), nullptr);
  // A reload afterwards reloads the scene now open.
  f.engine->reload_scene();
  f.frame();
  EXPECT_EQ(f.engine->scene_name(), "other");
}

}  // namespace
}  // namespace bb::test
