#pragma once
// A steady-state endless run played by the autopilot, its allocations counted after a warm-up
// (the allocation test and bench_alloc share it). The autopilot's own planning is counted too,
// under its phase "autopilot".
#include <cstddef>
#include <cstdint>
#include <string>

namespace bb::counting_alloc {

struct SteadyRun {
  bool loaded = false;        ///< the main scene loaded
  std::size_t allocations = 0;
  int frames = 0;             ///< frames counted (fewer than asked when the run ended early)
  std::string report;         ///< by phase and behaviour or system (counting_alloc::report)
};

/// Plays `warm_up` seconds, then counts `counted` seconds (60 frames a second, headless, a fresh
/// data folder). With `stacks`, the report names a call stack for each place.
SteadyRun steady_run(std::uint64_t seed, int warm_up, int counted, bool stacks = false);

}  // namespace bb::counting_alloc
