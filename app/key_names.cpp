#include "app/key_names.h"

#include <SDL.h>

#include <cctype>
#include <string>

#include "engine/input/bindings.h"

namespace bb::app {

bool is_key_name(std::string_view name) {
  if (name.empty()) return false;
  if (Bindings::is_pad(name)) return Bindings::key_code(name) != 0;  // a gamepad button ("pad a")
  const std::string text(name);
  const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
  if (key == SDLK_UNKNOWN) return false;
  // SDL reads names in any case; the desktop sends its own name for the key in lower case, and
  // only that spelling ever matches a press.
  std::string own = SDL_GetKeyName(key);
  for (char& c : own) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return own == text;
}

}  // namespace bb::app
