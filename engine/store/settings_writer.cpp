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
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  cv_.notify_all();
}

bool SettingsWriter::wait(std::string& error) {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return done_; });
  in_hand_ = false;
  done_ = false;
  if (!ok_) error = error_;
  return ok_;
}

void SettingsWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    cv_.wait(lock, [this] { return job_ || quit_; });
    if (!job_) return;
    job_ = false;
    SettingsFile* file = file_;
    const std::vector<ValueToWrite>* batch = batch_;
    lock.unlock();
    std::string error;
    const bool ok = file->write(*batch, error);
    lock.lock();
    ok_ = ok;
    error_ = std::move(error);
    done_ = true;
    cv_.notify_all();
  }
}

}  // namespace bb::store_detail
