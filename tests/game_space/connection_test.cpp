// Aiming, connecting and merging balls in the scene "space", through the pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/space/end_mouse_position.h"
#include "game/space/spike_move.h"
#include "game/track/destroy_object_sec.h"
#include "tests/game_space/space_fixture.h"

namespace bb::test {
namespace {

bool line_on(Object& ball) { return ball.child("Line Renderer")->active(); }

// Three still balls, away from the edges, their colliders on.
struct Table : SpaceGame {
  Object* a = nullptr;
  Object* b = nullptr;
  explicit Table(const Saved& saved = {}) : SpaceGame(saved) {
    frames(1);
    a = &place_ball(0, {-2, 0, 0});
    b = &place_ball(1, {2, 0, 0});
    place_ball(2, {6, 3.5f, 0});
    seconds(0.5);
  }
  void drag(Vec3 from, Vec3 to) {
    press(from);
    frames(1);
    move(to);
    frames(2);
  }
};

TEST(SpaceConnection, ADragFromBallToBallConnectsThemAndTheyMergeIntoANewBall) {
  Table t;
  t.press(t.a->position());
  t.frames(1);
  EXPECT_TRUE(line_on(*t.a)) << "pressing a ball starts aiming";
  t.move(t.b->position());
  t.frames(2);
  // The connection: a point at once, the target named, the spikes withdrawing.
  EXPECT_EQ(t.get("Score"), 1);
  EXPECT_EQ(t.get("Connecting"), 1);
  EXPECT_EQ(t.find("BallOther"), t.b);
  EXPECT_TRUE(game::EndMousePosition::Connecting);
  const auto old_spikes = t.engine().scene().find_all_by_tag("Spike");
  ASSERT_FALSE(old_spikes.empty());
  for (Object* s : old_spikes) {
    EXPECT_TRUE(s->get<game::SpikeMove>()->SpikeBackDown);
    EXPECT_TRUE(s->get<game::DestroyObjectSec>()->enabled());
  }
  t.release({0, -3, 0});  // letting go keeps the tether
  t.frames(1);
  EXPECT_TRUE(line_on(*t.a));

  // A new batch 0.2 s after the connection, the old one gone soon after.
  auto fresh = [&] {
    int n = 0;
    for (Object* s : t.engine().scene().find_all_by_tag("Spike")) n += s->get<game::SpikeMove>()->SpikeBackDown ? 0 : 1;
    return n;
  };
  t.seconds(0.1);
  EXPECT_EQ(fresh(), 0);
  t.seconds(0.15);
  EXPECT_GE(fresh(), 4);

  // The balls meet: the merge, then the outline and the new ball 0.01 s later.
  Object* next = nullptr;
  double merged_at = -1;
  for (int i = 0; i < 120 && !next; ++i) {
    t.frames(1);
    if (merged_at < 0 && t.get("Connected") == 1) merged_at = t.engine().time().game_time;
    for (Object* o : t.balls())
      if (o->name() == "Ball Player(Clone)") next = o;
  }
  ASSERT_NE(next, nullptr) << "the pulled balls met and merged";
  EXPECT_NE(t.find("Ball Outline(Clone)"), nullptr);
  EXPECT_EQ(t.get("Connecting"), 0) << "the new ball frees the mode";
  EXPECT_FALSE(game::EndMousePosition::Connecting);
  EXPECT_EQ(t.get("Score"), 1) << "the merge scores nothing";
  // It stands where its corner puts it, flying along the corner's direction at its speed.
  const Vec3 p = next->position();
  EXPECT_NEAR(std::fabs(p.x), 1.5f, 1e-4f);
  EXPECT_TRUE(p.y - 1 >= -0.6f && p.y - 1 <= 2.4f) << p.y;
  const Vec2 v = next->get<Rigidbody2D>()->velocity();
  EXPECT_NEAR(std::hypot(v.x, v.y), 2.0f, 1e-3f);
  EXPECT_LT(v.x * p.x, 0) << "from its side toward the middle";
  // "Connected" holds 0.13 s after the new ball; the consumed ball goes 0.12 s after the merge.
  t.seconds(0.1);
  EXPECT_EQ(t.get("Connected"), 1);
  EXPECT_FALSE(line_on(*t.a));
  t.seconds(0.05);
  EXPECT_EQ(t.get("Connected"), 0);
  EXPECT_EQ(t.find("BallOther"), nullptr);
  EXPECT_GT(merged_at, 0);
}

TEST(SpaceConnection, ReleasingOverEmptySpaceCancelsTheLine) {
  Table t;
  t.drag(t.a->position(), {0, -3, 0});
  EXPECT_TRUE(line_on(*t.a));
  t.release({0, -3, 0});
  t.frames(1);
  EXPECT_FALSE(line_on(*t.a));
  EXPECT_EQ(t.get("Score"), 0);
  EXPECT_EQ(t.get("Connecting"), 0);
  // Aiming starts again at the next press.
  t.drag(t.a->position(), t.b->position());
  EXPECT_EQ(t.get("Score"), 1);
}

TEST(SpaceConnection, APairKnockedApartOnItsWayIsPulledTogetherAndStillMerges) {
  Table t;
  t.place_ball(2, {0, 0.3f, 0});  // in the way, a little off the line
  t.drag(t.a->position(), t.b->position());
  t.release({0, -3, 0});
  ASSERT_EQ(t.get("Score"), 1);
  bool merged = false;
  for (int i = 0; i < 300 && !merged; ++i) {
    t.frames(1);
    merged = t.get("Connected") == 1;
  }
  EXPECT_TRUE(merged) << "the pair met in the end";
}

TEST(SpaceConnection, APairThatLosesABallBeforeItMeetsLetsTheModeAimAgain) {
  for (bool lose_target : {true, false}) {
    Table t;
    t.drag(t.a->position(), t.b->position());
    t.release({0, -3, 0});
    ASSERT_EQ(t.get("Connecting"), 1);
    // As the bouncing spike would take it.
    t.engine().scene().destroy(lose_target ? *t.b : *t.a);
    t.frames(2);
    EXPECT_EQ(t.get("Connecting"), 0) << lose_target;
    EXPECT_FALSE(game::EndMousePosition::Connecting) << lose_target;
    EXPECT_EQ(t.find("BallOther"), nullptr) << lose_target;
    // The two left can be connected.
    std::vector<Object*> left = t.balls();
    ASSERT_EQ(left.size(), 2u);
    t.place_ball(0, {-2, -1, 0});
    t.place_ball(1, {2, -1, 0});
    if (lose_target) {
      EXPECT_TRUE(t.a->child("Line Renderer")->child("EndPoint")->get<SpriteRenderer>()->enabled())
          << "the end marker shows again";
    }
    t.drag(left[0]->position(), left[1]->position());
    EXPECT_EQ(t.get("Score"), 2) << lose_target;
  }
}

TEST(SpaceConnection, NoLineWhileAConnectionIsOnOrJustMerged) {
  for (const char* flag : {"Connecting", "Connected"}) {
    Table t;
    t.set(flag, 1);
    t.drag(t.a->position(), t.b->position());
    EXPECT_FALSE(line_on(*t.a)) << flag;
    EXPECT_EQ(t.get("Score"), 0) << flag;
  }
}

TEST(SpaceConnection, AGameStoppedMidConnectionLeavesANewSceneFreeToAim) {
  game::EndMousePosition::Connecting = true;
  Table t({{.key = "Connecting", .kind = SettingsStore::Kind::Int, .int_value = 1},
           {.key = "Connected", .kind = SettingsStore::Kind::Int, .int_value = 1}});
  EXPECT_EQ(t.get("Connecting"), 0);
  EXPECT_EQ(t.get("Connected"), 0);
  EXPECT_FALSE(game::EndMousePosition::Connecting);
  t.drag(t.a->position(), t.b->position());
  EXPECT_EQ(t.get("Score"), 1);
}

}  // namespace
}  // namespace bb::test
