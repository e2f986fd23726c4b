// Heap allocations of a steady-state endless run played by the autopilot: 20 s of warm-up, then
// up to 60 s counted, reported per frame and by where the frame was (phase, behaviour or system).
// Usage: bench_alloc [seed] [--warm S] [--count S] [--stacks]. Exits 1 when anything allocated
// after the warm-up.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "counting_alloc.h"
#include "steady_run.h"

int main(int argc, char** argv) {
  using namespace bb::counting_alloc;
  std::uint64_t seed = 7;
  bool stacks = false;
  int warm = 20, count = 60;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stacks") == 0) stacks = true;
    else if (std::strcmp(argv[i], "--warm") == 0 && i + 1 < argc) warm = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) count = std::atoi(argv[++i]);
    else seed = std::strtoull(argv[i], nullptr, 10);
  }
  SteadyRun run = steady_run(seed, warm, count, stacks);
  if (!run.loaded) return 2;
  std::cout << "steady state: " << run.allocations << " allocations in " << run.frames << " frames ("
            << static_cast<double>(run.allocations) / std::max(run.frames, 1) << " a frame)"
            << (counts_c_heap() ? ", operator new and the C heap" : ", operator new only") << "\n"
            << run.report;
  return run.allocations == 0 ? 0 : 1;
}
