// Point and circle queries on the 2D world, and colliders on child objects that follow them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"

namespace bb::test {
namespace {

// Keeps the order and number of the hits, so comparing the result with a list also checks sorting
// and duplicates.
std::vector<std::string> names(const std::vector<OverlapHit2D>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.object->name());
  return out;
}

// Two overlapping discs, a trigger over both, a switched-off disc and a box, all static but one.
void build_query_scene(Scene& s) {
  // A spans x from -1 to 1 and B from 0.5 to 2.5, so a point at x = 0.75 lies in both.
  Object* a = s.create("A");
  a->set_position({0, 0, 0});
  a->add<CircleCollider2D>(1.0f);
  Object* b = s.create("B");
  b->set_position({1.5f, 0, 0});
  b->add<Rigidbody2D>().set_body_type(BodyType2D::Kinematic);  // a body, but never pushed
  b->add<CircleCollider2D>(1.0f);
  Object* zone = s.create("Zone");
  zone->add<BoxCollider2D>(Vec2{8, 8}).set_is_trigger(true);
  Object* off = s.create("Off");
  off->set_position({0.5f, 0, 0});
  // This disc spans x from -0.5 to 1.5 and covers x = 0.75 too, so nothing but the switch keeps it
  // out of the results.
  off->add<CircleCollider2D>(1.0f).set_enabled(false);
  Object* box = s.create("Box");
  box->set_position({5, 0, 0});
  // Turned by 45 degrees, the 1 x 1 box has tips 0.707 from its centre, at x = 4.293 and 5.707;
  // unturned it would end at 5.5 and miss the point at 5.65.
  box->set_rotation(Quat::euler(0, 0, 45));
  box->add<BoxCollider2D>(Vec2{1, 1});
}

TEST(Queries2D, PointAndCircleFindEnabledCollidersSolidFirstInBuildOrder) {
  PhysicsWorld w(build_query_scene);
  w.steps(1);
  struct Case {
    const char* what;
    std::vector<OverlapHit2D> hits;
    std::vector<std::string> expected;
  };
  // The circle at x = -1.5 reaches -0.9 with radius 0.6, past A's edge at -1, but just -1.05 with
  // radius 0.45. The one at 2.5 with radius 2 spans 0.5 to 4.5 and so takes in the box's left tip.
  const Case cases[] = {
      {"between the discs", w.physics.overlap_point2d({0.75f, 0}), {"A", "B"}},
      {"triggers on request, after the solid", w.physics.overlap_point2d({0.75f, 0}, true), {"A", "B", "Zone"}},
      {"only the trigger", w.physics.overlap_point2d({-3, 3}, true), {"Zone"}},
      {"the turned box's corner is out", w.physics.overlap_point2d({5.6f, 0.6f}), {}},
      {"the turned box's tip is in", w.physics.overlap_point2d({5.65f, 0}), {"Box"}},
      {"a circle reaching A only", w.physics.overlap_circle2d({-1.5f, 0}, 0.6f), {"A"}},
      {"a circle just short of A", w.physics.overlap_circle2d({-1.5f, 0}, 0.45f), {}},
      {"a circle over everything solid", w.physics.overlap_circle2d({2.5f, 0}, 2.0f), {"A", "B", "Box"}},
      {"a bad radius finds nothing", w.physics.overlap_circle2d({0, 0}, -1), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(c.hits), c.expected) << c.what;
}

TEST(Queries2D, SeeWhatCodeMovedAndSwitchedSinceTheLastStep) {
  PhysicsWorld w(build_query_scene);
  w.steps(1);
  Object* a = w.scene().find("A");
  a->set_position({-4, 0, 0});
  EXPECT_EQ(names(w.physics.overlap_point2d({-4, 0})), std::vector<std::string>{"A"});
  w.scene().find("Off")->get<CircleCollider2D>()->set_enabled(true);
  // A has moved away to x = -4. Off comes after B because it was built later.
  EXPECT_EQ(names(w.physics.overlap_point2d({0.7f, 0})), (std::vector<std::string>{"B", "Off"}));
  w.scene().find("B")->set_active(false);
  EXPECT_EQ(names(w.physics.overlap_point2d({0.7f, 0})), std::vector<std::string>{"Off"});
}

// A dynamic ball with a small trigger on a grandchild, moved by code like an aiming marker.
TEST(Queries2D, AChildColliderFollowsItsObjectAndNeverTouchesItsOwnBody) {
  // Declared before the world because the Touchers keep a pointer to it.
  Log log;
  PhysicsWorld w([&](Scene& s) {
    Object* ball = s.create("Ball");
    ball->add<Rigidbody2D>().set_gravity_scale(0);
    ball->add<CircleCollider2D>(0.5f);
    ball->add<Toucher>(&log);
    Object* arm = s.create("Arm", ball);
    Object* tip = s.create("Tip", arm);
    tip->add<CircleCollider2D>(0.2f).set_is_trigger(true);
    tip->add<Toucher>(&log);
    Object* other = s.create("Other");
    other->set_position({4, 0, 0});
    other->add<Rigidbody2D>().set_gravity_scale(0);
    other->add<CircleCollider2D>(0.5f);
  });
  w.steps(2);
  EXPECT_TRUE(log.empty()) << "the tip sits inside its own ball";
  Object* tip = w.scene().find("Tip");
  // At x = 2 the tip spans 1.8 to 2.2, clear of its own ball, which ends at 0.5, and of Other,
  // which starts at 3.5.
  tip->set_position({2, 0, 0});
  w.steps(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(names(w.physics.overlap_point2d({2, 0}, true)), std::vector<std::string>{"Tip"});
  tip->set_position({3.7f, 0, 0});
  w.steps(3);
  EXPECT_EQ(count(log, "Tip:trigger:Other"), 1) << "reported once while it stays";
  // The touch goes to the object that holds the collider, not to the ancestor that holds the body.
  EXPECT_EQ(count(log, "Ball:trigger:Other"), 0);
  // The ball moves; the tip keeps its place relative to it and stays in the other ball.
  w.scene().find("Ball")->set_position({0, 0.1f, 0});
  // The tip is still overlapping Other after both moves, so this must not count as leaving and
  // entering again.
  tip->set_position({3.7f, 0.1f, 0});
  w.steps(3);
  EXPECT_EQ(count(log, "Tip:trigger:Other"), 1);
}

TEST(Queries2D, SensorsOverlappingEachOtherReportATriggerEntry) {
  Log log;
  PhysicsWorld w([&](Scene& s) {
    // Centres 0.9 apart with radii of 0.5 overlap by 0.1 from the start, so one step is enough for
    // both entries.
    for (float x : {0.0f, 0.9f}) {
      Object* o = s.create(x == 0 ? "Left" : "Right");
      o->set_position({x, 0, 0});
      o->add<Rigidbody2D>().set_gravity_scale(0);
      o->add<CircleCollider2D>(0.5f).set_is_trigger(true);
      o->add<Toucher>(&log);
    }
  });
  w.steps(1);
  EXPECT_EQ(count(log, "Left:trigger:Right"), 1);
  EXPECT_EQ(count(log, "Right:trigger:Left"), 1);
}

}  // namespace
}  // namespace bb::test
