#pragma once
// A counting allocator for the program it is linked into: it replaces operator new and, outside
// sanitizer builds, the C heap functions (malloc, calloc, realloc, the aligned forms), so that
// SQLite, Bullet, Box2D and the C++ library are counted as well as our own code. While counting
// is on, every allocation made on the thread that turned it on is counted and tallied by where
// the frame was (bb::frame_trace): the phase, the behaviour and its object, or the system.
// With stacks on, places are told apart by their call stacks too.
#include <cstddef>
#include <string>

namespace bb::counting_alloc {

/// False in sanitizer builds, where the sanitizer owns the C heap: only operator new is counted.
bool counts_c_heap();

/// Starts counting on this thread. With `stacks`, every distinct call stack is a place of its own.
void start(bool stacks = false);
/// Stops counting; returns how many allocations were made since start().
std::size_t stop();
/// One line per place that allocated (phase, and the behaviour or system): how often, how much;
/// under it the kept call stack, when there is one.
std::string report();

}  // namespace bb::counting_alloc
