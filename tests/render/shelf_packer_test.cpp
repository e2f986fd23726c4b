#include "engine/render/shelf_packer.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

TEST(ShelfPacker, FillsRowsLeftToRightAndStartsOverWhenCleared) {
  ShelfPacker p(10, 1);
  struct Case {
    int w, h;
    bool fits;
    int x, y;
  };
  // In order, each rectangle keeping one free pixel right of and below it; a row is as tall as
  // its tallest rectangle.
  const Case cases[] = {
      {4, 3, true, 0, 0},
      {4, 2, true, 5, 0},   // same row, after the gap: ends exactly at the side
      {3, 5, true, 0, 4},   // no room left in the row: the next one, under the tallest (3 + 1)
      {6, 2, true, 4, 4},
      {8, 2, false, 0, 0},  // a third row would start at y 10: full
      {1, 1, false, 0, 0},  // and stays full
      {11, 1, false, 0, 0},  // wider than the image
      {0, 3, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const std::optional<ShelfPacker::Spot> spot = p.place(c.w, c.h);
    ASSERT_EQ(spot.has_value(), c.fits);
    if (!spot) continue;
    EXPECT_EQ(spot->x, c.x);
    EXPECT_EQ(spot->y, c.y);
  }
  EXPECT_TRUE(p.fits_empty(10, 10));
  EXPECT_FALSE(p.fits_empty(11, 1));

  const unsigned before = p.generation();
  p.clear();
  EXPECT_EQ(p.generation(), before + 1);
  const std::optional<ShelfPacker::Spot> again = p.place(10, 10);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->x, 0);
  EXPECT_EQ(again->y, 0);
}

}  // namespace
}  // namespace bb::test
