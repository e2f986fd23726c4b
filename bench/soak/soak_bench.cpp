// Memory over a long session: one headless process plays 5,000 endless runs back to back, each
// a short run, a crash, the fade and a retry with the Space key (the scene reloads), and prints
// its resident memory after 100 and after 5,000 retries. Target: the second within 2 % of the
// first. Run it as `bench_soak [RETRIES]`; it is a figure to read, not a test.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/driver.h"
#include "engine/audio/audio_system.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "game/player/player_movement.h"
#include "game/run/settings_keys.h"

namespace {

using namespace bb;

// Resident set size of this process, in KiB.
long rss_kib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

constexpr int kRunFrames = 30;      // half a second of running before the crash
constexpr int kGiveUpFrames = 600;  // a retry that does not come within 10 s is a fault

struct Session {
  std::filesystem::path dir;
  std::unique_ptr<app::Driver> driver;

  Session() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-soak-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    app::Options o;
    o.headless = true;
    o.seed = 5;
    o.data_dir = dir.string();
    driver = std::make_unique<app::Driver>(o, nullptr);
    driver->settings().set_int(game::keys::Tutorial, 1);
    driver->load("main");
    driver->frame();
    driver->engine().scene().find("Main Camera")->call("StartGame", 0);
  }
  ~Session() {
    driver.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  int setting(std::string_view key) { return driver->settings().get_int(key); }

  // One retry: run, crash, wait for the Space key to be allowed, press it.
  bool retry() {
    for (int i = 0; i < kRunFrames; ++i) driver->frame();
    Object* player = driver->engine().scene().find("Player");
    auto* movement = player ? player->get<game::PlayerMovement>() : nullptr;
    if (!movement) return false;
    try {
      movement->GameOver();
    } catch (const HandlerStop&) {
      return false;
    }
    int waited = 0;
    while (setting(game::keys::GameOverSpace) != 1 && waited++ < kGiveUpFrames) driver->frame();
    if (waited >= kGiveUpFrames) return false;
    Input& in = driver->input();
    in.queue_key("space", true);
    driver->release_after_next_frame([&in] { in.queue_key("space", false); });
    driver->frame();  // the press: Restart, the reload at the end of the frame
    driver->frame();  // the new scene starts the run at once
    // Nobody reads the one-shot log in this run; a player's session would not either.
    if (auto* audio = driver->engine().system<AudioSystem>()) audio->take_one_shots();
    return setting(game::keys::GameOver) == 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int retries = argc > 1 ? std::atoi(argv[1]) : 5000;
  constexpr int kEarly = 100;
  if (retries < kEarly) {
    std::fprintf(stderr, "usage: bench_soak [RETRIES >= %d]\n", kEarly);
    return 2;
  }
  // Every crash logs a line; count them instead of printing 5,000 of them.
  long log_lines = 0;
  set_log_sink([&log_lines](std::string_view) { ++log_lines; });
  Session s;
  const auto start = std::chrono::steady_clock::now();
  long early = 0;
  for (int n = 1; n <= retries; ++n) {
    if (!s.retry()) {
      std::fprintf(stderr, "retry %d did not start a new run\n", n);
      return 1;
    }
    if (n == kEarly) early = rss_kib();
  }
  const long late = rss_kib();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double growth = 100.0 * static_cast<double>(late - early) / static_cast<double>(early);
  std::printf("rss_after_%d_retries_kib %ld\n", kEarly, early);
  std::printf("rss_after_%d_retries_kib %ld\n", retries, late);
  std::printf("rss_growth_pct %.2f (target: within 2)\n", growth);
  std::printf("retries_per_wall_s %.1f\n", retries / wall);
  std::printf("log_lines %ld\n", log_lines);
  return 0;
}
