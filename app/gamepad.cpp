/*
 * Turns SDL controller events into named key presses and releases queued on Input. Two maps share
 * SDL's joystick instance id as their key: one owns the open handles, the other records which
 * names a controller holds down. Device events lead handle() to open() and close(), while buttons
 * and the left stick go through press(), which passes on only changes.
 */
#include "app/gamepad.h"

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace bb::app {

namespace {

std::string button_name(Uint8 button) {
  const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return n ? std::string("pad ") + n : std::string();
}

}  // namespace

bool Gamepads::init_subsystem(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) return true;
  error = SDL_GetError();
  return false;
}

Gamepads::~Gamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void Gamepads::open_all() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) open(i);
}

void Gamepads::open(int device_index) {
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) {
    debug_log(std::string("gamepad: cannot open controller: ") + SDL_GetError());
    return;
  }
  // An index is just a place in SDL's current device list, while the instance id stays with the
  // controller until it is unplugged. Button, axis and removal events carry the id.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // SDL counts opens per device, so closing here undoes only the second open and the stored handle
  // stays usable.
  if (pads_.count(id)) {
    SDL_GameControllerClose(pad);  // already open (listed at start and announced again)
    return;
  }
  pads_[id] = pad;
  const char* name = SDL_GameControllerName(pad);
  debug_log(std::string("gamepad: ") + (name ? name : "controller") + " connected");
}

void Gamepads::close(SDL_JoystickID id, Input& input) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  // The releases are queued before the record is erased; a controller that is gone sends no
  // button-up, so its keys would otherwise stay down.
  for (const std::string& name : held_[id]) input.queue_key(name, false);
  held_.erase(id);
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
  debug_log("gamepad: controller disconnected");
}

void Gamepads::press(SDL_JoystickID id, const std::string& name, bool down, Input& input) {
  if (name.empty()) return;
  std::set<std::string>& held = held_[id];
  // Insert fails for a name already held and erase returns 0 for one that is not, so repeats end
  // here. Stick values of -20000 then -25000 queue one "pad dpleft" press, and -16384 queues its
  // release.
  if (down ? !held.insert(name).second : held.erase(name) == 0) return;
  input.queue_key(name, down);
}

bool Gamepads::handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(e.cdevice.which, input);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Without this check, press() would start a held record for an unopened controller, which
      // close() would never erase.
      if (pads_.count(e.cbutton.which))
        press(e.cbutton.which, button_name(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, input);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      if (!pads_.count(e.caxis.which)) return true;
      const Sint16 v = e.caxis.value;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        // Both directions are updated on each motion, so a jump from -20000 to 20000 releases left
        // before it presses right.
        press(e.caxis.which, "pad dpleft", v < -kStickPress, input);
        press(e.caxis.which, "pad dpright", v > kStickPress, input);
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {  // SDL's y grows downward
        press(e.caxis.which, "pad dpup", v < -kStickPress, input);
        press(e.caxis.which, "pad dpdown", v > kStickPress, input);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace bb::app
