#pragma once
// One space-mode game played by its autopilot:
// `blockbeat --autopilot --scene space --seed S --seconds T`.

#include <memory>
#include <ostream>

#include "app/driver.h"
#include "app/options.h"

namespace bb::app {

struct SpaceAutopilotResult {
  unsigned long long seed = 1;
  double seconds = 0;  ///< game seconds played: to the result panel or to the time limit
  bool over = false;   ///< the result panel showed (a spike reached a ball)
  int score = 0;       ///< "Score" at the end
  int drags = 0, tethers = 0;
  int errors = 0;      ///< behaviour errors (see Engine::error_count)
};

/// Loads "space" in a fresh settings store (a temporary folder unless options.data_dir is
/// given) and lets the autopilot play for at most options.seconds of game time, or until the
/// result panel shows. With a platform the game is shown in its window.
SpaceAutopilotResult play_space_autopilot(const Options& options, std::unique_ptr<Platform> platform = nullptr);

/// `space seed=S seconds=T over=0|1 score=X drags=D tethers=N`.
void print_result(const SpaceAutopilotResult& result, std::ostream& out);

/// Plays, prints the line, and returns the exit status (3 when a behaviour threw an error during
/// a headless game, else 0).
int run_space_autopilot(const Options& options, std::unique_ptr<Platform> platform, std::ostream& out);

}  // namespace bb::app
