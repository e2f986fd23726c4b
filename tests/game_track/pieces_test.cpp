// What the pieces do: landing on a floor block gives the jumps back and lights it, a "Cubes"
// block scores and lights without giving them back, and each piece sets its spawner flags when it
// starts.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/components.h"
#include "engine/render/mesh_renderer.h"
#include "game/player/player_movement.h"
#include "game/run/settings_keys.h"
#include "game/track/destroy_object_sec.h"
#include "game/track/forwardpush.h"
#include "game/track/obstacle_cube.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

bool shows(Track& t, Object& o, const char* material) {
  return &o.get<MeshRenderer>()->shared_material() == t.engine().resources().get<Material>(material).get();
}

TEST(Pieces, LandingOnFloorBlockGivesJumpsBackAndLightsIt) {
  Track t;
  t.start_endless(false);
  t.seconds(0.5);
  t.click();
  t.seconds(0.15);
  t.click();
  t.seconds(0.1);
  game::PlayerMovement& m = *t.movement();
  ASSERT_EQ(m.doubleJump, 2);
  // A raised block slides in under the character while it is up.
  Object* block = t.place("MusicCubeTop", {t.player()->position().x - 3, -1.25f, 2});
  ASSERT_TRUE(t.run_until([&] { return m.Grounded; }, 2));
  EXPECT_EQ(m.doubleJump, 0);
  t.seconds(0.5);
  EXPECT_NEAR(t.player()->position().y, -0.3f + 0.4f, 0.03f) << "stands on the raised top";
  EXPECT_TRUE(shows(t, *block, "TurnOn"));
  EXPECT_EQ(t.setting(game::keys::GameOver), 0);
}

// A block of the track held still over the character, at height y.
Object& floating_block(Track& t, const char* tag, float y, Vec3 size) {
  Object& block = *t.scene().create("Test Block");
  block.set_tag(tag);
  block.set_position({t.player()->position().x, y, 2});
  block.add<Rigidbody>().set_is_kinematic(true);
  block.add<BoxCollider>(size);
  block.add<MeshRenderer>();
  block.add<game::ObstacleCube>();
  return block;
}

// A floor slab hung over the character: a head bump with normal gravity, a landing upside down.
TEST(Pieces, OnlyTheSideGravityPullsTowardIsALanding) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "upside down" : "head bump");
    Track t;
    t.start_endless(false);
    t.seconds(0.5);
    game::PlayerMovement& m = *t.movement();
    Object& slab = floating_block(t, "Floor", 1.2f, {6, 0.4f, 3});
    if (reversed) t.tap_key("up");
    else t.click();
    ASSERT_TRUE(t.run_until([&] { return t.player()->position().y > 0.4f; }, 1));
    t.seconds(0.3);  // up against the slab by now
    EXPECT_EQ(m.doubleJump, reversed ? 0 : 1);
    EXPECT_EQ(m.Grounded, reversed);
    EXPECT_EQ(shows(t, slab, "TurnOn"), reversed);
  }
}

TEST(Pieces, CubesBlockScoresAndLightsButKeepsTheJumpsSpent) {
  Track t;
  t.start_endless(false);
  t.seconds(0.5);
  game::PlayerMovement& m = *t.movement();
  // A floating scoring block, and the character dropped onto it with both jumps spent.
  Object& block = floating_block(t, "Cubes", 1.0f, {1.2f, 0.3f, 1.2f});
  t.player()->get<Rigidbody>()->move_position({t.player()->position().x, 2.0f, 2});
  m.doubleJump = 2;
  m.Grounded = false;
  const int score = t.setting(game::keys::Score);
  ASSERT_TRUE(t.run_until([&] { return m.Grounded; }, 1));
  EXPECT_GE(t.setting(game::keys::Score), score + 1);
  EXPECT_TRUE(shows(t, block, "neonPurp"));
  EXPECT_TRUE(block.get<game::ObstacleCube>()->Triggered);
  EXPECT_EQ(m.doubleJump, 2) << "a scoring block does not give the jumps back";
  EXPECT_NE(t.find("CubeOutline(Clone)"), nullptr);
}

TEST(Pieces, RingFlownThroughScoresAndDisarms) {
  Track t;
  t.start_endless(false);
  t.seconds(0.5);
  Object* player = t.player();
  // The hole right where the character stands.
  Object* ring = t.place("Circle3D", {player->position().x + 3, player->position().y, 2}, {0, 335, 0});
  const int score = t.setting(game::keys::Score);
  t.seconds(0.6);
  EXPECT_EQ(t.setting(game::keys::GameOver), 0);
  EXPECT_TRUE(ring->get<game::ObstacleCube>()->Triggered);
  EXPECT_FALSE(ring->child("Obstacle")->active_self());
  EXPECT_GE(t.setting(game::keys::Score), score + 1);
  EXPECT_TRUE(shows(t, *ring, "neonPurp"));
}

TEST(Pieces, StartFlagsByName) {
  using game::keys::PlatformUp;
  using game::keys::RowSpawned;
  struct Case {
    const char* name;
    int platform_before;
    int platform_at_start, platform_later;
    int row_at_start;
  } cases[] = {
      {"MusicCubeTop", 0, 1, 1, 0},
      {"MusicCube", 1, 1, 0, 0},
      {"MusicCubeTop2", 1, 1, 1, 1},  // it holds the pieces back for its wall (below)
      {"Row2", 0, 0, 0, 1},
      {"Row1", 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Track t;
    t.start_endless(false);
    t.seconds(3.1);  // the scene's own first block has cleared the flag by now
    t.store().set_int(PlatformUp, c.platform_before);
    Object* piece = t.place(c.name, {27.5f, -2, 2});
    ASSERT_NE(piece, nullptr);
    t.frames(1);
    EXPECT_EQ(t.setting(PlatformUp), c.platform_at_start);
    EXPECT_EQ(t.setting(RowSpawned), c.row_at_start);
    t.seconds(3.1);
    EXPECT_EQ(t.setting(PlatformUp), c.platform_later);
    if (c.row_at_start) {
      t.seconds(1.8);  // 4.9 s: still held back (5, 6 or 7 s)
      EXPECT_EQ(t.setting(RowSpawned), 1);
      t.seconds(2.2);  // 7.1 s
      EXPECT_EQ(t.setting(RowSpawned), 0);
    }
  }
}

// The spawner's ceiling block shows its wall only when it can hold the pieces back itself; while a
// row holds them (and lets them go at a moment of its own) the ceiling stays bare and the row's
// hold is left alone.
TEST(Pieces, CeilingWallStandsOnlyWhereThePiecesAreHeldBack) {
  using game::keys::RowSpawned;
  for (int row_before : {0, 1}) {
    SCOPED_TRACE(row_before);
    Track t;
    t.start_endless(false);
    t.store().set_int(RowSpawned, row_before);
    Object* block = t.place("MusicCubeTop2", {27.5f, -1.25f, 2});
    ASSERT_NE(block, nullptr);
    t.frames(1);
    Object* wall = block->child("Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->active_self(), row_before == 0);
    EXPECT_EQ(t.setting(RowSpawned), 1);
    t.seconds(6.4);
    EXPECT_EQ(t.setting(RowSpawned), 1);
    t.seconds(0.2);
    // Its own hold ends at 6.5 s; a row's is the row's to end.
    EXPECT_EQ(t.setting(RowSpawned), row_before);
  }
}

TEST(Pieces, PyramidIsSpentAndDeadlyBeforeItsFirstFrame) {
  Track t;
  t.start_endless(false);
  Object* p = t.place("Piramid3D", {20, 0.3f, 2}, {0, 0, 180});
  p->set_tag("Untagged");
  t.engine().scene().run_pending_starts();
  EXPECT_EQ(p->tag(), "Cubes2");
  EXPECT_TRUE(p->get<game::ObstacleCube>()->Triggered);
  EXPECT_TRUE(shows(t, *p, "neonPurp"));
}

TEST(Pieces, LifetimeAndPush) {
  Track t;
  t.start_endless(false);
  // A copy whose lifetime starts by hand: gone one lifetime later, not before.
  Object* p = t.place("Piramid3D", {20, 3, 2}, {0, 0, 180});
  auto& life = *p->get<game::DestroyObjectSec>();
  EXPECT_FALSE(life.enabled()) << "the spawner starts it";
  life.time = 1;
  life.set_enabled(true);
  const ObjectId id = p->id();
  t.seconds(0.25);
  // Falling, and carried along the track at exactly its speed.
  Rigidbody& rb = *p->get<Rigidbody>();
  EXPECT_FLOAT_EQ(rb.velocity().x, p->get<game::Forwardpush>()->forwardMovementSpeed);
  EXPECT_LT(rb.velocity().y, -1);
  t.seconds(0.7);
  EXPECT_NE(t.scene().get(id), nullptr);
  t.seconds(0.1);
  EXPECT_EQ(t.scene().get(id), nullptr);

  // With Disable the object is only switched off.
  Object* q = t.place("Lazer", {20, 3, 2}, {0, 0, 180});
  q->get<game::DestroyObjectSec>()->time = 0.5f;
  q->get<game::DestroyObjectSec>()->Disable = true;
  q->get<game::DestroyObjectSec>()->set_enabled(true);
  t.seconds(0.6);
  ASSERT_NE(t.scene().get(q->id()), nullptr);
  EXPECT_FALSE(q->active_self());
}

}  // namespace
}  // namespace bb::test
