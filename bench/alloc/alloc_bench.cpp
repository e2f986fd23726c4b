// Heap allocations of a steady-state endless run played by the autopilot: 20 s of warm-up, then
// up to 60 s counted, reported per frame and by where the frame was (phase, behaviour or system).
// Usage: bench_alloc [seed]. Exits 1 when anything allocated after the warm-up.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/autopilot.h"
#include "app/driver.h"
#include "counting_new.h"
#include "engine/core/engine.h"
#include "game/run/settings_keys.h"

int main(int argc, char** argv) {
  using namespace bb;
  constexpr int kFrames = 60;
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-alloc-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  std::size_t allocations = 0;
  int measured = 0;
  {
    app::Options o;
    o.headless = true;
    o.seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 7;
    o.data_dir = dir.string();
    app::Driver driver(o, nullptr);
    driver.settings().set_int(game::keys::Tutorial, 1);
    if (!driver.load("main")) return 2;
    app::Autopilot pilot(driver);
    pilot.set_enabled(true);
    pilot.attach();
    driver.engine().scene().find("Main Camera")->call("StartGame", 0);
    auto running = [&] { return driver.settings().get_int(game::keys::GameOver) == 0; };
    for (int i = 0; i < 20 * kFrames && running(); ++i) driver.frame();
    bench::counting_new::start();
    for (; measured < 60 * kFrames && running(); ++measured) driver.frame();
    allocations = bench::counting_new::stop();
  }
  std::cout << "steady state: " << allocations << " allocations in " << measured << " frames ("
            << static_cast<double>(allocations) / std::max(measured, 1) << " a frame)\n"
            << bench::counting_new::report();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return allocations == 0 ? 0 : 1;
}
