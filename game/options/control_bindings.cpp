/*
 * Holds the one set of controls that the rest of the game shares, and moves it to and from the
 * settings store. Loading starts from the defaults and lays the saved numbers over them, while
 * saving writes both devices for each action, defaults included. Neither touches the input: the
 * caller has to apply the bindings afterwards.
 */
#include "game/options/control_bindings.h"

#include "engine/core/log.h"
#include "engine/store/settings_store.h"

namespace bb::game {

namespace {

Bindings::Action action(std::string name, std::string key, std::string pad, std::vector<std::string> extra = {}) {
  Bindings::Action a;
  a.name = std::move(name);
  a.default_key = std::move(key);
  a.default_pad = std::move(pad);
  a.extra_keys = std::move(extra);
  return a;
}

}  // namespace

Bindings ControlBindings::defaults() {
  return Bindings({
      action("Jump", "space", "pad a"),
      action("GravitySwitch", "up", "pad y", {"w"}),
      action("Boost", "right", "pad rightshoulder", {"d"}),
      action("Drop", "down", "pad b", {"s"}),
      action("Special", "e", "pad x"),
      action("Pause", "escape", "pad start"),
      action("Retry", "r", "pad back"),
      action("Checkpoint", "c", "pad leftshoulder"),
  });
}

Bindings& ControlBindings::current() {
  // Built from the defaults at the first call; saved controls show up here only after load has run
  // on it.
  static Bindings bindings = defaults();
  return bindings;
}

void ControlBindings::load(Bindings& bindings, const SettingsStore& store) {
  // Without the reset, an action with no saved number would keep whatever an earlier load or
  // rebind had left in it.
  bindings.reset();
  const auto actions = bindings.actions();  // a copy: binding reorders nothing, but swaps
  for (const Bindings::Action& a : actions) {
    for (Bindings::Device device : {Bindings::Device::Key, Bindings::Device::Pad}) {
      const std::string key = device == Bindings::Device::Key ? key_setting(a.name) : pad_setting(a.name);
      const int code = store.get_int(key);
      // Zero therefore cannot serve as the code of a real control.
      if (code == 0) continue;  // never written: the default
      // The number must name a control at all, and bind must then accept it for this device;
      // failing either leaves the action as it is and logs the key.
      const auto control = Bindings::key_of_code(code);
      if (!control || !bindings.bind(a.name, device, *control))
        debug_log("controls: \"" + key + "\" = " + std::to_string(code) +
                  " names no control of its kind; the default stays");
    }
  }
}

void ControlBindings::save(const Bindings& bindings, SettingsStore& store) {
  for (const Bindings::Action& a : bindings.actions()) {
    store.set_int(key_setting(a.name), Bindings::key_code(a.key));
    store.set_int(pad_setting(a.name), Bindings::key_code(a.pad));
  }
}

}  // namespace bb::game
