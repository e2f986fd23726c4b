// Textures made later: the pixels are drawn the first time they are asked for, once, and a
// texture whose maker draws another size is left invalid (drawn untextured) rather than misread.
#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/render/texture_gen.h"

namespace bb::test {
namespace {

TEST(TextureMadeLater, DrawsOnceWhenFirstAskedAndCopiesDrawTheirOwn) {
  int made = 0;
  const Texture t = Texture::made_later(4, 2, [&] {
    ++made;
    return Texture(4, 2, {1, 0, 0, 1});
  });
  EXPECT_EQ(t.width, 4);
  EXPECT_EQ(t.height, 2);
  EXPECT_TRUE(t.pending());
  EXPECT_TRUE(t.pixels.empty());
  const Texture copy = t;
  EXPECT_EQ(made, 0);

  EXPECT_TRUE(t.valid());  // asking paints
  EXPECT_FALSE(t.pending());
  EXPECT_EQ(t.get(3, 1).r, 1.0f);
  t.painted();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(copy.painted().pixels, t.pixels);
  EXPECT_EQ(made, 2);

  const Texture wrong = Texture::made_later(4, 4, [] { return Texture(2, 2, {1, 1, 1, 1}); });
  EXPECT_FALSE(wrong.valid());
}

TEST(TextureMadeLater, GeneratorsKnowSizeAndWrapBeforeTheirPixels) {
  const Texture dot = textures::soft_dot(16, 0.5f);
  EXPECT_TRUE(dot.pending());
  EXPECT_EQ(dot.width, 16);
  EXPECT_EQ(dot.wrap, TextureWrap::Clamp);
  EXPECT_GT(dot.get(8, 8).a, 0.5f);  // the centre, once drawn
  EXPECT_EQ(dot.get(0, 0).a, 0.0f);
  const Texture band = textures::glow_band(0, 9999);  // sizes clamp as they always did
  EXPECT_EQ(band.width, 1);
  EXPECT_EQ(band.height, 4096);
  EXPECT_TRUE(band.valid());
}

}  // namespace
}  // namespace bb::test
