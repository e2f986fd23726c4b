#pragma once
// Gamepads: SDL game controllers as Input sees them. Each button is a key named "pad " and SDL's
// name of the button ("pad a", "pad start", "pad dpup", ...), so the bindings bind gamepad
// buttons as they bind keys; the left stick pushed past half way presses the matching "pad dp..."
// direction. Controllers plugged in while the game runs are opened, and one pulled out releases
// whatever it held. Needs SDL's game controller subsystem (init_subsystem).

#include <SDL.h>

#include <map>
#include <set>
#include <string>

namespace bb {
class Input;
}

namespace bb::app {

class Gamepads {
 public:
  static constexpr Sint16 kStickPress = 16384;  ///< half way

  /// Starts SDL's game controller subsystem; false (with SDL's reason in `error`) when it cannot.
  static bool init_subsystem(std::string& error);

  ~Gamepads();

  /// Opens every controller attached now (the ones plugged in later arrive as events).
  void open_all();
  /// Turns a controller event into Input; true when `e` was one.
  bool handle(const SDL_Event& e, Input& input);
  int open_count() const { return static_cast<int>(pads_.size()); }

 private:
  void open(int device_index);
  void close(SDL_JoystickID id, Input& input);
  void press(SDL_JoystickID id, const std::string& name, bool down, Input& input);

  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_JoystickID, std::set<std::string>> held_;
};

}  // namespace bb::app
