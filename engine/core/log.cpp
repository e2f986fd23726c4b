/*
 * Sends each line to one process-wide sink, or to standard error when none is set; LogCapture
 * installs itself as that sink.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace bb {

namespace {
std::function<void(std::string_view)>& sink() {
  static std::function<void(std::string_view)> s;
  return s;
}
}  // namespace

void debug_log(std::string_view line) {
  if (sink()) {
    sink()(line);
    return;
  }
  // The precision bounds the print, since a string_view need not end in a null byte.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void set_log_sink(std::function<void(std::string_view)> s) { sink() = std::move(s); }

LogCapture::LogCapture() {
  set_log_sink([this](std::string_view l) { lines_.emplace_back(l); });
}
LogCapture::~LogCapture() { set_log_sink(nullptr); }

bool LogCapture::contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace bb
