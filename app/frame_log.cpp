/*
 * Writes frame timings as text, one line per frame under a header; the first failed write ends
 * logging for good.
 */
#include "app/frame_log.h"

#include "engine/core/log.h"

namespace bb::app {

std::unique_ptr<FrameLog> FrameLog::open(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot write the frame log \"" + path + "\"";
    return nullptr;
  }
  // Same column order as the values in add(); change both together.
  std::fputs("frame rules engine_ms build_ms render_ms frame_ms cpu_ms interval_ms draws wait_ms draw_ms render_cpu_ms uploads\n", f);
  return std::unique_ptr<FrameLog>(new FrameLog(f, path));
}

FrameLog::~FrameLog() {
  if (file_) std::fclose(file_);
}

void FrameLog::add(const FrameTimes& t) {
  if (!file_) return;
  // Stdio buffers the lines, so a full disk may show only some frames later.
  if (std::fprintf(file_, "%ld %d %.4f %.4f %.4f %.4f %.4f %.4f %d %.4f %.4f %.4f %d\n", t.frame, t.rules ? 1 : 0,
                   t.engine_ms, t.build_ms, t.render_ms, t.frame_ms, t.cpu_ms, t.interval_ms, t.draws, t.wait_ms,
                   t.draw_ms, t.render_cpu_ms, t.uploads) < 0) {
    debug_log("frame log: cannot write \"" + path_ + "\"; no more frames are logged");
    std::fclose(file_);
    // Null keeps the destructor from closing twice and makes ok() false.
    file_ = nullptr;
  }
}

}  // namespace bb::app
