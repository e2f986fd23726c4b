// A steady-state endless run allocates nothing: after a warm-up, not one heap allocation a frame
// in the engine, the game, physics, SQLite or the autopilot. On failure the report names the
// phase and the behaviour or system that allocated; BB_ALLOC_STACKS=1 adds a call stack to each
// (build/bench/alloc/bench_alloc SEED --warm S --stacks shows the same for any seed).
//
// The warm-up is twenty seconds of play. What a run does for the first time is done before it
// starts: the templates are built and their component kinds numbered at the first load, and the
// scene, physics, solver and drawing lists have room for a busy track from the start.
#include <gtest/gtest.h>

#include <cstdlib>

#include "counting_alloc.h"
#include "steady_run.h"

namespace bb::counting_alloc {
namespace {

TEST(SteadyState, EndlessRunAllocatesNothingAfterWarmUp) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizer build: AddressSanitizer owns the C heap (it cannot be counted here) and "
                  "the component pools are switched off so that every use after free is caught, so "
                  "this build is not the program whose allocations the test is about";
#endif
  ASSERT_TRUE(counts_c_heap());
  const bool stacks = std::getenv("BB_ALLOC_STACKS") != nullptr;
  // Two seeds: different pieces, drones and portals meet the player in each.
  for (std::uint64_t seed : {10u, 14u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SteadyRun run = steady_run(seed, 20, 60, stacks);
    ASSERT_TRUE(run.loaded);
    EXPECT_EQ(run.frames, 60 * 60) << "the run ended before the counted minute was over";
    EXPECT_EQ(run.allocations, 0u) << run.allocations << " allocations in " << run.frames
                                   << " frames, by phase and behaviour or system:\n"
                                   << run.report;
  }
}

}  // namespace
}  // namespace bb::counting_alloc
