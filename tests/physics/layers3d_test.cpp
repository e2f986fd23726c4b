// Collision layers in the 3D world: colliders on layers that ignore each other never touch,
// push or report each other, and ignoring a pair changes nothing else in the world.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/physics/world3d.h"
#include "physics_fixture.h"

namespace bb {
namespace {

constexpr float kDt = 0.02f;
constexpr int kFloorLayer = 1, kMoverLayer = 2, kOtherLayer = 3;

int events(const std::vector<ContactEvent>& log, ContactKind kind, int collider_b = -1) {
  int n = 0;
  for (const ContactEvent& e : log)
    if (e.kind == kind && (collider_b < 0 || e.collider_b == collider_b)) ++n;
  return n;
}

struct LayerCase {
  const char* what;
  bool kinematic_trigger;  // else a dynamic box falling onto the floor
  bool ignore;
  int contacts, triggers;
  float end_y;  // where the mover's centre ends after 100 steps; below -1: it fell through
};

class Layers3D : public ::testing::TestWithParam<LayerCase> {};

TEST_P(Layers3D, IgnoringLayersNeitherTouchNorTrigger) {
  const LayerCase& c = GetParam();
  PhysicsWorld3D world;
  if (c.ignore) world.set_layers_collide(kFloorLayer, kMoverLayer, false);
  EXPECT_EQ(world.layers_collide(kMoverLayer, kFloorLayer), !c.ignore);
  BodyDesc floor;
  floor.user_id = 1;
  floor.mass = 0;
  floor.position = {0, -0.5f, 0};
  floor.colliders = {ColliderDesc::box({10, 0.5f, 10})};
  floor.colliders[0].layer = kFloorLayer;
  world.add_body(floor);
  BodyDesc mover;
  mover.user_id = 2;
  mover.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f})};
  mover.colliders[0].layer = kMoverLayer;
  mover.colliders[0].is_trigger = c.kinematic_trigger;
  mover.kinematic = c.kinematic_trigger;
  mover.position = {-5, c.kinematic_trigger ? 0.2f : 2.0f, 0};
  BodyId id = world.add_body(mover);
  if (c.kinematic_trigger) world.set_velocity(id, {5, 0, 0});
  std::vector<ContactEvent> log;
  for (int i = 0; i < 100; ++i) {
    world.step(kDt);
    log.insert(log.end(), world.events().begin(), world.events().end());
  }
  EXPECT_EQ(events(log, ContactKind::Contact), c.contacts);
  EXPECT_EQ(events(log, ContactKind::Trigger), c.triggers);
  if (c.end_y < -1)
    EXPECT_LT(world.transform(id).position.y, -1.0f);
  else
    EXPECT_NEAR(world.transform(id).position.y, c.end_y, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Layers3D,
    ::testing::Values(LayerCase{"BoxLandsOnFloor", false, false, 1, 0, 0.5f},
                      LayerCase{"BoxFallsThroughIgnoredFloor", false, true, 0, 0, -2},
                      LayerCase{"TriggerEntersFloor", true, false, 0, 1, 0.2f},
                      LayerCase{"TriggerPassesIgnoredFloor", true, true, 0, 0, 0.2f}),
    [](const auto& p) { return std::string(p.param.what); });

// A body of two triggers on different layers passes a static block whose layer ignores one of
// them: only the other reports, by its own collider index.
TEST(LayersMixed3D, AMixedBodyReportsOnlyItsCollidersThatMeet) {
  PhysicsWorld3D world;
  world.set_layers_collide(kFloorLayer, kMoverLayer, false);
  BodyDesc block;
  block.user_id = 1;
  block.mass = 0;
  block.colliders = {ColliderDesc::box({0.5f, 2, 0.5f})};
  block.colliders[0].layer = kFloorLayer;
  world.add_body(block);
  BodyDesc mover;
  mover.user_id = 2;
  mover.kinematic = true;
  mover.position = {-4, 0, 0};
  mover.colliders = {ColliderDesc::box({0.3f, 0.3f, 0.3f}, {0, 1, 0}), ColliderDesc::box({0.3f, 0.3f, 0.3f}, {0, -1, 0})};
  for (ColliderDesc& d : mover.colliders) d.is_trigger = true;
  mover.colliders[0].layer = kMoverLayer;
  mover.colliders[1].layer = kOtherLayer;
  BodyId id = world.add_body(mover);
  world.set_velocity(id, {5, 0, 0});
  std::vector<ContactEvent> log;
  for (int i = 0; i < 80; ++i) {
    world.step(kDt);
    log.insert(log.end(), world.events().begin(), world.events().end());
  }
  EXPECT_EQ(events(log, ContactKind::Trigger, 0), 0);
  EXPECT_EQ(events(log, ContactKind::Trigger, 1), 1);

  // Switched back on, the rule holds from the next step for the pair already there.
  world.set_transform(id, {-2, 0, 0}, {});
  world.set_layers_collide(kMoverLayer, kFloorLayer, true);
  log.clear();
  for (int i = 0; i < 80; ++i) {
    world.step(kDt);
    log.insert(log.end(), world.events().begin(), world.events().end());
  }
  EXPECT_EQ(events(log, ContactKind::Trigger, 0), 1);
  EXPECT_EQ(events(log, ContactKind::Trigger, 1), 1);
}

// A box slides across two kinematic blocks while a kinematic trigger sits in the first block
// and then leaves it. Whether the trigger's layer meets the blocks or not, the box must move to
// the bit: an ignored pair must not reorder the contacts the solver meets.
TEST(LayersQuiet3D, AnIgnoredPairLeavesTheOtherBodiesBitIdentical) {
  struct Out {
    std::vector<float> poses;
    int triggers = 0;
  };
  auto run = [](bool ignore) {
    PhysicsWorld3D world;
    if (ignore) world.set_layers_collide(kFloorLayer, kMoverLayer, false);
    for (float x : {-1.0f, 1.0f}) {
      BodyDesc block;
      block.user_id = 10;
      block.kinematic = true;
      block.position = {x, -0.5f, 0};
      block.colliders = {ColliderDesc::box({1, 0.5f, 1})};
      block.colliders[0].layer = kFloorLayer;
      block.colliders[0].friction = 0.8f;
      world.add_body(block);
    }
    BodyDesc zone;
    zone.user_id = 20;
    zone.kinematic = true;
    zone.position = {-1, -0.5f, 0};
    zone.colliders = {ColliderDesc::box({0.3f, 0.3f, 0.3f})};
    zone.colliders[0].is_trigger = true;
    zone.colliders[0].layer = kMoverLayer;
    BodyId trigger = world.add_body(zone);
    BodyDesc box;
    box.user_id = 30;
    box.position = {-0.2f, 0.6f, 0.1f};
    box.rotation = Quat::euler(0, 20, 3);
    box.colliders = {ColliderDesc::box({0.4f, 0.4f, 0.4f})};
    box.colliders[0].friction = 0.7f;
    BodyId id = world.add_body(box);
    world.set_velocity(id, {1.5f, 0, 0.4f});
    Out out;
    for (int i = 0; i < 120; ++i) {
      if (i == 30) world.set_velocity(trigger, {0, -20, 0});  // leaves the block's pair
      world.step(kDt);
      out.triggers += events(world.events(), ContactKind::Trigger);
      Pose3D p = world.transform(id);
      out.poses.insert(out.poses.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                                         p.rotation.z, p.rotation.w});
    }
    return out;
  };
  Out met = run(false), ignored = run(true);
  EXPECT_GT(met.triggers, 0);
  EXPECT_EQ(ignored.triggers, 0);
  ASSERT_EQ(met.poses.size(), ignored.poses.size());
  EXPECT_EQ(std::memcmp(met.poses.data(), ignored.poses.data(), met.poses.size() * sizeof(float)), 0);
}

TEST(LayersBadInput3D, LayersOutsideTheRangeAreTakenAsZeroWithAMessage) {
  LogCapture capture;
  const std::vector<std::string>& lines = capture.lines();
  PhysicsWorld3D world;
  world.set_layers_collide(0, 32, false);
  world.set_layers_collide(-1, 2, false);
  EXPECT_TRUE(world.layers_collide(0, 32));
  EXPECT_EQ(lines.size(), 2u);
  world.set_layers_collide(0, 5, false);
  BodyDesc floor;
  floor.mass = 0;
  floor.position = {0, -0.5f, 0};
  floor.colliders = {ColliderDesc::box({10, 0.5f, 10})};
  floor.colliders[0].layer = 5;
  world.add_body(floor);
  BodyDesc box;
  box.user_id = 2;
  box.position = {0, 0.6f, 0};
  box.colliders = {ColliderDesc::box({0.5f, 0.5f, 0.5f})};
  box.colliders[0].layer = 40;  // taken as layer 0, which ignores the floor's
  BodyId id = world.add_body(box);
  for (int i = 0; i < 20; ++i) world.step(kDt);
  EXPECT_LT(world.transform(id).position.y, 0.0f);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("layer"), std::string::npos);
}

// The component side: a collider's layer reaches its body and is copied with the collider.
TEST(LayersComponents, ACopiedColliderKeepsItsLayerAndIgnoresWhatItsLayerIgnores) {
  test::Log log;
  test::PhysicsWorld w([&](Scene& scene) {
    Object& zone = *scene.create("Zone");
    zone.add<BoxCollider>(Vec3{2, 2, 2}).set_is_trigger(true);
    zone.add<test::Toucher>(&log);
    Object& a = *scene.create("A");
    a.set_position({0, 3, 0});
    a.add<Rigidbody>();
    a.add<BoxCollider>().set_layer(kMoverLayer);
    a.add<test::Toucher>(&log);
    Object& b = *scene.create("B");
    b.set_position({3, 3, 0});
    b.add<Rigidbody>();
    b.add<BoxCollider>();
    b.add<test::Toucher>(&log);
  });
  w.physics.set_layers_collide(0, kMoverLayer, false);
  Object& a = *w.scene().find("A");
  ASSERT_EQ(a.get<BoxCollider>()->layer(), kMoverLayer);
  BoxCollider copy(*a.get<BoxCollider>());
  EXPECT_EQ(copy.layer(), kMoverLayer);
  w.scene().find("B")->set_position({0, 3, 0.5f});
  w.steps(60);
  EXPECT_EQ(test::count(log, "Zone:trigger:B"), 1);
  EXPECT_EQ(test::count(log, "Zone:trigger:A"), 0);
  EXPECT_EQ(test::count(log, "A:trigger:Zone"), 0);
}

}  // namespace
}  // namespace bb
