#include "game/player/player_power.h"

#include <string>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera_component.h"
#include "game/run/gamemanager.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"
#include "game/skins/tex_anim_handler.h"

namespace bb::game {

namespace {
// The life icons "1" to "6" under "Power Bar".
constexpr const char* kIcons[] = {"1", "2", "3", "4", "5", "6"};
}  // namespace

void PlayerPower::on_frame() {
  SettingsStore& store = settings(*this);
  if (store.get_int(keys::GameOver) != 0) return;

  // The special of the skin shown, and only of a skin the player owns.
  const TexAnimHandler* skin = skin_.get(scene());
  if (!skin) return;
  const auto& p = skin->Powers;
  const bool grant = TexAnimHandler::owned(store, skin->shown());
  Fire = grant && p[0];
  Beam = grant && p[1];
  Eye = grant && p[2];
  Life = grant && p[3];
  Ufo = grant && p[4];
  SlowMo = grant && p[5];
  Skull = grant && p[6];

  // With the eye clones, the lives are the bodies and the icons show them.
  const gamemanager& gm = require(require(Camera::main(scene())).object().get<gamemanager>());
  if (!gm.GameStarted || !Eye) return;
  const int n = static_cast<int>(scene().find_all_by_tag("Player").size());
  store.set_int(keys::Life, n);
  Object& bar = require(find("Power Bar"));
  const bool shown = n >= 1 && n <= 6;
  for (int i = 0; i < 6; ++i)
    if (Object* icon = bar.child(kIcons[i])) icon->set_active(shown && i < n);
}

}  // namespace bb::game
