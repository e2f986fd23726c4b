#include "app/frame_log.h"

#include <ctime>

#include "engine/core/log.h"

namespace bb::app {

std::unique_ptr<FrameLog> FrameLog::open(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot write the frame log \"" + path + "\"";
    return nullptr;
  }
  std::fputs("frame rules engine_ms build_ms render_ms frame_ms cpu_ms interval_ms draws\n", f);
  return std::unique_ptr<FrameLog>(new FrameLog(f, path));
}

FrameLog::~FrameLog() {
  if (file_) std::fclose(file_);
}

void FrameLog::add(const FrameTimes& t) {
  if (!file_) return;
  if (std::fprintf(file_, "%ld %d %.4f %.4f %.4f %.4f %.4f %.4f %d\n", t.frame, t.rules ? 1 : 0, t.engine_ms,
                   t.build_ms, t.render_ms, t.frame_ms, t.cpu_ms, t.interval_ms, t.draws) < 0) {
    debug_log("frame log: cannot write \"" + path_ + "\"; no more frames are logged");
    std::fclose(file_);
    file_ = nullptr;
  }
}

double thread_cpu_seconds() {
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace bb::app
