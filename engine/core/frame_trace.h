#pragma once
// Where the frame is: the phase running and, inside it, the behaviour or system whose code runs.
// The engine writes it as it goes (a store or two per handler); it never reads it. Tools that
// watch a frame from outside read it, such as the allocation test naming the phase and the
// behaviour that allocated. Main thread only.

namespace bb {

class Behaviour;
class System;

namespace frame_trace {

struct Where {
  const char* phase = "outside a frame";
  const Behaviour* behaviour = nullptr;  ///< whose handler, schedule or sequence runs
  const System* system = nullptr;        ///< whose phase runs
};

inline Where now;

inline void enter(const char* phase) { now = {phase, nullptr, nullptr}; }
inline void in_system(const System* s) { now.behaviour = nullptr, now.system = s; }

}  // namespace frame_trace
}  // namespace bb
