#pragma once
// One run played by the autopilot: `blockbeat --autopilot --level N --seed S --seconds T`.

#include <memory>
#include <ostream>

#include "app/driver.h"
#include "app/options.h"

namespace bb::app {

/// What one autopilot run came to.
struct AutopilotResult {
  int level = 0;
  unsigned long long seed = 1;
  double seconds = 0;  ///< game seconds from the run start to its end (or to the time limit)
  bool survived = false;  ///< no crash and no missed ring: still running at the limit, or the level completed
  int score = 0;          ///< "Score" at the end
  int diamonds = 0;       ///< "Diamonds" at the end
  int jumps = 0;          ///< jumps the autopilot pressed
  int errors = 0;         ///< behaviour errors during the run (see Engine::error_count)
};

/// Loads "main" in a fresh settings store (a temporary folder unless options.data_dir is given,
/// so no saved progress changes the run), starts level options.level as the menu's button would,
/// lets the autopilot play for at most options.seconds of game time and reports. With a platform
/// the run is shown in its window (until it ends, the time is up, or the window closes).
AutopilotResult play_autopilot_run(const Options& options, std::unique_ptr<Platform> platform = nullptr);

/// The result as one line:
/// `run level=N seed=S seconds=T survived=0|1 score=X diamonds=D`.
void print_result(const AutopilotResult& result, std::ostream& out);

/// The exit status of an autopilot game: 3 (with a line on standard error) when a behaviour
/// threw an error during a headless game, else 0.
int autopilot_exit_status(int errors, bool windowed);

/// `blockbeat --autopilot`: plays the run, prints the line, and returns the exit status (3 when a
/// behaviour threw an error during a headless run, else 0).
int run_autopilot(const Options& options, std::unique_ptr<Platform> platform, std::ostream& out);

}  // namespace bb::app
