#pragma once
// Timed sequences: C++20 coroutines that `co_await bb::wait(seconds)` in game time.
//
//   bb::Sequence PlayerMovement::BoostStart() {
//     co_await bb::wait(0.3f);
//     boost = false;
//   }
//   start_sequence("BoostStart", BoostStart());
//
// A sequence runs at once up to its first wait; from then on the engine resumes it in the
// "sequences" phase of the first frame whose game time has reached the wait's end. It ends
// early, without its remaining steps, when it is stopped by name or when its object is
// destroyed or deactivated. A missing object (`require`) ends it quietly.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <new>
#include <utility>

#include "engine/core/heap_pool.h"

namespace bb {

class Sequence {
 public:
  struct promise_type {
    float wait_seconds = 0;  ///< the wait the coroutine is suspended on
    std::exception_ptr error;
    Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    // Coroutine frames come from the heap pool: sequences start and end all through a run.
    static void* operator new(std::size_t size) {
      if (void* frame = heap_pool::allocate(size)) return frame;
      throw std::bad_alloc();
    }
    static void operator delete(void* frame) noexcept { heap_pool::release(frame); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle release() { return std::exchange(h_, {}); }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_{};
};

/// Awaitable: suspends the sequence for `seconds` of game time.
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait_seconds = seconds; }
  void await_resume() const noexcept {}
};
inline Wait wait(float seconds) { return Wait{seconds}; }

}  // namespace bb
