#pragma once
// The headless renderer: draws nothing, counts what it was given (for tests and headless runs).

#include "engine/render/renderer.h"

namespace bb {

class NullRenderer final : public Renderer {
 public:
  void begin_frame(int width, int height) override;
  void draw(const Frame& frame) override;
  void end_frame() override;
  /// Always false: there are no pixels. Logs why.
  bool screenshot(const std::string& path) override;
  void set_quality(Quality q) override { quality_ = q; }
  Quality quality() const override { return quality_; }
  const RenderStats& stats() const override { return last_; }
  std::string_view name() const override { return "null"; }

  /// Frames completed (end_frame calls) since creation.
  int frames() const { return frames_; }
  /// draw() calls since creation.
  int draw_calls_total() const { return draws_; }
  /// Size given to the last begin_frame.
  int width() const { return width_; }
  int height() const { return height_; }
  /// Counts of the frame in progress (between begin_frame and end_frame).
  const RenderStats& current() const { return current_; }
  /// Texts of the last completed frame, in draw order (headless tests read what is on screen).
  const std::vector<std::string>& texts() const { return last_texts_; }

 private:
  Quality quality_ = Quality::High;
  RenderStats current_, last_;
  std::vector<std::string> current_texts_, last_texts_;
  int frames_ = 0, draws_ = 0, width_ = 0, height_ = 0;
  bool in_frame_ = false;
};

}  // namespace bb
