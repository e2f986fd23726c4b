#pragma once
// Places rectangles in one square image in rows ("shelves"): left to right, a new row below when
// one is full, each row as tall as its tallest rectangle. Nothing is freed one at a time: when a
// rectangle no longer fits, the caller clears the whole image, which starts a new generation (what
// was placed in an older one must be placed again). The GL renderer keeps its texts in one such image.

#include <optional>

namespace bb {

class ShelfPacker {
 public:
  struct Spot {
    int x = 0, y = 0;
  };

  /// side: the image's width and height; gap: empty pixels kept right of and below each rectangle.
  ShelfPacker(int side, int gap);

  /// Where a w x h rectangle goes, or nothing when it does not fit in what is left (or at all).
  std::optional<Spot> place(int w, int h);
  /// True when a w x h rectangle fits in the empty image.
  bool fits_empty(int w, int h) const;
  /// Forgets every placement and starts the next generation.
  void clear();

  unsigned generation() const { return generation_; }
  int side() const { return side_; }

 private:
  int side_, gap_;
  int x_ = 0, y_ = 0, row_height_ = 0;
  unsigned generation_ = 0;
};

}  // namespace bb
