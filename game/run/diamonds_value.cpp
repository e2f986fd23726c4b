/*
 * Copies the stored diamond count into this object's text on every frame; the object must carry a
 * Text.
 */
#include "game/run/diamonds_value.h"

#include <string>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

void DiamondsValue::on_frame() {
  require(object().get<Text>()).set_text(std::to_string(settings(*this).get_int(keys::Diamonds)));
}

}  // namespace bb::game
