// Whole numbered levels played by the autopilot in the real scene: the floor is always under the
// character, the finish line comes down the track in time with the song, and touching it
// completes the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/autopilot.h"
#include "content/main/level_track.h"
#include "content/main/track_layout.h"
#include "content/synth/synth.h"
#include "engine/physics/components.h"
#include "engine/ui/text.h"
#include "game/run/settings_keys.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

namespace keys = game::keys;
namespace layout = content::layout;

// True when a floor block reaches under the character's x.
bool floor_under(Scene& scene, float x) {
  for (Object* o : scene.find_all_by_tag("Floor")) {
    const float front = o->position().x;
    if (o->get<Rigidbody>() && front <= x && x <= front + layout::kBlockLength) return true;
  }
  return false;
}

class LevelRun : public ::testing::TestWithParam<int> {};

TEST_P(LevelRun, TheAutopilotReachesTheFinishLineOnFloorAllTheWay) {
  const int level = GetParam();
  Track t(3, {{std::string(keys::LvlUnlocked), level}});
  app::Autopilot pilot(t.driver());
  pilot.set_enabled(true);
  pilot.attach();
  t.find("Main Camera")->call("StartGame", level);
  const double start = t.engine().time().game_time;

  auto live = [&] {
    size_t n = 0;
    for (Object* o : t.scene().objects()) n += o != nullptr;
    return n;
  };
  const size_t at_start = live();
  size_t peak = at_start;
  int frames_without_floor = 0;
  double finish_seen = -1;
  bool ended = t.run_until(
      [&] {
        if (Object* p = t.player(); p && !floor_under(t.scene(), p->position().x)) ++frames_without_floor;
        peak = std::max(peak, live());
        if (finish_seen < 0 && t.find("FinishLine")) finish_seen = t.engine().time().game_time - start;
        return t.setting(keys::GameOver) != 0;
      },
      140);
  const double ended_at = t.engine().time().game_time - start;

  ASSERT_TRUE(ended) << "the level never ended";
  EXPECT_EQ(frames_without_floor, 0);
  EXPECT_EQ(t.engine().error_count(), 0);
  EXPECT_EQ(t.setting(keys::RestartNext), 1) << "crashed at " << ended_at << " s";
  EXPECT_EQ(t.setting(keys::LvlUnlocked), level + 1);
  Object* panel = t.find_any("Retry Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->active());
  EXPECT_EQ(panel->child("Retry Button")->child("Txt1")->get<Text>()->text(), "Next");

  // The line showed at 95 % of the song and reached the character before the song was over.
  auto info = synth::song_info(content::LevelTrack::song_of(level));
  ASSERT_TRUE(info.has_value());
  EXPECT_NEAR(finish_seen, 0.95 * info->length, 0.15);
  EXPECT_NEAR(ended_at, content::LevelTrack::finish_time(info->length, layout::kSpawnX), 0.15);
  EXPECT_LT(ended_at, info->length);
  EXPECT_GT(pilot.jumps_pressed(), 30);
  // Streamed, not laid out at once: only the stretch in reach is in the scene.
  RecordProperty("objects_at_start", static_cast<int>(at_start));
  RecordProperty("objects_peak", static_cast<int>(peak));
  EXPECT_LT(peak, at_start + 150);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRun, ::testing::Values(1, 8, 16));

TEST(LevelTrackScene, TheFirstPlannedBlockButtsOntoTheStartingBlock) {
  Track t(1, {{std::string(keys::LvlUnlocked), 4}});
  t.find("Main Camera")->call("StartGame", 4);
  Object* start_block = t.find("MusicCube(Clone)");
  ASSERT_NE(start_block, nullptr);
  const ObjectId first = start_block->id();
  Object* next = nullptr;
  float made_at = 0;  // its x in the frame it first shows
  t.run_until(
      [&] {
        for (Object* o : t.scene().find_all_by_tag("Floor"))
          if (o->id() != first) next = o;
        if (next) made_at = next->position().x;
        return next != nullptr;
      },
      6);
  ASSERT_NE(next, nullptr);
  EXPECT_NEAR(made_at, layout::kSpawnX, 0.4f) << "made where the spawner makes blocks";
  t.frames(2);
  const float end_of_first = t.scene().get(first)->position().x + layout::kBlockLength;
  EXPECT_NEAR(next->position().x, end_of_first - 0.8f, 0.05f) << "blocks overlap as the spawner's do";
}

}  // namespace
}  // namespace bb::test
