// World and local transforms.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "recorder.h"

namespace bb::test {
namespace {

// Checks position, rotation and scale arithmetic, first through objects in a scene and then on
// bare quaternions. The first two tests build a small hierarchy in the callback given to
// make_engine, change it, and read world or local values back; the last two need no scene. Vectors
// are compared by this helper, within 1e-4 on x, y and z separately, while the turn test demands
// identical bits.
void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, ChildFollowsParentAndReparentingKeepsTheWorldPlace) {
  Object *camera = nullptr, *spectrum = nullptr;
  auto e = make_engine([&](Scene& s) {
    camera = s.create("Camera");
    camera->set_position({10, 0, 0});
    camera->set_rotation(Quat::euler(0, 90, 0));
    camera->set_local_scale({2, 2, 2});
    spectrum = s.create("Spectrum");
    spectrum->set_position({12, 1, 0});
  });
  // Passing true keeps the world place, so the local values must absorb the camera's: under its
  // scale of 2, the world scale stays 1.
  spectrum->set_parent(camera, true);
  expect_near(spectrum->position(), {12, 1, 0});
  expect_near(spectrum->lossy_scale(), {1, 1, 1});
  camera->set_position({20, 0, 0});
  // The camera moved by 10 in x without turning, so the offset of (2, 1, 0) holds: 20 + 2 = 22.
  expect_near(spectrum->position(), {22, 1, 0});
  spectrum->set_parent(nullptr, true);
  expect_near(spectrum->position(), {22, 1, 0});
  EXPECT_EQ(spectrum->parent(), nullptr);
  EXPECT_TRUE(camera->children().empty());
  camera->set_parent(camera);  // a cycle is refused
  EXPECT_EQ(camera->parent(), nullptr);
}

// A turn ends exactly where setting the rotation times the turn ends, at any depth: spinning
// scenery turns every frame, and what it shows must not drift from the longer way.
TEST(Transform, TurnIsRotationTimesTheTurnToTheBit) {
  Object *top = nullptr, *mid = nullptr, *leaf = nullptr, *twin = nullptr;
  auto e = make_engine([&](Scene& s) {
    top = s.create("Top");
    top->set_rotation(Quat::euler(10, 33, 71));
    mid = s.create("Mid", top);
    mid->set_local_rotation(Quat::euler(-40, 5, 12));
    leaf = s.create("Leaf", mid);
    twin = s.create("Twin", mid);
  });
  // Compares bit patterns, which is stricter than ==: 0.0 and -0.0 count as different here.
  auto same = [](Quat a, Quat b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z) &&
           std::bit_cast<std::uint32_t>(a.w) == std::bit_cast<std::uint32_t>(b.w);
  };
  for (Object* o : {top, mid, leaf}) {
    // The leaf is checked against its sibling under the same parent; top and mid are checked
    // against themselves.
    Object* other = o == leaf ? twin : o;
    Quat before = o->local_rotation();
    for (int frame = 0; frame < 200; ++frame) {
      const Quat by = Quat::euler(0, 0, -2.5f - 0.01f * static_cast<float>(frame));
      o->set_local_rotation(before);
      other->set_local_rotation(before);
      o->turn(by);
      const Quat turned = o->local_rotation();
      // For top and mid this is the object just turned, so it must go back to the start before the
      // longer way is tried.
      other->set_local_rotation(before);
      other->set_rotation(other->rotation() * by);
      ASSERT_TRUE(same(turned, other->local_rotation())) << o->name() << " frame " << frame;
      // Each frame starts from the last result, so 200 turns of -2.5 to -4.49 degrees pile up.
      before = turned;
    }
  }
}

TEST(Transform, EulerAnglesRoundTripAndApplyZThenXThenY) {
  struct Case {
    Vec3 euler;
    Vec3 in, out;
  };
  for (const Case& c : {Case{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}}, Case{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                        Case{{90, 0, 0}, {0, 1, 0}, {0, 0, 1}}, Case{{0, 0, 180}, {0, 1, 0}, {0, -1, 0}}}) {
    Quat q = Quat::euler(c.euler);
    expect_near(q * c.in, c.out);
    // Compares the rotated vector and not the angles, since different Euler triples can mean the
    // same rotation.
    expect_near(Quat::euler(q.to_euler()) * c.in, c.out);
  }
  Vec3 e = Quat::euler(10, 335, 20).to_euler();
  // 335 must come back as 335, not as the equal angle -25.
  expect_near(e, {10, 335, 20});
}

TEST(Transform, NlerpTowardAGoalReachesIt) {
  Quat from = Quat::euler(0, 0, 40);
  Quat goal = Quat::euler(0, 0, 360);
  EXPECT_NEAR(std::abs(dot(Vec3{1, 0, 0}, nlerp(from, goal, 1) * Vec3{1, 0, 0})), 1.0f, 1e-5f);
  // 1.5 is capped at 1, so a long step cannot overshoot the goal; 0.3 below passes unchanged.
  EXPECT_EQ(factor(3 * 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(factor(3 * 0.1f), 0.3f);
}

}  // namespace
}  // namespace bb::test
