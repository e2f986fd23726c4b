#include "app/autopilot_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/autopilot.h"
#include "app/scratch_folder.h"
#include "app/driver.h"
#include "engine/core/engine.h"
#include "engine/store/settings_store.h"
#include "game/run/settings_keys.h"

namespace bb::app {

AutopilotResult play_autopilot_run(const Options& options, std::unique_ptr<Platform> platform) {
  AutopilotResult result;
  result.level = options.level;
  result.seed = options.seed;

  ScratchFolder scratch(!options.data_dir);
  Options o = options;
  if (!o.data_dir && !scratch.path().empty()) o.data_dir = scratch.path();
  {
    Driver driver(o, std::move(platform));
    SettingsStore& store = driver.settings();
    // A returning player: the first-launch tutorial has been seen and every mode is open.
    store.set_int(game::keys::Tutorial, 1);
    if (store.get_int(game::keys::LvlUnlocked) < 17) store.set_int(game::keys::LvlUnlocked, 17);
    // The skin to wear, owned.
    if (o.skin > 0) store.set_int(game::keys::SkinOwned[static_cast<size_t>(o.skin)], 1);
    store.set_int(game::keys::CharacterSelect, o.skin);
    if (!driver.load("main")) return result;

    Autopilot pilot(driver);
    pilot.set_enabled(true);
    pilot.attach();
    if (std::getenv("BB_AUTOPILOT_TRACE")) pilot.set_trace(&std::cerr);

    // A moment in the menu first, as a player has: the skin's texture loop begins and publishes
    // its special before the run starts.
    for (int i = 0; i < 2; ++i) driver.frame();
    // Pick the mode as the menu's button does, then play until the run ends or time is up.
    if (Object* camera = driver.engine().scene().find("Main Camera")) camera->call("StartGame", options.level);
    const double start = driver.engine().time().game_time;
    const double limit = options.seconds;
    bool window_open = true;
    // The score as the run last showed it (the result panel may reset the counter).
    int score = 0;
    while (driver.engine().time().game_time - start < limit) {
      if (store.get_int(game::keys::GameOver) != 0) break;
      if (!(window_open = driver.frame())) break;
      if (store.get_int(game::keys::GameOver) == 0) score = store.get_int(game::keys::Score);
    }
    result.seconds = std::min(driver.engine().time().game_time - start, limit);
    bool ended = store.get_int(game::keys::GameOver) != 0;
    bool completed = ended && store.get_int(game::keys::RestartNext) == 1;
    result.survived = window_open && (!ended || completed);
    result.score = std::max(score, store.get_int(game::keys::Score));
    result.diamonds = store.get_int(game::keys::Diamonds);
    result.jumps = pilot.jumps_pressed();
    result.errors = driver.engine().error_count();
    driver.shutdown();
  }
  return result;
}

void print_result(const AutopilotResult& r, std::ostream& out) {
  char line[160];
  std::snprintf(line, sizeof line, "run level=%d seed=%llu seconds=%.2f survived=%d score=%d diamonds=%d", r.level,
                r.seed, r.seconds, r.survived ? 1 : 0, r.score, r.diamonds);
  out << line << '\n';
}

int run_autopilot(const Options& options, std::unique_ptr<Platform> platform, std::ostream& out) {
  const bool windowed = platform != nullptr;
  AutopilotResult r = play_autopilot_run(options, std::move(platform));
  print_result(r, out);
  return autopilot_exit_status(r.errors, windowed);
}

int autopilot_exit_status(int errors, bool windowed) {
  if (errors == 0 || windowed) return 0;
  std::fprintf(stderr, "blockbeat: %d handler error%s (see the lines above)\n", errors, errors == 1 ? "" : "s");
  return 3;
}

}  // namespace bb::app
