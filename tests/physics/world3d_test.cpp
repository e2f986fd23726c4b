#include "engine/physics/world3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace bb {
namespace {

constexpr float kDt = 0.02f;
constexpr std::uint64_t kFloor = 1, kBox = 2, kZone = 3;

// A world with a static 20 x 1 x 20 floor whose top face is at y = 0.
struct World3D : ::testing::Test {
  PhysicsWorld3D world;
  BodyId floor;
  std::vector<ContactEvent> log;  // every event of every step run through run()

  World3D() {
    BodyDesc d;
    d.user_id = kFloor;
    d.position = {0, -0.5f, 0};
    d.mass = 0;
    d.colliders = {ColliderDesc::box({10, 0.5f, 10})};
    floor = world.add_body(d);
  }

  BodyId box_at(Vec3 position, std::uint64_t user = kBox) {
    BodyDesc d;
    d.user_id = user;
    d.position = position;
    d.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f})};
    return world.add_body(d);
  }

  void run(int steps) {
    for (int i = 0; i < steps; ++i) {
      world.step(kDt);
      log.insert(log.end(), world.events().begin(), world.events().end());
    }
  }

  int count(ContactKind kind, std::uint64_t a, std::uint64_t b) const {
    int n = 0;
    for (const ContactEvent& e : log)
      if (e.kind == kind && ((e.user_a == a && e.user_b == b) || (e.user_a == b && e.user_b == a))) ++n;
    return n;
  }
};

struct ForceCase {
  float mass;
  Vec3 force;
  bool gravity;
  Vec3 expected_velocity;  // after one step from rest
};

class ContinuousForce3D : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ContinuousForce3D, ChangesVelocityByForceTimesDtOverMassForOneStepOnly) {
  const ForceCase& c = GetParam();
  PhysicsWorld3D world;
  BodyDesc d;
  d.mass = c.mass;
  d.use_gravity = c.gravity;
  d.colliders = {ColliderDesc::sphere(0.5f)};
  BodyId id = world.add_body(d);
  ASSERT_TRUE(world.add_force(id, c.force));
  world.step(kDt);
  Vec3 v = world.velocity(id);
  EXPECT_NEAR(v.x, c.expected_velocity.x, 1e-5f);
  EXPECT_NEAR(v.y, c.expected_velocity.y, 1e-5f);
  EXPECT_NEAR(v.z, c.expected_velocity.z, 1e-5f);
  // The force is spent: the next step only adds gravity.
  world.step(kDt);
  Vec3 after = world.velocity(id);
  EXPECT_NEAR(after.y - v.y, c.gravity ? -9.81f * kDt : 0.0f, 1e-5f);
  EXPECT_NEAR(after.x, v.x, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContinuousForce3D,
                         ::testing::Values(ForceCase{1, {0, 250, 0}, false, {0, 5, 0}},
                                           ForceCase{2, {0, 250, 0}, false, {0, 2.5f, 0}},
                                           ForceCase{0.5f, {10, 0, -20}, false, {0.4f, 0, -0.8f}},
                                           ForceCase{1, {0, 250, 0}, true, {0, 5 - 9.81f * kDt, 0}}));

TEST(Gravity3D, BodyWithGravityOffKeepsItsHeightFor100Steps) {
  PhysicsWorld3D world;
  BodyDesc d;
  d.position = {0, 3, 0};
  d.use_gravity = false;
  d.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f})};
  BodyId id = world.add_body(d);
  for (int i = 0; i < 100; ++i) world.step(kDt);
  EXPECT_FLOAT_EQ(world.transform(id).position.y, 3.0f);
  EXPECT_EQ(world.velocity(id), (Vec3{}));
}

TEST(Gravity3D, SwitchingPerBodyGravityAndWorldGravity) {
  PhysicsWorld3D world;
  BodyDesc d;
  d.colliders = {ColliderDesc::sphere(0.5f)};
  BodyId falling = world.add_body(d);
  d.use_gravity = false;
  BodyId floating = world.add_body(d);

  world.step(kDt);
  EXPECT_NEAR(world.velocity(falling).y, -9.81f * kDt, 1e-5f);
  EXPECT_EQ(world.velocity(floating).y, 0.0f);

  // Off: the body keeps the speed it has and stops accelerating.
  ASSERT_TRUE(world.set_use_gravity(falling, false));
  EXPECT_FALSE(world.use_gravity(falling));
  world.step(kDt);
  EXPECT_NEAR(world.velocity(falling).y, -9.81f * kDt, 1e-5f);

  // A new world gravity reaches the bodies that use gravity, and only those.
  world.set_gravity({2, 0, 0});
  ASSERT_TRUE(world.set_use_gravity(falling, true));
  world.step(kDt);
  EXPECT_NEAR(world.velocity(falling).x, 2 * kDt, 1e-5f);
  EXPECT_EQ(world.velocity(floating), (Vec3{}));
  EXPECT_EQ(world.gravity(), (Vec3{2, 0, 0}));
}

TEST_F(World3D, FallingBoxReportsOneContactWhileResting) {
  BodyId box = box_at({0, 2, 0});
  run(150);  // about 0.6 s of falling, then 2.4 s at rest
  ASSERT_EQ(log.size(), 1u);
  const ContactEvent& e = log[0];
  EXPECT_EQ(e.kind, ContactKind::Contact);
  EXPECT_EQ(e.user_a, kFloor);  // the floor was created first
  EXPECT_EQ(e.user_b, kBox);
  EXPECT_EQ(e.collider_a, 0);
  EXPECT_EQ(e.collider_b, 0);
  EXPECT_NEAR(e.normal.y, 1.0f, 1e-3f);  // from the floor into the box
  // The touch is found with the box already up to one step of travel (about 0.11 m at the
  // 5.4 m/s impact) into the floor; the point lies midway through that overlap.
  EXPECT_LT(e.point.y, 0.01f);
  EXPECT_GT(e.point.y, -0.06f);
  EXPECT_GT(dot(e.relative_velocity, e.normal), 1.0f);  // approaching at the impact speed
  EXPECT_NEAR(world.transform(box).position.y, 0.5f, 0.02f);
}

TEST_F(World3D, SeparatingThenTouchingAgainReportsAgain) {
  BodyId box = box_at({0, 0.6f, 0});
  run(30);
  ASSERT_EQ(count(ContactKind::Contact, kFloor, kBox), 1);
  world.set_transform(box, {0, 2, 0}, {});
  world.set_velocity(box, {});
  run(60);
  EXPECT_EQ(count(ContactKind::Contact, kFloor, kBox), 2);
}

TEST_F(World3D, TriggerReportsEntryAndLetsTheBodyPassThrough) {
  BodyDesc zone;
  zone.user_id = kZone;
  zone.position = {0, 2, 0};
  zone.mass = 0;
  zone.colliders = {ColliderDesc::box({1, 0.25f, 1})};
  zone.colliders[0].is_trigger = true;
  world.add_body(zone);
  BodyId box = box_at({0, 4, 0});
  run(120);
  EXPECT_EQ(count(ContactKind::Trigger, kZone, kBox), 1);
  EXPECT_EQ(count(ContactKind::Contact, kZone, kBox), 0);
  EXPECT_EQ(count(ContactKind::Contact, kFloor, kBox), 1);  // it fell through the zone onto the floor
  EXPECT_NEAR(world.transform(box).position.y, 0.5f, 0.02f);
}

TEST_F(World3D, TriggerColliderBesideASolidOneReportsWithItsOwnIndex) {
  // A box with a wider sensing sphere below it: the sphere enters the floor first.
  BodyDesc d;
  d.user_id = kBox;
  d.position = {0, 2, 0};
  d.freeze_rotation = {true, true, true};
  d.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f}), ColliderDesc::sphere(0.4f, {0, -0.6f, 0})};
  d.colliders[1].is_trigger = true;
  BodyId id = world.add_body(d);
  run(100);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, ContactKind::Trigger);
  EXPECT_EQ(log[0].collider_b, 1);
  EXPECT_EQ(log[1].kind, ContactKind::Contact);
  EXPECT_EQ(log[1].collider_b, 0);
  EXPECT_NEAR(world.transform(id).position.y, 0.5f, 0.02f);  // the trigger sphere bore no weight
}

struct DisableCase {
  const char* name;
  bool switch_zone;  // else the falling box's own collider
  bool trigger_floor;
};

class ColliderSwitch3D : public World3D, public ::testing::WithParamInterface<DisableCase> {};

TEST_P(ColliderSwitch3D, SwitchedOffColliderNeitherTouchesNorTriggersUntilSwitchedBackOn) {
  const DisableCase& c = GetParam();
  BodyDesc zone;
  zone.user_id = kZone;
  zone.mass = 0;
  // High enough that a box resting on the floor (top at y = 1) is clear of it: a plate that the
  // resting box only just overlaps would be left and re-entered as the box sinks into the floor
  // at impact and is pushed back out.
  zone.position = {0, 2, 0};
  // Two colliders, so the switched one is a compound child and the other must keep working.
  zone.colliders = {ColliderDesc::box({5, 0.1f, 5}, {20, 0, 0}), ColliderDesc::box({2, 0.1f, 2})};
  zone.colliders[0].is_trigger = zone.colliders[1].is_trigger = c.trigger_floor;
  BodyId target = world.add_body(zone);
  BodyId box = box_at({0, 3, 0});
  BodyId switched = c.switch_zone ? target : box;
  int index = c.switch_zone ? 1 : 0;

  ASSERT_TRUE(world.set_collider_enabled(switched, index, false));
  EXPECT_FALSE(world.collider_enabled(switched, index));
  run(100);
  EXPECT_TRUE(log.empty() || (c.switch_zone && log.size() == 1 && log[0].user_a == kFloor));
  EXPECT_EQ(count(ContactKind::Contact, kZone, kBox) + count(ContactKind::Trigger, kZone, kBox), 0);
  if (!c.switch_zone) {
    EXPECT_LT(world.transform(box).position.y, -1.0f);  // through the floor too
  }

  ASSERT_TRUE(world.set_collider_enabled(switched, index, true));
  world.set_transform(box, {0, 3, 0}, {});
  world.set_velocity(box, {});
  log.clear();
  run(60);
  ContactKind kind = c.trigger_floor ? ContactKind::Trigger : ContactKind::Contact;
  EXPECT_EQ(count(kind, kZone, kBox), 1);
  for (const ContactEvent& e : log) {
    if (e.user_a == kZone) {
      EXPECT_EQ(e.collider_a, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColliderSwitch3D,
                         ::testing::Values(DisableCase{"FloorSolid", true, false},
                                           DisableCase{"BodySolid", false, false},
                                           DisableCase{"FloorTrigger", true, true},
                                           DisableCase{"BodyOnTrigger", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(World3D, ColliderSwitchedOffAndOnBetweenStepsReportsAgain) {
  box_at({0, 0.6f, 0});
  run(20);
  ASSERT_EQ(log.size(), 1u);
  world.set_collider_enabled(floor, 0, false);
  world.set_collider_enabled(floor, 0, true);
  run(5);
  EXPECT_EQ(count(ContactKind::Contact, kFloor, kBox), 2);
}

TEST_F(World3D, RemovedAndDisabledBodiesLeaveQuietlyAndStaleIdsAreSafe) {
  BodyId box = box_at({0, 0.6f, 0});
  run(20);
  ASSERT_EQ(log.size(), 1u);

  // Disabled: no motion, no pairs; enabled again on the floor: a new contact.
  ASSERT_TRUE(world.set_body_enabled(box, false));
  world.set_transform(box, {0, 5, 0}, {});
  run(20);
  EXPECT_FLOAT_EQ(world.transform(box).position.y, 5.0f);
  ASSERT_TRUE(world.set_body_enabled(box, true));
  world.set_transform(box, {0, 0.51f, 0}, {});
  run(10);
  EXPECT_EQ(count(ContactKind::Contact, kFloor, kBox), 2);

  ASSERT_TRUE(world.remove_body(box));
  EXPECT_FALSE(world.contains(box));
  EXPECT_FALSE(world.remove_body(box));
  EXPECT_FALSE(world.set_velocity(box, {1, 0, 0}));
  EXPECT_FALSE(world.add_force(box, {1, 0, 0}));
  EXPECT_FALSE(world.set_collider_enabled(box, 0, false));
  EXPECT_EQ(world.velocity(box), (Vec3{}));
  EXPECT_EQ(world.body_count(), 1u);
  // The freed slot is reused, but the old handle still names nothing.
  BodyId next = box_at({0, 0.6f, 0}, 9);
  EXPECT_EQ(next.index, box.index);
  EXPECT_FALSE(world.contains(box));
  EXPECT_EQ(world.user_id(next), 9u);
  EXPECT_FALSE(world.set_collider_enabled(next, 1, false));
  EXPECT_FALSE(world.set_collider_enabled(next, -1, false));
}

TEST_F(World3D, RaycastFindsTheNearestEnabledColliderAndSkipsTriggersUnlessAsked) {
  BodyDesc d;
  d.user_id = 7;
  d.mass = 0;
  d.position = {0, 1, 0};
  d.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f}, {0, 0, 5}), ColliderDesc::box({0.5f, 0.5f, 0.5f}, {0, 0, 8})};
  BodyId wall = world.add_body(d);
  d.user_id = kZone;
  d.colliders = {ColliderDesc::sphere(0.5f, {0, 0, 2})};
  d.colliders[0].is_trigger = true;
  world.add_body(d);

  auto hit = world.raycast({0, 1, 0}, {0, 0, 2}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->user_id, 7u);
  EXPECT_EQ(hit->collider, 0);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

  auto trigger = world.raycast({0, 1, 0}, {0, 0, 1}, 100, true);
  ASSERT_TRUE(trigger);
  EXPECT_EQ(trigger->user_id, kZone);
  EXPECT_NEAR(trigger->distance, 1.5f, 1e-3f);

  world.set_collider_enabled(wall, 0, false);
  auto far = world.raycast({0, 1, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->collider, 1);
  EXPECT_NEAR(far->distance, 7.5f, 1e-3f);

  EXPECT_FALSE(world.raycast({0, 1, 0}, {0, 0, 1}, 5));  // short of the far box
  EXPECT_FALSE(world.raycast({0, 1, 0}, {0, 0, 0}, 100));
  EXPECT_FALSE(world.raycast({0, 1, 0}, {0, 0, NAN}, 100));
}

TEST(Motion3D, FrozenAxesAndKinematicVelocity) {
  PhysicsWorld3D world;
  BodyDesc d;
  d.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f})};
  d.freeze_position = {false, true, false};
  d.freeze_rotation = {true, true, true};
  BodyId frozen = world.add_body(d);
  world.set_velocity(frozen, {1, 1, 0});
  world.set_angular_velocity(frozen, {0, 90, 0});
  world.add_force(frozen, {0, 100, 0});

  BodyDesc k;
  k.kinematic = true;
  k.mass = 5;
  k.position = {0, 10, 0};
  k.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f})};
  BodyId mover = world.add_body(k);
  EXPECT_EQ(world.mass(mover), 0.0f);
  EXPECT_FALSE(world.add_force(mover, {1, 0, 0}));
  ASSERT_TRUE(world.set_velocity(mover, {2, 0, 0}));
  ASSERT_TRUE(world.set_angular_velocity(mover, {0, 90, 0}));

  for (int i = 0; i < 50; ++i) world.step(kDt);
  Pose3D f = world.transform(frozen);
  EXPECT_FLOAT_EQ(f.position.y, 0.0f);
  EXPECT_NEAR(f.position.x, 1.0f, 1e-4f);
  EXPECT_EQ(f.rotation, (Quat{}));
  Pose3D m = world.transform(mover);
  EXPECT_NEAR(m.position.x, 2.0f, 1e-4f);
  EXPECT_NEAR(m.position.y, 10.0f, 1e-6f);
  EXPECT_NEAR(m.rotation.to_euler().y, 90.0f, 0.01f);
  EXPECT_NEAR(world.velocity(mover).x, 2.0f, 1e-6f);
}

TEST_F(World3D, KinematicBodyEntersStaticTrigger) {
  BodyDesc zone;
  zone.user_id = kZone;
  zone.mass = 0;
  zone.position = {3, 0.2f, 0};
  zone.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f})};
  zone.colliders[0].is_trigger = true;
  world.add_body(zone);
  BodyDesc k;
  k.user_id = kBox;
  k.kinematic = true;
  k.position = {0, 0.2f, 0};  // sunk into the floor
  k.colliders = {ColliderDesc::sphere(0.3f)};
  BodyId mover = world.add_body(k);
  world.set_velocity(mover, {5, 0, 0});
  run(60);
  EXPECT_EQ(count(ContactKind::Trigger, kZone, kBox), 1);
  EXPECT_EQ(count(ContactKind::Contact, kFloor, kBox), 0);  // kinematic and static never pair solidly
}

// A body held along x (the runner) meets the front of a block that moves along -x with its feet
// just under the block's top. Neither can give way along x, so the touch must lift the body onto
// the top, and leave it free to jump from there.
struct EdgeCase {
  const char* what;
  float into_front;  // how far the front is inside the body when they first touch
  float under_top;   // how far the body's feet are under the top then
  float fall_speed;
};

class EdgeCaught3D : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeCaught3D, BlockFrontAlongAFrozenAxisLiftsTheBodyOntoItsTop) {
  const EdgeCase& c = GetParam();
  constexpr float kSpeed = 9, kHalf = 0.4f;
  PhysicsWorld3D world({0, -20, 0});
  BodyDesc block;
  block.kinematic = true;
  block.position = {kHalf - c.into_front + kSpeed * kDt, 0, 0};  // the front arrives in the first step
  block.colliders = {ColliderDesc::box({1.2f, 0.25f, 0.7f}, {1.2f, -0.25f, 0})};  // top at y = 0
  BodyId mover = world.add_body(block);
  world.set_velocity(mover, {-kSpeed, 0, 0});
  BodyDesc runner;
  runner.position = {0, kHalf - c.under_top, 0};
  runner.colliders = {ColliderDesc::box({kHalf, kHalf, kHalf})};
  runner.freeze_position = {true, false, true};
  runner.freeze_rotation = {true, true, true};
  BodyId body = world.add_body(runner);
  world.set_velocity(body, {0, -c.fall_speed, 0});

  for (int i = 0; i < 6; ++i) world.step(kDt);
  EXPECT_NEAR(world.transform(body).position.y, kHalf, 0.05f) << c.what << ": stands on the top";
  world.set_velocity(body, {});
  world.add_force(body, {0, 400, 0});  // a jump: 8 m/s for a body of 1 kg
  world.step(kDt);
  EXPECT_GT(world.velocity(body).y, 7.0f) << c.what << ": the jump leaves";
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgeCaught3D,
                         ::testing::Values(EdgeCase{"feet barely under, front barely in", 0.033f, 0.035f, 0},
                                           EdgeCase{"falling onto the edge", 0.1f, 0.13f, 8.8f}));

struct CcdCase {
  bool continuous;
  bool passes_through;
};

class Continuous3D : public ::testing::TestWithParam<CcdCase> {};

TEST_P(Continuous3D, FastSmallBodyAgainstThinWall) {
  PhysicsWorld3D world({0, 0, 0});
  BodyDesc wall;
  wall.mass = 0;
  wall.position = {5, 0, 0};
  wall.colliders = {ColliderDesc::box({0.05f, 3, 3})};
  world.add_body(wall);
  BodyDesc ball;
  ball.continuous = GetParam().continuous;
  ball.colliders = {ColliderDesc::sphere(0.1f)};
  BodyId id = world.add_body(ball);
  world.set_velocity(id, {150, 0, 0});  // 3 m per step
  for (int i = 0; i < 10; ++i) world.step(kDt);
  EXPECT_EQ(world.transform(id).position.x > 5, GetParam().passes_through);
}

INSTANTIATE_TEST_SUITE_P(Cases, Continuous3D, ::testing::Values(CcdCase{false, true}, CcdCase{true, false}));

TEST(BadInput3D, BadValuesGetSafeDefaultsAndAMessage) {
  PhysicsWorld3D world;
  LogCapture capture;
  BodyDesc d;
  d.user_id = 42;
  d.mass = NAN;
  d.position = {INFINITY, 0, 0};
  d.linear_damping = 3;
  d.colliders = {ColliderDesc::box({-1, 0, NAN}), ColliderDesc::capsule(0.5f, 0.2f)};
  BodyId id = world.add_body(d);
  EXPECT_TRUE(capture.contains("physics3d: body 42"));
  EXPECT_TRUE(capture.contains("bad mass"));
  EXPECT_EQ(world.mass(id), 0.0f);
  EXPECT_EQ(world.transform(id).position, (Vec3{}));

  BodyDesc empty;  // no colliders: simulated, touches nothing
  empty.position = {0, 5, 0};
  BodyId ghost = world.add_body(empty);
  EXPECT_FALSE(world.set_transform(ghost, {NAN, 0, 0}, {}));
  EXPECT_FALSE(world.set_velocity(ghost, {0, NAN, 0}));
  EXPECT_FALSE(world.add_force(ghost, {INFINITY, 0, 0}));
  world.step(-1);
  world.step(NAN);
  world.step(0);
  EXPECT_FLOAT_EQ(world.transform(ghost).position.y, 5.0f);
  for (int i = 0; i < 10; ++i) world.step(kDt);
  EXPECT_LT(world.transform(ghost).position.y, 5.0f);
  EXPECT_TRUE(world.events().empty());
}

// A body of one collider placed off its origin (a track block's box starts at the block's x)
// must behave as the same collider does beside others: its pose is where it was put or carried,
// and the collider sits at that pose times its placement, wherever the body moves or turns.
struct OffOriginCase {
  const char* what;
  bool kinematic;
  Vec3 velocity, spin;  // kinematic only
  bool teleport;        // set_transform half way
};

class OffOrigin3D : public ::testing::TestWithParam<OffOriginCase> {};

TEST_P(OffOrigin3D, AColliderOffTheOriginSitsWhereThePosePutsIt) {
  const OffOriginCase& c = GetParam();
  ColliderDesc box = ColliderDesc::box({0.5f, 0.3f, 0.4f}, {2, 1, 0});
  box.rotation = Quat::euler(0, 0, 30);
  // The same body twice: alone, and with a far-off second collider beside it.
  auto run = [&](bool beside) {
    PhysicsWorld3D world;
    BodyDesc d;
    d.user_id = kBox;
    d.mass = 0;
    d.kinematic = c.kinematic;
    d.position = {1, 2, 3};
    d.rotation = Quat::euler(0, 20, 0);
    d.colliders = {box};
    if (beside) d.colliders.push_back(ColliderDesc::box({0.1f, 0.1f, 0.1f}, {0, -50, 0}));
    BodyId id = world.add_body(d);
    world.set_velocity(id, c.velocity);
    world.set_angular_velocity(id, c.spin);
    std::vector<float> out;
    for (int i = 0; i < 30; ++i) {
      if (c.teleport && i == 15) world.set_transform(id, {-4, 1, 2}, Quat::euler(10, -40, 5));
      world.step(kDt);
    }
    Pose3D p = world.transform(id);
    out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z,
                           p.rotation.w});
    // Rays at the collider's centre from six sides, and one just past its end.
    const Vec3 centre = p.position + p.rotation * Vec3{2, 1, 0};
    for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
      auto hit = world.raycast(centre - dir * 5, dir, 10);
      EXPECT_TRUE(hit) << c.what;
      if (!hit) continue;
      EXPECT_EQ(hit->collider, 0) << c.what;
      out.insert(out.end(), {hit->point.x, hit->point.y, hit->point.z, hit->distance});
    }
    const Vec3 past = p.position + p.rotation * Vec3{2.9f, 1, 0};
    EXPECT_FALSE(world.raycast(past - Vec3{0, 5, 0}, {0, 1, 0}, 10)) << c.what;
    return out;
  };
  const std::vector<float> alone = run(false), beside = run(true);
  ASSERT_EQ(alone.size(), beside.size());
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(alone[i], beside[i]) << c.what << ": pose " << i;
  for (std::size_t i = 7; i < alone.size(); ++i) EXPECT_NEAR(alone[i], beside[i], 1e-4f) << c.what << ": ray " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, OffOrigin3D,
                         ::testing::Values(OffOriginCase{"static", false, {}, {}, false},
                                           OffOriginCase{"static, moved", false, {}, {}, true},
                                           OffOriginCase{"kinematic, carried and turning", true, {-9, 0.5f, 0}, {0, 40, 25}, false},
                                           OffOriginCase{"kinematic, moved", true, {-9, 0, 0}, {}, true}));

// A trigger off the origin of a falling body (solid at its centre) goes with the body.
TEST_F(World3D, TriggerOffAFallingBodysOriginFallsWithIt) {
  BodyDesc d;
  d.user_id = kBox;
  d.position = {0, 6, 0};
  d.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f}), ColliderDesc::box({0.5f, 0.5f, 0.5f}, {3, 0, 0})};
  d.colliders[1].is_trigger = true;
  BodyId id = world.add_body(d);
  run(40);
  const float y = world.transform(id).position.y;
  ASSERT_LT(y, 4.0f);
  auto hit = world.raycast({3, 20, 0}, {0, -1, 0}, 30, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->user_id, kBox);
  EXPECT_EQ(hit->collider, 1);
  EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3f);
}

// A kinematic platform that has moved on its own for a while carries a box dropped onto it at
// its own speed: the solver meets it with the velocity of its move (Bullet derives that only for
// the kinematic bodies the solver meets), so friction drags the box along.
TEST(Kinematic3D, APlatformMetLateCarriesABoxAtItsSpeed) {
  PhysicsWorld3D world;
  BodyDesc platform;
  platform.kinematic = true;
  platform.position = {-20, -0.5f, 0};
  platform.colliders = {ColliderDesc::box({4, 0.5f, 2})};
  platform.colliders[0].friction = 1;
  BodyId deck = world.add_body(platform);
  world.set_velocity(deck, {2, 0, 0});
  for (int i = 0; i < 100; ++i) world.step(kDt);  // alone, 4 m along
  const float deck_x = world.transform(deck).position.x;
  EXPECT_NEAR(deck_x, -16, 1e-3f);
  BodyDesc box;
  box.position = {deck_x, 0.45f, 0};
  box.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f})};
  box.colliders[0].friction = 1;
  BodyId id = world.add_body(box);
  for (int i = 0; i < 60; ++i) world.step(kDt);
  EXPECT_NEAR(world.velocity(id).x, 2, 0.05f);
  EXPECT_NEAR(world.transform(id).position.x - world.transform(deck).position.x, 0, 0.5f);

  // A lift rising alone, then met by a box put on it: the solver must see the lift's move of the
  // last step, not since some step long ago (that would throw the box up at ~100 m/s).
  BodyDesc lift = platform;
  lift.position = {20, -0.5f, 0};
  BodyId up = world.add_body(lift);
  world.set_velocity(up, {0, 1, 0});
  for (int i = 0; i < 100; ++i) world.step(kDt);
  const Vec3 top = world.transform(up).position;
  box.position = {top.x, top.y + 0.5f + 0.5f, 0};
  BodyId rider = world.add_body(box);
  float fastest = 0;
  for (int i = 0; i < 60; ++i) {
    world.step(kDt);
    fastest = std::max(fastest, world.velocity(rider).y);
  }
  EXPECT_LT(fastest, 3.0f) << "thrown up by a stale pose of the lift";
  EXPECT_NEAR(world.velocity(rider).y, 1, 0.1f);
}

TEST(Determinism3D, SameCallsGiveBitIdenticalResults) {
  auto run = [] {
    PhysicsWorld3D world;
    BodyDesc floor;
    floor.mass = 0;
    floor.position = {0, -0.5f, 0};
    floor.colliders = {ColliderDesc::box({10, 0.5f, 10})};
    world.add_body(floor);
    std::vector<BodyId> ids;
    for (int i = 0; i < 12; ++i) {
      BodyDesc d;
      d.user_id = static_cast<std::uint64_t>(i + 10);
      d.position = {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)};
      d.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f})};
      d.colliders[0].restitution = 0.3f;
      ids.push_back(world.add_body(d));
    }
    std::vector<float> out;
    for (int s = 0; s < 200; ++s) {
      world.step(kDt);
      for (const ContactEvent& e : world.events()) out.push_back(static_cast<float>(e.user_a * 1000 + e.user_b));
    }
    for (BodyId id : ids) {
      Pose3D p = world.transform(id);
      out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.w});
    }
    return out;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace bb
