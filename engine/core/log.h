#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bb {

/// The plain debug log: one line per call, no levels. Lines go to standard error
/// unless a sink is installed; tests capture them with LogCapture.
void debug_log(std::string_view line);

/// Replaces where log lines go (nullptr restores standard error).
void set_log_sink(std::function<void(std::string_view)> sink);

/// Records every log line while it lives (and still forwards nothing to stderr).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace bb
