/*
 * Keeps a level button's padlock in step with the stored "LvlUnlocked". The object's name decides
 * which level that value is compared with. The frame handler updates the button if needed, then
 * sleeps until the store's watch wakes it.
 */
#include "game/run/modes_locked.h"

#include <charconv>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

namespace {
constexpr std::string_view kExtremeButton = "Extreme Level";
constexpr int kLastLevel = 16;
constexpr size_t kPrefix = 4;  // "Lvl 7": the number starts at the fifth character
}  // namespace

// Skips four characters without checking them, then needs a whole number: "Lvl 12" gives 12, while
// "Lvl " and "Lvl 7a" give nothing.
std::optional<int> ModesLocked::level_of(std::string_view name) {
  if (name.size() <= kPrefix) return std::nullopt;
  std::string_view digits = name.substr(kPrefix);
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

void ModesLocked::on_frame() {
  SettingsStore& store = settings(*this);
  if (!watch_) watch_ = store.watch(keys::LvlUnlocked, [this] { wake(); });
  const int unlocked = store.get_int(keys::LvlUnlocked);
  if (shown_for_ != unlocked) {
    show(unlocked);
    shown_for_ = unlocked;  // not reached when a step stopped: the next frame tries again
  }
  sleep();
}

void ModesLocked::show(int unlocked) {
  bool locked = false;
  if (object().name() == kExtremeButton) {
    // The extreme mode opens only past the last level: 16 keeps it locked, 17 opens it.
    locked = unlocked <= kLastLevel;
  } else {
    const std::optional<int> level = level_of(object().name());
    if (!level) return;  // not a level button's name
    locked = *level > unlocked;
  }
  Object& padlock = require(object().child("Locked"));
  if (locked) {
    padlock.set_active(true);
    return;
  }
  padlock.set_active(false);
  // Reached only when unlocked; the locked path leaves interactable as it was.
  require(object().get<Button>()).interactable = true;
}

}  // namespace bb::game
