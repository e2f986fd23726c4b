#pragma once
// The game's way to the settings store.

#include "engine/store/settings_store.h"

namespace bb {
class Component;
}

namespace bb::game {

/// The settings store of the engine `c` belongs to. With no store in the engine the calling
/// handler stops at this step (HandlerStop), like any other missing piece.
SettingsStore& settings(const Component& c);

}  // namespace bb::game
