// The 3D physics components driven through a real engine: forces, contact and trigger entries,
// switched-off colliders, gravity, template copies, destruction, objects moved by code, shapes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/resources.h"
#include "physics_fixture.h"

namespace bb::test {
namespace {

constexpr float kDt = Time::kFixedStep;

// A static 20 x 1 x 20 floor whose top face is at y = 0.
Object* add_floor(Scene& s, Log* log) {
  Object* floor = s.create("Floor");
  floor->set_position({0, -0.5f, 0});
  // The size is the full extent, not half of it: a height of 1 centred at y = -0.5 puts the top at
  // 0. With no Rigidbody on it, the collider is static.
  floor->add<BoxCollider>(Vec3{20, 1, 20});
  floor->add<Toucher>(log);
  return floor;
}

// A dynamic unit box.
Object* add_box(Scene& s, const char* name, Vec3 at, Log* log) {
  Object* box = s.create(name);
  box->set_position(at);
  box->add<Rigidbody>();
  // The default box is one unit on each side, so it rests on the floor with its centre at y = 0.5.
  box->add<BoxCollider>();
  box->add<Toucher>(log);
  return box;
}

// A static trigger plate 4 x 0.5 x 4.
Object* add_zone(Scene& s, Vec3 at, Log* log) {
  Object* zone = s.create("Zone");
  zone->set_position(at);
  zone->add<BoxCollider>(Vec3{4, 0.5f, 4}).set_is_trigger(true);
  zone->add<Toucher>(log);
  return zone;
}

struct ForceCase {
  const char* name;
  float mass;
  Vec3 force;
  bool gravity;
  bool mass_set_live;  // the mass changes after the body exists (the body is rebuilt)
  Vec3 expected;       // velocity after one step from rest
};

class Force3D : public ::testing::TestWithParam<ForceCase> {};

TEST_P(Force3D, OneStepOfForceChangesVelocityByForceTimesStepOverMass) {
  const ForceCase& c = GetParam();
  Rigidbody* rb = nullptr;
  PhysicsWorld w([&](Scene& s) {
    Object* o = s.create("Body");
    rb = &o->add<Rigidbody>();
    o->add<SphereCollider>();
    rb->set_use_gravity(c.gravity);
    if (!c.mass_set_live) rb->set_mass(c.mass);
  });
  // The mass must change before the forces are added: this case checks that the step divides by
  // the new mass, not by the one the body was built with.
  if (c.mass_set_live) rb->set_mass(c.mass);
  rb->add_force(c.force * 0.5f);  // forces add up until the step
  rb->add_force(c.force * 0.5f);
  w.steps(1);
  Vec3 v = rb->velocity();
  EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
  EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
  w.steps(1);  // the force is spent: only gravity acts now
  EXPECT_NEAR(rb->velocity().y - v.y, c.gravity ? -9.81f * kDt : 0.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, v.x, 1e-4f);
}

// MassSetLive: {10, 0, -20} * 0.02 / 0.5 = {0.4, 0, -0.8}. WithGravity: 250 * 0.02 = 5, less one
// step of gravity, 0.1962.
INSTANTIATE_TEST_SUITE_P(
    Cases, Force3D,
    ::testing::Values(ForceCase{"OneKg", 1, {0, 250, 0}, false, false, {0, 5, 0}},
                      ForceCase{"TwoKg", 2, {0, 250, 0}, false, false, {0, 2.5f, 0}},
                      ForceCase{"MassSetLive", 0.5f, {10, 0, -20}, false, true, {0.4f, 0, -0.8f}},
                      ForceCase{"WithGravity", 1, {0, 250, 0}, true, false, {0, 5 - 9.81f * kDt, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Contact3D, EntryReachesBothObjectsOnceAndAgainAfterSeparating) {
  Log log;
  Object* box = nullptr;
  PhysicsWorld w([&](Scene& s) {
    add_floor(s, &log);
    box = add_box(s, "Box", {0, 2, 0}, &log);
  });
  w.steps(100);  // falls, lands, rests for over a second
  EXPECT_EQ(log, (Log{"Floor:contact:Box", "Box:contact:Floor"}));
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
  // Each side gets its own view of the same contact: own and other swap, and the normal and
  // relative velocity change sign. The box lands at about 5.4 units per second, so it sees about
  // +5.4 and the floor about -5.4.
  const Contact& c = box->get<Toucher>()->last;
  EXPECT_EQ(c.own_collider, box->get<BoxCollider>());
  EXPECT_EQ(c.other_collider, w.scene().find("Floor")->get<BoxCollider>());
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);             // away from the floor
  EXPECT_GT(c.relative_velocity.y, 1.0f);            // the floor's velocity minus the falling box's
  const Contact& f = w.scene().find("Floor")->get<Toucher>()->last;
  EXPECT_EQ(f.other, box);
  EXPECT_NEAR(f.normal.y, -1.0f, 1e-3f);              // away from the box
  EXPECT_LT(f.relative_velocity.y, -1.0f);

  box->set_position({0, 3, 0});  // moved by code: the body follows, and leaves the floor
  w.steps(100);
  EXPECT_EQ(count(log, "Box:contact:Floor"), 2);
  EXPECT_EQ(count(log, "Floor:contact:Box"), 2);
  EXPECT_EQ(log.size(), 4u);
}

TEST(Contact3D, TriggerEntryReachesBothObjectsAndTheBodyPassesThrough) {
  Log log;
  Object* box = nullptr;
  PhysicsWorld w([&](Scene& s) {
    add_floor(s, &log);
    add_zone(s, {0, 2, 0}, &log);
    box = add_box(s, "Box", {0, 4, 0}, &log);
  });
  // The box's bottom starts at 3.5 and meets the zone's top at 2.25 well before the floor, so the
  // trigger entries come first here. Reaching the floor takes about 42 of the 120 steps.
  w.steps(120);
  EXPECT_EQ(log, (Log{"Zone:trigger:Box", "Box:trigger:Zone", "Floor:contact:Box", "Box:contact:Floor"}));
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
}

TEST(Contact3D, ContactsOfAStepComeBeforeItsTriggersInCreationOrder) {
  Log log;
  PhysicsWorld w([&](Scene& s) {
    add_floor(s, &log);
    add_zone(s, {0, 0, 0}, &log);
    // The bottom is at -0.01, inside both the floor and the zone, so both touches fall in the same
    // step. Floor and zone overlap each other as well, but a pair of static colliders makes no
    // entry.
    add_box(s, "Box", {0, 0.49f, 0}, &log);  // already on the floor and in the zone
  });
  w.steps(1);
  EXPECT_EQ(log, (Log{"Floor:contact:Box", "Box:contact:Floor", "Zone:trigger:Box", "Box:trigger:Zone"}));
}

// The three objects a switch test drops a box through: a trigger zone, then the floor.
struct Drop {
  Object* floor;
  Object* zone;
  Object* box;
};

// set is called once with false while the scene is being built and once with true on the running
// world, so a case must work at both times. falls_through means that the box ends below y = -1.
struct SwitchCase {
  const char* name;
  std::function<void(const Drop&, bool on)> set;  // switches the part under test
  Log while_off;                                  // the touches while it is off
  bool falls_through;
};

class Switch3D : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(Switch3D, SwitchedOffColliderNeitherTouchesNorTriggersUntilSwitchedOn) {
  const SwitchCase& c = GetParam();
  Log log;
  Drop drop{};
  PhysicsWorld w([&](Scene& s) {
    drop.floor = add_floor(s, &log);
    drop.zone = add_zone(s, {0, 2, 0}, &log);
    drop.box = add_box(s, "Box", {0, 4, 0}, &log);
    // Switching off comes last in the build, because the cases look up components on objects that
    // must already exist.
    c.set(drop, false);  // off from the start
  });
  w.steps(120);
  EXPECT_EQ(log, c.while_off);
  EXPECT_EQ(drop.box->position().y < -1, c.falls_through);

  c.set(drop, true);
  // The box goes back to its starting height in every case, since one already resting on the floor
  // would make no new contact. Its velocity is cleared too: after 120 steps of free fall it would
  // be about 23.5 units per second downward.
  drop.box->set_position({0, 4, 0});
  drop.box->get<Rigidbody>()->set_velocity({});
  // Cleared just before stepping, so the comparison below covers only the second drop. With
  // everything on, each case must give the same four entries.
  log.clear();
  w.steps(120);
  EXPECT_EQ(log, (Log{"Zone:trigger:Box", "Box:trigger:Zone", "Floor:contact:Box", "Box:contact:Floor"}));
}

// With its own collider off the box still falls, because the Rigidbody stays active, but it
// touches nothing. The last two cases expect the same result from disabling the collider and from
// deactivating its whole object.
INSTANTIATE_TEST_SUITE_P(
    Cases, Switch3D,
    ::testing::Values(
        SwitchCase{"BodyCollider", [](const Drop& d, bool on) { d.box->get<BoxCollider>()->set_enabled(on); }, {},
                   true},
        SwitchCase{"FloorCollider", [](const Drop& d, bool on) { d.floor->get<BoxCollider>()->set_enabled(on); },
                   {"Zone:trigger:Box", "Box:trigger:Zone"}, true},
        SwitchCase{"TriggerCollider", [](const Drop& d, bool on) { d.zone->get<BoxCollider>()->set_enabled(on); },
                   {"Floor:contact:Box", "Box:contact:Floor"}, false},
        SwitchCase{"TriggerObjectInactive", [](const Drop& d, bool on) { d.zone->set_active(on); },
                   {"Floor:contact:Box", "Box:contact:Floor"}, false}),
    [](const auto& p) { return std::string(p.param.name); });

// before_load runs while the scene is built, after_load on the loaded world before its first step.
// Each case uses one and leaves the other empty.
struct HoldCase {
  const char* name;
  std::function<void(Rigidbody&)> before_load;
  std::function<void(Rigidbody&)> after_load;
};

class Hold3D : public ::testing::TestWithParam<HoldCase> {};

TEST_P(Hold3D, BodyKeepsItsHeight) {
  Rigidbody* rb = nullptr;
  Object* o = nullptr;
  PhysicsWorld w([&](Scene& s) {
    o = s.create("Body");
    o->set_position({0, 3, 0});
    rb = &o->add<Rigidbody>();
    o->add<BoxCollider>();
    GetParam().before_load(*rb);
  });
  GetParam().after_load(*rb);
  // Two seconds of free fall would be about 20 units, and even a single step of gravity would fail
  // the exact checks below.
  w.steps(100);
  EXPECT_FLOAT_EQ(o->position().y, 3.0f);
  EXPECT_EQ(rb->velocity().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Hold3D,
    ::testing::Values(HoldCase{"GravityOffAsSetting", [](Rigidbody& rb) { rb.set_use_gravity(false); },
                               [](Rigidbody&) {}},
                      HoldCase{"GravitySwitchedOffLive", [](Rigidbody&) {},
                               [](Rigidbody& rb) { rb.set_use_gravity(false); }},
                      HoldCase{"FrozenY", [](Rigidbody&) {},
                               [](Rigidbody& rb) { rb.set_constraints(RigidbodyConstraints::FreezePositionY); }},
                      HoldCase{"Kinematic", [](Rigidbody& rb) { rb.set_is_kinematic(true); },
                               [](Rigidbody&) {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Lifetime3D, TemplateCopiesGetTheirOwnBodiesAndDestroyedObjectsLeaveTheWorld) {
  Log log;
  PhysicsWorld w([&](Scene& s) { add_floor(s, &log); });
  w.engine->resources().add_template("Crate", [&](Object& root) {
    root.add<Rigidbody>();
    // The Toucher sits on the root while the collider sits on the child, which lets the test show
    // which of the two objects gets the entry.
    root.add<Toucher>(&log);
    Object* shell = root.scene().create("Shell", &root);  // the collider sits on a child
    shell->add<BoxCollider>();
  });
  Object* original = w.engine->resources().template_object("Crate");
  ASSERT_NE(original, nullptr);
  Object* a = w.scene().instantiate(*original, Vec3{0, 2, 0});
  Object* b = w.scene().instantiate(*original, Vec3{-3, 2, 0});
  EXPECT_EQ(w.physics.body_count(), 3u);  // the floor and the two copies; never the original
  a->get<Rigidbody>()->set_velocity({4, 0, 0});
  // The copy a needs about 28 steps to land and has moved some 2 units along x by then, so
  // friction on the floor cannot keep it below 1. The copy b must stay in its column, which shows
  // that the velocity was set on one body only.
  w.steps(60);
  EXPECT_GT(a->position().x, 1.0f);
  EXPECT_NEAR(b->position().x, -3.0f, 1e-3f);
  EXPECT_NEAR(b->position().y, 0.5f, 0.02f);
  // The child's collider touched: the floor's other is the child, and the copy's root heard nothing.
  EXPECT_EQ(count(log, "Floor:contact:Shell"), 2);
  EXPECT_EQ(count(log, "Crate(Clone):contact:Floor"), 0);

  w.scene().destroy(*a);
  w.steps(1);
  EXPECT_EQ(w.physics.body_count(), 2u);
  w.scene().destroy(*b);
  w.scene().destroy(*w.scene().find("Floor"));
  w.steps(1);
  EXPECT_EQ(w.physics.body_count(), 0u);
}

TEST(Lifetime3D, RigidbodyAddedLaterTakesOverTheCollidersBelowIt) {
  Log log;
  Object* crate = nullptr;
  PhysicsWorld w([&](Scene& s) {
    add_floor(s, &log);
    crate = s.create("Crate");
    crate->set_position({0, 3, 0});
    s.create("Shell", crate)->add<BoxCollider>();  // a static collider so far
  });
  w.steps(10);
  // The floor and the shell. Without a Rigidbody above it the shell is static, so the crate hangs
  // at y = 3.
  EXPECT_EQ(w.physics.body_count(), 2u);
  EXPECT_FLOAT_EQ(crate->position().y, 3.0f);
  crate->add<Rigidbody>();
  EXPECT_EQ(w.physics.body_count(), 2u);  // the shell's static body became the crate's
  w.steps(100);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);
  // Only the floor has a Toucher, so one landing gives one entry, and it names the child that
  // holds the collider.
  EXPECT_EQ(log, (Log{"Floor:contact:Shell"}));
}

TEST(Query3D, RaycastNamesTheNearestColliderAndItsObject) {
  Log log;
  PhysicsWorld w([&](Scene& s) {
    add_floor(s, &log);
    add_zone(s, {0, 2, 0}, &log);
  });
  // Triggers are skipped unless the last argument is true, so this ray passes the zone at y = 2
  // and meets the floor's top after 10 units. The same ray with triggers stops at the zone's top,
  // y = 2.25.
  auto hit = w.physics.raycast({0, 10, 0}, {0, -1, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Floor");
  EXPECT_EQ(hit->collider, hit->object->get<BoxCollider>());
  EXPECT_NEAR(hit->distance, 10.0f, 1e-3f);
  auto trigger = w.physics.raycast({0, 10, 0}, {0, -1, 0}, 100, true);
  ASSERT_TRUE(trigger);
  EXPECT_EQ(trigger->object->name(), "Zone");
  EXPECT_FALSE(w.physics.raycast({0, 10, 0}, {0, 1, 0}, 100));
  // A direction of zero length gives no hit rather than an error.
  EXPECT_FALSE(w.physics.raycast({0, 10, 0}, {0, 0, 0}, 100));
}

TEST(Moved3D, StaticCollidersMovedByCodeMoveTheirBodies) {
  Log log;
  Object* box = nullptr;
  Object* zone = nullptr;
  PhysicsWorld w([&](Scene& s) {
    add_floor(s, &log);
    zone = add_zone(s, {50, 0, 0}, &log);
    box = add_box(s, "Box", {0, 0.5f, 0}, &log);
  });
  // Lets the box settle and log its contact with the floor, which is then cleared. The resting
  // contact must not be reported again when the zone arrives.
  w.steps(20);
  log.clear();
  zone->set_position({0, 0.5f, 0});  // onto the resting box
  w.steps(2);
  EXPECT_EQ(log, (Log{"Zone:trigger:Box", "Box:trigger:Zone"}));
  w.scene().find("Floor")->set_position({100, -0.5f, 0});  // away from under the box
  // The floor now spans x from 90 to 110. Half a second of falling is about 1.27 units, which
  // takes the box from 0.5 to about -0.77, so a body at rest must start moving once its support is
  // gone.
  w.steps(25);
  EXPECT_LT(box->position().y, -0.5f);
}

struct ShapeCase {
  const char* name;
  std::function<void(Object& body, Scene& s)> build;  // on a rigidbody with frozen rotation
  float rest_height;                                  // of the rigidbody's object
};

class Shapes3D : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes3D, ShapesRestAtTheirScaledSizeAndPlacement) {
  Log log;
  Object* body = nullptr;
  PhysicsWorld w([&](Scene& s) {
    add_floor(s, &log);
    body = s.create("Body");
    body->set_position({0, 4, 0});
    // Rotation is frozen so that the upright capsule and the shapes set off centre cannot tip
    // over, which would change the height they rest at.
    body->add<Rigidbody>().set_constraints(RigidbodyConstraints::FreezeRotation);
    GetParam().build(*body, s);
  });
  w.steps(150);
  EXPECT_NEAR(body->position().y, GetParam().rest_height, 0.02f);
  EXPECT_EQ(log.size(), 1u);  // the floor's one contact
}

// The rest height is the distance from the object's origin down to the lowest point of its shape.
// BoxCentre: half of 2 less the offset 0.5 gives 0.5. CapsuleUpright: the height 3 includes the
// round ends, so half of it is 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shapes3D,
    ::testing::Values(
        ShapeCase{"BoxScaled",
                  [](Object& b, Scene&) {
                    // The scale doubles the unit box, and half of 2 is 1.
                    b.set_local_scale({2, 2, 2});
                    b.add<BoxCollider>();
                  },
                  1.0f},
        ShapeCase{"BoxCentre", [](Object& b, Scene&) { b.add<BoxCollider>(Vec3{1, 2, 1}, Vec3{0, 0.5f, 0}); }, 0.5f},
        ShapeCase{"SphereScaled",
                  [](Object& b, Scene&) {
                    // The sphere stays round under an uneven scale; the 3 on y applies to its
                    // radius: 0.5 * 3 = 1.5.
                    b.set_local_scale({1, 3, 1});
                    b.add<SphereCollider>(0.5f);
                  },
                  1.5f},
        ShapeCase{"CapsuleUpright", [](Object& b, Scene&) { b.add<CapsuleCollider>(0.25f, 3.0f); }, 1.5f},
        ShapeCase{"CapsuleAlongX",
                  [](Object& b, Scene&) {
                    // The last argument 0 lays the capsule along x, so it rests on its side and
                    // the length of 4 plays no part. Scale 2 across that axis makes the radius 0.5
                    // * 2 = 1.
                    b.set_local_scale({1, 2, 1});
                    b.add<CapsuleCollider>(0.5f, 4.0f, 0);
                  },
                  1.0f},
        ShapeCase{"ChildCollider",
                  [](Object& b, Scene& s) {
                    Object* child = s.create("Child", &b);
                    // The child's box reaches from -1.5 to -0.5 below the body, so the body's
                    // origin rests at 1.5.
                    child->set_local_position({0, -1, 0});
                    child->add<BoxCollider>();
                  },
                  1.5f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Motion3D, KinematicBodyMovesByItsVelocityAndObjectsFollowBodies) {
  Object* mover = nullptr;
  PhysicsWorld w([&](Scene& s) {
    mover = s.create("Mover");
    mover->set_position({0, 1, 0});
    mover->add<Rigidbody>().set_is_kinematic(true);
    mover->add<BoxCollider>();
  });
  Rigidbody& rb = *mover->get<Rigidbody>();
  rb.set_velocity({2, 0, 0});
  rb.set_angular_velocity({0, 90, 0});
  // One second at 2 units and 90 degrees per second. Gravity must not act on a kinematic body, so
  // y stays at 1.
  w.steps(50);
  EXPECT_NEAR(mover->position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(mover->position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(mover->rotation().to_euler().y, 90.0f, 0.05f);
  EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);
  // The move does not cancel the velocity: the next step starts at -5 and adds 2 * 0.02, ending at
  // -4.96.
  rb.move_position({-5, 1, 0});
  w.steps(1);
  EXPECT_NEAR(mover->position().x, -5 + 2 * kDt, 1e-4f);
}

TEST(Inert3D, ComponentsWithoutAPhysicsSystemDoNothingAndNeverFail) {
  // Built directly rather than through PhysicsWorld, so no physics system is added and the setters
  // below run without a body.
  auto engine = std::make_unique<Engine>();
  Rigidbody* rb = nullptr;
  engine->register_scene("bare", [&](Scene& s) {
    Object* o = s.create("Body");
    rb = &o->add<Rigidbody>();
    o->add<BoxCollider>().set_enabled(false);
    o->add<CapsuleCollider>().set_height(3);
  });
  engine->load_scene("bare");
  rb->set_velocity({1, 2, 3});
  rb->add_force({0, 100, 0});
  rb->set_mass(5);
  for (int i = 0; i < 5; ++i) engine->step_frame(kDt);
  // The velocity reads back as it was set: neither the force nor the new mass alters it, and it
  // does not move the object from the origin.
  EXPECT_EQ(rb->velocity(), (Vec3{1, 2, 3}));
  EXPECT_EQ(engine->scene().find("Body")->position(), (Vec3{}));
}

}  // namespace
}  // namespace bb::test
