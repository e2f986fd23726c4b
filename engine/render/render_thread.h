#pragma once
// The render thread: a thread of the renderer's own that holds the GL context while it runs and
// makes every GL call of a windowed run (docs/engine.md, "The render thread"). The main thread
// hands it one frame at a time, by the number of the buffer that holds it, and goes on with the
// next frame while this one is drawn; it waits only when it hands over a frame before the previous
// one is drawn, so at most one frame is in flight. Anything else that needs the context (a
// screenshot, releasing the renderer) runs on the thread too, through run(), once no frame is in
// flight.

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace bb {

class RenderThread {
 public:
  struct Hooks {
    /// Runs first, on the new thread: takes the GL context there. False (with a reason) when it
    /// cannot; the thread then ends and start() fails.
    std::function<bool(std::string& error)> attach;
    /// Runs last, on the thread: lets the context go, so another thread may take it.
    std::function<void()> detach;
    /// Draws the frame in buffer `slot` (0 or 1), on the thread.
    std::function<void(int slot)> draw;
  };

  /// Starts the thread and waits until it holds the context. nullptr with `error` set when attach
  /// failed (the thread has ended by then).
  static std::unique_ptr<RenderThread> start(Hooks hooks, std::string& error);
  /// Waits for the work in flight, then detaches and ends the thread.
  ~RenderThread();
  RenderThread(const RenderThread&) = delete;
  RenderThread& operator=(const RenderThread&) = delete;

  /// Hands the frame in buffer `slot` to the thread, first waiting until the previous frame is
  /// drawn. Returns the seconds spent waiting.
  double submit(int slot);
  /// Waits until nothing is in flight.
  void wait();
  /// Whether a frame or a run() is in flight. Once false, everything it wrote is visible here.
  bool busy() const;
  /// Runs `work` on the thread once nothing is in flight, and waits for it. What it throws is
  /// thrown here.
  void run(const std::function<void()>& work);

 private:
  explicit RenderThread(Hooks hooks) : hooks_(std::move(hooks)) {}
  void loop();

  Hooks hooks_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;  // attach has run
  bool attached_ = false; // and succeeded
  std::string attach_error_;
  bool busy_ = false;
  bool stop_ = false;
  int slot_ = -1;                                // frame to draw, -1: none
  const std::function<void()>* work_ = nullptr;  // run() to do
  std::exception_ptr failure_;                   // what work_ threw
  std::thread thread_;
};

/// CPU time of the calling thread, in seconds (0 where the system cannot say).
double thread_cpu_seconds();

}  // namespace bb
