// The planned layout of every numbered level: unbroken floor to past the finish, pieces on the
// beat and fair, harder with the level, the same every time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/main/level_track.h"
#include "content/main/track_layout.h"
#include "content/main/track_planner.h"
#include "content/synth/synth.h"

namespace bb::test {
namespace {

using content::LevelTrack;
using content::TrackItem;
using content::TrackPlanner;
namespace layout = content::layout;

constexpr double kFinishX = layout::kSpawnX;

struct Song {
  double bpm, length;
};
Song song(int level) {
  auto info = synth::song_info(LevelTrack::song_of(level));
  EXPECT_TRUE(info.has_value()) << level;
  return info ? Song{info->bpm, info->length} : Song{120, 120};
}

bool is_row(const TrackItem& i) { return i.name == "Row1" || i.name == "Row2"; }

struct Stats {
  int pieces = 0, raised = 0, blocks = 0, rows = 0;
  int walls = 0;  ///< ceiling blocks with their wall: a piece of their own, passed upside down
};

Stats check_level(int level) {
  SCOPED_TRACE("level " + std::to_string(level));
  const Song s = song(level);
  const double beat = 60.0 / s.bpm;
  const double finish = LevelTrack::finish_time(s.length, kFinishX);
  std::vector<TrackItem> items = LevelTrack::plan_for(level, kFinishX);
  Stats st;

  // Floor: each block follows the one before by exactly a block period of track, starting right
  // behind the scene's first block, and the last one reaches past the finish line's arrival.
  const double stride = layout::kTrackSpeed * layout::kBlockPeriod;
  double expect_u = layout::kPlayerHomeX - 20 + stride;
  std::vector<std::pair<double, bool>> fronts;  // u, raised
  for (const TrackItem& i : items) {
    if (!i.block) continue;
    EXPECT_NEAR(i.u, expect_u, 1e-6);
    EXPECT_LT(i.u + stride, expect_u + layout::kBlockLength);  // overlaps the next one
    expect_u += stride;
    ++st.blocks;
    const bool raised = i.name != "MusicCube";
    st.raised += raised;
    st.walls += i.name == "MusicCubeWall";
    fronts.emplace_back(i.u, raised);
  }
  EXPECT_GT(TrackPlanner::arrival(expect_u - stride + layout::kBlockLength), finish + 5);
  EXPECT_FALSE(fronts.empty());
  if (!fronts.empty()) {
    EXPECT_FALSE(fronts.front().second) << "the first block is plain";
  }

  // Pieces: on the beat, in order, apart, none near a step in the floor, none after a row for
  // the longest it holds the spawner back, and none once the finish line is near.
  double last = -1e9, row_until = -1e9;
  for (const TrackItem& i : items) {
    if (i.block) continue;
    // A row of steps takes the time of two pieces (hopping along it).
    st.pieces += i.name == "CubeSteps" ? 2 : 1;
    const double t = TrackPlanner::arrival(i.u);
    EXPECT_NEAR(t / beat, std::round(t / beat), 1e-6) << i.name << " at " << t;
    EXPECT_GE(t - last, 0.9 - 1e-6) << i.name << " at " << t;
    EXPECT_GE(t, row_until - 1e-6) << i.name << " at " << t << " while a row holds";
    EXPECT_LT(t, finish - 2);
    EXPECT_GE(t, 5.0 - 1e-6);
    for (size_t k = 0; k < fronts.size(); ++k) {
      const bool step = k == 0 ? fronts[k].second : fronts[k].second != fronts[k - 1].second;
      const double ft = TrackPlanner::arrival(fronts[k].first);
      const double after = is_row(i) ? 30 / layout::kTrackSpeed : 0;
      if (step) {
        EXPECT_FALSE(ft > t - 1.0 && ft < t + after + 1.0) << i.name << " at " << t << ", step at " << ft;
      }
    }
    if (is_row(i)) {
      ++st.rows;
      row_until = t + 7;
      EXPECT_GE(level, 4) << "rows come later on";
    }
    if (i.name == "Circle3D") {
      EXPECT_GE(i.y, 1.0f);
      EXPECT_LE(i.y, 2.3f);
    }
    last = t;
  }
  return st;
}

TEST(LevelPlan, EveryLevelIsFloorToTheEndAndFairPiecesOnTheBeat) {
  std::vector<Stats> all;
  for (int level = 1; level <= 16; ++level) all.push_back(check_level(level));
  // Harder with the level: denser pieces, more raised floor, rows only later on. Under a
  // ceiling the wall is the only piece, so the stretches under ceilings are left out.
  auto per_minute = [&](int level) {
    const Song s = song(level);
    const double open = s.length - all[level - 1].walls * layout::kBlockPeriod;
    return (all[level - 1].pieces + all[level - 1].walls) / (open / 60);
  };
  EXPECT_GT(per_minute(16), 1.4 * per_minute(1));  // raised steps take some slots back
  EXPECT_GT(per_minute(8), per_minute(2));
  EXPECT_GT(all[15].raised + all[14].raised + all[13].raised, all[0].raised + all[1].raised + all[2].raised + 3);
  EXPECT_EQ(all[0].rows + all[1].rows + all[2].rows, 0);
  EXPECT_GT(all[15].rows, 0);
}

TEST(LevelPlan, SameLevelSameLayoutAndLevelsDiffer) {
  auto a = LevelTrack::plan_for(8, kFinishX), b = LevelTrack::plan_for(8, kFinishX);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].u, b[i].u);
    EXPECT_EQ(a[i].y, b[i].y);
  }
  auto c = LevelTrack::plan_for(7, kFinishX);
  bool differ = c.size() != a.size();
  for (size_t i = 0; !differ && i < a.size(); ++i) differ = a[i].name != c[i].name || a[i].u != c[i].u;
  EXPECT_TRUE(differ);
  // Out of range: nothing, no crash.
  EXPECT_TRUE(LevelTrack::plan_for(0, kFinishX).empty());
  EXPECT_TRUE(LevelTrack::plan_for(17, kFinishX).empty());
  EXPECT_STREQ(LevelTrack::song_of(100), "");
}

TEST(LevelPlan, TheFinishLineArrivesWhileTheSongPlays) {
  for (int level : {1, 5, 9, 13}) {
    const Song s = song(level);
    const double at = LevelTrack::finish_time(s.length, kFinishX);
    EXPECT_GT(at, 0.95 * s.length) << level;
    EXPECT_LT(at, s.length - 0.5) << level;
  }
}

}  // namespace
}  // namespace bb::test
