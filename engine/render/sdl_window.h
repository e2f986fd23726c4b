#pragma once
// The desktop window: SDL2 with an OpenGL ES 3.0 context, resizable, vsync when the driver allows.
// One per process. Destroying it closes the window and its GL context.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace bb {

class SdlWindow {
 public:
  struct Options {
    bool resizable = true;
    /// Hidden windows still render (used by tests that only read pixels back).
    bool hidden = false;
    bool vsync = true;
    /// Refuse SDL's offscreen and dummy video drivers (which SDL falls back to when there is no
    /// display) unless SDL_VIDEODRIVER names them: a game window nobody can see is an error.
    bool require_display = false;
  };

  /// Opens the window and makes its GL ES 3.0 context current. Returns nullptr and sets error to a
  /// one-line reason when there is no display or no suitable GL; the caller decides what to print
  /// (for example "no display found; run with --headless").
  static std::unique_ptr<SdlWindow> create(const std::string& title, int width, int height, std::string& error);
  static std::unique_ptr<SdlWindow> create(const std::string& title, int width, int height, const Options& options,
                                           std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Shows the frame the renderer finished (after Renderer::end_frame), on the thread that holds
  /// the context.
  void swap();
  /// Makes the GL context current on the calling thread (create() leaves it current on its own).
  /// False with SDL's reason when it cannot.
  bool make_current(std::string& error);
  /// Lets the calling thread's hold on the context go, so that another thread may take it.
  void release_context();
  /// Drawable size in pixels (may differ from the window size on high-density displays).
  int drawable_width() const;
  int drawable_height() const;
  /// Appends every pending SDL event to events, untranslated (the input layer reads them). Notes a quit
  /// request (window closed) for quit_requested().
  void poll(std::vector<SDL_Event>& events);
  bool quit_requested() const { return quit_requested_; }
  /// Whether the swap waits for the display's refresh (false when the driver refused vsync).
  bool vsync() const { return vsync_; }
  SDL_Window* handle() const { return window_; }
  /// The SDL video driver in use ("x11", "wayland", "offscreen", ...).
  std::string video_driver() const;

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool quit_requested_ = false;
  bool vsync_ = false;
};

}  // namespace bb
