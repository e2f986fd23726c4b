// The spikes of the scene "space": batches on the four edges, the slide in and the withdrawal,
// the end of the game, the bouncing spike, and what leaves the view.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera_component.h"
#include "game/space/spawn_spikes.h"
#include "game/space/spike_move.h"
#include "game/track/destroy_object_sec.h"
#include "tests/game_space/space_fixture.h"

namespace bb::test {
namespace {

// Needs the spawner active: after no_spikes() the look-up gives null, which is dereferenced here.
game::SpawnSpikes& spawner(SpaceGame& g) { return *g.find("SpawnSpikes")->get<game::SpawnSpikes>(); }

// Removes the batch the scene made by itself, so that a later look-up by name or tag meets only
// spikes whose age the test knows.
void clear_spikes(SpaceGame& g) {
  for (Object* s : g.engine().scene().find_all_by_tag("Spike")) g.engine().scene().destroy(*s);
  g.frames(1);
}

TEST(SpaceSpikes, ABatchPutsNSpikesOnEachEdgeWithinTheScreenSizedRanges) {
  struct Case {
    int width, units;
    float x_low, x_high;  // bottom and top edges: -width/270 to width/200
  };
  // Two widths show that the range follows the screen (1280 / 200 = 6.4, 1080 / 200 = 5.4), and
  // two batch sizes that the count follows the argument.
  for (const Case c : {Case{1280, 1, -1280 / 270.0f, 6.4f}, Case{1080, 3, -4.0f, 5.4f}}) {
    SpaceGame g;
    g.seconds(0.6);  // the first batch has come
    clear_spikes(g);
    // The size is set before the corners are read and the batch is made, so both use the same
    // view.
    g.engine().set_screen_size(c.width, 720);
    const Camera& cam = *Camera::main(g.engine().scene());
    const Vec3 low = cam.viewport_to_world_point({0, 0, 0}), high = cam.viewport_to_world_point({1, 1, 0});
    spawner(g).SpikesSpawn(c.units);
    std::map<std::string, int> per_edge;
    for (Object* s : g.engine().scene().find_all_by_tag("Spike")) {
      ++per_edge[s->name()];
      const Vec3 p = s->position();
      EXPECT_EQ(p.z, 10);
      const std::string& n = s->name();
      if (n == "SpikeDown" || n == "SpikeUp") {
        EXPECT_TRUE(p.x >= c.x_low && p.x <= c.x_high) << n << " " << p.x;
        EXPECT_FLOAT_EQ(p.y, n == "SpikeDown" ? low.y : high.y);
      } else {
        EXPECT_TRUE(p.y >= -720 / 270.0f && p.y <= 3.6f) << n << " " << p.y;
        EXPECT_FLOAT_EQ(p.x, n == "SpikeLeft" ? low.x : high.x);
      }
    }
    // Comparing whole maps also catches a missing edge or an unexpected name; with 3 units, twelve
    // spikes must split evenly.
    const std::map<std::string, int> expected = {
        {"SpikeDown", c.units}, {"SpikeUp", c.units}, {"SpikeLeft", c.units}, {"SpikeRight", c.units}};
    EXPECT_EQ(per_edge, expected) << c.width;
  }
}

TEST(SpaceSpikes, AnEdgeSpikeSlidesInArmsAtOneSecondAndWithdrawsWhenTold) {
  SpaceGame g;
  g.seconds(0.6);
  clear_spikes(g);
  spawner(g).SpikesSpawn(1);
  Object& spike = *g.find("SpikeDown");
  auto& move = *spike.get<game::SpikeMove>();
  auto& shape = *spike.get<PolygonCollider2D>();
  const float start = spike.position().y;
  // Times count from the spawn: still sliding at 0.45 s, at rest with its collider off at 0.55 s,
  // armed by 1.05 s.
  g.seconds(0.45);
  EXPECT_TRUE(move.StartMove);
  EXPECT_GT(spike.position().y, start);
  g.seconds(0.1);
  EXPECT_FALSE(move.StartMove);
  const float rest = spike.position().y;
  EXPECT_FALSE(shape.enabled());
  g.seconds(0.5);
  EXPECT_TRUE(shape.enabled()) << "armed 1 s after it came";
  EXPECT_FLOAT_EQ(spike.position().y, rest);
  move.SpikeBackDown = true;
  // The flag makes the spike withdraw and the enabled component removes it. At 0.3 s it must still
  // exist, lower than its rest; by 0.7 s it is gone, so the last check looks it up by name and
  // leaves the old reference alone.
  spike.get<game::DestroyObjectSec>()->set_enabled(true);
  g.seconds(0.3);
  EXPECT_FALSE(shape.enabled());
  EXPECT_LT(spike.position().y, rest);
  g.seconds(0.4);
  EXPECT_EQ(g.find("SpikeDown"), nullptr) << "removed by its lifetime";
}

TEST(SpaceSpikes, ASpikeThatTouchesABallEndsTheGame) {
  SpaceGame g;
  g.seconds(0.6);
  clear_spikes(g);
  spawner(g).SpikesSpawn(1);
  g.seconds(1.1);  // resting and armed
  Object& spike = *g.find("SpikeLeft");
  ASSERT_FALSE(g.over());
  // Drops the sounds recorded so far, so a crash found below belongs to this hit.
  g.audio().clear_records();
  // Edge spikes lie at z 10, so the -10 brings the ball to z 0. At 3 units a second it can cover
  // 1.5 units in the half second below, more than the 0.9 between them.
  Object& ball = g.place_ball(0, spike.position() + Vec3{0.9f, 0, -10});
  ball.get<Rigidbody2D>()->set_velocity({-3, 0});
  // The ball is expected to be destroyed, so its id is kept to ask the scene about it; the
  // reference must not be used after that.
  const ObjectId id = ball.id();
  g.seconds(0.5);
  EXPECT_EQ(g.engine().scene().get(id), nullptr);
  EXPECT_TRUE(g.over());
  bool crash = false;
  for (const auto& p : g.audio().plays()) crash = crash || (p.one_shot && p.clip == "Crash Hit");
  EXPECT_TRUE(crash);
}

TEST(SpaceSpikes, TheBouncingSpikeTakesABallAndTheGameGoesOn) {
  SpaceGame g;
  // Reached through its parent because find() passes over inactive objects; once active, it can be
  // found by name.
  g.find("Bouncers")->child("Bouncing Spike")->set_active(true);
  Object& bouncer = *g.find("Bouncing Spike");
  g.seconds(0.8);  // armed
  // Stopping the bouncer fixes the gap at 1.2 units, which the ball closes in at most 0.4 s,
  // within the 0.5 s run.
  bouncer.get<Rigidbody2D>()->set_velocity({});
  Object& ball = g.place_ball(0, bouncer.position() + Vec3{1.2f, 0, 0});
  ball.get<Rigidbody2D>()->set_velocity({-3, 0});
  const ObjectId id = ball.id();
  g.seconds(0.5);
  EXPECT_EQ(g.engine().scene().get(id), nullptr);
  EXPECT_NE(g.find("CrashParticles(Clone)"), nullptr);
  // The difference from an edge spike: the ball is lost here too, but no result panel appears.
  EXPECT_FALSE(g.over());
}

TEST(SpaceSpikes, ABallOrSpikeThatLeavesTheViewIsRemoved) {
  SpaceGame g;
  g.frames(1);
  g.find("Bouncers")->child("Bouncing Spike")->set_active(true);
  // Only the id is kept, since the ball should be gone two frames later.
  const ObjectId ball = g.place_ball(0, {40, 0, 0}).id();
  Object& bouncer = *g.find("Bouncing Spike");
  bouncer.set_position({0, -30, 0});
  const ObjectId spike = bouncer.id();
  g.frames(2);
  EXPECT_EQ(g.engine().scene().get(ball), nullptr);
  EXPECT_EQ(g.engine().scene().get(spike), nullptr);
  // One of three balls was sent out, so two left shows that the removal spares those in view.
  EXPECT_EQ(g.balls().size(), 2u) << "the others stay";
}

}  // namespace
}  // namespace bb::test
