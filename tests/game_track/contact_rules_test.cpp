// The rules of the character's contacts with deadly pieces and obstacles, as tables: each row
// sets the special, the shield, the drop attack and the lives, makes one contact, and names what
// must come of it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/contact.h"
#include "engine/core/errors.h"
#include "game/player/player_movement.h"
#include "game/player/player_power.h"
#include "game/run/settings_keys.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

enum class Outcome {
  Crash,          // the run ends, the character is gone
  Shatter,        // the other object is gone, the character carries on
  LifeSpent,      // the extra life: icon "2" hidden, one life left, the other object gone
  LifeSpentStay,  // the same, the obstacle stays
  BodyLost,       // eye clones: this body is gone, one life less, the run goes on
  Nothing,
};

const char* name_of(Outcome o) {
  switch (o) {
    case Outcome::Crash: return "crash";
    case Outcome::Shatter: return "shatter";
    case Outcome::LifeSpent: return "life spent";
    case Outcome::LifeSpentStay: return "life spent, obstacle stays";
    case Outcome::BodyLost: return "body lost";
    case Outcome::Nothing: return "nothing";
  }
  return "?";
}

struct Row {
  bool eye;
  bool robot_or_ceiling;  // deadly pieces: the robot; obstacles: the "Floor / Celling" volume
  bool shield;
  bool drop_kill;
  int life;
  bool root_is_floor;
  Outcome outcome;
};

std::string describe(const Row& r) {
  return std::string("eye=") + (r.eye ? "1" : "0") + " named=" + (r.robot_or_ceiling ? "1" : "0") +
         " shield=" + (r.shield ? "1" : "0") + " dropkill=" + (r.drop_kill ? "1" : "0") +
         " life=" + std::to_string(r.life) + " floor_root=" + (r.root_is_floor ? "1" : "0") + " -> " +
         name_of(r.outcome);
}

// Makes the contact of one row and checks its outcome.
void check(const Row& r, bool trigger) {
  SCOPED_TRACE(describe(r));
  // The special comes from the skin shown: the eye clones, or the extra life (which shows the
  // icon "2"), else the first skin, whose special plays no part in contacts.
  const int skin = r.eye ? 2 : (r.life == 2 ? 3 : 0);
  Track t(1, {{"Skin" + std::to_string(skin), 1}, {"CharacterSelect", skin}});
  t.start_endless(false);
  t.store().set_int(game::keys::Shield, r.shield ? 1 : 0);
  t.seconds(0.3);
  // The flags stay as the skin set them; the lives are the row's (not counted from the bodies).
  t.find("Main Camera")->get<game::PlayerPower>()->set_enabled(false);
  t.store().set_int(game::keys::Life, r.life);
  game::PlayerMovement& m = *t.movement();
  m.Life = r.life;
  m.DropKill = r.drop_kill;

  // The other side: a piece (or an obstacle volume under a piece), named and tagged by the row.
  Object* root = t.scene().create("Piece");
  root->set_tag(r.root_is_floor ? "Floor" : "Untagged");
  std::string name = trigger ? (r.robot_or_ceiling ? "Floor / Celling" : "Obstacle")
                             : (r.robot_or_ceiling ? "Roboto(Clone)" : "Piramid3D(Clone)");
  Object* other = t.scene().create(name, root);
  other->set_tag(trigger ? "Obstacle" : "Cubes2");
  const ObjectId other_id = other->id(), player_id = t.player()->id();

  Contact c;
  c.other = other;
  try {
    if (trigger) m.on_trigger(c);
    else m.on_contact(c);
  } catch (const HandlerStop&) {
    ADD_FAILURE() << "the handler stopped at a missing object";
  }
  t.frames(1);

  const bool player_alive = t.scene().get(player_id) != nullptr;
  const bool other_alive = t.scene().get(other_id) != nullptr;
  const int game_over = t.setting(game::keys::GameOver);
  switch (r.outcome) {
    case Outcome::Crash:
      EXPECT_EQ(game_over, 1);
      EXPECT_FALSE(player_alive);
      EXPECT_TRUE(t.find_any("Retry Panel")->active());
      break;
    case Outcome::Shatter:
      EXPECT_EQ(game_over, 0);
      EXPECT_TRUE(player_alive);
      EXPECT_FALSE(other_alive);
      break;
    case Outcome::LifeSpent:
    case Outcome::LifeSpentStay:
      EXPECT_EQ(game_over, 0);
      EXPECT_TRUE(player_alive);
      EXPECT_EQ(other_alive, r.outcome == Outcome::LifeSpentStay);
      EXPECT_EQ(t.setting(game::keys::Life), 1);
      EXPECT_EQ(m.Life, 1);
      EXPECT_FALSE(t.find_any("Power Bar")->child("2")->active_self());
      break;
    case Outcome::BodyLost:
      EXPECT_EQ(game_over, 0);
      EXPECT_FALSE(player_alive);
      EXPECT_EQ(t.setting(game::keys::Life), r.life - 1);
      break;
    case Outcome::Nothing:
      EXPECT_EQ(game_over, 0);
      EXPECT_TRUE(player_alive);
      EXPECT_TRUE(other_alive);
      break;
  }
}

TEST(ContactRules, DeadlyPieceTable) {
  const Row rows[] = {
      // eye   robot  shield drop   life floor_root
      {true, true, false, true, 3, false, Outcome::Shatter},
      {true, true, false, false, 3, false, Outcome::BodyLost},
      {true, false, true, false, 2, false, Outcome::BodyLost},
      {true, false, false, false, 1, false, Outcome::Crash},
      {true, false, false, false, 7, false, Outcome::Nothing},
      {false, true, true, false, 0, false, Outcome::Shatter},
      {false, true, false, true, 0, false, Outcome::Shatter},
      {false, true, false, false, 2, false, Outcome::LifeSpent},
      {false, true, false, false, 0, false, Outcome::Crash},
      {false, false, true, false, 0, false, Outcome::Shatter},
      {false, false, true, false, 0, true, Outcome::Crash},
      {false, false, false, true, 0, false, Outcome::Crash},
      {false, false, false, false, 2, false, Outcome::Crash},
  };
  for (const Row& r : rows) check(r, false);
}

TEST(ContactRules, ObstacleTable) {
  const Row rows[] = {
      // eye   ceiling shield drop  life floor_root
      {true, false, false, false, 2, false, Outcome::BodyLost},
      {true, true, true, false, 1, false, Outcome::Crash},
      {false, true, true, false, 0, false, Outcome::Shatter},
      {false, true, false, false, 2, false, Outcome::Crash},
      {false, false, false, false, 2, false, Outcome::LifeSpentStay},
      {false, false, true, false, 0, false, Outcome::Shatter},
      {false, false, true, false, 0, true, Outcome::Crash},
      {false, false, false, false, 0, false, Outcome::Crash},
  };
  for (const Row& r : rows) check(r, true);
}

}  // namespace
}  // namespace bb::test
