// Game figures: simulated game seconds per wall second of a headless endless run played by the
// autopilot, next to the same run with every game behaviour switched off (the engine with no
// track going by: scene, physics, the headless renderer and interface). Loading the scene (and
// synthesizing its songs) is left out: each figure is steady-state frames only.
//
// BM_GameLogicOverhead splits one played run's time three ways by sampling where the frame is
// (frame_trace) on a CPU-time timer: the game's handlers (behaviours of bb::game, with all they
// call), the autopilot's planning, and the rest (engine and physics, on that very track). Its
// counter "game_logic_overhead_pct" is the handlers' time over the rest's; "autopilot_pct" is the
// planning's time over the rest's. The baseline is the run's own engine work, so nothing of it can
// be folded away by the compiler. Out of the rest, "physics_pct" is the physics step's own share
// (Bullet and the physics system, without the contact handlers it calls), and the "*_share_pct"
// counters split the whole run four ways, so each part's share of a whole-process budget shows.
//
// Targets: the endless run at least 2000x real time for the whole process (see scripts or time the
// binary; here steady state only); the game logic adding at most 25 % to the engine and physics.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <filesystem>
#include <memory>
#include <string>

#include "app/autopilot.h"
#include "app/driver.h"
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/frame_trace.h"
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

// Samples of where the frame is, taken by a CPU-time timer's signal on the main thread.
std::atomic<long> g_handlers{0}, g_planning{0}, g_rest{0}, g_physics{0};

bool game_behaviour(const Behaviour* b) {
  // Mangled names of types in namespace bb::game start so ("N2bb4game...").
  return b && std::strncmp(typeid(*b).name(), "N2bb4game", 9) == 0;
}

void sample(int) {
  const frame_trace::Where w = frame_trace::now;
  if (w.phase && std::strcmp(w.phase, "autopilot") == 0) g_planning.fetch_add(1, std::memory_order_relaxed);
  else if (game_behaviour(w.behaviour)) g_handlers.fetch_add(1, std::memory_order_relaxed);
  else {
    g_rest.fetch_add(1, std::memory_order_relaxed);
    if (!w.behaviour && w.phase && std::strcmp(w.phase, "physics step") == 0)
      g_physics.fetch_add(1, std::memory_order_relaxed);
  }
}

// A timer firing at this thread every 200 microseconds while it lives (a high-resolution clock: a
// CPU-time clock only ticks at the scheduler's rate).
struct Sampler {
  timer_t timer{};
  bool on = false;
  Sampler() {
    struct sigaction sa {};
    sa.sa_handler = sample;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGPROF, &sa, nullptr);
    sigevent ev{};
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev.sigev_signo = SIGPROF;
    ev._sigev_un._tid = gettid();  // sigev_notify_thread_id, which glibc 2.36 does not name
    if (timer_create(CLOCK_MONOTONIC, &ev, &timer) != 0) return;
    itimerspec period{};
    period.it_interval.tv_nsec = period.it_value.tv_nsec = 200'000;
    on = timer_settime(timer, 0, &period, nullptr) == 0;
  }
  ~Sampler() {
    timer_delete(timer);
    signal(SIGPROF, SIG_IGN);
  }
};

void BM_GameLogicOverhead(benchmark::State& state) {
  Run game(false);
  g_handlers = g_planning = g_rest = g_physics = 0;
  double game_rate = 0;
  int rounds = 0;
  {
    Sampler sampler;
    if (!sampler.on) state.SkipWithError("no timer");
    for (auto _ : state) {
      game_rate += rate(game, 30);
      ++rounds;
    }
  }
  const double handlers = static_cast<double>(g_handlers), planning = static_cast<double>(g_planning),
               rest = std::max(1.0, static_cast<double>(g_rest));
  state.counters["game_x_realtime"] = game_rate / std::max(rounds, 1);
  state.counters["samples"] = handlers + planning + rest;
  state.counters["game_logic_overhead_pct"] = handlers / rest * 100;
  state.counters["autopilot_pct"] = planning / rest * 100;
  const double physics = static_cast<double>(g_physics), all = std::max(1.0, handlers + planning + rest);
  state.counters["physics_pct"] = physics / rest * 100;
  state.counters["handlers_share_pct"] = handlers / all * 100;
  state.counters["planning_share_pct"] = planning / all * 100;
  state.counters["physics_share_pct"] = physics / all * 100;
  state.counters["engine_share_pct"] = (rest - physics) / all * 100;
}
BENCHMARK(BM_GameLogicOverhead)->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace

BENCHMARK_MAIN();
