#include "engine/render/sdl_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bb {

std::unique_ptr<SdlWindow> SdlWindow::create(const std::string& title, int width, int height, std::string& error) {
  return create(title, width, height, Options{}, error);
}

std::unique_ptr<SdlWindow> SdlWindow::create(const std::string& title, int width, int height, const Options& options,
                                             std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display found (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  if (options.require_display) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool invisible = driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
    if (invisible && !(asked && std::strstr(asked, driver))) {
      error = std::string("no display found (SDL could only offer its ") + driver + " driver)";
      return nullptr;  // the destructor shuts the video subsystem down again
    }
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // With a depth buffer the renderer draws straight into the window; a display that cannot give
  // one still gets a window, and the renderer then draws offscreen and copies.
  for (int depth : {24, 0}) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(width, 1),
                                  std::max(height, 1), flags);
    if (!w->window_) {
      if (depth > 0) continue;
      error = std::string("cannot open a window (") + SDL_GetError() + ")";
      return nullptr;  // the destructor shuts the video subsystem down again
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) break;
    if (depth == 0) {
      error = std::string("cannot create an OpenGL ES 3.0 context (") + SDL_GetError() + ")";
      return nullptr;
    }
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  if (options.vsync && SDL_GL_SetSwapInterval(1) == 0) {
    w->vsync_ = true;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  return w;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // A failed open gives the video subsystem back at once. Once a GL context existed it stays up
  // until the process ends: quitting it unloads the GL driver, and what the driver still holds
  // would then be reported as leaks by LeakSanitizer.
  if (!context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlWindow::video_driver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

bool SdlWindow::make_current(std::string& error) {
  if (SDL_GL_MakeCurrent(window_, context_) == 0) return true;
  error = std::string("cannot make the GL context current (") + SDL_GetError() + ")";
  return false;
}

void SdlWindow::release_context() { SDL_GL_MakeCurrent(window_, nullptr); }

int SdlWindow::drawable_width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int SdlWindow::drawable_height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void SdlWindow::poll(std::vector<SDL_Event>& events) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      quit_requested_ = true;
    }
    events.push_back(e);
  }
}

}  // namespace bb
