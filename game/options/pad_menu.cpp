/*
 * Lets a gamepad drive menus that are built for a pointer. Each frame it sends any release still
 * owed, drops a focus that no longer responds, and gives up the highlight when no menu is up;
 * after that it reads the directional pad and "pad a". The focus is kept as an object id and
 * looked up anew at each use, so a destroyed button is not reached through an old pointer. The
 * highlight borrows the outline of the button's image, whose former look is kept until the focus
 * moves on.
 */
#include "game/options/pad_menu.h"

#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "game/run/gamemanager.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

namespace {

Vec2 centre(const ScreenRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

}  // namespace

// A scene without a gamemanager counts as a menu. During a started run, the end of the run or an
// active "Pause" overlay makes it true.
bool PadMenu::menus_up() {
  Object* cam = find("Main Camera");
  gamemanager* gm = cam ? cam->get<gamemanager>() : nullptr;
  if (!gm || !gm->GameStarted) return true;
  if (settings(*this).get_int(keys::GameOver) != 0) return true;
  Object* gui = find("GUI Settings");
  Object* pause = gui ? gui->child("Pause") : nullptr;
  return pause && pause->active();
}

void PadMenu::on_frame() {
  Input& input = require(engine().system<Input>());
  // A tap takes two frames: the press goes out in one and the release in the next. This stands
  // before the menus_up check, so a press that starts a run still gets its release, at the point
  // where it was pressed.
  if (release_next_) {
    input.queue_pointer(false, pressed_at_);
    release_next_ = false;
  }
  Object* focused = scene().get(focus_);
  Button* fb = focused ? focused->get<Button>() : nullptr;
  if (focused && (!fb || !fb->responsive())) set_focus(nullptr);  // gone from the screen
  if (!menus_up()) {
    set_focus(nullptr);
    return;
  }
  if (input.key_went_down("pad dpup")) move({0, 1});
  if (input.key_went_down("pad dpdown")) move({0, -1});
  if (input.key_went_down("pad dpleft")) move({-1, 0});
  if (input.key_went_down("pad dpright")) move({1, 0});
  if (input.key_went_down("pad a"))
    if (Object* o = scene().get(focus_)) {
      UiSystem& ui = require(engine().system<UiSystem>());
      pressed_at_ = centre(ui.screen_rect(*o));
      input.queue_pointer(true, pressed_at_);
      release_next_ = true;
    }
}

void PadMenu::move(Vec2 d) {
  UiSystem& ui = require(engine().system<UiSystem>());
  Object* from = scene().get(focus_);
  // With no focus the search starts from the middle of the top edge, since y grows upwards here.
  const Vec2 at = from ? centre(ui.screen_rect(*from))
                       : Vec2{static_cast<float>(engine().screen_width()) / 2, static_cast<float>(engine().screen_height())};
  Object* best = nullptr;
  float best_score = std::numeric_limits<float>::max();
  for (Object* o : scene().objects()) {
    if (!o || o == from || !o->active()) continue;
    Button* b = o->get<Button>();
    if (!b || !b->responsive()) continue;
    const ScreenRect r = ui.screen_rect(*o);
    if (r.w <= 0 || r.h <= 0) continue;
    const Vec2 c = centre(r);
    const float dx = c.x - at.x, dy = c.y - at.y;
    // Splits the offset into the distance in the pressed direction and the distance to its side.
    // Going right from (100, 100), a button at (200, 120) has 100 along and 20 across and scores
    // 140; one at (180, 160) has 80 and 60 and scores 200, so the first wins although the second
    // is less far along.
    const float along = dx * d.x + dy * d.y;
    if (from && along <= 0) continue;  // only buttons that way
    const float across = dx * d.y - dy * d.x;
    // Without a focus, the direction excludes nothing, and the squared height term favours buttons
    // near the top: 300 below the edge adds 90.
    const float score = (from ? along : 0) + 2 * std::abs(across) + (from ? 0 : dy * dy * 0.001f);
    if (score < best_score) {
      best_score = score;
      best = o;
    }
  }
  if (best) set_focus(best);
}

void PadMenu::set_focus(Object* o) {
  // The old outline goes back before the new one is saved. Were the order reversed, focusing the
  // same button again would save the highlight as its normal look.
  if (Object* old = scene().get(focus_))
    if (Image* img = old->get<Image>()) {
      img->outline_width = saved_width_;
      img->outline_color = saved_colour_;
    }
  focus_ = o ? o->id() : ObjectId{};
  if (!o) return;
  if (Image* img = o->get<Image>()) {
    saved_width_ = img->outline_width;
    saved_colour_ = img->outline_color;
    img->outline_width = kHighlightWidth;
    img->outline_color = {1, 1, 1, 1};
  }
}

}  // namespace bb::game
