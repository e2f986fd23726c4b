// The 2D physics components where they differ from the 3D ones: mass spread over collider
// areas, x/y and z-rotation sync, circle, box and polygon shapes, sensors.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/resources.h"
#include "physics_fixture.h"

namespace bb::test {
namespace {

// Drives 2D bodies through real engine steps and checks velocities, rest heights, touch entries
// and body counts. The lambda given to PhysicsWorld builds the scene and leaves raw pointers
// behind, which the test uses to step and read back. Toucher components add "self:kind:other"
// lines to a shared Log, so the order of touches can be compared exactly. The Log is declared
// before the world and so outlives the objects that point to it. A step lasts 0.02 s: a force of
// 250 on mass 1 gives a velocity of 5.
constexpr float kDt = Time::kFixedStep;

// A static polygon floor 20 units wide whose top edge is at y = 0.
Object* add_floor(Scene& s, Log* log) {
  Object* floor = s.create("Floor");
  floor->add<PolygonCollider2D>(std::vector<Vec2>{{-10, -1}, {10, -1}, {10, 0}, {-10, 0}});
  floor->add<Toucher>(log);
  return floor;
}

// The default circle has radius 0.5, so a ball resting on the floor has its centre at y = 0.5.
Object* add_ball(Scene& s, Vec3 at, Log* log) {
  Object* ball = s.create("Ball");
  ball->set_position(at);
  ball->add<Rigidbody2D>();
  ball->add<CircleCollider2D>();
  ball->add<Toucher>(log);
  return ball;
}

// expected is the velocity after one step from rest: force * 0.02 / mass, plus one step of scaled
// gravity.
struct Force2DCase {
  const char* name;
  std::function<void(Object&)> shape;
  float mass;
  float gravity_scale;
  Vec2 force;
  Vec2 expected;
};

class Force2D : public ::testing::TestWithParam<Force2DCase> {};

TEST_P(Force2D, OneStepOfForceChangesVelocityByForceTimesStepOverMassWhateverTheShape) {
  const Force2DCase& c = GetParam();
  Rigidbody2D* rb = nullptr;
  PhysicsWorld w([&](Scene& s) {
    Object* o = s.create("Body");
    rb = &o->add<Rigidbody2D>();
    // The mass is set on the body, not on a collider, so the shapes added below must share it out
    // without changing the total.
    rb->set_mass(c.mass);
    rb->set_gravity_scale(c.gravity_scale);
    c.shape(*o);
  });
  rb->add_force(c.force);
  w.steps(1);
  EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, c.expected.y, 1e-4f);
  // No force is added for the second step, so only gravity may change the velocity now.
  Vec2 v = rb->velocity();
  w.steps(1);
  EXPECT_NEAR(rb->velocity().y - v.y, -9.81f * c.gravity_scale * kDt, 1e-4f);
}

// TwoCircles: {10, -20} * 0.02 / 0.5 = {0.4, -0.8}, though the circles' areas differ by 1 to 4.
// Polygon also loses one step of gravity: 5 - 0.1962 = 4.8038.
INSTANTIATE_TEST_SUITE_P(
    Cases, Force2D,
    ::testing::Values(
        Force2DCase{"Box", [](Object& o) { o.add<BoxCollider2D>(); }, 1, 0, {0, 250}, {0, 5}},
        Force2DCase{"WideBox", [](Object& o) { o.add<BoxCollider2D>(Vec2{4, 3}); }, 2, 0, {0, 250}, {0, 2.5f}},
        Force2DCase{"TwoCircles",
                    [](Object& o) {
                      o.add<CircleCollider2D>(0.5f, Vec2{-1, 0});
                      o.add<CircleCollider2D>(1.0f, Vec2{1, 0});
                    },
                    0.5f, 0, {10, -20}, {0.4f, -0.8f}},
        Force2DCase{"Polygon",
                    [](Object& o) { o.add<PolygonCollider2D>(std::vector<Vec2>{{0, 0}, {2, 0}, {0, 3}}); }, 1, 1,
                    {0, 250}, {0, 5 - 9.81f * kDt}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Contact2D, EntryReachesBothObjectsOnceAndAgainAfterSeparating) {
  Log log;
  Object* ball = nullptr;
  PhysicsWorld w([&](Scene& s) {
    add_floor(s, &log);
    ball = add_ball(s, {0, 2, 0}, &log);
  });
  // The ball drops 1.5 units in about 28 steps and rests for the others, which must add no
  // entries.
  w.steps(100);
  EXPECT_EQ(log, (Log{"Floor:contact:Ball", "Ball:contact:Floor"}));
  EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(ball->get<Toucher>()->last.normal.y, 1.0f, 1e-3f);  // away from the floor
  ball->set_position({0, 3, 0});
  w.steps(100);
  EXPECT_EQ(count(log, "Ball:contact:Floor"), 2);
  EXPECT_EQ(count(log, "Floor:contact:Ball"), 2);
}

TEST(Contact2D, SensorEntryComesAfterContactsAndSwitchedOffSensorSensesNothing) {
  Log log;
  Object* sensor = nullptr;
  Object* ball = nullptr;
  PhysicsWorld w([&](Scene& s) {
    add_floor(s, &log);
    sensor = s.create("Zone");
    sensor->add<BoxCollider2D>(Vec2{4, 1}).set_is_trigger(true);
    sensor->add<Toucher>(&log);
    // The ball's bottom is at -0.05, just inside the floor, and the zone spans y from -0.5 to 0.5.
    // Floor and zone overlap too, but two static colliders report nothing.
    ball = add_ball(s, {0, 0.45f, 0}, &log);  // on the floor and in the zone from the start
  });
  w.steps(1);
  EXPECT_EQ(log, (Log{"Floor:contact:Ball", "Ball:contact:Floor", "Zone:trigger:Ball", "Ball:trigger:Zone"}));

  log.clear();
  sensor->get<BoxCollider2D>()->set_enabled(false);
  ball->set_position({0, 3, 0});
  w.steps(100);
  EXPECT_EQ(log, (Log{"Floor:contact:Ball", "Ball:contact:Floor"}));
  // The ball already rests inside the zone, so switching the sensor on must count as an entry
  // although nothing moves in.
  sensor->get<BoxCollider2D>()->set_enabled(true);
  w.steps(1);
  EXPECT_EQ(count(log, "Zone:trigger:Ball"), 1);
}

TEST(Motion2D, BodiesWriteXYAndTurnAboutZKeepingTheObjectsDepthAndTilt) {
  Object* spinner = nullptr;
  Object* fixed = nullptr;
  PhysicsWorld w([&](Scene& s) {
    spinner = s.create("Spinner");
    spinner->set_position({1, 2, 5});
    spinner->set_rotation(Quat::euler(30, 0, 0));  // tilted toward the camera
    spinner->add<Rigidbody2D>().set_gravity_scale(0);
    spinner->add<BoxCollider2D>();
    fixed = s.create("Fixed");
    fixed->set_position({-5, 0, 0});
    fixed->add<Rigidbody2D>().set_freeze_rotation(true);
    fixed->add<CircleCollider2D>();
  });
  spinner->get<Rigidbody2D>()->set_velocity({1, 0});
  spinner->get<Rigidbody2D>()->set_angular_velocity(90);
  fixed->get<Rigidbody2D>()->set_angular_velocity(90);
  // 50 steps are one second: one unit along x and a turn of 90 degrees.
  w.steps(50);
  EXPECT_NEAR(spinner->position().x, 2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(spinner->position().y, 2.0f);
  EXPECT_FLOAT_EQ(spinner->position().z, 5.0f);
  Quat expected = Quat::axis_angle({0, 0, 1}, 90) * Quat::euler(30, 0, 0);
  Quat got = spinner->rotation();
  // q and -q are the same rotation, so the absolute dot product is compared with 1.
  EXPECT_NEAR(std::fabs(got.x * expected.x + got.y * expected.y + got.z * expected.z + got.w * expected.w), 1.0f, 1e-4f);
  EXPECT_EQ(fixed->rotation(), (Quat{}));
  EXPECT_LT(fixed->position().y, -4.0f);  // it still falls
}

TEST(Moved2D, StaticColliderMovedByCodeMovesItsBody) {
  Log log;
  Object* ball = nullptr;
  Object* floor = nullptr;
  PhysicsWorld w([&](Scene& s) {
    floor = add_floor(s, &log);
    ball = add_ball(s, {0, 0.5f, 0}, &log);
  });
  w.steps(10);
  EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
  floor->set_position({0, -3, 0});
  // The ball falls 3 units in about 39 steps, which leaves time to land and log its second
  // contact.
  w.steps(50);
  EXPECT_NEAR(ball->position().y, -2.5f, 0.02f);
  EXPECT_EQ(count(log, "Ball:contact:Floor"), 2);
}

TEST(Lifetime2D, TemplateCopiesGetTheirOwnBodiesAndDestroyedObjectsLeaveTheWorld) {
  Log log;
  PhysicsWorld w([&](Scene& s) { add_floor(s, &log); });
  w.engine->resources().add_template("Ball", [&](Object& root) {
    root.add<Rigidbody2D>();
    root.add<CircleCollider2D>(0.25f);
  });
  Object* original = w.engine->resources().template_object("Ball");
  ASSERT_NE(original, nullptr);
  Object* a = w.scene().instantiate(*original, Vec3{-2, 1, 0});
  Object* b = w.scene().instantiate(*original, Vec3{2, 1, 0});
  // The floor and two copies; the template itself has no body.
  EXPECT_EQ(w.physics.body_count2d(), 3u);
  a->get<Rigidbody2D>()->set_velocity({0, 5});
  w.steps(10);
  // Both copies fall alike, so a's extra 5 * 0.2 s puts it about 1 unit above b.
  EXPECT_GT(a->position().y, b->position().y + 0.5f);
  w.scene().destroy(*a);
  w.steps(1);
  EXPECT_EQ(w.physics.body_count2d(), 2u);
  // The 2D components must add nothing to the 3D world, which is counted apart.
  EXPECT_EQ(w.physics.body_count(), 0u);
}

}  // namespace
}  // namespace bb::test
