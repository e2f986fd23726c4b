/*
 * Runs one batch write at a time on a thread that sleeps between batches. start() posts the job
 * under the mutex, run() takes it and writes with the mutex released, and wait() blocks for the
 * outcome and clears the way for the next start().
 */
#include "engine/store/settings_writer.h"

namespace bb::store_detail {

SettingsWriter::~SettingsWriter() {
  if (in_hand_) {
    std::string ignored;
    wait(ignored);
  }
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void SettingsWriter::start(SettingsFile& file, const std::vector<ValueToWrite>& batch) {
  {
    std::lock_guard lock(mutex_);
    file_ = &file;
    batch_ = &batch;
    job_ = true;
    done_ = false;
  }
  in_hand_ = true;
  // A new thread may reach its wait after the notify below; it still sees job_ set and goes on.
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  cv_.notify_all();
}

SettingsWriter::Outcome SettingsWriter::wait(std::string& error) {
  std::unique_lock lock(mutex_);
  // Blocks forever when no batch was started, as done_ is cleared after each wait; callers check
  // in_hand() first.
  cv_.wait(lock, [this] { return done_; });
  in_hand_ = false;
  done_ = false;
  if (outcome_ == Outcome::Failed) error = error_;
  return outcome_;
}

void SettingsWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    cv_.wait(lock, [this] { return job_ || quit_; });
    // A job posted before quit_ is still written; the thread ends only when none is left.
    if (!job_) return;
    job_ = false;
    SettingsFile* file = file_;
    const std::vector<ValueToWrite>* batch = batch_;
    lock.unlock();
    std::string error;
    // SQLite would write into a removed file without complaint: look first (a stat, off the
    // frame).
    const Outcome outcome = !file->still_at_path()       ? Outcome::FileGone
                            : file->write(*batch, error) ? Outcome::Written
                                                         : Outcome::Failed;
    lock.lock();
    outcome_ = outcome;
    error_ = std::move(error);
    done_ = true;
    cv_.notify_all();
  }
}

}  // namespace bb::store_detail
