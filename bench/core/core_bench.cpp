// Engine core figures, each next to a plain baseline in the same run:
//   find by name among 1,000 active objects      vs a plain hash-map lookup
//   one frame of 1,000 empty frame handlers       vs a real loop of virtual calls (virtual_loop.h)
//   1,000 schedules and 1,000 sequences ticking
//   load and reload of a 500-object scene
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "virtual_loop.h"

namespace {

using namespace bb;

std::string name_of(int i) { return "Object " + std::to_string(i); }

void BM_FindByName(benchmark::State& state) {
  Engine e;
  e.register_scene("s", [](Scene& s) {
    for (int i = 0; i < 1000; ++i) s.create(name_of(i));
  });
  e.load_scene("s");
  std::vector<std::string> names;
  for (int i = 0; i < 1000; i += 37) names.push_back(name_of(i));
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(e.scene().find(names[k]));
    k = (k + 1) % names.size();
  }
}
BENCHMARK(BM_FindByName);

void BM_FindByName_BaselineHashMap(benchmark::State& state) {
  std::unordered_map<std::string, int*> map;
  std::vector<int> values(1000);
  for (int i = 0; i < 1000; ++i) map[name_of(i)] = &values[static_cast<size_t>(i)];
  std::vector<std::string> names;
  for (int i = 0; i < 1000; i += 37) names.push_back(name_of(i));
  size_t k = 0;
  for (auto _ : state) {
    auto it = map.find(names[k]);
    benchmark::DoNotOptimize(it->second);
    k = (k + 1) % names.size();
  }
}
BENCHMARK(BM_FindByName_BaselineHashMap);

// "Empty" handlers bump a counter so that neither loop can be optimised away.
class Empty : public BehaviourOf<Empty> {
 public:
  void on_frame() override { ++frames; }
  long frames = 0;
};

void BM_FrameDispatch(benchmark::State& state) {
  Engine e;
  e.register_scene("s", [](Scene& s) {
    for (int i = 0; i < 1000; ++i) s.create("B")->add<Empty>();
  });
  e.load_scene("s");
  e.step_frame(1.0 / 60);
  for (auto _ : state) e.scene().dispatch_frame();
}
BENCHMARK(BM_FrameDispatch);

// The same number of calls through a real virtual loop (the class is out of this file's sight).
void BM_FrameDispatch_BaselineVirtualLoop(benchmark::State& state) {
  const std::vector<std::unique_ptr<bench::PlainHandler>> owned = bench::make_plain_handlers(1000);
  std::vector<bench::PlainHandler*> items;
  for (const auto& h : owned) items.push_back(h.get());
  for (auto _ : state) {
    for (bench::PlainHandler* p : items) p->on_frame();
    benchmark::ClobberMemory();
  }
  state.counters["calls"] = static_cast<double>(bench::plain_calls(*items.front()));
}
BENCHMARK(BM_FrameDispatch_BaselineVirtualLoop);

class Timed : public BehaviourOf<Timed> {
 public:
  void on_start() override {
    schedule("Tick", 0, 0.1f, [this] { ++ticks; });
    start_sequence("Loop", loop());
  }
  Sequence loop() {
    for (;;) {
      co_await wait(0.05f);
      ++ticks;
    }
  }
  long ticks = 0;
};

void BM_SchedulesAndSequences1000(benchmark::State& state) {
  Engine e;
  e.register_scene("s", [](Scene& s) {
    for (int i = 0; i < 1000; ++i) s.create("T")->add<Timed>();
  });
  e.load_scene("s");
  for (auto _ : state) e.step_frame(1.0 / 60);  // a whole frame: dispatch plus both ticks
  state.counters["sequences"] = static_cast<double>(e.scene().running_sequences());
  state.counters["schedules"] = static_cast<double>(e.scene().running_schedules());
}
BENCHMARK(BM_SchedulesAndSequences1000);

class Small : public BehaviourOf<Small> {
 public:
  void on_create() override { ++created; }
  int created = 0;
};

void build_500(Scene& s) {
  for (int i = 0; i < 100; ++i) {
    Object* root = s.create("Block " + std::to_string(i));
    root->set_tag("Cubes");
    root->add<Small>();
    for (int j = 0; j < 4; ++j) s.create("Part", root)->set_position({static_cast<float>(j), 0, 0});
  }
}

void BM_LoadAndReload500(benchmark::State& state) {
  Engine e;
  e.register_scene("s", build_500);
  e.load_scene("s");
  for (auto _ : state) {
    e.reload_scene();
    e.step_frame(1.0 / 60);  // the reload happens at the end of this frame
  }
  state.counters["objects"] = static_cast<double>(e.scene().object_count());
}
BENCHMARK(BM_LoadAndReload500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
