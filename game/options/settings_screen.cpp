/*
 * Lets the player change the comfort options, with the settings store as the single place they
 * live. A tap reads the stored value, writes the new one and runs Comfort::apply, which brings
 * audio and bloom in line. The screen holds no copy: on_frame rewrites its value texts from the
 * store, so a change made elsewhere shows up as well.
 */
#include "game/options/settings_screen.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/options/comfort.h"
#include "game/progress/progress_keys.h"
#include "game/run/settings.h"

namespace bb::game {

namespace {

// Does nothing when the child or its Text is missing, so a layout may leave a value out.
void set_text(Object& screen, std::string_view name, std::string text) {
  Object* o = screen.child(name);
  Text* t = o ? o->get<Text>() : nullptr;
  if (t && t->text() != text) t->set_text(std::move(text));
}

// Matches the test the options themselves use: just 1 counts as on, and any other number reads as
// off.
std::string on_off(int v) { return v == 1 ? "ON" : "OFF"; }

}  // namespace

// Needed at each scene start, since the stored values reach the engine's systems only through
// apply.
void SettingsScreen::on_start() { Comfort::apply(engine(), settings(*this)); }

void SettingsScreen::on_frame() { show(); }

void SettingsScreen::OpenSettings() { require(require(find(kCanvas)).child(kScreen)).set_active(true); }

void SettingsScreen::CloseSettings() {
  if (Object* screen = find(kScreen)) screen->set_active(false);
}

void SettingsScreen::step_volume(bool music, int by) {
  SettingsStore& s = settings(*this);
  // Steps from the volume in effect, so a volume never written goes from 100 to 90 on the first
  // step down. The clamp holds the ends: 95 plus 10 is stored as 100.
  const int v = std::clamp(Comfort::volume(s, music) + by, 0, 100);
  s.set_int(music ? keys::MusicVolume : keys::EffectsVolume, v);
  Comfort::apply(engine(), s);
}

void SettingsScreen::toggle(std::string_view key) {
  SettingsStore& s = settings(*this);
  // Whatever is not 1 turns into 1, so the first tap on an option never written switches it on.
  s.set_int(key, s.get_int(key) == 1 ? 0 : 1);
  // Of the three switches, this call carries out just the reduced flashing. The palette and the
  // countdown are read from the store by their own behaviours when they need them.
  Comfort::apply(engine(), s);
}

void SettingsScreen::ToggleFlashing() { toggle(keys::ReduceFlashing); }
void SettingsScreen::TogglePalette() { toggle(keys::SafePalette); }
void SettingsScreen::ToggleCountdown() { toggle(keys::ResumeCountdown); }

void SettingsScreen::show() {
  Object* screen = find(kScreen);
  if (!screen) return;
  SettingsStore& s = settings(*this);
  set_text(*screen, "Music Value", std::to_string(Comfort::volume(s, true)) + " %");
  set_text(*screen, "Effects Value", std::to_string(Comfort::volume(s, false)) + " %");
  set_text(*screen, "Flashing Value", on_off(s.get_int(keys::ReduceFlashing)));
  set_text(*screen, "Palette Value", on_off(s.get_int(keys::SafePalette)));
  set_text(*screen, "Countdown Value", on_off(s.get_int(keys::ResumeCountdown)));
}

void SettingsScreen::offer(Operations& ops) {
  ops.add("OpenSettings", [this] { OpenSettings(); });
  ops.add("CloseSettings", [this] { CloseSettings(); });
  ops.add("MusicDown", [this] { MusicDown(); });
  ops.add("MusicUp", [this] { MusicUp(); });
  ops.add("EffectsDown", [this] { EffectsDown(); });
  ops.add("EffectsUp", [this] { EffectsUp(); });
  ops.add("ToggleFlashing", [this] { ToggleFlashing(); });
  ops.add("TogglePalette", [this] { TogglePalette(); });
  ops.add("ToggleCountdown", [this] { ToggleCountdown(); });
}

}  // namespace bb::game
