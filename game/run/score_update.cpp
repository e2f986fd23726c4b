/*
 * Polls the settings store each frame and writes one number into the text on its own object. The
 * object's name, and for other names the selected mode, picks the key; the text is rebuilt only
 * when the choice, the number or the displayed string differs from the last write.
 */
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
  Shows shows;
  int number;
  if (name == "Percentage") {
    shows = Shows::Percentage, number = s.get_int(keys::PercentageInt);
  } else if (name == "Score Points") {
    shows = Shows::Score, number = s.get_int(keys::Score);
  } else if (s.get_int(keys::LvlSelected) == 0) {
    shows = Shows::Best, number = s.get_int(keys::HighScore);
  } else {
    // Every nonzero selection lands here, numbered levels included.
    shows = Shows::Extreme, number = s.get_int(keys::HighScoreX);
  }
  // Comparing the text as well restores it if something else overwrote it. Shows::Nothing matches
  // no choice above, so the first frame writes.
  if (shows == shows_ && number == number_ && text.text() == text_) return;
  switch (shows) {
    case Shows::Percentage: text_ = std::to_string(number) + "%"; break;
    case Shows::Score: text_ = std::to_string(number); break;  // only the number: it is read back
    case Shows::Best: text_ = "Best " + std::to_string(number); break;
    case Shows::Extreme: text_ = "Extreme " + std::to_string(number); break;
    case Shows::Nothing: break;
  }
  text.set_text(text_);
  shows_ = shows;
  number_ = number;
}

}  // namespace bb::game
