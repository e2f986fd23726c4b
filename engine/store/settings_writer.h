#pragma once
// A thread that writes one batch of values to a settings file while the main thread goes on: the
// reload's flush runs beside the scene's teardown and build instead of before them. Internal to
// engine/store.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/settings_file.h"

namespace bb::store_detail {

class SettingsWriter {
 public:
  SettingsWriter() = default;
  /// Waits for the batch in hand, then stops the thread.
  ~SettingsWriter();
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  /// Starts file.write(batch) on the thread (made at the first call), once the thread has found
  /// the file still at its path. Both must stay untouched until wait() returns; nothing may be
  /// in hand.
  void start(SettingsFile& file, const std::vector<ValueToWrite>& batch);
  /// True from start() until wait().
  bool in_hand() const { return in_hand_; }
  /// What became of the batch started last.
  enum class Outcome { Written, Failed, FileGone };
  /// Waits for the batch started last (`error` filled when it failed).
  Outcome wait(std::string& error);

 private:
  void run();

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  SettingsFile* file_ = nullptr;
  const std::vector<ValueToWrite>* batch_ = nullptr;
  bool job_ = false;   // a batch waits for the thread
  bool done_ = false;  // the thread has written it
  bool quit_ = false;
  Outcome outcome_ = Outcome::Written;
  std::string error_;
  bool in_hand_ = false;  // main thread's own view
};

}  // namespace bb::store_detail
