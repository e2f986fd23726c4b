/*
 * Keeps one worker thread that runs the hooks, and passes it a single job at a time through fields
 * guarded by mutex_. A caller posts a frame number or a pointer to work and sets busy_; loop()
 * takes the job, runs it with the mutex released and clears busy_. Callers and worker sleep on the
 * same condition variable with different conditions, hence notify_all. Calling submit(), wait() or
 * run() from inside a job would block forever, as busy_ clears only after the job returns.
 */
#include "engine/render/render_thread.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "engine/core/log.h"

namespace bb {

std::unique_ptr<RenderThread> RenderThread::start(Hooks hooks, std::string& error) {
  std::unique_ptr<RenderThread> t(new RenderThread(std::move(hooks)));
  t->thread_ = std::thread([p = t.get()] { p->loop(); });
  std::unique_lock lock(t->mutex_);
  t->changed_.wait(lock, [&] { return t->started_; });
  if (t->attached_) return t;
  error = t->attach_error_;
  lock.unlock();
  t->thread_.join();
  return nullptr;
}

RenderThread::~RenderThread() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RenderThread::loop() {
  std::string error;
  const bool ok = hooks_.attach ? hooks_.attach(error) : true;
  {
    std::lock_guard lock(mutex_);
    started_ = true;
    attached_ = ok;
    attach_error_ = error;
  }
  changed_.notify_all();
  if (!ok) return;

  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || slot_ >= 0 || work_; });
    // Jobs are tested before stop_, so one already posted is finished before the loop ends.
    if (slot_ >= 0) {
      const int slot = slot_;
      // Emptied before drawing so the next pass does not draw the frame again; busy_ stays true
      // and keeps other jobs out meanwhile.
      slot_ = -1;
      lock.unlock();
      try {
        hooks_.draw(slot);
      } catch (const std::exception& e) {
        debug_log(std::string("render thread: drawing a frame failed: ") + e.what());
      } catch (...) {
        debug_log("render thread: drawing a frame failed");
      }
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    } else if (work_) {
      // Points at the caller's own function object, which stays alive because run() does not
      // return until busy_ clears.
      const std::function<void()>* work = work_;
      lock.unlock();
      std::exception_ptr failure;
      try {
        (*work)();
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      work_ = nullptr;
      failure_ = failure;
      busy_ = false;
      changed_.notify_all();
    } else {
      break;  // stop_, with nothing left to do
    }
  }
  lock.unlock();
  if (hooks_.detach) hooks_.detach();
}

double RenderThread::submit(int slot) {
  std::unique_lock lock(mutex_);
  double waited = 0;
  if (busy_) {
    const auto from = std::chrono::steady_clock::now();
    changed_.wait(lock, [this] { return !busy_; });
    // If the previous frame needs 5 ms more, this gives about 0.005; an idle thread leaves 0.
    waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  }
  slot_ = slot;
  busy_ = true;
  lock.unlock();
  changed_.notify_all();
  return waited;
}

void RenderThread::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

bool RenderThread::busy() const {
  std::lock_guard lock(mutex_);
  return busy_;
}

void RenderThread::run(const std::function<void()>& work) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  work_ = &work;
  busy_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !busy_; });
  if (std::exception_ptr failure = std::exchange(failure_, nullptr)) std::rethrow_exception(failure);
}

double thread_cpu_seconds() {
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0;
  // 2 s and 500000000 ns give 2.5.
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace bb
