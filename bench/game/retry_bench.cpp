// Run starts and retries with songs that are not in memory yet, as a windowed game has them (the
// songs with their samples; a headless run keeps only their lengths). Every figure is one frame's
// wall time: the frame a run starts in from the menu (its song picked then), and the frame a retry
// runs in (the scene reloaded, the run started again), over a run of each song. Frames come at
// 60 a second of real time, as on a display, so songs made ahead have the time a player gives
// them (a second in the menu, two in a run).
//
// BB_SYNTH_CACHE points at an empty folder for the first pass, so each song is new to the disk
// cache as well; the second pass finds them on disk. Targets: a retry at most 2 ms at the 99th
// percentile, and no frame over 16.7 ms when a run starts with a new song.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/driver.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/open_audio_device.h"
#include "engine/core/engine.h"
#include "game/run/settings_keys.h"

namespace {

using namespace bb;
using bb::app::Driver;
using bb::app::Options;

// A window that is not there: the engine runs as a windowed game does (songs with samples),
// with a device that plays nothing and frames of 1/60 s.
class NoWindow : public app::Platform {
 public:
  void install(Engine& engine) override {
    engine.add_system(std::make_unique<AudioSystem>(open_audio_device(true)));
  }
  bool poll(Engine&, Input&) override { return true; }
  double frame_time() override { return 1.0 / 60; }
  int frame_rate() const override { return 60; }
  void pace() override {}
  bool screenshot(Engine&, const std::string&, std::string& error) override {
    error = "no window";
    return false;
  }
};

struct Folder {
  std::filesystem::path path;
  explicit Folder(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    path = mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The main thread's own CPU time in milliseconds: on a loaded machine a frame's wall time also
// holds the time other programs had the core.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One frame at the display's pace: it starts 1/60 s after the one before (or at once when that
// one took longer); returns its own wall time, and its CPU time in `cpu_ms` when given.
double frame_ms(Driver& d, double* cpu_ms = nullptr) {
  using clock = std::chrono::steady_clock;
  static clock::time_point next = clock::now();
  std::this_thread::sleep_until(next);
  const auto t0 = clock::now();
  const double c0 = thread_cpu_ms();
  d.frame();
  if (cpu_ms) *cpu_ms = thread_cpu_ms() - c0;
  const auto t1 = clock::now();
  next = std::max(next + std::chrono::microseconds(16667), t1);
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// From the menu (a second in it, as a player takes), a run of each level whose song differs
// (1, 5, 9, 13) and of endless; two seconds of each, then a retry of it.
void BM_RunStartWithNewSong(benchmark::State& state) {
  Folder cache("bench-songs"), data("bench-retry");
  setenv("BB_SYNTH_CACHE", cache.path.c_str(), 1);
  // [0]: songs new to the disk cache too (the very first launch); [1]: songs on disk.
  std::vector<double> starts[2], retries[2], retries_cpu[2], worst_around_start[2];
  int pass = 0;
  for (auto _ : state) {
    Options o;
    o.seed = 5;
    o.data_dir = data.path.string();
    Driver driver(o, std::make_unique<NoWindow>());
    driver.settings().set_int(game::keys::Tutorial, 1);
    driver.settings().set_int(game::keys::LvlUnlocked, 17);
    driver.load("main");
    for (int level : {1, 5, 9, 13, 0}) {
      for (int i = 0; i < 60; ++i) frame_ms(driver);  // the menu
      driver.settings().set_int(game::keys::LvlSelected, level);
      const auto s0 = std::chrono::steady_clock::now();
      driver.engine().scene().find("Main Camera")->call("StartGame", level);  // as the mode's button
      starts[pass].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count() +
                       frame_ms(driver));
      double worst = 0;
      worst = starts[pass].back();
      for (int i = 0; i < 120; ++i) worst = std::max(worst, frame_ms(driver));
      worst_around_start[pass].push_back(worst);
      // The retry, as the result panel's button does it.
      const auto t0 = std::chrono::steady_clock::now();
      double cpu = -thread_cpu_ms();
      driver.engine().scene().find("Main Camera")->call("Restart");
      const double call_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      // The pause before the frame is not the retry's: take the CPU clock around the frame itself.
      cpu += thread_cpu_ms();
      double frame_cpu = 0;
      retries[pass].push_back(call_ms + frame_ms(driver, &frame_cpu));
      retries_cpu[pass].push_back(cpu + frame_cpu);
      for (int i = 0; i < 30; ++i) frame_ms(driver);
      driver.engine().scene().find("Main Camera")->call("Home");
      frame_ms(driver);
    }
    pass = 1;
  }
  unsetenv("BB_SYNTH_CACHE");
  for (int p = 0; p < 2; ++p) {
    const std::string on = p == 0 ? "_new_ms" : "_on_disk_ms";
    if (std::getenv("BB_BENCH_VERBOSE"))
      for (size_t i = 0; i < starts[p].size(); ++i)
        std::fprintf(stderr, "pass %d: start %.2f ms, worst %.2f ms, retry %.2f ms (CPU %.2f ms)\n", p,
                     starts[p][i], worst_around_start[p][i], retries[p][i], retries_cpu[p][i]);
    state.counters["start_max" + on] = percentile(starts[p], 1);
    state.counters["worst_frame_2s" + on] = percentile(worst_around_start[p], 1);
    state.counters["retry_p50" + on] = percentile(retries[p], 0.5);
    state.counters["retry_p99" + on] = percentile(retries[p], 0.99);
    state.counters["retry_cpu_p50" + on] = percentile(retries_cpu[p], 0.5);
    state.counters["retry_cpu_p99" + on] = percentile(retries_cpu[p], 0.99);
  }
}
BENCHMARK(BM_RunStartWithNewSong)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
