/*
 * Adds up what the draws of a frame contain instead of drawing it. begin_frame clears the running
 * counts, each draw adds to them, and end_frame copies them to the results behind stats() and
 * texts(), which therefore show the previous frame until the current one ends.
 */
#include "engine/render/null_renderer.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace bb {

void NullRenderer::begin_frame(int width, int height) {
  assert(!in_frame_ && "begin_frame called twice without end_frame");
  in_frame_ = true;
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  current_ = {};
  current_texts_.clear();
}

void NullRenderer::draw(const Frame& frame) {
  assert(in_frame_ && "draw called outside begin_frame/end_frame");
  ++draws_;
  current_.mesh_draws += static_cast<int>(frame.meshes.size());
  current_.sprites += static_cast<int>(frame.sprites.size());
  current_.lines += static_cast<int>(frame.lines.size());
  current_.particles += static_cast<int>(frame.particles.size());
  for (const OverlayItem& item : frame.overlay) {
    if (std::holds_alternative<OverlayRect>(item)) ++current_.overlay_rects;
    else if (std::holds_alternative<OverlayImage>(item)) ++current_.overlay_images;
    else {
      ++current_.overlay_texts;
      // Whatever is neither rect nor image is taken as text; std::get throws
      // std::bad_variant_access if the item holds another type.
      current_texts_.push_back(std::get<OverlayText>(item).text);
    }
  }
}

void NullRenderer::end_frame() {
  assert(in_frame_ && "end_frame called without begin_frame");
  in_frame_ = false;
  ++frames_;
  last_ = current_;
  last_texts_ = current_texts_;
}

bool NullRenderer::screenshot(const std::string& path) {
  debug_log("screenshot " + path + " not taken: the null renderer draws no pixels (run with a window)");
  return false;
}

}  // namespace bb
