// blockbeat: the desktop game, the headless runner and the automation host.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/autopilot_run.h"
#include "app/space_autopilot_run.h"
#include "app/desktop.h"
#include "app/driver.h"
#include "app/options.h"
#include "app/script.h"

using namespace bb::app;

namespace {

// Takes the error count after shutdown, so handler errors counted while shutting down are
// included. Status 3 replaces only 0: a script that failed with 2 still exits with 2. A windowed
// run keeps its status and prints no summary.
int finish(Driver& driver, int status) {
  driver.shutdown();
  int errors = driver.engine().error_count();
  if (errors > 0 && !driver.windowed()) {
    std::fprintf(stderr, "blockbeat: %d handler error%s (see the lines above)\n", errors, errors == 1 ? "" : "s");
    if (status == 0) status = 3;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto parsed = parse_options(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "blockbeat: %s\n", error.c_str());
    return 2;
  }
  Options options = *parsed;
  if (options.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }

  // A frame log that cannot be written is said at once, before anything runs.
  if (options.frame_log && !FrameLog::open(*options.frame_log, error)) {
    std::fprintf(stderr, "blockbeat: %s\n", error.c_str());
    return 2;
  }

  // Stays null in a headless run, and is handed on that way to whichever runner takes over below.
  std::unique_ptr<Platform> platform;
  if (!options.headless) {
    platform = make_desktop_platform(options, error);
    if (!platform) {
      std::fprintf(stderr,
                   "blockbeat: cannot open a window: %s\n"
                   "Run it without a display as: blockbeat --headless [--script FILE] (see --help)\n",
                   error.c_str());
      return 1;
    }
  }

  // A script wins over the autopilot: with both given, neither autopilot branch is taken. The
  // space test has to come first, since the next line would accept that scene too.
  if (options.autopilot && !options.script && options.scene == "space")
    return run_space_autopilot(options, std::move(platform), std::cout);
  if (options.autopilot && !options.script) return run_autopilot(options, std::move(platform), std::cout);

  Driver driver(options, std::move(platform));
  if (!driver.load(options.scene)) {
    std::fprintf(stderr, "blockbeat: no scene named \"%s\"\n", options.scene.c_str());
    return 2;
  }

  if (options.script) {
    int status;
    if (*options.script == "-") {
      status = run_script(driver, std::cin, std::cout, std::cerr);
    } else {
      std::ifstream file(*options.script);
      if (!file) {
        std::fprintf(stderr, "blockbeat: cannot read script \"%s\"\n", options.script->c_str());
        // The driver has already loaded a scene by now, so even this failure goes through finish()
        // to shut it down.
        return finish(driver, 2);
      }
      status = run_script(driver, file, std::cout, std::cerr);
    }
    return finish(driver, status);
  }

  if (!driver.windowed()) {
    // The default of -1 means no count was given and becomes 600, while an explicit 0 runs no
    // frames. The result of frame() is ignored here, so the loop always makes the full count.
    int frames = options.frames < 0 ? 600 : options.frames;
    for (int i = 0; i < frames; ++i) driver.frame();
    std::printf("ran %d frames, %.3f s of game time\n", frames, driver.engine().time().game_time);
    return finish(driver, 0);
  }

  // In a window, frame() returning false is what ends the game. The exit status is then 0 even
  // after handler errors, because finish() raises it only for runs without a window.
  while (driver.frame()) {
  }
  return finish(driver, 0);
}
