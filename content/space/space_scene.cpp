/*
 * Registers the space scene with the engine and builds it in three steps: the camera with its
 * music, the playing field, then the interface. The steps share the Scene and the constants below;
 * once they return, the behaviours attached to the objects do the work. Two parts are left
 * inactive: the bouncing spike, which ArriveLater wakes, and the cover that holds the result panel
 * with its buttons.
 */
#include "content/space/space_scene.h"

#include <algorithm>

#include "content/main/ui_kit.h"
#include "content/space/arrive_later.h"
#include "content/space/space_look.h"
#include "content/space/space_templates.h"
#include "content/space/view_frame.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_link.h"
#include "engine/render/components.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/run/interface_click.h"
#include "game/run/restart_button.h"
#include "game/run/score_update.h"
#include "game/space/drag_line_render.h"
#include "game/space/spawn_spikes.h"

namespace bb::content::space {
namespace {

constexpr const char* kSong = "Dub3";
// The view: 10 units high, centred where the spikes' ranges are centred on a 16:9 screen.
constexpr Vec3 kCameraAt{0.8f, 0.5f, -10};
constexpr float kViewHalfHeight = 5;
// Where the first balls stand before they enter from their corners: x as a share of the room
// the view leaves on either side once a ball's entry (1.5 units) is allowed for, so they start
// on screen on a wide screen and a tall one alike.
struct FirstBall {
  float share_x, y;
};
constexpr FirstBall kFirstBalls[] = {{-0.55f, -2.5f}, {0.45f, -1.5f}, {-0.05f, 0.5f}};
// Holds the 1.5 units of entry plus a ball's radius of 0.42, with 0.08 to spare.
constexpr float kEntryRoom = 2.0f;
constexpr float kBouncerAfter = 15;  // seconds
constexpr Vec3 kBouncerAt{0.8f, 0.5f, 0};
// The frame anchors stand this far (reference pixels) inside the screen's edges.
constexpr float kAnchorInset = 14;

void build_camera(Scene& scene) {
  Object& cam = *scene.create("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_position(kCameraAt);
  Camera& lens = cam.add<Camera>();
  lens.orthographic = true;
  lens.orthographic_size = kViewHalfHeight;
  // Seen from z = -10 this clip range covers z from -9.7 to 90, which takes in the balls at 0 and
  // the frame's line at 1.
  lens.near_clip = 0.3f;
  lens.far_clip = 100;
  lens.background = {0.02f, 0.01f, 0.07f, 1};
  lens.background_bottom = Color{0.1f, 0.02f, 0.17f, 1};
  AudioSource& music = cam.add<AudioSource>();
  music.set_clip(scene.engine().resources().get<const AudioClip>(kSong));
  music.set_loop(true);
  music.set_play_on_enable(true);
}

void build_world(Scene& scene) {
  ViewFrame::build(scene);
  scene.create("SpawnSpikes")->add<game::SpawnSpikes>();
  scene.create("2")->add<game::DragLineRender>();  // the pointer's end of the dotted line
  const Engine& engine = scene.engine();
  // The casts keep the aspect ratio fractional: as integers, 1920 / 1080 would give 1 and the view
  // would count as square.
  const float half_width =
      kViewHalfHeight * static_cast<float>(engine.screen_width()) / static_cast<float>(engine.screen_height());
  // At 16:9 half_width is 8.89 and room 6.89, so the first ball stands at x = 0.8 - 0.55 * 6.89 =
  // -2.99; at 9:16 room is 0.81 and x is 0.35. In a view under 4 units wide the clamp stops room
  // from turning negative and swapping the sides: the balls then share x = 0.8 and only their
  // heights keep them apart.
  const float room = std::max(half_width - kEntryRoom, 0.0f);
  for (const FirstBall& f : kFirstBalls) {
    Object& b = *scene.create("Ball Player");
    b.set_position({kCameraAt.x + f.share_x * room, f.y, 0});
    ball(b);
  }
  Object& later = *scene.create("Bouncers");
  later.add<ArriveLater>(kBouncerAfter);
  Object& bouncer = *scene.create("Bouncing Spike", &later);
  bouncer.set_position(kBouncerAt);
  bouncing_spike(bouncer);
  // Only the child is switched off. Its parent has to stay active, because the ArriveLater that
  // wakes the child runs there.
  bouncer.set_active(false);
}

// A node of 1 by 1 with nothing to draw: what counts is its name and its place on the screen.
void anchor(Scene& scene, Object& gui, const char* name, Vec2 at, Vec2 offset) {
  ui::node(scene, name, gui, ui::at(at, offset, {1, 1}));
}

void build_score(Scene& scene, Object& gui) {
  Object& score = ui::node(scene, "Score", gui, ui::at({0.5f, 1}, {0, -70}, {300, 100}));
  Object& label = ui::node(scene, "Score Label", score, ui::at({0.5f, 1}, {0, -10}, {300, 24}));
  ui::label(label, "SCORE", 20, ui::kMagenta);
  Object& points = ui::node(scene, "Score Points", score, ui::at({0.5f, 0}, {0, 34}, {300, 64}));
  ui::label(points, "0", 60, ui::kWhite);
  // Added to the object that carries the number's label, not to the "Score" node above it.
  points.add<game::ScoreUpdate>();
  Object& hint = ui::node(scene, "Hint", gui, ui::at({0.5f, 0}, {0, 104}, {900, 30}));
  ui::label(hint, "DRAG FROM ONE BALL TO ANOTHER  -  KEEP THEM OFF THE SPIKES", 20,
            {ui::kCyan.r, ui::kCyan.g, ui::kCyan.b, 0.6f}, false);
}

void build_result_panel(Scene& scene, Object& gui) {
  // The whole screen is covered while it shows: balls behind it can no longer be pressed.
  Object& cover = ui::node(scene, "Retry Panel", gui, RectTransform::stretch());
  cover.add<Image>().color = {0.01f, 0.0f, 0.04f, 0.6f};
  Object& panel = ui::node(scene, "Result", cover, ui::at({0.5f, 0.5f}, {0, 0}, {520, 330}));
  ui::panel(panel, ui::kPanel, ui::kMagenta, 22, 20);
  Object& title = ui::node(scene, "Title", panel, ui::at({0.5f, 1}, {0, -62}, {480, 70}));
  ui::label(title, "GAME OVER", 54, ui::kMagenta);
  Object& retry = ui::node(scene, "Retry Button", panel, ui::at({0.5f, 0}, {0, 140}, {320, 70}));
  ui::panel(retry, ui::kPanel, ui::kCyan, 14, 12);
  retry.add<game::RestartButton>();
  ui::caption(scene, retry, "Txt1", "RETRY", 32, ui::kCyan);
  ui::button(scene, "Home Button", panel, ui::at({0.5f, 0}, {0, 56}, {220, 56}), "HOME", ui::kPurple, "Home Button",
             "Load")
      .add<SceneLink>("main");
  // Done last, when the whole tree stands. The panel and both buttons are descendants of the
  // cover, so this one switch hides them, and activating the cover brings them back together.
  cover.set_active(false);
}

void build_gui(Scene& scene) {
  Object& gui = *scene.create("GUI Settings");
  gui.add<Canvas>();
  scene.create("Interface Click")->add<game::InterfaceClick>();
  // Offsets point inwards: positive from the left and bottom edges, negative from the right and
  // top.
  anchor(scene, gui, "Left", {0, 0.5f}, {kAnchorInset, 0});
  anchor(scene, gui, "Right", {1, 0.5f}, {-kAnchorInset, 0});
  anchor(scene, gui, "Top", {0.5f, 1}, {0, -kAnchorInset});
  anchor(scene, gui, "Down", {0.5f, 0}, {0, kAnchorInset});
  build_score(scene, gui);
  build_result_panel(scene, gui);
}

}  // namespace

// Nothing is built here: the engine receives the builder under the scene's name, after the
// templates are in its resources.
void install_space(Engine& engine) {
  install_space_templates(engine.resources());
  engine.register_scene("space", build_space_scene);
}

// The scene needs its camera by the time behaviours start, since ViewFrame requires a main camera
// to fit the walls.
void build_space_scene(Scene& scene) {
  build_camera(scene);
  build_world(scene);
  build_gui(scene);
}

}  // namespace bb::content::space
