/*
 * Plays one game of the "space" scene under its autopilot and reports it as a line of text and an
 * exit status. The run steps the driver frame by frame until the "Retry Panel" object exists, the
 * time limit is reached or the driver declines a frame. Score, tallies and errors are then read,
 * before the driver is shut down.
 */
#include "app/space_autopilot_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/autopilot_run.h"
#include "app/scratch_folder.h"
#include "app/space_autopilot.h"
#include "engine/core/engine.h"
#include "game/run/settings_keys.h"

namespace bb::app {

SpaceAutopilotResult play_space_autopilot(const Options& options, std::unique_ptr<Platform> platform) {
  SpaceAutopilotResult result;
  result.seed = options.seed;
  // Declared before the driver, so it is destroyed after it and the data folder outlives its user.
  ScratchFolder scratch(!options.data_dir);
  Options o = options;
  if (!o.data_dir && !scratch.path().empty()) o.data_dir = scratch.path();
  Driver driver(o, std::move(platform));
  if (!driver.load("space")) return result;
  SpaceAutopilot pilot(driver);
  pilot.set_enabled(true);
  pilot.attach();
  if (std::getenv("BB_AUTOPILOT_TRACE")) pilot.set_trace(&std::cerr);
  Engine& engine = driver.engine();
  const double start = engine.time().game_time;
  while (engine.time().game_time - start < options.seconds) {
    if (engine.scene().find("Retry Panel")) {
      result.over = true;
      break;
    }
    if (!driver.frame()) break;
  }
  // The last frame can step past the limit: 10.01 s played against a limit of 10 is reported as
  // 10.
  result.seconds = std::min(engine.time().game_time - start, options.seconds);
  result.score = driver.settings().get_int(game::keys::Score);
  result.drags = pilot.drags();
  result.tethers = pilot.tethers();
  result.errors = engine.error_count();
  driver.shutdown();
  return result;
}

void print_result(const SpaceAutopilotResult& r, std::ostream& out) {
  char line[160];
  std::snprintf(line, sizeof line, "space seed=%llu seconds=%.2f over=%d score=%d drags=%d tethers=%d", r.seed,
                r.seconds, r.over ? 1 : 0, r.score, r.drags, r.tethers);
  out << line << '\n';
}

int run_space_autopilot(const Options& options, std::unique_ptr<Platform> platform, std::ostream& out) {
  // Taken before the move below, which leaves `platform` null.
  const bool windowed = platform != nullptr;
  const SpaceAutopilotResult r = play_space_autopilot(options, std::move(platform));
  print_result(r, out);
  return autopilot_exit_status(r.errors, windowed);
}

}  // namespace bb::app
