// SDL2 and SDL2_ttf are loaded the first time one of their functions is called, not when the
// program starts. Together they bring some fifty libraries (X11, Wayland, PulseAudio, ALSA,
// FreeType, HarfBuzz, GLib...), and loading them took about 6 ms, a third of the start of a
// headless run, which never opens a window. A window, a font or a key name loads them then.
//
// Each function the game calls is defined here under SDL's own name, with SDL's own declaration
// (the compiler checks that they agree), and calls the library's function, looked up once in that
// library (dlsym on its handle, so never these definitions again). A program links no SDL library,
// so nothing exports these and the libraries call each other directly. When a library cannot be
// loaded, every call fails as SDL reports a failure, and SDL_GetError says why.
#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <mutex>
#include <string>

namespace {

struct Library {
  explicit Library(const char* f) : file(f) {}
  const char* file;
  void* handle = nullptr;
  std::string error;
  std::once_flag once;
};

Library g_sdl("libSDL2-2.0.so.0");
Library g_ttf("libSDL2_ttf-2.0.so.0");

void* open_library(Library& lib) {
  std::call_once(lib.once, [&lib] {
    lib.handle = dlopen(lib.file, RTLD_NOW | RTLD_GLOBAL);
    if (!lib.handle) {
      const char* why = dlerror();
      lib.error = std::string("cannot load ") + lib.file + (why ? std::string(": ") + why : std::string());
    }
  });
  return lib.handle;
}

void* find(Library& lib, const char* name) {
  void* handle = open_library(lib);
  return handle ? dlsym(handle, name) : nullptr;
}

// The library's own function `name` as a pointer of the declared type, found once.
#define BB_REAL(lib, name)                                                     \
  static const auto real = reinterpret_cast<decltype(&name)>(find(lib, #name)); \
  if (!real)

}  // namespace

extern "C" {

// --- SDL ----------------------------------------------------------------------------------------

const char* SDL_GetError(void) {
  static const auto real = reinterpret_cast<decltype(&SDL_GetError)>(find(g_sdl, "SDL_GetError"));
  if (!real) return g_sdl.error.c_str();
  if (!g_ttf.error.empty()) return g_ttf.error.c_str();  // SDL_ttf reports through SDL_GetError
  return real();
}

int SDL_InitSubSystem(Uint32 flags) {
  BB_REAL(g_sdl, SDL_InitSubSystem) return -1;
  return real(flags);
}
void SDL_QuitSubSystem(Uint32 flags) {
  BB_REAL(g_sdl, SDL_QuitSubSystem) return;
  real(flags);
}
int SDL_PollEvent(SDL_Event* event) {
  BB_REAL(g_sdl, SDL_PollEvent) return 0;
  return real(event);
}
SDL_Keycode SDL_GetKeyFromName(const char* name) {
  BB_REAL(g_sdl, SDL_GetKeyFromName) return SDLK_UNKNOWN;
  return real(name);
}
const char* SDL_GetKeyName(SDL_Keycode key) {
  BB_REAL(g_sdl, SDL_GetKeyName) return "";
  return real(key);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  BB_REAL(g_sdl, SDL_CreateWindow) return nullptr;
  return real(title, x, y, w, h, flags);
}
void SDL_DestroyWindow(SDL_Window* window) {
  BB_REAL(g_sdl, SDL_DestroyWindow) return;
  real(window);
}
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  BB_REAL(g_sdl, SDL_GetWindowSize) return;
  real(window, w, h);
}
int SDL_GetWindowDisplayIndex(SDL_Window* window) {
  BB_REAL(g_sdl, SDL_GetWindowDisplayIndex) return -1;
  return real(window);
}
int SDL_GetCurrentDisplayMode(int display_index, SDL_DisplayMode* mode) {
  BB_REAL(g_sdl, SDL_GetCurrentDisplayMode) return -1;
  return real(display_index, mode);
}
const char* SDL_GetCurrentVideoDriver(void) {
  BB_REAL(g_sdl, SDL_GetCurrentVideoDriver) return nullptr;
  return real();
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
  BB_REAL(g_sdl, SDL_GL_CreateContext) return nullptr;
  return real(window);
}
void SDL_GL_DeleteContext(SDL_GLContext context) {
  BB_REAL(g_sdl, SDL_GL_DeleteContext) return;
  real(context);
}
void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
  BB_REAL(g_sdl, SDL_GL_GetDrawableSize) return;
  real(window, w, h);
}
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
  BB_REAL(g_sdl, SDL_GL_MakeCurrent) return -1;
  return real(window, context);
}
void SDL_GL_ResetAttributes(void) {
  BB_REAL(g_sdl, SDL_GL_ResetAttributes) return;
  real();
}
int SDL_GL_SetAttribute(SDL_GLattr attr, int value) {
  BB_REAL(g_sdl, SDL_GL_SetAttribute) return -1;
  return real(attr, value);
}
int SDL_GL_SetSwapInterval(int interval) {
  BB_REAL(g_sdl, SDL_GL_SetSwapInterval) return -1;
  return real(interval);
}
void SDL_GL_SwapWindow(SDL_Window* window) {
  BB_REAL(g_sdl, SDL_GL_SwapWindow) return;
  real(window);
}

SDL_Surface* SDL_ConvertSurfaceFormat(SDL_Surface* src, Uint32 pixel_format, Uint32 flags) {
  BB_REAL(g_sdl, SDL_ConvertSurfaceFormat) return nullptr;
  return real(src, pixel_format, flags);
}
void SDL_FreeSurface(SDL_Surface* surface) {
  BB_REAL(g_sdl, SDL_FreeSurface) return;
  real(surface);
}
int SDL_LockSurface(SDL_Surface* surface) {
  BB_REAL(g_sdl, SDL_LockSurface) return -1;
  return real(surface);
}
void SDL_UnlockSurface(SDL_Surface* surface) {
  BB_REAL(g_sdl, SDL_UnlockSurface) return;
  real(surface);
}

int SDL_NumJoysticks(void) {
  BB_REAL(g_sdl, SDL_NumJoysticks) return -1;
  return real();
}
SDL_bool SDL_IsGameController(int joystick_index) {
  BB_REAL(g_sdl, SDL_IsGameController) return SDL_FALSE;
  return real(joystick_index);
}
SDL_GameController* SDL_GameControllerOpen(int joystick_index) {
  BB_REAL(g_sdl, SDL_GameControllerOpen) return nullptr;
  return real(joystick_index);
}
void SDL_GameControllerClose(SDL_GameController* controller) {
  BB_REAL(g_sdl, SDL_GameControllerClose) return;
  real(controller);
}
SDL_Joystick* SDL_GameControllerGetJoystick(SDL_GameController* controller) {
  BB_REAL(g_sdl, SDL_GameControllerGetJoystick) return nullptr;
  return real(controller);
}
const char* SDL_GameControllerName(SDL_GameController* controller) {
  BB_REAL(g_sdl, SDL_GameControllerName) return nullptr;
  return real(controller);
}
const char* SDL_GameControllerGetStringForButton(SDL_GameControllerButton button) {
  BB_REAL(g_sdl, SDL_GameControllerGetStringForButton) return nullptr;
  return real(button);
}
SDL_JoystickID SDL_JoystickInstanceID(SDL_Joystick* joystick) {
  BB_REAL(g_sdl, SDL_JoystickInstanceID) return -1;
  return real(joystick);
}

// --- SDL_ttf ------------------------------------------------------------------------------------

int TTF_Init(void) {
  BB_REAL(g_ttf, TTF_Init) return -1;
  return real();
}
void TTF_Quit(void) {
  BB_REAL(g_ttf, TTF_Quit) return;
  real();
}
TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
  BB_REAL(g_ttf, TTF_OpenFont) return nullptr;
  return real(file, ptsize);
}
void TTF_CloseFont(TTF_Font* font) {
  BB_REAL(g_ttf, TTF_CloseFont) return;
  real(font);
}
int TTF_FontLineSkip(const TTF_Font* font) {
  BB_REAL(g_ttf, TTF_FontLineSkip) return 0;
  return real(font);
}
void TTF_SetFontHinting(TTF_Font* font, int hinting) {
  BB_REAL(g_ttf, TTF_SetFontHinting) return;
  real(font, hinting);
}
int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
  BB_REAL(g_ttf, TTF_SizeUTF8) return -1;
  return real(font, text, w, h);
}
SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
  BB_REAL(g_ttf, TTF_RenderUTF8_Blended) return nullptr;
  return real(font, text, fg);
}

}  // extern "C"
