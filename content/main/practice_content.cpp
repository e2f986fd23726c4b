#include "content/main/practice_content.h"
#include "content/main/scene_find.h"

#include <string>

#include "content/main/ui_kit.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "engine/store/settings_system.h"
#include "game/options/control_bindings.h"
#include "game/player/mobile_control_input.h"
#include "game/practice/practice.h"
#include "game/progress/instant_retry.h"
#include "game/progress/record_label.h"
#include "game/progress/run_record.h"

namespace bb::content {

namespace {

// The small record line along the bottom of a mode or level button.
void record_label(Scene& scene, std::string_view button, int level, Vec2 size, float font) {
  Object* b = find_any(scene, button);
  if (!b) return;
  Object& o = ui::node(scene, "Record", *b, ui::at({0.5f, 0}, {0, size.y * 0.5f + 3}, size));
  ui::label(o, "", font, ui::kGold, false);
  o.add<game::RecordLabel>(level);
}

void build_labels(Scene& scene) {
  for (int level = 1; level <= 16; ++level)
    record_label(scene, "Lvl " + std::to_string(level), level, {92, 14}, 12);
  record_label(scene, "Endless", 0, {300, 16}, 14);
  record_label(scene, "Extreme Level", 100, {300, 16}, 14);
}

void build_result_lines(Scene& scene) {
  Object* panel = find_any(scene, "Retry Panel");
  if (!panel) return;
  Object& record = ui::node(scene, "Record", *panel, ui::at({0.5f, 1}, {0, -172}, {520, 30}));
  ui::label(record, "", 24, ui::kWhite, false);
  record.set_active(false);
  Object& best = ui::node(scene, "New Best", *panel, ui::at({1, 1}, {-40, -28}, {170, 34}, {1, 0.5f}));
  ui::panel(best, ui::kPanel, ui::kGold, 14, 12);
  ui::caption(scene, best, "Text", "New best!", 22, ui::kGold);
  best.set_active(false);
}

void build_practice_toggle(Scene& scene) {
  // In the strip of the modes panel between the levels and EXTREME: it applies to the levels.
  Object* modes = find_any(scene, "Modes");
  if (!modes) return;
  ui::button(scene, "Practice Toggle", *modes, ui::at({0.5f, 1}, {0, -438}, {440, 34}), "PRACTICE  OFF", ui::kReady,
             game::Practice::kObject, "TogglePractice");
}

void build_practice_hud(Scene& scene) {
  Object* gui = find_any(scene, "GUI Settings");
  if (!gui) return;
  Object& hud = ui::node(scene, "Practice HUD", *gui, RectTransform::stretch());
  Object& info = ui::node(scene, "Practice Info", hud, ui::at({0, 1}, {40, -96}, {420, 30}, {0, 0.5f}));
  ui::label(info, "PRACTICE", 20, ui::kReady).align = TextAlign::Left;
  ui::button(scene, "Checkpoint Button", hud, ui::at({0, 1}, {40, -140}, {170, 40}, {0, 0.5f}), "CHECKPOINT",
             ui::kReady, game::Practice::kObject, "DropCheckpoint");
  ui::button(scene, "Leave Practice", hud, ui::at({0, 1}, {222, -140}, {170, 40}, {0, 0.5f}), "LEAVE",
             ui::kMagenta, game::Practice::kObject, "Leave");
  Object& flash = ui::node(scene, "Checkpoint Flash", hud, ui::at({0.5f, 0.5f}, {0, 170}, {600, 60}));
  ui::label(flash, "CHECKPOINT", 44, ui::kReady);
  flash.set_active(false);
  hud.set_active(false);
}

}  // namespace

void install_practice_keys(Engine& engine) {
  // The keys and gamepad buttons of every action, saved ones over the defaults: the ones bound
  // before (the player's, the interface's) are replaced by the same defaults or the player's own.
  Input* input = engine.system<Input>();
  if (!input) return;
  if (auto* store = engine.system<SettingsSystem>()) game::ControlBindings::load(game::ControlBindings::current(), store->store());
  game::ControlBindings::current().apply(*input);
  // A second finger jumps where the first one would: on the open screen above the bottom sixth,
  // and on the JUMP pad.
  input->set_second_touch_button("Jump", 1.0f / 6.0f, game::MobileControlInput::ZONE_JUMP);
}

void build_practice(Scene& scene) {
  Object& record = *scene.create("Run Record");
  record.add<game::RunRecord>();
  record.add<game::InstantRetry>();
  scene.create(game::Practice::kObject)->add<game::Practice>();
  build_labels(scene);
  build_result_lines(scene);
  build_practice_toggle(scene);
  build_practice_hud(scene);
}

}  // namespace bb::content
