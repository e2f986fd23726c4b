// Drawn frames between the rules' states: interpolation, jumps that are not smeared, and bodies
// seen one physics step behind the game clock together with what they carry.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/behaviour.h"
#include "engine/render/mesh_builder.h"
#include "tests/render/fixture.h"

namespace bb::test {
namespace {

MeshRef cube() {
  static MeshRef m = share(meshes::box());
  return m;
}

Object& block(Scene& s, const char* name, Vec3 at) {
  Object& o = *s.create(name);
  o.set_position(at);
  o.add<MeshRenderer>(cube());
  return o;
}

void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(DrawnPose, DrawnBetweenTheLastTwoStatesExceptJumpsAndNewcomers) {
  auto e = render_engine([](Scene& s) {
    block(s, "Walker", {0, 0, 0});
    block(s, "Jumper", {0, 0, 0});
  });
  Scene& s = e->scene();
  MeshRenderer& walker = *s.find("Walker")->get<MeshRenderer>();
  MeshRenderer& jumper = *s.find("Jumper")->get<MeshRenderer>();
  frames(*e, 1);
  s.find("Walker")->set_position({1, 0, 0.5f});
  s.find("Jumper")->set_position({1 + RenderSystem::kTeleportDistance, 0, 0});
  e->step_rules(1.0 / 60);
  Object& newcomer = block(s, "Newcomer", {5, 0, 0});
  struct Case {
    float fraction;
    Vec3 walker;
  };
  for (const Case& c : {Case{0, {0, 0, 0}}, Case{0.25f, {0.25f, 0, 0.125f}}, Case{1, {1, 0, 0.5f}}}) {
    SCOPED_TRACE(c.fraction);
    e->draw(1.0 / 240, c.fraction);
    expect_near(walker.drawn_pose().position, c.walker);
    expect_near(jumper.drawn_pose().position, {1 + RenderSystem::kTeleportDistance, 0, 0});
    expect_near(newcomer.get<MeshRenderer>()->drawn_pose().position, {5, 0, 0});
  }
  // The frame holds the drawn pose, and the rules still see the real one.
  e->draw(1.0 / 240, 0.5f);
  EXPECT_NEAR(render(*e).last_frame().meshes[0].model.at(0, 3), 0.5f, 1e-4f);
  EXPECT_EQ(s.find("Walker")->position().x, 1);
}

TEST(DrawnPose, AReloadStartsEveryComponentAfresh) {
  auto e = render_engine([](Scene&) {});
  Object& kept = block(e->scene(), "Kept", {0, 0, 0});
  e->scene().keep_across_reloads(kept);
  frames(*e, 1);
  kept.set_position({1, 0, 0});
  e->reload_scene();
  e->step_rules(1.0 / 60);
  e->draw(1.0 / 240, 0.25f);
  expect_near(kept.get<MeshRenderer>()->drawn_pose().position, {1, 0, 0});
}

TEST(DrawnPose, ABodyAndWhatItCarriesAreSeenOneStepBehind) {
  auto e = render_engine([](Scene&) {});
  Scene& s = e->scene();
  Object& body = block(s, "Body", {1, 0, 0});
  Object& rider = block(s, "Rider", {0, 0, 0});
  rider.set_parent(&body, false);
  rider.set_local_position({1, 0, 0});
  frames(*e, 2);  // a fixed step has run
  Time& t = e->time();
  ASSERT_GT(t.step_count, 0u);
  // The last step moved the body one unit along x and turned it a quarter about y.
  const Quat quarter = Quat::axis_angle({0, 1, 0}, kPi / 2);
  body.set_rotation(quarter);
  body.note_step_motion({{0, 0, 0}, Quat{}, {1, 0, 0}, quarter, t.step_count});
  t.step_progress = 0.5f;
  const Quat eighth = Quat::axis_angle({0, 1, 0}, kPi / 4);
  expect_near(rule_state_pose(body, {}, t).position, {0.5f, 0, 0});
  expect_near(rule_state_pose(rider, {}, t).position, Vec3{0.5f, 0, 0} + eighth * Vec3{1, 0, 0});
  const Quat r = rule_state_pose(rider, {}, t).rotation;
  EXPECT_NEAR(std::fabs(r.x * eighth.x + r.y * eighth.y + r.z * eighth.z + r.w * eighth.w), 1, 1e-4f);
  // A step that did not move it leaves it where the rules put it.
  body.note_step_motion({{0, 0, 0}, Quat{}, {1, 0, 0}, quarter, t.step_count - 1});
  expect_near(rule_state_pose(rider, {}, t).position, rider.position());
}

// Moves its object by code in every fixed step, as a step handler may (no body involved).
class Stepper : public BehaviourOf<Stepper> {
 public:
  void on_step() override { object().set_position(object().position() + Vec3{0.1f, 0, 0}); }
};

TEST(DrawnPose, WhatAStepHandlerMovesAdvancesEvenlyAndAJumpIsNotSmeared) {
  auto e = render_engine([](Scene& s) { block(s, "Stepped", {0, 0, 0}).add<Stepper>(); });
  Object& o = *e->scene().find("Stepped");
  const MeshRenderer& m = *o.get<MeshRenderer>();
  frames(*e, 10);
  float last = m.drawn_pose().position.x;
  for (int i = 0; i < 30; ++i) {
    frames(*e, 1);
    EXPECT_NEAR(m.drawn_pose().position.x - last, 0.1f * 50 / 60, 1e-3f) << "drawn frame " << i;
    last = m.drawn_pose().position.x;
  }
  // A frame handler's jump is drawn where it lands.
  o.set_position({100, 0, 0});
  e->draw(1.0 / 120, 0.5f);
  frames(*e, 1);
  EXPECT_GE(m.drawn_pose().position.x, 100);
}

}  // namespace
}  // namespace bb::test
