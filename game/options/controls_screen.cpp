/*
 * Runs the rebinding screen on top of the shared ControlBindings set. A tap on a cell puts an
 * action's name and a device into the listening state; on_frame then looks for a control of that
 * device going down, binds it, and has the whole set saved and applied to the input. The labels
 * are rewritten from the bindings each frame the screen is found, so no other step has to refresh
 * them. An empty listening_ means that nothing is awaited.
 */
#include "game/options/controls_screen.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/options/control_bindings.h"
#include "game/run/settings.h"

namespace bb::game {

namespace {

// Gamepad names lose their four-character "pad " prefix, so "pad start" shows as "START" and
// "space" as "SPACE". The cast to unsigned char is needed because toupper is undefined for
// negative values.
std::string shown(const std::string& control) {
  std::string s = Bindings::is_pad(control) ? control.substr(4) : control;
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void set_label(Object* cell, std::string text) {
  if (!cell) return;
  Object* label = cell->child("Label");
  Text* t = label ? label->get<Text>() : nullptr;
  // Runs each frame for each cell, so the text is set only when it differs.
  if (t && t->text() != text) t->set_text(std::move(text));
}

}  // namespace

void ControlsScreen::on_start() {
  // The saved bindings, at every scene start (a save written by another launch counts too).
  if (Input* input = engine().system<Input>()) {
    // Load comes before apply, or the input would get the bindings as they stood before the saved
    // ones were read.
    ControlBindings::load(ControlBindings::current(), settings(*this));
    ControlBindings::current().apply(*input);
  }
}

void ControlsScreen::on_frame() {
  Object* screen = find(kScreen);
  if (!screen) {
    // Once the screen is gone a wait must not linger, or a later key press in play would be taken
    // as a rebind.
    listening_.clear();
    return;
  }
  if (!listening_.empty()) {
    Input& input = require(engine().system<Input>());
    const auto device = listen_pad_ ? Bindings::Device::Pad : Bindings::Device::Key;
    for (const std::string& control : Bindings::controls(device))
      if (input.key_went_down(control)) {
        // Bind needs the action's name, so listening_ is cleared after it. The break then matters:
        // a second control going down in the same frame would be bound to an empty name.
        ControlBindings::current().bind(listening_, device, control);
        listening_.clear();
        changed();
        break;
      }
  }
  // Comes after the capture, so a new control is on its label in the same frame.
  show();
}

void ControlsScreen::OpenControls() {
  require(require(find(kCanvas)).child(kScreen)).set_active(true);
}

void ControlsScreen::CloseControls() {
  listening_.clear();
  if (Object* screen = find(kScreen)) screen->set_active(false);
}

void ControlsScreen::ListenKey(int index) { listen(index, false); }
void ControlsScreen::ListenPad(int index) { listen(index, true); }

// A tap on another cell moves the wait there, while a second tap on the waiting cell cancels it.
// The index follows the order of the actions in the bindings, starting at 0 for "Jump".
void ControlsScreen::listen(int index, bool pad) {
  const auto& actions = ControlBindings::current().actions();
  if (index < 0 || index >= static_cast<int>(actions.size())) return;  // a control of no action
  const std::string& name = actions[static_cast<size_t>(index)].name;
  if (listening_ == name && listen_pad_ == pad) {
    listening_.clear();  // the same cell again: never mind
    return;
  }
  listening_ = name;
  listen_pad_ = pad;
}

void ControlsScreen::ResetControls() {
  // Drops a pending wait too, so the next key press does not alter the defaults just restored.
  listening_.clear();
  ControlBindings::current().reset();
  changed();
}

// Has to follow each change to the bindings: the store keeps it for later launches, and the input
// goes by what was last applied.
void ControlsScreen::changed() {
  ControlBindings::save(ControlBindings::current(), settings(*this));
  if (Input* input = engine().system<Input>()) ControlBindings::current().apply(*input);
}

void ControlsScreen::show() {
  Object* screen = find(kScreen);
  if (!screen) return;
  for (const Bindings::Action& a : ControlBindings::current().actions()) {
    Object* row = screen->child("Row " + a.name);
    if (!row) continue;
    // Both the name and the device must match, so just one of the row's two cells shows the
    // prompt.
    const bool key_wait = listening_ == a.name && !listen_pad_, pad_wait = listening_ == a.name && listen_pad_;
    set_label(row->child("Key " + a.name), key_wait ? "PRESS A KEY" : shown(a.key));
    set_label(row->child("Pad " + a.name), pad_wait ? "PRESS A BUTTON" : shown(a.pad));
  }
}

void ControlsScreen::offer(Operations& ops) {
  ops.add("OpenControls", [this] { OpenControls(); });
  ops.add("CloseControls", [this] { CloseControls(); });
  ops.add_int("ListenKey", [this](int i) { ListenKey(i); });
  ops.add_int("ListenPad", [this](int i) { ListenPad(i); });
  ops.add("ResetControls", [this] { ResetControls(); });
}

}  // namespace bb::game
