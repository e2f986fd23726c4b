#pragma once
// ModesLocked: the padlock of a level or mode button. "Extreme Level" opens once a level above 16
// is unlocked; any other button is named four characters and its level number ("Lvl 7") and
// opens once that level is unlocked. A locked button shows its child "Locked" and is left as it
// is; an open one hides the padlock and responds to taps. Once shown, it sleeps until
// "LvlUnlocked" changes.

#include <optional>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/store/settings_store.h"

namespace bb::game {

class ModesLocked : public BehaviourOf<ModesLocked> {
 public:
  ModesLocked() = default;
  ModesLocked(const ModesLocked& o) : BehaviourOf<ModesLocked>(o) {}

  /// The level number of a level button's name (from the fifth character on), if it is one.
  static std::optional<int> level_of(std::string_view button_name);

  void on_frame() override;

 protected:
  void on_detach() override { watch_.reset(); }

 private:
  void show(int unlocked);

  std::optional<int> shown_for_;  // the "LvlUnlocked" it was last shown in full for
  SettingsStore::Watch watch_;    // of "LvlUnlocked": wakes it
};

}  // namespace bb::game
