/*
 * Hands out corners from one cursor and the current row's height, so placements depend on call
 * order until clear().
 */
#include "engine/render/shelf_packer.h"

#include <algorithm>

namespace bb {

ShelfPacker::ShelfPacker(int side, int gap) : side_(std::max(side, 1)), gap_(std::max(gap, 0)) {}

bool ShelfPacker::fits_empty(int w, int h) const { return w > 0 && h > 0 && w <= side_ && h <= side_; }

std::optional<ShelfPacker::Spot> ShelfPacker::place(int w, int h) {
  if (!fits_empty(w, h)) return std::nullopt;
  // With side 10 and gap 1, widths 4 and 5 share a row: 5 + 5 is not over 10.
  if (x_ + w > side_) {
    y_ += row_height_;
    x_ = 0;
    row_height_ = 0;
  }
  if (y_ + h > side_) return std::nullopt;
  const Spot spot{x_, y_};
  x_ += w + gap_;
  row_height_ = std::max(row_height_, h + gap_);
  return spot;
}

void ShelfPacker::clear() {
  x_ = y_ = row_height_ = 0;
  ++generation_;
}

}  // namespace bb
