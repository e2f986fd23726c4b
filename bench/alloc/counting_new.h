#pragma once
// A counting operator new for this program: while counting is on (on the thread that turned
// it on), every allocation is counted and tallied by where the frame was
// (bb::frame_trace): the phase, the behaviour and its object, or the system.
#include <cstddef>
#include <string>

namespace bb::bench::counting_new {

void start();
/// Stops counting; returns how many allocations were made since start().
std::size_t stop();
/// One line per place that allocated (phase, and the behaviour or system): how often, how much.
std::string report();

}  // namespace bb::bench::counting_new
