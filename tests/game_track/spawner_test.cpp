// The track spawner's draws as tables: each call's outcome is predicted from a copy of the
// engine's generator, so every row of the block and piece tables is checked where it came up.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/main/level_track.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/random.h"
#include "game/run/settings_keys.h"
#include "game/track/destroy_object_sec.h"
#include "game/track/spectrum.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

struct Expected {
  const char* name;  // nullptr: nothing is made
  bool skip_if_platform;
  float lo, hi;
  Vec3 euler;
  bool lifetime;
};

// The piece table, by draw (templates that do not exist yet make nothing).
const Expected kPieces[9] = {
    {"Piramid3D", false, 0.15f, 0.5f, {0, 0, 180}, true}, {"Piramid3D", false, 0.15f, 0.5f, {0, 0, 180}, true},
    {"Piramid3D", true, 0.15f, 0.5f, {0, 0, 180}, true},  {"Circle3D", false, 1, 2.5f, {0, 335, 0}, true},
    {nullptr, true, 0, 0, {}, false},                     {"Lazer", false, 0.15f, 0.5f, {0, 0, 180}, true},
    {nullptr, true, 0, 0, {}, false},                     {"Row1", false, 2.5f, 2.5f, {}, false},
    {"Row2", false, 2.5f, 2.5f, {}, false},
};

// The copies of `name` made since `before` objects existed.
Object* newest(Track& t, const std::string& name) {
  Object* found = nullptr;
  for (Object* o : t.scene().objects())
    if (o && o->name() == name + "(Clone)") found = o;
  return found;
}

size_t count_of(Track& t, const std::string& name) {
  size_t n = 0;
  for (Object* o : t.scene().objects())
    if (o && o->name() == name + "(Clone)") ++n;
  return n;
}

void call(auto&& fn) {
  try {
    fn();
  } catch (const HandlerStop&) {  // a template that is missing ends the call
  }
}

bool near(Quat a, Quat b) {
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return d > 0.9999f;
}

TEST(Spawner, PieceTable) {
  Track t(7);
  t.start_endless(false);
  t.seconds(1.0);  // "Camera" has carried the spawner to its place
  game::Spectrum& spawner = *t.find_any("Spectrum")->get<game::Spectrum>();
  const float sx = t.find_any("Spectrum")->position().x;
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < 160; ++i) {
    const int platform = (i / 2) % 2;
    const int rows = i % 23 == 0 ? 1 : 0;
    t.store().set_int(game::keys::PlatformUp, platform);
    t.store().set_int(game::keys::RowSpawned, rows);
    Random probe = t.engine().random();
    const int a = probe.int_inclusive(0, 8);
    const Expected& e = kPieces[a];
    const bool makes = e.name && !rows && !(e.skip_if_platform && platform);
    const float y = makes && e.hi > e.lo ? probe.float_inclusive(e.lo, e.hi) : e.lo;
    const size_t before = e.name ? count_of(t, e.name) : 0;
    call([&] { spawner.InstatiateCube(); });
    SCOPED_TRACE("draw " + std::to_string(a) + " platform " + std::to_string(platform));
    if (!rows) seen.insert({a, platform});
    if (!e.name) continue;
    ASSERT_EQ(count_of(t, e.name), before + (makes ? 1 : 0));
    if (!makes) continue;
    Object& copy = *newest(t, e.name);
    EXPECT_FLOAT_EQ(copy.position().x, sx + 3);
    EXPECT_FLOAT_EQ(copy.position().y, y);
    EXPECT_FLOAT_EQ(copy.position().z, 2);
    EXPECT_TRUE(near(copy.rotation(), Quat::euler(e.euler)));
    // The rows keep time by themselves (their templates start their own lifetime).
    if (e.lifetime) {
      EXPECT_TRUE(copy.get<game::DestroyObjectSec>()->enabled());
    }
    // The generator moved on exactly as predicted.
    EXPECT_EQ(t.engine().random().next_u32(), probe.next_u32());
    t.scene().destroy(copy);
    t.frames(1);
    t.store().set_int(game::keys::RowSpawned, 0);
  }
  EXPECT_EQ(seen.size(), 18u) << "every draw came up with and without a raised platform";
}

TEST(Spawner, BlockTable) {
  struct Row {
    const char* name;
    float y;
  } rows[4] = {{"MusicCube", -2}, {"MusicCube", -2}, {"MusicCubeTop2", -1.25f}, {"MusicCubeTop", -1.25f}};
  Track t(3);
  t.start_endless(false);
  game::Spectrum& spawner = *t.find_any("Spectrum")->get<game::Spectrum>();
  std::set<int> seen;
  for (int i = 0; i < 24; ++i) {
    Random probe = t.engine().random();
    const int r = probe.int_inclusive(0, 3);
    seen.insert(r);
    const size_t before = count_of(t, rows[r].name);
    call([&] { spawner.InstatiateBlocks(); });
    ASSERT_EQ(count_of(t, rows[r].name), before + 1);
    Object& copy = *newest(t, rows[r].name);
    EXPECT_EQ(copy.position(), (Vec3{27.5f, rows[r].y, 2}));
    EXPECT_TRUE(copy.get<game::DestroyObjectSec>()->enabled());
    t.scene().destroy(copy);
    t.frames(1);
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST(Spawner, SchedulesByMode) {
  struct Case {
    int level;
    bool track;
  } cases[] = {{0, true}, {5, false}, {100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Track t(2);
    auto blocks_now = [&] {
      return count_of(t, "MusicCube") + count_of(t, "MusicCubeTop") + count_of(t, "MusicCubeTop2");
    };
    const size_t scene_blocks = blocks_now();  // the first block is part of the scene
    // The levels' and the extreme mode's own tracks are scene content: only the spawner here.
    for (Object* o : t.scene().objects())
      if (auto* level_track = o ? o->get<content::LevelTrack>() : nullptr) level_track->set_enabled(false);
    t.find("Extreme Track")->set_active(false);
    t.find("Main Camera")->call("StartGame", c.level);
    // The spawner starts 1 s into the run; its first block comes at once.
    t.seconds(1.05);
    EXPECT_EQ(blocks_now() - scene_blocks, c.track ? 1u : 0u);
    t.seconds(9.0);
    EXPECT_EQ(blocks_now() - scene_blocks, c.track ? 2u : 0u);
    size_t pieces = count_of(t, "Piramid3D") + count_of(t, "Circle3D") + count_of(t, "Lazer") +
                    count_of(t, "Row1") + count_of(t, "Row2");
    if (c.track) {
      EXPECT_GT(pieces, 0u);
    } else {
      EXPECT_EQ(pieces, 0u);
    }
  }
}

}  // namespace
}  // namespace bb::test
