// The extreme mode's own track: pieces about every second from the run start, the same track for
// the same seed, and nothing of it in the other modes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/main/extreme_track.h"
#include "content/main/level_track.h"
#include "game/run/settings_keys.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

namespace keys = game::keys;

bool is_piece(const std::string& n) {
  return n == "Piramid3D(Clone)" || n == "Circle3D(Clone)" || n == "Lazer(Clone)" || n == "Row1(Clone)" ||
         n == "Row2(Clone)";
}

using Made = std::tuple<std::string, long, long>;  // name, x and y in hundredths when first seen

// Starts `level` and lists the pieces and blocks made in the first `seconds`.
std::vector<Made> track_of(uint64_t seed, int level, double seconds, int* pieces = nullptr) {
  Track t(seed, {{std::string(keys::LvlUnlocked), 17}});
  t.find("Main Camera")->call("StartGame", level);
  std::set<std::pair<uint32_t, uint32_t>> seen;
  std::vector<Made> made;
  int count = 0;
  t.run_until(
      [&] {
        for (Object* o : t.scene().objects()) {
          if (!o || o->parent()) continue;
          const std::string& n = o->name();
          const bool block = n == "MusicCube(Clone)" || n == "MusicCubeTop(Clone)" || n == "MusicCubeTop2(Clone)";
          if (!block && !is_piece(n)) continue;
          if (!seen.insert({o->id().index, o->id().generation}).second) continue;
          count += is_piece(n);
          made.emplace_back(n, std::lround(o->position().x * 100), std::lround(o->position().y * 100));
        }
        return false;
      },
      seconds);
  if (pieces) *pieces = count;
  return made;
}

TEST(ExtremeTrack, PiecesComeAboutEverySecond) {
  Track t(4, {{std::string(keys::LvlUnlocked), 17}});
  t.find("Main Camera")->call("StartGame", 100);
  t.seconds(1);
  auto* track = t.find("Extreme Track")->get<content::ExtremeTrack>();
  ASSERT_TRUE(track->running());

  int pieces = 0;
  track_of(4, 100, 30, &pieces);
  // From 4 s on, one a second but for the rows' holds: far denser than the endless mode's 1.5 s.
  EXPECT_GE(pieces, 14);
  EXPECT_LE(pieces, 27);
}

TEST(ExtremeTrack, SameSeedSameTrackOtherSeedAnother) {
  auto a = track_of(5, 100, 20), b = track_of(5, 100, 20), c = track_of(6, 100, 20);
  EXPECT_GT(a.size(), 10u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(ExtremeTrack, NothingOfItInTheOtherModes) {
  for (int level : {0, 3}) {
    Track t(2, {{std::string(keys::LvlUnlocked), 17}});
    t.find("Main Camera")->call("StartGame", level);
    t.seconds(8);
    auto* track = t.find("Extreme Track")->get<content::ExtremeTrack>();
    EXPECT_FALSE(track->running()) << level;
    EXPECT_EQ(track->feed().moved(), 0) << level;
  }
  // In the endless mode no level marker lays a track; the spawner's own blocks are the floor.
  Track t(2);
  t.find("Main Camera")->call("StartGame", 0);
  t.seconds(3);
  for (Object* o : t.scene().objects())
    if (o && o->get<content::LevelTrack>()) {
      EXPECT_FALSE(o->active()) << o->name();
      EXPECT_EQ(o->get<content::LevelTrack>()->feed().moved(), 0);
    }
}

TEST(ExtremeTrack, ANumberedLevelIsTheSameWhateverTheRunSeed) {
  // Its own generator, seeded by the level: the run's seed does not change the layout.
  EXPECT_EQ(track_of(1, 6, 25), track_of(9, 6, 25));
}

}  // namespace
}  // namespace bb::test
