#pragma once
// --frame-log FILE: one line of timings per drawn frame, so anyone can measure the frame budget.
// The columns are written as the file's first line; docs/automation.md explains them.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/render/render_thread.h"

namespace bb::app {

struct FrameTimes {
  long frame = 0;        ///< drawn frame number, from 1
  bool rules = false;    ///< a frame of the rules ran before this draw
  double engine_ms = 0;  ///< events, the rules' frame and building the picture (wall clock)
  double build_ms = 0;   ///< of which building the picture
  double render_ms = 0;  ///< the main thread's part of drawing: all of it, or the hand-over
  double frame_ms = 0;   ///< the frame's work until it was shown: main thread and draw, no waits
  double cpu_ms = 0;     ///< CPU time the main thread spent on the frame's work
  double interval_ms = 0;  ///< since the previous frame began
  int draws = 0;           ///< GL draw calls of the frame (0 headless)
  double wait_ms = 0;        ///< of render_ms, waiting for the previous frame's draw
  double draw_ms = 0;        ///< drawing and showing it, on the thread that draws (wall clock)
  double render_cpu_ms = 0;  ///< CPU time of the thread that draws, meanwhile
  int uploads = 0;           ///< meshes, textures and texts made for the GPU while drawing it
  double start = 0;          ///< steady-clock seconds the frame began (not written)
};

class FrameLog {
 public:
  /// Opens (truncates) the file; nullptr with a message when it cannot be written.
  static std::unique_ptr<FrameLog> open(const std::string& path, std::string& error);
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void add(const FrameTimes& t);
  /// False once a write failed (the file is then closed and the log says so once).
  bool ok() const { return file_ != nullptr; }

 private:
  explicit FrameLog(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  std::FILE* file_;
  std::string path_;
};

using bb::thread_cpu_seconds;

}  // namespace bb::app
