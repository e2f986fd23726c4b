/*
 * Builds the settings and controls screens, the two menu buttons that open them, and the number
 * shown while a run resumes. The logic lives on objects at the scene's root; every button here
 * names its target object and the method to call on it, so those strings must match the receiving
 * class. The screens themselves hang under a canvas of their own, next to the shade that darkens
 * what lies behind them, and start inactive. Parts that attach to the menu or the in-run interface
 * look up their parent by name and are skipped when it does not exist.
 */
#include "content/main/options_content.h"
#include "content/main/scene_find.h"
#include "content/main/modal_dim.h"

#include <cctype>
#include <string>

#include "content/main/ui_kit.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/options/control_bindings.h"
#include "game/options/controls_screen.h"
#include "game/options/pad_menu.h"
#include "game/options/safe_palette.h"
#include "game/options/settings_screen.h"
#include "game/pause/focus_pause.h"
#include "game/pause/resume_countdown.h"

namespace bb::content {

namespace {

// These constants both name the objects created in build_options_screens and address them from the
// buttons, so a press and its receiver cannot drift apart.
constexpr const char* kControls = game::ControlsScreen::kObject;
constexpr const char* kSettings = game::SettingsScreen::kObject;
constexpr int kScreensOrder = 4;  // the menu is 1, the skin screen 3

// A screen over the menu: a dark panel with a title.
Object& screen(Scene& scene, Object& menu, std::string name, std::string title, Vec2 size) {
  Object& s = ui::node(scene, std::move(name), menu, ui::at({0.5f, 0.5f}, {0, -20}, size));
  ui::panel(s, {0.03f, 0.01f, 0.08f, 0.96f}, ui::kCyan, 22, 18);
  Object& head = ui::node(scene, "Title", s, ui::at({0.5f, 1}, {0, -40}, {size.x - 40, 50}));
  ui::label(head, std::move(title), 40, ui::kCyan);
  // Screens start closed. ModalDim counts active siblings, so a screen left active here would also
  // bring up the shade.
  s.set_active(false);
  return s;
}

Text& text_at(Scene& scene, Object& parent, std::string name, const RectTransform& rt, std::string text, float size,
              Color colour, TextAlign align = TextAlign::Center) {
  Object& o = ui::node(scene, std::move(name), parent, rt);
  Text& t = ui::label(o, std::move(text), size, colour, false);
  t.align = align;
  return t;
}

void build_controls(Scene& scene, Object& menu) {
  // Only the names, the order and the number of the actions come from the defaults. The key and
  // pad buttons get empty captions, so no binding is shown from here.
  const Bindings defaults = game::ControlBindings::defaults();
  const auto& actions = defaults.actions();
  const float rows = static_cast<float>(actions.size());
  // The panel grows with the list: 150 for the title and column heads, 46 per row, 90 for the
  // buttons at the bottom. Eight actions give 150 + 368 + 90 = 608, with row 0 at -130 and row 7
  // at -452.
  Object& s = screen(scene, menu, game::ControlsScreen::kScreen, "CONTROLS", {760, 150 + 46 * rows + 90});
  text_at(scene, s, "Head Key", ui::at({0.5f, 1}, {40, -92}, {200, 26}), "KEY", 18, ui::kPurple);
  text_at(scene, s, "Head Pad", ui::at({0.5f, 1}, {250, -92}, {200, 26}), "GAMEPAD", 18, ui::kPurple);
  for (size_t i = 0; i < actions.size(); ++i) {
    const std::string& name = actions[i].name;
    const float y = -130 - 46 * static_cast<float>(i);
    Object& row = ui::node(scene, "Row " + name, s, ui::at({0.5f, 1}, {0, y}, {720, 42}));
    // Only the caption is changed; the object names of the row and its buttons keep the action's
    // own name.
    std::string shown = name == "GravitySwitch" ? "GRAVITY" : name;
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char can hold.
    for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text_at(scene, row, "Action", ui::at({0, 0.5f}, {30, 0}, {260, 40}, {0, 0.5f}), shown, 20, ui::kWhite, TextAlign::Left);
    // Sent along with the press, so one ListenKey and one ListenPad serve all rows. It is the
    // action's place in the defaults' list, and the receiver has to count in the same order.
    const int index = static_cast<int>(i);
    ui::button(scene, "Key " + name, row, ui::at({0.5f, 0.5f}, {40, 0}, {200, 38}), "", ui::kCyan, kControls, "ListenKey",
               index);
    ui::button(scene, "Pad " + name, row, ui::at({0.5f, 0.5f}, {250, 0}, {200, 38}), "", ui::kMagenta, kControls,
               "ListenPad", index);
  }
  ui::button(scene, "Reset Controls", s, ui::at({0.5f, 0}, {-120, 50}, {200, 52}), "RESET", ui::kGold, kControls,
             "ResetControls");
  ui::button(scene, "Close Controls", s, ui::at({0.5f, 0}, {120, 50}, {200, 52}), "BACK", ui::kCyan, kControls,
             "CloseControls");
}

// One row of the settings screen: its name, and either a - / + pair around the value or a toggle.
void setting_row(Scene& scene, Object& s, int row, std::string label, std::string value, const char* down,
                 const char* up) {
  // Rows are 62 apart, counted down from the top edge: row 0 lies at -120, row 4 at -368.
  const float y = -120 - 62 * static_cast<float>(row);
  text_at(scene, s, label + " Label", ui::at({0.5f, 1}, {-160, y}, {340, 40}), label, 22, ui::kWhite, TextAlign::Left);
  // A null `down` selects the toggle, which then calls `up`. `value` is the prefix of the object
  // names: "Music" gives "Music Down", "Music Up" and "Music Value".
  if (down) {
    ui::button(scene, value + " Down", s, ui::at({0.5f, 1}, {90, y}, {52, 44}), "-", ui::kCyan, kSettings, down);
    ui::button(scene, value + " Up", s, ui::at({0.5f, 1}, {290, y}, {52, 44}), "+", ui::kCyan, kSettings, up);
  } else {
    // The caption stays empty because the value text is laid over this button at the same x of
    // 190, which is also the middle between the - at 90 and the + at 290.
    ui::button(scene, value + " Button", s, ui::at({0.5f, 1}, {190, y}, {200, 44}), "", ui::kMagenta, kSettings, up);
  }
  // The value over the control, as a child of the screen (the screen fills it in).
  text_at(scene, s, value + " Value", ui::at({0.5f, 1}, {190, y}, {140, 40}), "", 22, ui::kGold);
}

// The height is fixed, unlike that of the controls screen. A further row 5 would land at -430, on
// top of the note, which sits 100 above the bottom of the 520 panel, at -420; adding one means
// raising the height too.
void build_settings(Scene& scene, Object& menu) {
  Object& s = screen(scene, menu, game::SettingsScreen::kScreen, "SETTINGS", {760, 520});
  setting_row(scene, s, 0, "MUSIC VOLUME", "Music", "MusicDown", "MusicUp");
  setting_row(scene, s, 1, "EFFECTS VOLUME", "Effects", "EffectsDown", "EffectsUp");
  setting_row(scene, s, 2, "REDUCE FLASHING", "Flashing", nullptr, "ToggleFlashing");
  setting_row(scene, s, 3, "COLOUR-SAFE PIECES", "Palette", nullptr, "TogglePalette");
  setting_row(scene, s, 4, "RESUME COUNTDOWN", "Countdown", nullptr, "ToggleCountdown");
  text_at(scene, s, "Sound Note", ui::at({0.5f, 0}, {0, 100}, {700, 26}),
          "The menu's SOUND switch still mutes everything.", 16, {0.7f, 0.65f, 0.85f, 1});
  ui::button(scene, "Close Settings", s, ui::at({0.5f, 0}, {0, 46}, {220, 52}), "BACK", ui::kCyan, kSettings,
             "CloseSettings");
}

void build_menu_buttons(Scene& scene) {
  // The free slots of the options' top row (the space mode has the third).
  Object* options = find_any(scene, "Options");
  if (!options) return;
  // Slot 0 is centred at x 90 and slot 1 at 280, both at y 100; the step of 190 leaves 20 between
  // buttons 170 wide.
  auto slot = [](int column) {
    return ui::at({0, 0}, {90.0f + 190.0f * static_cast<float>(column), 32.0f + 68.0f}, {170, 56});
  };
  ui::button(scene, "Settings Button", *options, slot(0), "SETTINGS", ui::kGold, kSettings, "OpenSettings");
  ui::button(scene, "Controls Button", *options, slot(1), "CONTROLS", ui::kCyan, kControls, "OpenControls");
}

// Without "GUI Settings" no number is made, yet ResumeCountdown has already been added by then.
void build_resume_count(Scene& scene) {
  Object* gui = find_any(scene, "GUI Settings");
  if (!gui) return;
  Object& count = ui::node(scene, "Resume Count", *gui, ui::at({0.5f, 0.5f}, {0, 40}, {300, 200}));
  ui::label(count, "3", 160, ui::kCyan);
  count.set_active(false);
}

}  // namespace

void build_options_screens(Scene& scene) {
  scene.create(kControls)->add<game::ControlsScreen>();
  Object& settings = *scene.create(kSettings);
  settings.add<game::SettingsScreen>();
  settings.add<game::SafePalette>();
  settings.add<game::PadMenu>();
  Object& comfort = *scene.create("Pause Comfort");
  comfort.add<game::ResumeCountdown>();
  comfort.add<game::FocusPause>();
  build_resume_count(scene);
  // The screens have a canvas of their own, over the menu and the skin screen.
  Object& screens = *scene.create(game::SettingsScreen::kCanvas);
  screens.add<Canvas>().sort_order = kScreensOrder;
  // Drawn first: the shade under whichever screen is open.
  Object& dim = ui::node(scene, "Screens Dim", screens, RectTransform::stretch());
  Image& shade = dim.add<Image>();
  shade.color = {0.01f, 0.0f, 0.04f, 0.72f};
  shade.raycast_target = false;
  // Starts off to match the closed screens; from then on ModalDim switches it.
  shade.set_enabled(false);
  dim.add<ModalDim>();
  // Both screens must be direct children of this canvas, because ModalDim looks only at its
  // siblings. A screen nested deeper or placed elsewhere would open without the shade.
  build_controls(scene, screens);
  build_settings(scene, screens);
  build_menu_buttons(scene);
}

}  // namespace bb::content
