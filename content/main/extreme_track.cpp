/*
 * Once a run is known to be extreme, each physics step keeps the planned track well ahead of the
 * feed's clock and lets the feed turn due items into objects.
 */
#include "content/main/extreme_track.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/run/gamemanager.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::content {

namespace {

// Planned this far ahead of the track, a stretch at a time (seconds of track).
constexpr double kPlanAhead = 12, kPlanStretch = 20;

}  // namespace

bool ExtremeTrack::run_started() {
  Object* camera = find("Main Camera");
  auto* manager = camera ? camera->get<game::gamemanager>() : nullptr;
  return manager && manager->GameStarted;
}

void ExtremeTrack::on_step() {
  if (!decided_) {
    if (!run_started()) return;
    decided_ = true;
    if (game::settings(*this).get_int(game::keys::LvlSelected) != game::gamemanager::kExtreme) return;
    // Drawn only after the mode check, so other modes leave the game's generator untouched.
    planner_ = std::make_unique<TrackPlanner>(extreme_style(), random().next_u32());
  }
  if (!planner_) return;
  // At 0 seconds this plans to 32; once elapsed passes 20 it plans on to about 52.
  if (planned_until_ < feed_.elapsed() + kPlanAhead) {
    std::vector<TrackItem> items;
    planned_until_ = feed_.elapsed() + kPlanAhead + kPlanStretch;
    planner_->plan(planned_until_, planned_until_, items);
    feed_.add(std::move(items));
  }
  feed_.step(scene(), time().delta());
}

}  // namespace bb::content
