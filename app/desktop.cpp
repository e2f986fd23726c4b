// The desktop platform: an SDL window with a GL ES 3.0 context, its events turned into Input, and
// frame pacing (vsync when the display runs at the drawn frame rate, plus a cap at that rate for
// displays or drivers without it). Frames are drawn and shown on the render system's render
// thread, which holds the context from install on (unless --render-thread off).
#include "app/desktop.h"
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/gamepad.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/gles_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_window.h"

namespace bb::app {

namespace {

using Clock = std::chrono::steady_clock;

/// The folder with the fonts: BB_ASSET_DIR from the environment, else the build's.
std::string asset_dir() {
  if (const char* env = std::getenv("BB_ASSET_DIR"); env && *env) return env;
  return BB_ASSET_DIR;
}

/// Key names as Input expects them: SDL's names in lower case ("space", "escape", "left", "a").
std::string key_name(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

class DesktopPlatform final : public Platform {
 public:
  DesktopPlatform(std::unique_ptr<SdlWindow> window, std::unique_ptr<GlesRenderer> renderer, int frame_rate,
                  bool render_thread)
      : window_(std::move(window)),
        renderer_(std::move(renderer)),
        frame_rate_(frame_rate),
        render_thread_(render_thread),
        min_frame_(std::chrono::nanoseconds(1'000'000'000LL / frame_rate)) {}

  void install(Engine& engine) override {
    std::string why;
    if (Gamepads::init_subsystem(why))
      gamepads_.open_all();
    else
      debug_log("gamepad: no game controller support: " + why);
    render_ = &engine.add_system(std::make_unique<RenderSystem>(std::move(renderer_)));
    SdlWindow* w = window_.get();
    render_->set_present([w] { w->swap(); });
    if (render_thread_) {
      // The context goes to the render thread; if it cannot take it, it comes back here.
      w->release_context();
      std::string failed;
      if (!render_->start_render_thread([w](std::string& error) { return w->make_current(error); },
                                        [w] { w->release_context(); }, failed)) {
        std::string again;
        w->make_current(again);
        debug_log("render thread: " + failed + "; frames are drawn on the main thread");
      }
    }
    engine.set_screen_size(window_->drawable_width(), window_->drawable_height());
    last_frame_ = Clock::now();
    next_present_ = last_frame_;
  }

  bool poll(Engine& engine, Input& input) override {
    events_.clear();
    window_->poll(events_);
    for (const SDL_Event& e : events_) translate(e, input);
    // Resizes (and moves between displays of different density) show in the drawable size.
    int w = window_->drawable_width(), h = window_->drawable_height();
    if (w != engine.screen_width() || h != engine.screen_height()) engine.set_screen_size(w, h);
    return !window_->quit_requested();
  }

  double frame_time() override {
    Clock::time_point now = Clock::now();
    if (first_frame_) {
      // Loading the scene is not game time.
      first_frame_ = false;
      last_frame_ = now;
      return 1.0 / 60.0;
    }
    double dt = std::chrono::duration<double>(now - last_frame_).count();
    last_frame_ = now;
    return dt;
  }

  int frame_rate() const override { return frame_rate_; }

  void pace() override {
    // At most frame_rate_ drawn frames a second whatever the display does (the rules keep their
    // own 60). Deadlines advance by exactly one frame so the cap never drifts below the vsync.
    next_present_ += min_frame_;
    Clock::time_point now = Clock::now();
    if (next_present_ > now) std::this_thread::sleep_until(next_present_);
    else if (now - next_present_ > min_frame_) next_present_ = now;  // after a stall, start afresh
  }

  bool screenshot(Engine&, const std::string& path, std::string& error) override {
    if (render_ && render_->screenshot(path)) return true;
    error = "cannot write the screenshot \"" + path + "\"";
    return false;
  }

 private:
  /// Window pixels (origin top-left, in window units) to drawable pixels with the origin bottom-left.
  Vec2 to_screen(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_->handle(), &ww, &wh);
    float sx = static_cast<float>(window_->drawable_width()) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(window_->drawable_height()) / static_cast<float>(std::max(wh, 1));
    return {x * sx, (static_cast<float>(wh) - 1 - y) * sy};
  }
  /// A touch position (0..1 across the window, top-left origin) to drawable pixels, bottom-left origin.
  Vec2 touch_to_screen(float x, float y) const {
    float w = static_cast<float>(window_->drawable_width()), h = static_cast<float>(window_->drawable_height());
    return {std::clamp(x, 0.0f, 1.0f) * (w - 1), (1 - std::clamp(y, 0.0f, 1.0f)) * (h - 1)};
  }

  void translate(const SDL_Event& e, Input& input) {
    if (gamepads_.handle(e, input)) return;
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) break;
        if (std::string name = key_name(e.key.keysym.sym); !name.empty()) input.queue_key(name, e.type == SDL_KEYDOWN);
        break;
      // The left mouse button is the primary pointer. Mouse events SDL makes up from touches are
      // skipped: the touches themselves are read below.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        input.queue_pointer(e.type == SDL_MOUSEBUTTONDOWN,
                            to_screen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.queue_pointer_move(to_screen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      // Every finger goes to Input, which makes the first one the primary pointer and lets the
      // others press touch zones at the same time.
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
        input.queue_touch(static_cast<int64_t>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN,
                          touch_to_screen(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        input.queue_touch_move(static_cast<int64_t>(e.tfinger.fingerId), touch_to_screen(e.tfinger.x, e.tfinger.y));
        break;
      // Focus lost, minimised or sent to the background: the game pauses itself.
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          input.queue_focus(false);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
          input.queue_focus(true);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        input.queue_focus(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        input.queue_focus(true);
        break;
      default:
        break;
    }
  }

  Gamepads gamepads_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlesRenderer> renderer_;  // handed to the RenderSystem at install
  RenderSystem* render_ = nullptr;
  int frame_rate_;
  bool render_thread_;
  std::chrono::nanoseconds min_frame_;
  std::vector<SDL_Event> events_;
  Clock::time_point last_frame_, next_present_;
  bool first_frame_ = true;
};

/// The display's refresh rate in whole frames a second (59.94 counts as 60), or 0 when unknown.
int display_rate(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int index = SDL_GetWindowDisplayIndex(window);
  if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
  for (int hz : {60, 90, 120, 144})
    if (std::abs(mode.refresh_rate - hz) <= 1) return hz;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

}  // namespace

std::unique_ptr<Platform> make_desktop_platform(const Options& options, std::string& error) {
  SdlWindow::Options wo;
  wo.resizable = true;
  wo.vsync = true;
  wo.require_display = true;
  std::unique_ptr<SdlWindow> window = SdlWindow::create("Blockbeat", options.width, options.height, wo, error);
  if (!window) return nullptr;
  GlesRendererOptions ro;
  ro.asset_dir = asset_dir();
  std::unique_ptr<GlesRenderer> renderer = GlesRenderer::create(ro, &error);
  if (!renderer) return nullptr;
  // Scripts count frames at 60 a second unless told otherwise; a player's window draws at the
  // display's rate when it is one the game draws at.
  const int display = display_rate(window->handle());
  int rate = options.frame_rate;
  if (rate == 0) rate = (!options.script && is_frame_rate(display)) ? display : 60;
  // Vsync paces only a display that runs at the drawn rate; otherwise the cap alone does.
  bool vsync = window->vsync();
  if (vsync && display != 0 && display != rate) vsync = SDL_GL_SetSwapInterval(0) != 0;
  debug_log("window: " + window->video_driver() + ", " + renderer->gl_renderer_name() + ", " +
            std::to_string(rate) + " frames a second" + (vsync ? ", vsync" : ", no vsync"));
  return std::make_unique<DesktopPlatform>(std::move(window), std::move(renderer), rate, options.render_thread);
}

}  // namespace bb::app
