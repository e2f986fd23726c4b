// render_demo OUT.png [--low] [--frames N] [--side]
// Draws the renderer's showcase scene in a window and saves a screenshot of the last frame.
// Without a display it says so and exits with 2. With --frames it also prints the mean frame time.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/gles_renderer.h"
#include "engine/render/sdl_window.h"
#include "tests/render/showcase.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_demo OUT.png [--low] [--frames N] [--side] [--size WxH]\n");
    return 1;
  }
  std::string out = argv[1];
  bool low = false, side = false;
  int frames = 1, w = 1280, h = 720;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--low")) low = true;
    else if (!std::strcmp(argv[i], "--side")) side = true;
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &w, &h);
  }
  std::string error;
  bb::SdlWindow::Options wo;
  wo.vsync = false;  // measure the renderer, not the display
  auto window = bb::SdlWindow::create("Blockbeat render demo", w, h, wo, error);
  if (!window) {
    std::fprintf(stderr, "%s; run under xvfb-run or with a display\n", error.c_str());
    return 2;
  }
  bb::GlesRendererOptions ro;
  ro.asset_dir = BB_ASSET_DIR;
  ro.quality = low ? bb::Quality::Low : bb::Quality::High;
  auto renderer = bb::GlesRenderer::create(ro, &error);
  if (!renderer) {
    std::fprintf(stderr, "renderer: %s\n", error.c_str());
    return 3;
  }
  bb::Showcase scene;
  std::vector<SDL_Event> events;
  double total_ms = 0;
  int measured = 0;
  std::vector<double> times;
  for (int f = 0; f < frames; ++f) {
    window->poll(events);
    events.clear();
    int dw = window->drawable_width(), dh = window->drawable_height();
    float t = static_cast<float>(f) / 60.0f;
    bb::Frame frame = side ? scene.side_frame(dw, dh, t) : scene.frame(dw, dh, t);
    auto start = std::chrono::steady_clock::now();
    renderer->begin_frame(dw, dh);
    renderer->draw(frame);
    renderer->end_frame();
    // The renderer may draw into the window itself: its pixels are read before the swap.
    if (f + 1 == frames && !renderer->screenshot(out)) return 4;
    window->swap();
    auto end = std::chrono::steady_clock::now();
    // The first frames upload meshes and textures and compile shader variants: leave them out.
    if (f >= 3 || frames < 4) {
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      total_ms += times.back();
      ++measured;
    }
  }
  const bb::RenderStats& s = renderer->stats();
  std::printf("renderer: %s, %s quality, bloom %s\n", renderer->gl_renderer_name().c_str(), low ? "low" : "high",
              renderer->bloom_available() ? "available" : "unavailable");
  std::printf("frame: %d meshes, %d sprites, %d lines, %d particles, %d overlay items, %d draw calls\n", s.mesh_draws,
              s.sprites, s.lines, s.particles, s.overlay_rects + s.overlay_images + s.overlay_texts, s.draw_calls);
  if (frames > 1) {
    // On a shared machine the least and the middle frame say more than the mean.
    std::sort(times.begin(), times.end());
    std::printf("mean frame time over %d frames: %.2f ms (least %.2f, median %.2f)\n", measured, total_ms / measured,
                times.front(), times[times.size() / 2]);
  }
  std::printf("saved %s\n", out.c_str());
  return 0;
}
