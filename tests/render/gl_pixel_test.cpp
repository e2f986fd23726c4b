// The GL ES renderer draws a tiny scene built from components: pixels read back from a screenshot.
// Needs a display (ctest runs it under xvfb-run when that exists); skips cleanly without one.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine/render/gles_renderer.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mipmaps.h"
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

/// A hidden kW x kH window on a real (or virtual) display; SDL's offscreen fallback could draw too,
/// but a display is what ships.
std::unique_ptr<SdlWindow> test_window(std::string& error) {
  SdlWindow::Options wo;
  wo.hidden = true;
  wo.vsync = false;
  wo.require_display = true;
  return SdlWindow::create("render test", kW, kH, wo, error);
}

/// A GL renderer at quality `q` (nullptr with `error` set when the context cannot have one).
std::unique_ptr<GlesRenderer> test_renderer(Quality q, std::string& error) {
  GlesRendererOptions ro;
  ro.asset_dir = BB_ASSET_DIR;
  ro.quality = q;
  return GlesRenderer::create(ro, &error);
}

/// A kW x kH engine whose render system draws through `gles`.
std::unique_ptr<Engine> gl_engine(std::unique_ptr<GlesRenderer> gles) {
  EngineConfig config;
  config.headless = false;
  config.screen_width = kW;
  config.screen_height = kH;
  auto e = std::make_unique<Engine>(config);
  e->add_system(std::make_unique<RenderSystem>(std::move(gles)));
  return e;
}

/// The main camera, 6 units in front of the origin, over kBackground.
Camera& add_camera(Scene& s) {
  Object* c = s.create("Main Camera");
  c->set_tag("MainCamera");
  c->set_position({0, 0, -6});
  Camera& cam = c->add<Camera>();
  cam.background = kBackground;
  return cam;
}

/// An unlit red box at `at`, white-textured by `texture` when given.
Object* add_red_block(Scene& s, Vec3 at, TextureRef texture = nullptr) {
  Object* block = s.create("Block");
  block->set_position(at);
  Material red;
  red.color = {1, 0.1f, 0.1f, 1};
  red.unlit = true;
  red.texture = std::move(texture);
  block->add<MeshRenderer>(share(meshes::box()), red);
  return block;
}

// Both qualities; the window swaps and its pixels are wiped before the screenshot, which must still
// show the frame (a renderer drawing straight into the window draws it again offscreen).
class GlPixels : public ::testing::TestWithParam<Quality> {};

TEST_P(GlPixels, ComponentSceneDrawsWhereTheCameraSaysWithOriginBottomLeft) {
  std::string error;
  auto window = test_window(error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  GlesRendererOptions ro;
  ro.asset_dir = BB_ASSET_DIR;
  ro.quality = GetParam();
  auto gles = GlesRenderer::create(ro, &error);
  if (!gles) GTEST_SKIP() << "no GL ES 3.0: " << error;
  EXPECT_TRUE(gles->draws_to_window());

  auto e = gl_engine(std::move(gles));
  RenderSystem& rs = *e->system<RenderSystem>();
  Object* block = nullptr;
  Camera* cam = nullptr;
  int painted = 0;  // the block's texture is made later: drawing it paints it, once
  e->register_scene("pixels", [&](Scene& s) {
    cam = &add_camera(s);
    block = add_red_block(s, {1.2f, 0.6f, 0}, share(Texture::made_later(2, 2, [&] {
                            ++painted;
                            return Texture(2, 2, {1, 1, 1, 1});
                          })));
    block->set_rotation(Quat::euler(0, 30, 0));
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

/// The interface of the overlay test: a text, a rect over its right half, a text over that rect.
std::vector<OverlayItem> interface_items() {
  OverlayText under;
  under.text = "88";
  under.size_px = 40;
  under.bold = true;
  under.position = {10, 45};
  OverlayRect rect;
  rect.position = {40, 20};
  rect.size = {60, 50};
  rect.color = {0.1f, 0.2f, 1, 1};
  rect.corner_radius = 6;
  rect.glow = 4;
  rect.glow_color = {1, 0, 1, 0.6f};
  OverlayText over = under;
  over.text = "1";
  over.color = {1, 0.3f, 0.1f, 1};
  over.position = {80, 45};
  return {under, rect, over};
}

/// The picture of one frame, read back through the renderer's screenshot.
std::optional<Texture> picture(GlesRenderer& gles, const Frame& f) {
  gles.begin_frame(kW, kH);
  gles.draw(f);
  gles.end_frame();
  auto path = std::filesystem::temp_directory_path() / ("bb_gl_picture_" + std::to_string(::getpid()) + ".png");
  if (!gles.screenshot(path.string())) return std::nullopt;
  std::string error;
  std::optional<Texture> img = load_png(path.string(), &error);
  std::filesystem::remove(path);
  return img;
}

std::optional<Texture> overlay_picture(GlesRenderer& gles, const std::vector<OverlayItem>& items) {
  Frame f;
  f.overlay = items;
  return picture(gles, f);
}

// Texts share one image that starts afresh when it is full; drawing many new texts (a score that
// keeps changing) must not change how the interface looks, layers included.
TEST(GlOverlay, SameInterfaceAfterTheTextImageFillsAndStartsOverAndAnEmptyFrameIsBlack) {
  std::string error;
  auto window = test_window(error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  GlesRendererOptions ro;
  ro.asset_dir = BB_ASSET_DIR;
  ro.quality = Quality::Low;
  auto fresh = GlesRenderer::create(ro, &error);
  if (!fresh) GTEST_SKIP() << "no GL ES 3.0: " << error;
  std::optional<Texture> want = overlay_picture(*fresh, interface_items());
  fresh.reset();
  ASSERT_TRUE(want);
  // The layers: the first text shows left of the rect, the rect covers its right half, the last
  // text shows on the rect.
  int text_pixels = 0, over_pixels = 0;
  for (int y = 30; y < 60; ++y) {
    for (int x = 10; x < 40; ++x) text_pixels += at(*want, x, y).r > 0.8f && at(*want, x, y).b > 0.8f;
    for (int x = 80; x < 100; ++x) over_pixels += at(*want, x, y).r > 0.8f && at(*want, x, y).b < 0.5f;
  }
  EXPECT_GT(text_pixels, 20);
  EXPECT_GT(over_pixels, 10);
  Color covered = at(*want, 60, 25);
  EXPECT_GT(covered.b, 0.9f);
  EXPECT_LT(covered.r, 0.2f);

  auto gles = GlesRenderer::create(ro, &error);
  ASSERT_TRUE(gles) << error;
  // Big new texts of many widths every frame, most of them off screen, fill the text image several
  // times over (so the interface's texts land elsewhere each time). Only the new text of each frame
  // is drawn into an image: the interface's two are placed again as they were made the first time.
  int uploads = 0;
  for (int i = 0; i < 120; ++i) {
    std::vector<OverlayItem> items = interface_items();
    OverlayText filler;
    filler.text = std::string(static_cast<size_t>(1 + i % 9), 'W') + std::to_string(i);
    filler.size_px = 90;
    filler.position = {i % 2 ? 5000.0f : 20.0f, 40};
    items.insert(items.begin(), filler);
    Frame f;
    f.overlay = std::move(items);
    gles->begin_frame(kW, kH);
    gles->draw(f);
    gles->end_frame();
    uploads += gles->stats().uploads;
  }
  EXPECT_EQ(uploads, 120 + 2);
  std::optional<Texture> got = overlay_picture(*gles, interface_items());
  ASSERT_TRUE(got);
  int differ = 0;
  for (size_t i = 0; i < got->pixels.size(); ++i) differ += got->pixels[i] != want->pixels[i];
  EXPECT_EQ(differ, 0);

  // A frame that draws nothing is black, not the frame before it.
  std::optional<Texture> empty = overlay_picture(*gles, {});
  ASSERT_TRUE(empty);
  int lit = 0;
  for (size_t i = 0; i < empty->pixels.size(); i += 4) lit += empty->pixels[i] + empty->pixels[i + 1] + empty->pixels[i + 2] > 0;
  EXPECT_EQ(lit, 0);
}

/// Surfaces of the quality test, seen at their centres: their colours stay below 0.8, where the
/// high quality's bloom (at scale 0) changes nothing, so both qualities must agree there. Unlit
/// ones have a known colour: the fog's share at their distance, toward its colour or to black.
struct Surface {
  const char* what;
  Vec3 position;
  Quat rotation;
  Material material;
  std::optional<Color> expect;
};

std::vector<Surface> quality_surfaces() {
  Material lit;
  lit.color = {0.5f, 0.3f, 0.2f, 1};
  lit.emission = 0.1f;
  Material two_sided = lit;
  two_sided.color = {0.2f, 0.4f, 0.5f, 1};
  two_sided.double_sided = true;
  two_sided.rim = 0;  // lit by the sun alone: only the side facing it is bright
  Material fogged;
  fogged.unlit = true;
  fogged.color = {0.6f, 0.2f, 0.5f, 1};
  Material glow = fogged;
  glow.blend = BlendMode::Additive;
  glow.color = {0.2f, 0.7f, 0.3f, 1};
  // The camera is at the origin looking along +z; the sun comes over its right shoulder.
  return {{"lit box", {-1.2f, 0.4f, 5}, Quat::euler(0, 20, 0), lit, std::nullopt},
          {"two-sided quad from behind", {1.2f, 0.4f, 5}, Quat::euler(0, 180, 0), two_sided, std::nullopt},
          {"fogged far quad", {-2.5f, -1.5f, 9}, Quat{}, fogged, lerp(fogged.color, {0.1f, 0.3f, 0.2f, 1}, 0.455f)},
          {"additive fogged quad", {2.5f, -1.5f, 9}, Quat{}, glow, lerp(glow.color, {0, 0, 0, 1}, 0.455f)}};
}

// Low quality lights surfaces once per corner; on flat faces lit by the sun that is the colour
// per-pixel lighting gives, on the side of a two-sided surface that faces the eye too, and the
// fog takes the same toll (to its colour, or to black for additive surfaces).
TEST(GlQuality, LowLightsAndFogsFlatSurfacesAsHighDoes) {
  std::string error;
  auto window = test_window(error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  Frame f;
  f.camera = make_camera_view({0, 0, 0}, Quat{}, CameraLens{}, {0, 0, kW, kH}, {0, 0, 0, 1});
  f.lighting.sun.direction = Vec3{-0.4f, -0.5f, 1}.normalized();
  f.fog.enabled = true;
  f.fog.start = 4;
  f.fog.end = 16;
  f.fog.color = {0.1f, 0.3f, 0.2f, 1};  // the far quads, 9.46 away, are 0.455 into it
  const MeshRef box = share(meshes::box()), quad = share(meshes::quad());
  const std::vector<Surface> surfaces = quality_surfaces();
  for (const Surface& s : surfaces)
    f.meshes.push_back({s.material.unlit || s.material.double_sided ? quad : box, s.material,
                        Mat4::trs(s.position, s.rotation, Vec3::one())});
  std::optional<Texture> pictures[2];
  for (Quality q : {Quality::High, Quality::Low}) {
    GlesRendererOptions ro;
    ro.asset_dir = BB_ASSET_DIR;
    ro.quality = q;
    auto gles = GlesRenderer::create(ro, &error);
    if (!gles) GTEST_SKIP() << "no GL ES 3.0: " << error;
    gles->set_bloom_scale(0);
    pictures[q == Quality::Low] = picture(*gles, f);
    ASSERT_TRUE(pictures[q == Quality::Low]);
  }
  for (const Surface& s : surfaces) {
    SCOPED_TRACE(s.what);
    const Vec3 centre = world_to_screen(*f.camera, s.position);
    const Color high = at(*pictures[0], centre.x, centre.y), low = at(*pictures[1], centre.x, centre.y);
    EXPECT_GT(high.r + high.g + high.b, 0.15f);  // something is drawn there
    EXPECT_NEAR(low.r, high.r, 0.02f);
    EXPECT_NEAR(low.g, high.g, 0.02f);
    EXPECT_NEAR(low.b, high.b, 0.02f);
    if (s.expect) {
      EXPECT_NEAR(high.r, s.expect->r, 0.02f);
      EXPECT_NEAR(high.g, s.expect->g, 0.02f);
      EXPECT_NEAR(high.b, s.expect->b, 0.02f);
    }
  }
}

// Unlit additive copies of one mesh are drawn by one instanced call: the picture must be the one
// separate draws of separate meshes give, with each copy's transform (a mirrored one too), colour,
// glow, texture placement and fog, and an alpha-blended surface between them kept in depth order.
TEST(GlInstancing, CopiesOfOneMeshDrawTheSamePixelsAsSeparateMeshes) {
  std::string error;
  auto window = test_window(error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  Texture checker(4, 4, {1, 1, 1, 1});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if ((x + y) % 2) checker.set(x, y, {0.2f, 0.5f, 1, 0.6f});
  const TextureRef tex = share(std::move(checker));
  struct Copy {
    Vec3 at;
    Vec3 scale;
    Color color;
    float emission;
    Vec2 uv_offset;
    bool textured, double_sided;
  };
  const Copy copies[] = {{{-3, 1, 8}, {3, 3, 1}, {0.5f, 0.1f, 0.2f, 1}, 0, {0, 0}, true, false},
                         {{-2, 0.5f, 8.5f}, {2, 4, 1}, {0.1f, 0.4f, 0.2f, 0.8f}, 0.5f, {0.25f, 0}, true, false},
                         {{-0.5f, -0.5f, 6.5f}, {2, 2, 1}, {0.4f, 0.2f, 0.1f, 1}, 0, {0.5f, 0.5f}, true, false},
                         {{2, 0, 9}, {-3, 3, 1}, {0.3f, 0.3f, 0.1f, 1}, 0.2f, {0, 0.5f}, true, false},  // mirrored
                         {{2.5f, -1, 6}, {2, 2, 1}, {0.2f, 0.1f, 0.4f, 1}, 0, {0, 0}, true, true},
                         {{0, 0, 12}, {4, 2, 1}, {0.1f, 0.2f, 0.3f, 1}, 1, {0, 0}, false, false},
                         {{0.5f, -0.5f, 11}, {3, 2, 1}, {0.3f, 0.1f, 0.1f, 1}, 0, {0, 0}, false, false}};
  auto frame_of = [&](bool shared) {
    Frame f;
    f.camera = make_camera_view({0, 0, 0}, Quat{}, CameraLens{}, {0, 0, kW, kH}, {0.05f, 0.05f, 0.1f, 1});
    f.fog.enabled = true;
    f.fog.start = 5;
    f.fog.end = 20;
    const MeshRef one = share(meshes::quad());
    for (const Copy& c : copies) {
      Material m;
      m.unlit = true;
      m.blend = BlendMode::Additive;
      m.color = c.color;
      m.emission = c.emission;
      m.texture = c.textured ? tex : nullptr;
      m.texture_scale = {2, 1};
      m.texture_offset = c.uv_offset;
      m.double_sided = c.double_sided;
      f.meshes.push_back({shared ? one : share(meshes::quad()), m, Mat4::trs(c.at, Quat{}, c.scale)});
    }
    Material pane;  // between the copies: what is behind it is seen through it, what is before it over it
    pane.unlit = true;
    pane.blend = BlendMode::Alpha;
    pane.color = {0.9f, 0.8f, 0.1f, 0.5f};
    f.meshes.push_back({share(meshes::quad()), pane, Mat4::trs({-1, 0, 7.5f}, Quat{}, {3, 3, 1})});
    return f;
  };
  GlesRendererOptions ro;
  ro.asset_dir = BB_ASSET_DIR;
  ro.quality = Quality::Low;
  auto gles = GlesRenderer::create(ro, &error);
  if (!gles) GTEST_SKIP() << "no GL ES 3.0: " << error;
  std::optional<Texture> separate = picture(*gles, frame_of(false));
  const int separate_draws = gles->stats().draw_calls;
  std::optional<Texture> shared = picture(*gles, frame_of(true));
  ASSERT_TRUE(separate && shared);
  EXPECT_LT(gles->stats().draw_calls, separate_draws);
  int differ = 0, lit = 0;
  for (size_t i = 0; i < shared->pixels.size(); ++i) {
    differ += shared->pixels[i] != separate->pixels[i];
    lit += i % 4 != 3 && separate->pixels[i] > 40;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(lit, kW * kH / 4);  // the copies are there to compare
}

// Mipmap levels are made on the CPU for sides that are powers of two: they must be the levels the
// driver makes (this one's, the software rasteriser's, exactly; another's within a step), down to
// one texel, for square, wide, tall and single-column images.
TEST(GlMipmaps, LevelsMadeHereAreTheDriversOwn) {
  std::string error;
  auto window = test_window(error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  auto gles = test_renderer(Quality::High, error);
  if (!gles) GTEST_SKIP() << "no GL ES 3.0: " << error;
  const bool exact = gles->gl_renderer_name().find("llvmpipe") != std::string::npos;
  std::mt19937 random(7);
  const struct {
    int w, h;
  } sizes[] = {{32, 32}, {16, 4}, {2, 64}, {1, 8}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    std::vector<uint8_t> level(static_cast<size_t>(size.w * size.h * 4));
    for (uint8_t& b : level) b = static_cast<uint8_t>(random() & 255);
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.w, size.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    std::vector<uint8_t> mine, drivers;
    int w = size.w, h = size.h;
    for (int n = 1; w > 1 || h > 1; ++n) {
      next_mip_level(level.data(), w, h, mine);
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, n);
      ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
      drivers.assign(mine.size(), 0);
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, drivers.data());
      int worst = 0;
      for (size_t i = 0; i < mine.size(); ++i) worst = std::max(worst, std::abs(mine[i] - drivers[i]));
      EXPECT_LE(worst, exact ? 0 : 1) << "level " << n;
      level = drivers;  // each level from the one above, as the driver's
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
  }
}

// The first frame of each quality is drawn after one of each kind of surface has been drawn unseen
// (so that no frame mid-run waits for the driver to make its code): it must look, and count its
// draws, like the frame after it, going from one quality to the other too.
TEST(GlWarmUp, TheFirstFrameOfEachQualityIsDrawnLikeTheNext) {
  std::string error;
  auto window = test_window(error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  Frame f;
  // The world in the left two thirds: the rest is only what the frame's clear left.
  f.camera = make_camera_view({0, 0, 0}, Quat{}, CameraLens{}, {0, 0, kW * 2 / 3, kH}, {0.05f, 0.02f, 0.1f, 1});
  f.fog.enabled = true;
  f.fog.start = 4;
  f.fog.end = 16;
  const MeshRef box = share(meshes::box()), quad = share(meshes::quad());
  for (const Surface& s : quality_surfaces())
    f.meshes.push_back({s.material.unlit ? quad : box, s.material, Mat4::trs(s.position, s.rotation, Vec3::one())});
  f.particles.push_back({{0, -1, 6}, 0.8f, {0.3f, 0.9f, 0.4f, 1}});
  f.overlay = interface_items();
  auto gles = test_renderer(Quality::High, error);
  if (!gles) GTEST_SKIP() << "no GL ES 3.0: " << error;
  for (Quality q : {Quality::High, Quality::Low}) {
    SCOPED_TRACE(q == Quality::High ? "high" : "low");
    gles->set_quality(q);
    std::optional<Texture> first = picture(*gles, f);
    const int first_draws = gles->stats().draw_calls;
    std::optional<Texture> next = picture(*gles, f);
    ASSERT_TRUE(first && next);
    EXPECT_EQ(gles->stats().draw_calls, first_draws);
    int differ = 0;
    for (size_t i = 0; i < first->pixels.size(); ++i) differ += first->pixels[i] != next->pixels[i];
    EXPECT_EQ(differ, 0);
  }
}

// An opaque quad over the camera's whole view (a far backdrop) hides its background, which is then
// left out: the picture must be the one drawn with the background, in both qualities, and a
// backdrop that leaves a corner of the view open must keep it.
TEST(GlBackground, AQuadOverTheWholeViewLeavesOutTheBackgroundAndNoPixelChanges) {
  std::string error;
  auto window = test_window(error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  const Color sky{0.9f, 0.2f, 0.1f, 1};
  Texture gradient(2, 8, {1, 1, 1, 1});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 2; ++x) gradient.set(x, y, {0.1f, 0.05f * static_cast<float>(y), 0.3f, 1});
  const TextureRef tex = share(std::move(gradient));
  // The same backdrop as a quad, and as four triangles (each drawn twice): not taken for a quad.
  const Mesh quad = meshes::quad();
  Mesh doubled = quad;
  doubled.indices.insert(doubled.indices.end(), quad.indices.begin(), quad.indices.end());
  auto frame_of = [&](const Mesh& backdrop, Vec3 at) {
    Frame f;
    f.camera = make_camera_view({0, 0, 0}, Quat{}, CameraLens{}, {0, 0, kW, kH}, sky, Color{0.1f, 0.8f, 0.2f, 1});
    f.fog.enabled = true;
    f.fog.start = 10;
    f.fog.end = 80;
    Material far;
    far.unlit = true;
    far.texture = tex;
    f.meshes.push_back({share(Mesh(backdrop)), far, Mat4::trs(at, Quat{}, {150, 90, 1})});
    Material lit;
    lit.color = {0.6f, 0.5f, 0.2f, 1};
    f.meshes.push_back({share(meshes::box()), lit, Mat4::trs({-1, 0, 6}, Quat::euler(20, 30, 0), Vec3::one())});
    Material glow;
    glow.unlit = true;
    glow.blend = BlendMode::Additive;
    glow.color = {0.2f, 0.4f, 0.6f, 0.8f};
    f.meshes.push_back({share(meshes::quad()), glow, Mat4::trs({1.5f, 0.5f, 8}, Quat{}, {3, 2, 1})});
    return f;
  };
  for (Quality q : {Quality::High, Quality::Low}) {
    SCOPED_TRACE(q == Quality::High ? "high" : "low");
    auto gles = test_renderer(q, error);
    if (!gles) GTEST_SKIP() << "no GL ES 3.0: " << error;
    std::optional<Texture> with_background = picture(*gles, frame_of(doubled, {0, 0, 60}));
    const int draws_with_background = gles->stats().draw_calls;
    std::optional<Texture> without = picture(*gles, frame_of(quad, {0, 0, 60}));
    ASSERT_TRUE(with_background && without);
    EXPECT_EQ(gles->stats().draw_calls, draws_with_background - 1);
    int differ = 0;
    for (size_t i = 0; i < without->pixels.size(); ++i) differ += without->pixels[i] != with_background->pixels[i];
    EXPECT_EQ(differ, 0);
    // Moved right, the backdrop leaves the view's left edge to the background.
    std::optional<Texture> open = picture(*gles, frame_of(quad, {80, 0, 60}));
    ASSERT_TRUE(open);
    EXPECT_EQ(gles->stats().draw_calls, draws_with_background);
    const Color left = at(*open, 2, kH / 2.0f), right = at(*open, kW - 3, kH / 2.0f);
    EXPECT_GT(left.r, 0.3f);  // the background's red, not the backdrop's
    EXPECT_LT(right.r, 0.3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Qualities, GlPixels, ::testing::Values(Quality::High, Quality::Low),
                         [](const ::testing::TestParamInfo<Quality>& p) { return p.param == Quality::High ? "High" : "Low"; });


// The hand-over to the render thread: it draws what this thread drew, a screenshot taken right
// after a frame is handed over shows that frame, a reload while a frame is drawn is safe, and
// ending the engine ends the thread and gives the context back.
TEST(GlRenderThread, DrawsWhatTheMainThreadDrewAndScreenshotsShowTheFrameJustHandedOver) {
  std::string error;
  auto window = test_window(error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  GlesRendererOptions ro;
  ro.asset_dir = BB_ASSET_DIR;
  auto gles = GlesRenderer::create(ro, &error);
  if (!gles) GTEST_SKIP() << "no GL ES 3.0: " << error;
  auto e = gl_engine(std::move(gles));
  RenderSystem& rs = *e->system<RenderSystem>();
  rs.set_present([w = window.get()] { w->swap(); });
  Object* block = nullptr;
  Camera* cam = nullptr;
  e->register_scene("pixels", [&](Scene& s) {
    cam = &add_camera(s);
    block = add_red_block(s, {-2, 0, 0});
  });
  ASSERT_TRUE(e->load_scene("pixels"));
  const auto path = std::filesystem::temp_directory_path() / ("bb_gl_thread_" + std::to_string(::getpid()) + ".png");
  auto shot = [&] {
    std::optional<Texture> img = rs.screenshot(path.string()) ? load_png(path.string(), &error) : std::nullopt;
    std::filesystem::remove(path);
    return img;
  };
  e->step_frame(1.0 / 60);
  std::optional<Texture> here = shot();
  ASSERT_TRUE(here) << error;

  window->release_context();
  ASSERT_TRUE(rs.start_render_thread([w = window.get()](std::string& why) { return w->make_current(why); },
                                     [w = window.get()] { w->release_context(); }, error))
      << error;
  e->step_frame(1.0 / 60);
  std::optional<Texture> there = shot();
  ASSERT_TRUE(there) << error;
  EXPECT_TRUE(here->pixels == there->pixels) << "the render thread draws another picture";

  // Moved far (no motion drawn between): the screenshot taken at once shows the new place.
  const Vec3 left = cam->world_to_screen_point(block->position());
  block->set_position({2, 0, 0});
  e->step_frame(1.0 / 60);
  const Vec3 right = cam->world_to_screen_point(block->position());
  std::optional<Texture> moved = shot();
  ASSERT_TRUE(moved) << error;
  EXPECT_GT(at(*moved, right.x, right.y).r, 0.8f);
  EXPECT_NEAR(at(*moved, left.x, left.y).r, kBackground.r, 0.06f);

  // The scene reloaded while its frame is drawn, then the end: the thread finishes, lets the
  // context go, and this thread can take it again.
  e->step_frame(1.0 / 60);
  ASSERT_TRUE(e->load_scene("pixels"));
  e->step_frame(1.0 / 60);
  e->shutdown();
  EXPECT_FALSE(rs.has_render_thread());
  EXPECT_TRUE(window->make_current(error)) << error;
}

}  // namespace
}  // namespace bb::test
