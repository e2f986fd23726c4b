// The GL ES renderer draws a tiny scene built from components: pixels read back from a screenshot.
// Needs a display (ctest runs it under xvfb-run when that exists); skips cleanly without one.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include <filesystem>

#include "engine/render/gles_renderer.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/png_io.h"
#include "engine/render/sdl_window.h"
#include "tests/render/fixture.h"

namespace bb::test {
namespace {

constexpr int kW = 160, kH = 90;
constexpr Color kBackground{0.05f, 0.02f, 0.15f, 1};

/// A pixel of a top-row-first image, addressed with the origin at the bottom left.
Color at(const Texture& img, float x, float y) {
  return img.get(static_cast<int>(x), img.height - 1 - static_cast<int>(y));
}

// Both qualities; the window swaps and its pixels are wiped before the screenshot, which must still
// show the frame (a renderer drawing straight into the window draws it again offscreen).
class GlPixels : public ::testing::TestWithParam<Quality> {};

TEST_P(GlPixels, ComponentSceneDrawsWhereTheCameraSaysWithOriginBottomLeft) {
  std::string error;
  SdlWindow::Options wo;
  wo.hidden = true;
  wo.vsync = false;
  // SDL's offscreen fallback could draw too, but a real (or virtual) display is what ships.
  wo.require_display = true;
  auto window = SdlWindow::create("render test", kW, kH, wo, error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  GlesRendererOptions ro;
  ro.asset_dir = BB_ASSET_DIR;
  ro.quality = GetParam();
  auto gles = GlesRenderer::create(ro, &error);
  if (!gles) GTEST_SKIP() << "no GL ES 3.0: " << error;
  EXPECT_TRUE(gles->draws_to_window());

  EngineConfig config;
  config.headless = false;
  config.screen_width = kW;
  config.screen_height = kH;
  auto e = std::make_unique<Engine>(config);
  RenderSystem& rs = e->add_system(std::make_unique<RenderSystem>(std::move(gles)));
  Object* block = nullptr;
  Camera* cam = nullptr;
  int painted = 0;  // the block's texture is made later: drawing it paints it, once
  e->register_scene("pixels", [&](Scene& s) {
    Object* c = s.create("Main Camera");
    c->set_tag("MainCamera");
    c->set_position({0, 0, -6});
    cam = &c->add<Camera>();
    cam->background = kBackground;
    block = s.create("Block");
    block->set_position({1.2f, 0.6f, 0});
    block->set_rotation(Quat::euler(0, 30, 0));
    Material red;
    red.color = {1, 0.1f, 0.1f, 1};
    red.unlit = true;
    red.texture = share(Texture::made_later(2, 2, [&] {
      ++painted;
      return Texture(2, 2, {1, 1, 1, 1});
    }));
    block->add<MeshRenderer>(share(meshes::box()), red);
  });
  ASSERT_TRUE(e->load_scene("pixels"));
  // A green square in the bottom-left corner of the screen.
  rs.add_overlay_source([](std::vector<OverlayItem>& items) {
    OverlayRect r;
    r.position = {4, 4};
    r.size = {12, 12};
    r.color = {0.1f, 1, 0.2f, 1};
    items.push_back(r);
  });
  EXPECT_EQ(painted, 0);
  e->step_frame(1.0 / 60);
  EXPECT_EQ(painted, 1);
  window->swap();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  auto path = std::filesystem::temp_directory_path() / ("bb_gl_pixels_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(rs.screenshot(path.string()));
  std::optional<Texture> img = load_png(path.string(), &error);
  std::filesystem::remove(path);
  ASSERT_TRUE(img) << error;
  ASSERT_EQ(img->width, kW);
  ASSERT_EQ(img->height, kH);

  Vec3 centre = cam->world_to_screen_point(block->position());
  ASSERT_GT(centre.x, kW / 2.0f);  // right of and above the middle
  ASSERT_GT(centre.y, kH / 2.0f);
  Color red = at(*img, centre.x, centre.y);
  EXPECT_GT(red.r, 0.8f);
  EXPECT_LT(red.g, 0.5f);
  EXPECT_LT(red.b, 0.5f);

  Color green = at(*img, 10, 10);
  EXPECT_GT(green.g, 0.8f);
  EXPECT_LT(green.r, 0.4f);

  // Far from the block and the square: the background (the bloom may lift it a little).
  Color back = at(*img, 20, kH - 10);
  EXPECT_NEAR(back.r, kBackground.r, 0.06f);
  EXPECT_NEAR(back.g, kBackground.g, 0.06f);
  EXPECT_NEAR(back.b, kBackground.b, 0.06f);
  // The mirror of the block's spot (left, below) is empty too: the picture is not flipped.
  Color mirror = at(*img, kW - centre.x, kH - centre.y);
  EXPECT_LT(mirror.r, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Qualities, GlPixels, ::testing::Values(Quality::High, Quality::Low),
                         [](const ::testing::TestParamInfo<Quality>& p) { return p.param == Quality::High ? "High" : "Low"; });

}  // namespace
}  // namespace bb::test
