// Robots, boost drones and the laser gate on the real track: a robot jumps what is in its way by
// its height and goes up on a shot or the beam; a drone waits in its pose, goes off when the
// player comes near and spends the extra life or ends the run; a dive leaves a hurting burst and
// an "EqulizerBomb"; the gate opens 1 s after its button is touched and its ring swallows blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/main/enemy_content.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/physics/components.h"
#include "game/player/player_movement.h"
#include "game/run/settings_keys.h"
#include "game/track/boost_ai.h"
#include "game/track/enemy_movement.h"
#include "game/track/portal.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

using game::keys::GameOver;

// The robot's template, which the scene does not offer the spawner yet.
void add_robots(Track& t) {
  // Registers the template only when the name is still free, so a test may call this after another
  // helper already has, on the same track.
  if (!t.engine().resources().template_object("Roboto")) t.engine().resources().add_template("Roboto", content::build_robot);
}

// Searches the list taken from the audio system since the last take, so two checks in a row do not
// look at the same sounds.
bool played(Track& t, const std::string& clip) {
  auto shots = t.engine().system<AudioSystem>()->take_one_shots();
  return std::find(shots.begin(), shots.end(), clip) != shots.end();
}

// A robot in free fall, far beyond the floor blocks, with its random hops stopped: every jump it
// makes shows as its vertical speed passing 3 units/s upward (a jump starts at 4.7).
struct FallingRobot {
  Object* robot;
  // The comma expression registers the template before the placing that needs it, while the robot
  // member is still being initialized.
  explicit FallingRobot(Track& t) : robot((add_robots(t), t.place("Roboto", {150, 5, 2}, {0, 0, 180}))) {
    // The robot needs this frame to start and schedule its hops; a cancel made earlier would find
    // nothing to stop.
    t.frames(1);
    t.scene().cancel_schedules(*robot->get<game::EnemyMovement>(), "Jump");
  }
  // Counts upward passings of 3 units/s, one sample per frame, for a stretch of game time. A rise
  // already above 3 on entry is not counted, because the first sample only sets the starting
  // point.
  int jumps_within(Track& t, double seconds) {
    int jumps = 0;
    float last = robot->get<Rigidbody>()->velocity().y;
    const double end = t.engine().time().game_time + seconds;
    while (t.engine().time().game_time < end) {
      t.frames(1);
      const float vy = robot->get<Rigidbody>()->velocity().y;
      // Needs the previous sample at 3 or below, so one jump counts once however many frames it
      // stays fast: speeds 0, 4.7, 4.5, 2.9 give one jump. A second jump counts only after the
      // speed has dropped to 3 or less.
      if (vy > 3 && last <= 3) ++jumps;
      last = vy;
    }
    return jumps;
  }
};

TEST(Robot, JumpsWhatIsInItsWayOnceTwiceOrThriceByItsHeight) {
  struct Case {
    float height;
    // Below 1.2 one jump is expected, between 1.2 and 3 two, from 3 up three. A height of 1.2
    // itself belongs to neither neighbour and gives three, so 1.19, 1.2 and 1.21 pin that edge
    // from both sides.
    int jumps;
  } cases[] = {{0.5f, 1}, {1.19f, 1}, {1.2f, 3}, {1.21f, 2}, {2.9f, 2}, {3.0f, 3}, {4.0f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("height " + std::to_string(c.height));
    Track t;
    t.start_endless(false);
    FallingRobot r(t);
    // The block gets no body or collider; the contact is delivered by hand, so only its tag and
    // its vertical scale describe the obstacle.
    Object& block = *t.scene().create("Block");
    block.set_tag("Cubes");
    block.set_local_scale({1, c.height, 1});
    Contact in_the_way;
    in_the_way.other = &block;
    t.scene().deliver_contact(*r.robot, in_the_way, true);
    EXPECT_EQ(r.jumps_within(t, 1.2), c.jumps);
  }
}

TEST(Robot, HopsOnItsOwnAfterOneOrTwoSecondsThenEveryOneOrTwo) {
  for (uint64_t seed : {1, 2, 3, 4}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Track t(seed);
    t.start_endless(false);
    add_robots(t);
    Object* robot = t.place("Roboto", {150, 5, 2}, {0, 0, 180});
    const double start = t.engine().time().game_time;
    std::vector<double> hops;
    float last = 0;
    while (t.engine().time().game_time < start + 3.9) {  // it lives a little longer than that
      t.frames(1);
      const float vy = robot->get<Rigidbody>()->velocity().y;
      // Uses the same upward passing of 3 as FallingRobot, but keeps the time since placing
      // instead of a count.
      if (vy > 3 && last <= 3) hops.push_back(t.engine().time().game_time - start);
      last = vy;
    }
    // One hop is all that can be demanded: with a first wait and a period of 2 s the hops fall at
    // 2 and 4, and 4 is past the 3.9 s watched. With 1 s for both there are hops at about 1, 2 and
    // 3.
    ASSERT_GE(hops.size(), 1u);
    // Accepts 1 or 2 s give or take 0.05 s, which is three frames at 60 a second; a wait of 1.5 s
    // fails.
    auto whole = [](double s) { return std::fabs(s - 1) < 0.05 || std::fabs(s - 2) < 0.05; };
    EXPECT_TRUE(whole(hops[0])) << hops[0];
    for (size_t i = 1; i < hops.size(); ++i) {
      EXPECT_TRUE(whole(hops[i] - hops[i - 1])) << hops[i] - hops[i - 1];
      // The gap between the first two hops is the reference, so the comparison starts with the gap
      // after it.
      if (i > 1) {
        EXPECT_NEAR(hops[i] - hops[i - 1], hops[1] - hops[0], 0.05) << "the period stays";
      }
    }
  }
}

TEST(Robot, ShotGoesWithItTheBeamPassesOn) {
  for (const char* weapon : {"Shot", "Beam"}) {
    SCOPED_TRACE(weapon);
    Track t;
    t.start_endless(false);
    add_robots(t);
    Object* robot = t.place("Roboto", {10, 0, 2}, {0, 0, 180});
    // Both weapons carry the tag "Spike"; the object's name is the one thing that differs between
    // the two passes.
    Object& spike = *t.scene().create(weapon);
    spike.set_tag("Spike");
    t.frames(1);
    // The result is ignored: the call clears out earlier sounds, so the check for "Point 8Bit"
    // below concerns the hit.
    played(t, "");
    Contact hit;
    hit.other = &spike;
    // The ids are kept because the pointers must not be used once the objects are destroyed; a
    // lookup by id then gives null.
    const ObjectId robot_id = robot->id(), spike_id = spike.id();
    t.scene().deliver_contact(*robot, hit, true);
    t.frames(1);
    EXPECT_EQ(t.scene().get(robot_id), nullptr);
    EXPECT_EQ(t.scene().get(spike_id) != nullptr, std::string(weapon) == "Beam");
    EXPECT_NE(t.find("ExplodeFx(Clone)"), nullptr);
    EXPECT_TRUE(played(t, "Point 8Bit"));
  }
}

TEST(Robot, ComesDownTheTrackOntoTheFloorAndAtThePlayer) {
  Track t;
  t.start_endless(false);
  add_robots(t);
  Object* robot = t.place("Roboto", {20, 0, 2}, {0, 0, 180});
  // It stands on the floor and closes in faster than the track moves.
  t.seconds(0.8);
  // Negative x is toward the player, so at 11 units/s the robot covers roughly 9 of its 20 units
  // in these 0.8 s.
  EXPECT_NEAR(robot->get<Rigidbody>()->velocity().x, -11, 0.2);
  EXPECT_GT(robot->position().y, -1);
  ASSERT_TRUE(t.run_until([&] { return t.setting(GameOver) == 1; }, 3)) << "running into a robot crashes";
}

// --- drones -----------------------------------------------------------------------------------

struct DroneCase {
  const char* mode;
  // The distance to the player below which a drone in this mode goes off.
  float reach;
};

// Places a drone and fixes its mode before any frame runs on it. One flag is set for "up", "down"
// or "left"; any other text leaves all three off.
Object* preset_drone(Track& t, const std::string& mode, float x) {
  Object* d = t.place("BoostCube", {x, 0.3f, 2}, {0, 0, 180});
  auto& ai = *d->get<game::BoostAI>();
  ai.SetUp = true;
  ai.up = mode == "up";
  ai.down = mode == "down";
  ai.left = mode == "left";
  return d;
}

TEST(Drone, WaitsInItsPoseUntilThePlayerIsNear) {
  const DroneCase cases[] = {{"up", 2}, {"down", 2}, {"left", 3.8f}};
  for (const DroneCase& c : cases) {
    SCOPED_TRACE(c.mode);
    Track t;
    t.start_endless(false);
    t.seconds(0.3);
    const float px = t.player()->position().x;
    // Eight units is outside the largest reach, 3.8, so the pose can be checked before the drone
    // goes off.
    Object* d = preset_drone(t, c.mode, px + 8);
    auto& ai = *d->get<game::BoostAI>();
    t.frames(1);
    // The nose is the model's local -x. Placed with a half turn about z it points to +x, so the
    // "left" check passes only if the drone has turned to face the player.
    const Vec3 nose = d->rotation() * Vec3{-1, 0, 0};
    const std::string mode = c.mode;
    if (mode == "up") {
      EXPECT_NEAR(nose.y, 1, 1e-3);
    } else if (mode == "left") {
      EXPECT_NEAR(nose.x, -1, 1e-3);
    } else {
      EXPECT_NEAR(nose.y, -1, 1e-3);
      EXPECT_NEAR(d->position().y, 3, 1e-3) << "hovers at height 3";
    }
    // Not yet: it is set off only within its reach.
    ASSERT_TRUE(t.run_until([&] { return ai.Distance < c.reach + 0.3f; }, 2));
    // Taken up to 0.3 outside the reach, for example below 2.3 for "up"; the next lines then want
    // the trigger within 0.2 s and the distance under 2.
    EXPECT_FALSE(ai.triggered);
    ASSERT_TRUE(t.run_until([&] { return ai.triggered; }, 0.2));
    EXPECT_LT(ai.Distance, c.reach);
  }
}

TEST(Drone, HitOnThePlayerSpendsTheExtraLifeOrEndsTheRun) {
  for (int life : {2, 0}) {
    SCOPED_TRACE("life " + std::to_string(life));
    Track t;
    t.start_endless(false);
    t.seconds(0.5);
    Object* icon = t.find_any("Power Bar")->child("2");
    // Shows the icon that holds "Heart 2", so the heart starts out visible; the test after this
    // one leaves the icon hidden.
    icon->set_active(true);
    t.movement()->Life = life;
    preset_drone(t, "left", t.player()->position().x + 6);
    ASSERT_TRUE(t.run_until([&] { return t.find("BoostCube(Clone)") == nullptr; }, 2));
    t.frames(1);
    if (life == 2) {
      EXPECT_EQ(t.setting(GameOver), 0);
      EXPECT_EQ(t.movement()->Life, 1);
      EXPECT_EQ(t.setting(game::keys::Life), 1);
      EXPECT_FALSE(t.find_any("Heart 2")->active_self());
      // The next one ends it.
      preset_drone(t, "left", t.player()->position().x + 6);
      ASSERT_TRUE(t.run_until([&] { return t.setting(GameOver) == 1; }, 2));
    } else {
      EXPECT_EQ(t.setting(GameOver), 1);
      EXPECT_EQ(t.player(), nullptr);
    }
  }
}

TEST(Drone, ExtraLifeIsSpentEvenWithoutItsHeart) {
  Track t;
  t.start_endless(false);
  t.seconds(0.5);
  t.movement()->Life = 2;  // "Heart 2" sits in a life icon that is not shown
  // Confirms the premise: find does not return the hidden heart, while find_any in the test above
  // can reach it.
  ASSERT_EQ(t.find("Heart 2"), nullptr);
  preset_drone(t, "left", t.player()->position().x + 6);
  ASSERT_TRUE(t.run_until([&] { return t.find("BoostCube(Clone)") == nullptr; }, 2));
  t.frames(1);
  EXPECT_EQ(t.setting(GameOver), 0);
  EXPECT_EQ(t.movement()->Life, 1);
}

TEST(Drone, DiveLeavesAHurtingBurstAndABombAtMinusTwo) {
  Track t;
  t.start_endless(false);
  t.seconds(0.3);
  // Dives ahead of a player standing still, and misses it.
  preset_drone(t, "down", t.player()->position().x + 6);
  ASSERT_TRUE(t.run_until([&] { return t.find("EqulizerBomb(Clone)") != nullptr; }, 2));
  EXPECT_NEAR(t.find("EqulizerBomb(Clone)")->position().y, -2, 1e-3);
  Object* burst = t.find("CrashParticles(Clone)");
  ASSERT_NE(burst, nullptr);
  EXPECT_TRUE(burst->child("Obstacle")->active());
  EXPECT_EQ(t.find("BoostCube(Clone)"), nullptr);
  // Gives a contact with the burst time to reach the player, if there were one.
  t.frames(2);
  EXPECT_EQ(t.setting(GameOver), 0) << "standing still, the player is not hit";
}

TEST(Drone, UpModeShootsAwayFromAPlayerOnTheFloor) {
  Track t;
  t.start_endless(false);
  t.seconds(0.3);
  Object* d = preset_drone(t, "up", t.player()->position().x + 6);
  const ObjectId id = d->id();
  t.seconds(1.0);
  // Must come before the position is read, since the pointer is valid only while the object lives.
  ASSERT_NE(t.scene().get(id), nullptr);
  EXPECT_GT(d->position().y, 6);
  EXPECT_EQ(t.setting(GameOver), 0);
}

TEST(Drone, WithThePlayerGoneItIsNeitherSetOffNorPushed) {
  Track t;
  t.start_endless(false);
  t.seconds(0.3);
  // At 2.5 the drone is just outside the "down" reach of 2, so it is not set off before the player
  // is removed, yet would soon come within reach of a player still there.
  Object* d = preset_drone(t, "down", t.player()->position().x + 2.5f);
  t.frames(1);
  t.scene().destroy(*t.player());
  t.seconds(0.5);
  EXPECT_FALSE(d->get<game::BoostAI>()->triggered);
  EXPECT_NEAR(d->position().y, 3, 1e-3);
}

// --- the laser gate ---------------------------------------------------------------------------

TEST(Portal, ButtonOpensTheGateOneSecondAfterThePlayerTouchesIt) {
  Track t;
  t.start_endless(false);
  t.seconds(0.3);
  const float px = t.player()->position().x;
  Object* gate = t.place("PortalX", {px + 14, 2.5f, 2});
  Object* button = gate->child("Portal 1");
  Object* band = gate->child("Electricity");
  // A reference, so the waiting lambda sees the flag change.
  auto& pressed = button->get<game::portal>()->pressed;
  ASSERT_TRUE(t.run_until([&] { return pressed; }, 1));
  // The moment of the touch; the one-second delay is measured from here.
  const double at = t.engine().time().game_time;
  EXPECT_TRUE(button->child("PortalBtnON")->active_self());
  EXPECT_FALSE(button->child("PortalBtn")->active_self());
  EXPECT_NE(t.find("ExplodeFx(Clone)"), nullptr);
  EXPECT_TRUE(played(t, "Portal"));
  t.seconds(0.9);
  EXPECT_TRUE(band->get<BoxCollider>()->enabled()) << "the band hurts for a second";
  // Waits by the clock from the touch to 1.02 s, just past the opening, so the check does not
  // depend on how the earlier waits rounded to frames.
  t.run_until([&] { return t.engine().time().game_time >= at + 1.02; }, 0.2);
  EXPECT_FALSE(band->get<BoxCollider>()->enabled());
  EXPECT_LT(band->child("Target")->position().y, -0.85f) << "the band's end has sunk to -1";
  t.seconds(1.0);
  EXPECT_EQ(t.setting(GameOver), 0) << "the player runs through the open gate";
  EXPECT_GT(t.player()->position().x, band->position().x);
}

TEST(Portal, ClosedGateCrashesTheRunner) {
  Track t;
  t.start_endless(false);
  t.seconds(0.3);
  Object* gate = t.place("PortalX", {t.player()->position().x + 6, 2.5f, 2});  // past the button
  (void)gate;
  ASSERT_TRUE(t.run_until([&] { return t.setting(GameOver) == 1; }, 2));
}

TEST(Portal, BandEndApproachesMinusOneExponentially) {
  Track t;
  t.start_endless(false);
  Object* gate = t.place("PortalX", {60, 2.5f, 2});
  t.frames(1);
  Object* target = gate->child("Electricity")->child("Target");
  // Sets the flag directly, so the sinking is measured from a known frame without a player's
  // touch.
  gate->child("Portal 1")->get<game::portal>()->pressed = true;
  // The distance left to the end height of -1, hence the + 1.
  const float gap = target->position().y + 1;
  t.frames(1);
  // Each frame closes 3.5/60 of the remaining distance, leaving about 0.942 of it.
  EXPECT_NEAR(target->position().y + 1, gap * (1 - 3.5f / 60), 1e-3);
  t.frames(59);
  // After 60 frames in all, 0.942 to the 60th power leaves about 0.027 of the gap, just under the
  // limit of 0.03.
  EXPECT_LT(target->position().y + 1, 0.03f * gap);
}

TEST(Portal, RingSwallowsBlocksOnly) {
  for (const char* tag : {"Cubes", "Cubes2"}) {
    SCOPED_TRACE(tag);
    Track t;
    t.start_endless(false);
    Object* gate = t.place("PortalX", {60, 2.5f, 2});
    Object& block = *t.scene().create("Loose Block");
    block.set_tag(tag);
    block.set_position(gate->child("Portal")->position());
    // Without gravity the block does not fall out of the ring before the contact is made.
    block.add<Rigidbody>().set_use_gravity(false);
    block.add<BoxCollider>(Vec3{0.5f, 0.5f, 0.5f});
    const ObjectId id = block.id();
    t.frames(3);
    // Holds both ways: "Cubes" must be gone and "Cubes2" must remain.
    EXPECT_EQ(t.scene().get(id) == nullptr, std::string(tag) == "Cubes");
  }
}

}  // namespace
}  // namespace bb::test
