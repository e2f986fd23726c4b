#pragma once
// The key names the desktop gives Input: SDL's key names in lower case ("space", "left", "a").

#include <string_view>

namespace bb::app {

/// True when the desktop can send a key of this name, so a script pressing it means something.
bool is_key_name(std::string_view name);

}  // namespace bb::app
