#include "steady_run.h"

#include <cstdlib>
#include <filesystem>

#include "app/autopilot.h"
#include "app/driver.h"
#include "counting_alloc.h"
#include "engine/core/engine.h"
#include "game/run/settings_keys.h"

namespace bb::counting_alloc {

SteadyRun steady_run(std::uint64_t seed, int warm_up, int counted, bool stacks) {
  constexpr int kFrames = 60;
  SteadyRun out;
  std::string pattern = (std::filesystem::temp_directory_path() / "steady-alloc-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  {
    app::Options o;
    o.headless = true;
    o.seed = seed;
    o.data_dir = dir.string();
    app::Driver driver(o, nullptr);
    driver.settings().set_int(game::keys::Tutorial, 1);
    // A profile that has switched gravity before: the first switch of a new profile adds its
    // key to the store once in the profile's life, which is not a steady state's doing.
    driver.settings().set_int(game::keys::GravitySwitch, 0);
    out.loaded = driver.load("main");
    if (out.loaded) {
      app::Autopilot pilot(driver);
      pilot.set_enabled(true);
      pilot.attach();
      driver.engine().scene().find("Main Camera")->call("StartGame", 0);
      auto running = [&] { return driver.settings().get_int(game::keys::GameOver) == 0; };
      for (int i = 0; i < warm_up * kFrames && running(); ++i) driver.frame();
      start(stacks);
      for (; out.frames < counted * kFrames && running(); ++out.frames) driver.frame();
      out.allocations = stop();
      out.report = report();
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return out;
}

}  // namespace bb::counting_alloc
