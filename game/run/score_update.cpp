#include "game/run/score_update.h"

#include <string>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

void ScoreUpdate::on_create() { settings(*this).set_int(keys::Score, 0); }

void ScoreUpdate::on_frame() {
  SettingsStore& s = settings(*this);
  Text& text = require(object().get<Text>());
  const std::string& name = object().name();
  if (name == "Percentage") {
    text.set_text(std::to_string(s.get_int(keys::PercentageInt)) + "%");
  } else if (name == "Score Points") {
    text.set_text(std::to_string(s.get_int(keys::Score)));  // only the number: it is read back
  } else if (s.get_int(keys::LvlSelected) == 0) {
    text.set_text("Best " + std::to_string(s.get_int(keys::HighScore)));
  } else {
    text.set_text("Extreme " + std::to_string(s.get_int(keys::HighScoreX)));
  }
}

}  // namespace bb::game
