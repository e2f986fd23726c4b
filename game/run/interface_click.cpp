/*
 * While enabled, keeps one listener registered with the interface system; each click it reports
 * becomes one sound, after the mute setting is checked.
 */
#include "game/run/interface_click.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/ui/ui_system.h"
#include "engine/store/settings_system.h"
#include "game/run/settings_keys.h"

namespace bb::game {

void InterfaceClick::on_enable() {
  // The callback captures this, so on_disable must withdraw it before the behaviour goes away.
  if (UiSystem* ui = engine().system<UiSystem>()) ui->set_click_listener(this, [this](Object& c) { Clicked(c); });
}

void InterfaceClick::on_disable() {
  if (UiSystem* ui = engine().system<UiSystem>()) ui->clear_click_listener(this);
}

void InterfaceClick::Clicked(Object&) {
  // Called by the interface system, not as a handler: a missing store means sound on.
  SettingsSystem* store = engine().system<SettingsSystem>();
  if (store && store->store().get_int(keys::Sounds) == 1) return;
  AudioSystem* audio = engine().system<AudioSystem>();
  // Without an audio system the click is dropped before its clip is requested.
  if (!audio) return;
  audio->play_interface_sound(engine().resources().get<const AudioClip>(kClip), kVolume);
}

}  // namespace bb::game
