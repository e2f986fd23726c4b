/*
 * Reaches the store through the engine's settings system; require stops the caller when that
 * system is absent.
 */
#include "game/run/settings.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/store/settings_system.h"

namespace bb::game {

SettingsStore& settings(const Component& c) { return require(c.engine().system<SettingsSystem>()).store(); }

}  // namespace bb::game
