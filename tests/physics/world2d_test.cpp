/*
 * Drives PhysicsWorld2D directly, without an engine: bodies are built from descriptions, stepped
 * by 0.02 s, and checked for motion, mass, touch events and the handling of bad input. A BodyId
 * addresses a body in calls, while the user id given in its description names it in events and
 * messages. The world's events cover the latest step, so they have to be gathered after every
 * step; the World2D fixture does this into a log that grows over the whole test. Expected numbers
 * follow from the step length, gravity of 9.81 and the shapes' sizes.
 */
#include "engine/physics/world2d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"

namespace bb {
namespace {

constexpr float kDt = 0.02f;
constexpr std::uint64_t kFloor = 1, kBall = 2, kSensor = 3;

// A world with a static polygon floor 20 m wide whose top edge is at y = 0.
struct World2D : ::testing::Test {
  PhysicsWorld2D world;
  BodyId floor;
  std::vector<ContactEvent2D> log;

  World2D() {
    BodyDesc2D d;
    d.user_id = kFloor;
    d.type = BodyType2D::Static;
    d.colliders = {ColliderDesc2D::polygon({{-10, -1}, {10, -1}, {10, 0}, {-10, 0}})};
    floor = world.add_body(d);
  }

  // With radius 0.5 the ball rests on the floor at y = 0.5, so a start at 0.55 leaves a gap of
  // 0.05.
  BodyId ball_at(Vec2 position, float restitution = 0, std::uint64_t user = kBall) {
    BodyDesc2D d;
    d.user_id = user;
    d.position = position;
    d.colliders = {ColliderDesc2D::circle(0.5f)};
    d.colliders[0].restitution = restitution;
    return world.add_body(d);
  }

  // Copies the events after each step, since the next step replaces them. The log is not cleared
  // between calls, so later counts include earlier touches.
  void run(int steps) {
    for (int i = 0; i < steps; ++i) {
      world.step(kDt);
      log.insert(log.end(), world.events().begin(), world.events().end());
    }
  }

  // Accepts the pair in either order, so callers need not know which body is reported as a.
  int count(ContactKind kind, std::uint64_t a, std::uint64_t b) const {
    int n = 0;
    for (const ContactEvent2D& e : log)
      if (e.kind == kind && ((e.user_a == a && e.user_b == b) || (e.user_a == b && e.user_b == a))) ++n;
    return n;
  }
};

struct Force2DCase {
  float density;  // of a 1 x 1 box: the mass in kg
  Vec2 force;
  float gravity_scale;
  // The velocity after one step from rest.
  Vec2 expected_velocity;
};

class ContinuousForce2D : public ::testing::TestWithParam<Force2DCase> {};

TEST_P(ContinuousForce2D, ChangesVelocityByForceTimesDtOverMassForOneStepOnly) {
  const Force2DCase& c = GetParam();
  PhysicsWorld2D world;
  BodyDesc2D d;
  d.gravity_scale = c.gravity_scale;
  // The arguments are half extents, so the area is 1 and the mass equals the density.
  d.colliders = {ColliderDesc2D::box({0.5f, 0.5f})};
  d.colliders[0].density = c.density;
  BodyId id = world.add_body(d);
  EXPECT_NEAR(world.mass(id), c.density, 1e-5f);
  ASSERT_TRUE(world.add_force(id, c.force));
  world.step(kDt);
  Vec2 v = world.velocity(id);
  EXPECT_NEAR(v.x, c.expected_velocity.x, 1e-5f);
  EXPECT_NEAR(v.y, c.expected_velocity.y, 1e-5f);
  // A force left in place would add its share again here; the change must come from gravity alone.
  world.step(kDt);
  EXPECT_NEAR(world.velocity(id).y - v.y, -9.81f * c.gravity_scale * kDt, 1e-5f);
}

// Velocity is force times 0.02 divided by mass: 250 * 0.02 / 2 = 2.5, and -20 * 0.02 / 0.5 = -0.8.
// With gravity the first case loses 0.1962 and ends at 4.8038.
INSTANTIATE_TEST_SUITE_P(Cases, ContinuousForce2D,
                         ::testing::Values(Force2DCase{1, {0, 250}, 0, {0, 5}},
                                           Force2DCase{2, {0, 250}, 0, {0, 2.5f}},
                                           Force2DCase{0.5f, {10, -20}, 0, {0.4f, -0.8f}},
                                           Force2DCase{1, {0, 250}, 1, {0, 5 - 9.81f * kDt}}));

TEST(Gravity2D, ZeroScaleKeepsHeightAndScaleSwitches) {
  PhysicsWorld2D world;
  BodyDesc2D d;
  d.position = {0, 3};
  d.gravity_scale = 0;
  d.colliders = {ColliderDesc2D::circle(0.5f)};
  BodyId id = world.add_body(d);
  for (int i = 0; i < 100; ++i) world.step(kDt);
  EXPECT_FLOAT_EQ(world.transform(id).position.y, 3.0f);

  // The body has stood still for 2 s, so the new scale must also take hold of a body at rest.
  ASSERT_TRUE(world.set_gravity_scale(id, 2));
  EXPECT_EQ(world.gravity_scale(id), 2.0f);
  world.step(kDt);
  EXPECT_NEAR(world.velocity(id).y, -2 * 9.81f * kDt, 1e-5f);
  world.set_gravity({0, 0});
  world.step(kDt);
  // Without gravity the body keeps the speed it gained, 0.3924 downwards; it is neither stopped
  // nor sped up.
  EXPECT_NEAR(world.velocity(id).y, -2 * 9.81f * kDt, 1e-5f);
}

TEST_F(World2D, BouncingCircleReportsEachLandingOnce) {
  ball_at({0, 2.5f}, 0.8f);  // lands after about 0.64 s, again about 1 s later, then at 2.46 s
  // 100 steps end at 2.0 s, after the second landing and before the third.
  run(100);
  ASSERT_EQ(log.size(), 2u);
  for (const ContactEvent2D& e : log) {
    EXPECT_EQ(e.kind, ContactKind::Contact);
    EXPECT_EQ(e.user_a, kFloor);
    EXPECT_EQ(e.user_b, kBall);
    EXPECT_NEAR(e.normal.y, 1.0f, 1e-3f);  // from the floor into the ball
    EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
    // The relative velocity is that of a minus that of b: a ball falling onto the still floor at
    // about 6.3 m/s gives about +6.3 along the upward normal. It is the speed before the bounce,
    // so approaching is positive.
    EXPECT_GT(dot(Vec3{e.relative_velocity.x, e.relative_velocity.y, 0}, Vec3{e.normal.x, e.normal.y, 0}), 1.0f);
  }
}

TEST_F(World2D, RestingBodyReportsOnceAndAgainAfterSeparating) {
  BodyId ball = ball_at({0, 0.6f});
  run(100);
  ASSERT_EQ(count(ContactKind::Contact, kFloor, kBall), 1);
  // Lifting the ball ends the touch. From y = 2 it falls 1.5 m in about 0.55 s, well within the 50
  // steps below.
  world.set_transform(ball, {0, 2}, 0);
  world.set_velocity(ball, {0, 0});
  run(50);
  EXPECT_EQ(count(ContactKind::Contact, kFloor, kBall), 2);
}

TEST_F(World2D, SensorReportsEntryAsTriggerAndDoesNotStopTheBody) {
  BodyDesc2D s;
  s.user_id = kSensor;
  s.type = BodyType2D::Static;
  // The sensor spans y from 1.75 to 2.25, between the ball's start and the floor, so the ball has
  // to cross it to land.
  s.position = {0, 2};
  s.colliders = {ColliderDesc2D::box({1, 0.25f})};
  s.colliders[0].is_sensor = true;
  world.add_body(s);
  BodyId ball = ball_at({0, 4});
  run(100);
  EXPECT_EQ(count(ContactKind::Trigger, kSensor, kBall), 1);
  EXPECT_EQ(count(ContactKind::Contact, kSensor, kBall), 0);
  EXPECT_EQ(count(ContactKind::Contact, kFloor, kBall), 1);
  EXPECT_NEAR(world.transform(ball).position.y, 0.5f, 0.02f);
}

struct Switch2DCase {
  const char* name;
  bool switch_floor;  // else the ball's own collider
  bool sensor_floor;
};

class ColliderSwitch2D : public ::testing::TestWithParam<Switch2DCase> {};

TEST_P(ColliderSwitch2D, SwitchedOffColliderNeitherTouchesNorSensesUntilSwitchedBackOn) {
  const Switch2DCase& c = GetParam();
  PhysicsWorld2D world;
  BodyDesc2D f;
  f.user_id = kFloor;
  f.type = BodyType2D::Static;
  // The first box stands at x = 30, out of the ball's way. It makes the collider under the ball
  // number 1, so the test also shows that the index picks one collider of the body.
  f.colliders = {ColliderDesc2D::box({1, 1}, {30, 0}), ColliderDesc2D::box({10, 0.5f})};
  f.colliders[1].is_sensor = c.sensor_floor;
  BodyId floor = world.add_body(f);
  BodyDesc2D b;
  b.user_id = kBall;
  b.position = {0, 3};
  b.colliders = {ColliderDesc2D::circle(0.5f)};
  BodyId ball = world.add_body(b);
  // Taken before any switching, because a collider that is switched off must still count towards
  // the mass.
  float mass = world.mass(ball);

  BodyId switched = c.switch_floor ? floor : ball;
  int index = c.switch_floor ? 1 : 0;
  ASSERT_TRUE(world.set_collider_enabled(switched, index, false));
  EXPECT_FALSE(world.collider_enabled(switched, index));
  EXPECT_EQ(world.mass(ball), mass);
  int events = 0;
  for (int i = 0; i < 60; ++i) {
    world.step(kDt);
    events += static_cast<int>(world.events().size());
  }
  EXPECT_EQ(events, 0);
  // In 1.2 s of free fall the ball drops about 7 m, from y = 3 to about -4. Stopped by the floor,
  // whose top is at 0.5, it would rest at y = 1.
  EXPECT_LT(world.transform(ball).position.y, 0.0f);

  ASSERT_TRUE(world.set_collider_enabled(switched, index, true));
  // The ball has fallen past the floor by now, so it needs its starting place and zero speed to
  // meet the collider again.
  world.set_transform(ball, {0, 3}, 0);
  world.set_velocity(ball, {0, 0});
  std::vector<ContactEvent2D> seen;
  for (int i = 0; i < 60; ++i) {
    world.step(kDt);
    seen.insert(seen.end(), world.events().begin(), world.events().end());
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, c.sensor_floor ? ContactKind::Trigger : ContactKind::Contact);
  // The floor is body a, and the index is that of its second collider, the one in the ball's path.
  EXPECT_EQ(seen[0].collider_a, 1);
  EXPECT_EQ(world.mass(ball), mass);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColliderSwitch2D,
                         ::testing::Values(Switch2DCase{"FloorSolid", true, false},
                                           Switch2DCase{"BallSolid", false, false},
                                           Switch2DCase{"FloorSensor", true, true},
                                           Switch2DCase{"BallOnSensor", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(World2D, ColliderSwitchedOffAndOnBetweenStepsReportsAgain) {
  ball_at({0, 0.55f});
  run(10);
  ASSERT_EQ(log.size(), 1u);
  // No step runs between the two calls and the ball stays where it is, yet the touch counts as
  // ended and must be reported anew.
  world.set_collider_enabled(floor, 0, false);
  world.set_collider_enabled(floor, 0, true);
  run(3);
  EXPECT_EQ(count(ContactKind::Contact, kFloor, kBall), 2);
}

TEST_F(World2D, DisabledAndRemovedBodiesAndStaleIds) {
  BodyId ball = ball_at({0, 0.55f});
  run(10);
  ASSERT_TRUE(world.set_body_enabled(ball, false));
  EXPECT_FALSE(world.body_enabled(ball));
  // A disabled body can still be placed, and the steps that follow must not let it fall.
  world.set_transform(ball, {0, 5}, 0);
  run(10);
  EXPECT_FLOAT_EQ(world.transform(ball).position.y, 5.0f);
  // Placed before it is enabled: from y = 5 the fall would take about 0.96 s, while the run below
  // lasts 0.1 s.
  world.set_transform(ball, {0, 0.55f}, 0);
  ASSERT_TRUE(world.set_body_enabled(ball, true));
  run(5);
  EXPECT_EQ(count(ContactKind::Contact, kFloor, kBall), 2);

  ASSERT_TRUE(world.remove_body(ball));
  // From here the handle is stale: calls that change something return false, and the getter gives
  // a zero value.
  EXPECT_FALSE(world.remove_body(ball));
  EXPECT_FALSE(world.set_velocity(ball, {1, 0}));
  EXPECT_FALSE(world.add_force(ball, {1, 0}));
  EXPECT_FALSE(world.set_collider_enabled(ball, 0, false));
  EXPECT_EQ(world.transform(ball).position, (Vec2{}));
  EXPECT_EQ(world.body_count(), 1u);
  // A body added after the removal must not make the old handle valid again.
  BodyId next = ball_at({0, 3}, 0, 9);
  EXPECT_EQ(world.user_id(next), 9u);
  EXPECT_FALSE(world.contains(ball));
  EXPECT_FALSE(world.set_collider_enabled(next, 3, false));
}

TEST(Motion2D, KinematicFixedRotationAndAngles) {
  PhysicsWorld2D world;
  BodyDesc2D k;
  k.type = BodyType2D::Kinematic;
  k.angle = 30;
  k.colliders = {ColliderDesc2D::box({0.5f, 0.5f})};
  BodyId mover = world.add_body(k);
  EXPECT_NEAR(world.transform(mover).angle, 30.0f, 1e-4f);
  // A kinematic body reports zero mass whatever its collider's density, and refuses forces.
  EXPECT_EQ(world.mass(mover), 0.0f);
  EXPECT_FALSE(world.add_force(mover, {1, 0}));
  world.set_velocity(mover, {2, 0});
  world.set_angular_velocity(mover, 90);
  // 50 steps make 1 s: 2 m along x, and 90 degrees on top of the starting 30. Angles and spin are
  // in degrees.
  for (int i = 0; i < 50; ++i) world.step(kDt);
  EXPECT_NEAR(world.transform(mover).position.x, 2.0f, 1e-4f);
  EXPECT_NEAR(world.transform(mover).angle, 120.0f, 1e-2f);
  EXPECT_NEAR(world.angular_velocity(mover), 90.0f, 1e-3f);

  BodyDesc2D d;
  d.fixed_rotation = true;
  d.gravity_scale = 0;
  // The box's centre is 0.3 off the body's origin. It ends at x = 0.8, clear of the mover, which
  // is at x = 2 by now and reaches at most 0.71 from its centre.
  d.colliders = {ColliderDesc2D::box({0.5f, 0.5f}, {0.3f, 0})};
  BodyId fixed = world.add_body(d);
  float mass = world.mass(fixed);
  world.set_angular_velocity(fixed, 90);
  world.step(kDt);
  EXPECT_EQ(world.transform(fixed).angle, 0.0f);
  ASSERT_TRUE(world.set_fixed_rotation(fixed, false));
  // Freeing the rotation must not change the mass.
  EXPECT_EQ(world.mass(fixed), mass);
}

struct BadPolygonCase {
  const char* name;
  std::vector<Vec2> points;
};

class BadPolygon2D : public ::testing::TestWithParam<BadPolygonCase> {};

TEST_P(BadPolygon2D, FallsBackToABoxWithAMessage) {
  PhysicsWorld2D world;
  // Has to exist before add_body, which is where the message is written.
  LogCapture capture;
  BodyDesc2D d;
  d.user_id = 77;
  d.colliders = {ColliderDesc2D::polygon(GetParam().points)};
  BodyId id = world.add_body(d);
  EXPECT_TRUE(capture.contains("physics2d: body 77: collider 0: polygon"));
  // The replacement shape must leave a body that can be stepped and has mass, not just a valid
  // handle.
  for (int i = 0; i < 5; ++i) world.step(kDt);
  EXPECT_TRUE(world.contains(id));
  EXPECT_GT(world.mass(id), 0.0f);
}

// The last case has nine points, all corners of the hull: at y = -0.4 the edge from (0.7, -0.7) to
// (1, 0) lies at x = 0.83, so (0.9, -0.4) is outside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPolygon2D,
    ::testing::Values(BadPolygonCase{"Empty", {}}, BadPolygonCase{"TwoPoints", {{0, 0}, {1, 0}}},
                      BadPolygonCase{"Collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                      BadPolygonCase{"Welded", {{0, 0}, {0.001f, 0}, {0, 0.001f}}},
                      BadPolygonCase{"NotFinite", {{0, 0}, {1, 0}, {NAN, 1}}},
                      BadPolygonCase{"TooManyOnHull",
                                     {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1},
                                      {0.7f, -0.7f}, {0.9f, -0.4f}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Polygon2D, ConcaveAndUnorderedPointsBecomeTheirHull) {
  // Without gravity the ball keeps its speed of 10 until it hits something.
  PhysicsWorld2D world({0, 0});
  LogCapture capture;
  BodyDesc2D d;
  d.type = BodyType2D::Static;
  // An unordered square with one point inside: the hull is the unit square.
  d.colliders = {ColliderDesc2D::polygon({{1, 1}, {0, 0}, {0.5f, 0.4f}, {1, 0}, {0, 1}})};
  world.add_body(d);
  // Reordering points and dropping inner ones is normal use and must not log anything.
  EXPECT_TRUE(capture.lines().empty());
  BodyDesc2D b;
  b.user_id = kBall;
  b.position = {0.5f, 3};
  b.colliders = {ColliderDesc2D::circle(0.25f)};
  BodyId ball = world.add_body(b);
  world.set_velocity(ball, {0, -10});
  for (int i = 0; i < 30; ++i) world.step(kDt);
  // The hull's top is at y = 1, so the ball of radius 0.25 stops at 1.25. At 0.2 m per step it
  // gets there in about 9 of the 30 steps; unhindered it would end at y = -3.
  EXPECT_NEAR(world.transform(ball).position.y, 1.25f, 0.02f);
}

TEST(BadInput2D, BadValuesGetSafeDefaults) {
  PhysicsWorld2D world;
  LogCapture capture;
  BodyDesc2D d;
  d.user_id = 5;
  d.position = {NAN, 1};
  d.linear_damping = -1;
  d.colliders = {ColliderDesc2D::circle(-3), ColliderDesc2D::box({0, NAN})};
  d.colliders[0].density = -2;
  BodyId id = world.add_body(d);
  EXPECT_TRUE(capture.contains("physics2d: body 5"));
  // One bad component discards the whole position: the valid y = 1 is dropped as well.
  EXPECT_EQ(world.transform(id).position, (Vec2{}));
  EXPECT_FALSE(world.set_transform(id, {INFINITY, 0}, 0));
  EXPECT_FALSE(world.set_velocity(id, {NAN, 0}));
  EXPECT_FALSE(world.set_gravity_scale(id, NAN));
  // A negative or NaN step length must leave the body where it is.
  world.step(-1);
  world.step(NAN);
  EXPECT_EQ(world.transform(id).position, (Vec2{}));
  world.step(kDt);
  // A proper step still moves the body, so the defaults left it dynamic and the bad steps did no
  // lasting harm.
  EXPECT_LT(world.transform(id).position.y, 0.0f);
}

}  // namespace
}  // namespace bb
