// SDL2 and SDL2_ttf are loaded the first time one of their functions is called, not when the
// program starts. Together they bring some fifty libraries (X11, Wayland, PulseAudio, ALSA,
// FreeType, HarfBuzz, GLib...), and loading them took about 6 ms, a third of the start of a
// headless run, which never opens a window. A window, a font or a key name loads them then.
//
// Each function the game calls is defined here under SDL's own name (engine/core/lazy_library.h:
// the compiler checks the declaration against SDL's own) and calls the library's function, looked
// up once on its handle. A program links no SDL library, so nothing exports these and the
// libraries call each other directly. When a library cannot be
// loaded, every call fails as SDL reports a failure, and SDL_GetError says why.
#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/lazy_library.h"

namespace {

// Opened with their symbols visible to what they load in turn.
constinit bb::LazyLibrary g_sdl("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
constinit bb::LazyLibrary g_ttf("libSDL2_ttf-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);

}  // namespace

extern "C" {

// --- SDL ----------------------------------------------------------------------------------------

const char* SDL_GetError(void) {
  static const auto real = reinterpret_cast<decltype(&SDL_GetError)>(g_sdl.find("SDL_GetError"));
  if (!real) return g_sdl.error().c_str();
  if (!g_ttf.failure().empty()) return g_ttf.failure().c_str();  // SDL_ttf reports through SDL_GetError
  return real();
}

BB_LAZY_FORWARD(g_sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
BB_LAZY_FORWARD(g_sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags), )
BB_LAZY_FORWARD(g_sdl, int, SDL_PollEvent, (SDL_Event* event), (event), 0)
BB_LAZY_FORWARD(g_sdl, SDL_Keycode, SDL_GetKeyFromName, (const char* name), (name), SDLK_UNKNOWN)
BB_LAZY_FORWARD(g_sdl, const char*, SDL_GetKeyName, (SDL_Keycode key), (key), "")

BB_LAZY_FORWARD(g_sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
   (title, x, y, w, h, flags), nullptr)
BB_LAZY_FORWARD(g_sdl, void, SDL_DestroyWindow, (SDL_Window* window), (window), )
BB_LAZY_FORWARD(g_sdl, void, SDL_GetWindowSize, (SDL_Window* window, int* w, int* h), (window, w, h), )
BB_LAZY_FORWARD(g_sdl, int, SDL_GetWindowDisplayIndex, (SDL_Window* window), (window), -1)
BB_LAZY_FORWARD(g_sdl, int, SDL_GetCurrentDisplayMode, (int display_index, SDL_DisplayMode* mode),
   (display_index, mode), -1)
BB_LAZY_FORWARD(g_sdl, const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)

BB_LAZY_FORWARD(g_sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window* window), (window), nullptr)
BB_LAZY_FORWARD(g_sdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), )
BB_LAZY_FORWARD(g_sdl, void, SDL_GL_GetDrawableSize, (SDL_Window* window, int* w, int* h), (window, w, h), )
BB_LAZY_FORWARD(g_sdl, int, SDL_GL_MakeCurrent, (SDL_Window* window, SDL_GLContext context),
   (window, context), -1)
BB_LAZY_FORWARD(g_sdl, void, SDL_GL_ResetAttributes, (void), (), )
BB_LAZY_FORWARD(g_sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
BB_LAZY_FORWARD(g_sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
BB_LAZY_FORWARD(g_sdl, void, SDL_GL_SwapWindow, (SDL_Window* window), (window), )

BB_LAZY_FORWARD(g_sdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface* src, Uint32 pixel_format, Uint32 flags),
   (src, pixel_format, flags), nullptr)
BB_LAZY_FORWARD(g_sdl, void, SDL_FreeSurface, (SDL_Surface* surface), (surface), )
BB_LAZY_FORWARD(g_sdl, int, SDL_LockSurface, (SDL_Surface* surface), (surface), -1)
BB_LAZY_FORWARD(g_sdl, void, SDL_UnlockSurface, (SDL_Surface* surface), (surface), )

BB_LAZY_FORWARD(g_sdl, int, SDL_NumJoysticks, (void), (), -1)
BB_LAZY_FORWARD(g_sdl, SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index), SDL_FALSE)
BB_LAZY_FORWARD(g_sdl, SDL_GameController*, SDL_GameControllerOpen, (int joystick_index),
   (joystick_index), nullptr)
BB_LAZY_FORWARD(g_sdl, void, SDL_GameControllerClose, (SDL_GameController* controller), (controller), )
BB_LAZY_FORWARD(g_sdl, SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController* controller),
   (controller), nullptr)
BB_LAZY_FORWARD(g_sdl, const char*, SDL_GameControllerName, (SDL_GameController* controller),
   (controller), nullptr)
BB_LAZY_FORWARD(g_sdl, const char*, SDL_GameControllerGetStringForButton, (SDL_GameControllerButton button),
   (button), nullptr)
BB_LAZY_FORWARD(g_sdl, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick* joystick), (joystick), -1)

// --- SDL_ttf ------------------------------------------------------------------------------------

BB_LAZY_FORWARD(g_ttf, int, TTF_Init, (void), (), -1)
BB_LAZY_FORWARD(g_ttf, void, TTF_Quit, (void), (), )
BB_LAZY_FORWARD(g_ttf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize), nullptr)
BB_LAZY_FORWARD(g_ttf, void, TTF_CloseFont, (TTF_Font* font), (font), )
BB_LAZY_FORWARD(g_ttf, int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)
BB_LAZY_FORWARD(g_ttf, void, TTF_SetFontHinting, (TTF_Font* font, int hinting), (font, hinting), )
BB_LAZY_FORWARD(g_ttf, int, TTF_SizeUTF8, (TTF_Font* font, const char* text, int* w, int* h),
   (font, text, w, h), -1)
BB_LAZY_FORWARD(g_ttf, SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font* font, const char* text, SDL_Color fg),
   (font, text, fg), nullptr)

}  // extern "C"
