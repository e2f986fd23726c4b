// Game figures: simulated game seconds per wall second of a headless endless run played by the
// autopilot, next to the same run with every game behaviour switched off (the bare engine: scene,
// physics, the headless renderer and interface, the autopilot's looking), in one run. Loading the
// scene (and synthesizing its songs) is left out: each figure is steady-state frames only.
//
// Targets: the endless run at least 500x real time; the game logic adding at most 50 % to the
// bare cost (the counter "game_logic_overhead_pct" of BM_GameLogicOverhead).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/autopilot.h"
#include "app/driver.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/run/settings_keys.h"

namespace {

using namespace bb;
using bb::app::Autopilot;
using bb::app::Driver;
using bb::app::Options;

constexpr int kFramesPerSecond = 60;
constexpr uint64_t kSeed = 3;

// One endless run in a throwaway settings folder, started as the menu's button starts it.
struct Run {
  std::filesystem::path dir;
  std::unique_ptr<Driver> driver;
  std::unique_ptr<Autopilot> pilot;
  bool bare = false;

  explicit Run(bool bare_engine) : bare(bare_engine) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-game-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    Options o;
    o.headless = true;
    o.seed = kSeed;
    o.data_dir = dir.string();
    driver = std::make_unique<Driver>(o, nullptr);
    start();
  }
  ~Run() {
    pilot.reset();
    driver.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void start() {
    driver->settings().set_int(game::keys::Tutorial, 1);
    driver->load("main");
    pilot = std::make_unique<Autopilot>(*driver);
    pilot->set_enabled(true);
    pilot->attach();
    driver->engine().scene().find("Main Camera")->call("StartGame", 0);
    if (bare) switch_off_game();
    seconds(2);  // past the first spawns
  }

  // Every behaviour of the game off (animators are the engine's and stay on), and the spawner's
  // object out, so that nothing the game started goes on by itself.
  void switch_off_game() {
    if (Object* spawner = driver->engine().scene().find("Spectrum")) spawner->set_active(false);
    for (Object* o : driver->engine().scene().objects()) {
      if (!o) continue;
      for (const auto& c : o->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !dynamic_cast<Animator*>(b)) b->set_enabled(false);
    }
  }

  // Runs `s` seconds of game time; a run that ends is started again.
  void seconds(int s) {
    for (int i = 0; i < s * kFramesPerSecond; ++i) {
      driver->frame();
      if (driver->settings().get_int(game::keys::GameOver) != 0) start();
    }
  }
};

double rate(Run& run, int game_seconds) {
  auto t0 = std::chrono::steady_clock::now();
  run.seconds(game_seconds);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return game_seconds / wall;
}

void report(benchmark::State& state, double game_seconds) {
  state.counters["game_s_per_wall_s"] = benchmark::Counter(game_seconds, benchmark::Counter::kIsRate);
}

void BM_EndlessAutopilot(benchmark::State& state) {
  Run run(false);
  for (auto _ : state) run.seconds(1);
  report(state, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EndlessAutopilot)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_EndlessBareEngine(benchmark::State& state) {
  Run run(true);
  for (auto _ : state) run.seconds(1);
  report(state, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EndlessBareEngine)->Unit(benchmark::kMillisecond)->Iterations(60);

// Both runs side by side, alternating, so both see the same machine load.
void BM_GameLogicOverhead(benchmark::State& state) {
  Run game(false), bare(true);
  double game_rate = 0, bare_rate = 0;
  int rounds = 0;
  for (auto _ : state) {
    game_rate += rate(game, 5);
    bare_rate += rate(bare, 5);
    ++rounds;
  }
  game_rate /= rounds;
  bare_rate /= rounds;
  state.counters["game_x_realtime"] = game_rate;
  state.counters["bare_x_realtime"] = bare_rate;
  state.counters["game_logic_overhead_pct"] = (bare_rate / game_rate - 1) * 100;
}
BENCHMARK(BM_GameLogicOverhead)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
