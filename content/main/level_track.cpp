#include "content/main/level_track.h"

#include "content/main/track_layout.h"
#include "content/synth/synth.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/practice/practice_run.h"

namespace bb::content {

using namespace layout;

namespace {

// Countdown brings the finish line out at this share of the song.
constexpr double kFinishShare = 0.95;
// Pieces stop this long before the finish line arrives; the floor goes on this long after it.
constexpr double kQuietBeforeFinish = 2.5;
constexpr double kFloorAfterFinish = 12.0;
// Used when a song's timing cannot be read.
constexpr double kFallbackBpm = 120, kFallbackLength = 120;

uint64_t level_seed(int level) { return 0x4c45564cull * 1000003ull + static_cast<uint64_t>(level); }

}  // namespace

const char* LevelTrack::song_of(int level) {
  static const char* const kSongs[4] = {"Dub1", "Dub2", "Dub3", "Dub4"};
  if (level < 1 || level > 16) return "";
  return kSongs[(level - 1) / 4];
}

double LevelTrack::finish_time(double length, double finish_x) {
  // The line's near face meets the character's front.
  const double gap = finish_x - 0.5 - (kPlayerHomeX + kPlayerSize / 2);
  return kFinishShare * length + gap / kTrackSpeed;
}

std::vector<TrackItem> LevelTrack::plan_for(int level, double finish_x) {
  std::vector<TrackItem> items;
  if (level < 1 || level > 16) return items;
  double bpm = kFallbackBpm, length = kFallbackLength;
  if (auto info = synth::song_info(song_of(level))) {
    if (info->bpm > 0) bpm = info->bpm;
    if (info->length > 0) length = info->length;
  }
  const double finish = finish_time(length, finish_x);
  TrackPlanner planner(level_style(level, 60.0 / bpm), level_seed(level));
  planner.plan(finish - kQuietBeforeFinish, finish + kFloorAfterFinish, items);
  return items;
}

void LevelTrack::on_enable() {
  if (planned_) return;
  planned_ = true;
  // Where the finish line will appear (it waits, inactive, under "Stuff").
  double finish_x = kSpawnX;
  if (Object* stuff = find("Stuff"))
    if (Object* line = stuff->child("FinishLine")) finish_x = line->position().x;
  feed_.add(plan_for(level, finish_x));
  if (const game::Checkpoint* resume = game::PracticeRun::resume_point(level)) relay_from(resume->run_seconds);
}

void LevelTrack::relay_from(double seconds) {
  if (!planned_ || seconds <= 0) return;
  // The block the run starts on: moved with the track, gone once it is behind the character.
  if (Object* start = find("MusicCube(Clone)")) {
    const Vec3 p = start->position();
    // As far as the track moved, and one step on, as the feed's relay makes its copies.
    const float x = p.x - (static_cast<float>(seconds) + Time::kFixedStep) * kTrackSpeed;
    if (x + kBlockLength < kPlayerHomeX - kPlayerSize)
      scene().destroy(*start);
    else
      start->set_position({x, p.y, p.z});
  }
  feed_.relay(scene(), seconds);
}

void LevelTrack::on_step() {
  if (planned_) feed_.step(scene(), time().delta());
}

}  // namespace bb::content
