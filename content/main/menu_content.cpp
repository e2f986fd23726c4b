#include "content/main/menu_content.h"

#include <string>

#include "content/main/ui_kit.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene_link.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/run/modes_locked.h"
#include "game/run/tutorial.h"

namespace bb::content {

namespace {

constexpr const char* kManager = "Main Camera";  // the object whose gamemanager the buttons call

constexpr Vec2 kTutorialAt{-300, 120};
constexpr Vec2 kOffScreen{-300, 3000};

Vec3 v(Vec2 p) { return {p.x, p.y, 0}; }

AnimationTrack move(std::string path, AnimProperty what, Vec3 from, Vec3 to, float t0, float t1) {
  AnimationTrack track;
  track.property = what;
  track.path = std::move(path);
  track.keys = {Keyframe{.time = t0, .value = from, .ease = Ease::InOut}, Keyframe{.time = t1, .value = to}};
  return track;
}

// A dimmed cover with a padlock drawn from two shapes, shown while the button is locked. On a wide
// button the padlock stands at the left end, clear of the button's word.
void padlock(Scene& scene, Object& button, bool wide) {
  Object& cover = ui::node(scene, "Locked", button, RectTransform::stretch());
  Image& dim = cover.add<Image>();
  dim.color = {0.02f, 0.01f, 0.05f, 0.78f};
  dim.corner_radius = 12;
  dim.raycast_target = false;
  const Vec2 anchor = wide ? Vec2{0, 0.5f} : Vec2{0.5f, 0.5f};
  const float x = wide ? 40.0f : 0.0f;
  Object& shackle = ui::node(scene, "Shackle", cover, ui::at(anchor, {x, 9}, {18, 20}));
  Image& s = shackle.add<Image>();
  s.color = {0, 0, 0, 0};
  s.outline_width = 3;
  s.outline_color = ui::kGold;
  s.corner_radius = 8;
  s.raycast_target = false;
  Object& body = ui::node(scene, "Body", cover, ui::at(anchor, {x, -6}, {28, 20}));
  Image& b = body.add<Image>();
  b.color = ui::kGold;
  b.corner_radius = 4;
  b.glow = 6;
  b.raycast_target = false;
}

// A button of a mode or level that stays unresponsive until its padlock opens.
Object& locked_button(Scene& scene, std::string name, Object& parent, const RectTransform& rt, std::string text,
                      Color accent, int level) {
  Object& b = ui::button(scene, std::move(name), parent, rt, std::move(text), accent, kManager, "StartGame", level);
  b.get<Button>()->interactable = false;
  b.add<game::ModesLocked>();
  padlock(scene, b, rt.size_delta.x > 200);
  return b;
}

// The modes panel stands in the bottom-left corner, below the title and its subtitle. Inside it,
// the strip between the last row of levels and EXTREME (kFreeStripY from the panel's top, 440x36)
// is left free for a toggle that applies to the level buttons; the level buttons leave room under
// their number for a small label.
constexpr Vec2 kModesAt{40, 40};
constexpr Vec2 kModesSize{500, 540};
constexpr float kFreeStripY = -438;

void build_modes(Scene& scene, Object& menu) {
  Object& modes = ui::node(scene, "Modes", menu, ui::at({0, 0}, kModesAt, kModesSize, {0, 0}));
  ui::panel(modes, ui::kPanel, ui::kPurple, 18, 14);
  Object& head = ui::node(scene, "Modes Title", modes, ui::at({0.5f, 1}, {0, -32}, {460, 40}));
  ui::label(head, "CHOOSE YOUR BEAT", 24, ui::kCyan);

  ui::button(scene, "Endless", modes, ui::at({0.5f, 1}, {0, -92}, {440, 60}), "ENDLESS", ui::kMagenta, kManager,
             "StartGame", 0);

  // Levels 1 to 16, four songs of four levels: one row per song.
  const Color row_colour[4] = {ui::kCyan, ui::kPurple, ui::kMagenta, ui::kGold};
  for (int level = 1; level <= 16; ++level) {
    const int row = (level - 1) / 4, col = (level - 1) % 4;
    const Vec2 pos{-165.0f + static_cast<float>(col) * 110.0f, -163.0f - static_cast<float>(row) * 70.0f};
    locked_button(scene, "Lvl " + std::to_string(level), modes, ui::at({0.5f, 1}, pos, {96, 60}),
                  std::to_string(level), row_colour[row], level);
  }
  static_assert(kFreeStripY < -163.0f - 3 * 70.0f - 30 - 18 && kFreeStripY - 18 > -kModesSize.y + 16 + 60);
  locked_button(scene, "Extreme Level", modes, ui::at({0.5f, 0}, {0, 46}, {440, 60}), "EXTREME", ui::kGold, 100);
}

// The options stand in two rows in the bottom-right corner, clear of the modes panel at every
// aspect from 4:3 to 21:9 (the canvas always holds the full 1280 reference width). The bottom row
// holds tutorial, sound and graphics; the top row's three slots (option_slot(0..2, 1)) are free
// for further menu controls.
constexpr Vec2 kOptionsSize{560, 132};

RectTransform option_slot(int column, int row) {
  return ui::at({0, 0}, {90.0f + 190.0f * static_cast<float>(column), 32.0f + 68.0f * static_cast<float>(row)},
                {170, 56});
}

void build_options(Scene& scene, Object& menu) {
  Object& options = ui::node(scene, "Options", menu, ui::at({1, 0}, {-40, 40}, kOptionsSize, {1, 0}));
  static_assert(kModesAt.x + kModesSize.x + 40 < Canvas::kReferenceWidth - 40 - kOptionsSize.x);
  ui::button(scene, "Tutorial Button", options, option_slot(0, 0), "TUTORIAL", ui::kCyan, kManager, "ShowTutorial");
  // The sound control shows its state through one of its two children.
  Object& sound = ui::node(scene, "Sound Button", options, option_slot(1, 0));
  ui::panel(sound, ui::kPanel, ui::kPurple, 12, 8);
  sound.add<Button>(kManager, "Sfx");
  ui::caption(scene, sound, "SfxON", "SOUND ON", 22, ui::kPurple);
  ui::caption(scene, sound, "SfxOFF", "SOUND OFF", 22, {0.55f, 0.5f, 0.65f, 1}).object().set_active(false);
  // The graphics control says which mode is on ("GRAPHICS HIGH" or "GRAPHICS LOW", set by the game
  // manager), in a size that fits the longer caption.
  Object& graphics = ui::button(scene, "Graphics Button", options, option_slot(2, 0), "GRAPHICS HIGH", ui::kMagenta,
                                kManager, "Graphics");
  if (Text* label = graphics.child("Label")->get<Text>()) label->font_size = 18;
  // The way into the 2D space mode, a scene of its own.
  ui::button(scene, "Space", options, option_slot(2, 1), "SPACE", ui::kCyan, "Space", "Load")
      .add<SceneLink>("space");
}

void build_tutorial(Scene& scene, Object& menu) {
  // The tutorial sits beside the character; its bubble pops in at the first step.
  Object& tutorial = ui::node(scene, "Tutorial", menu, ui::at({1, 0.5f}, kTutorialAt, {460, 260}));
  tutorial.set_active(false);  // the game manager shows it on the first launch
  tutorial.add<game::Tutorial>();
  Animator& anim = tutorial.add<Animator>();
  anim.set_enabled(false);
  // Shrunk away, the tutorial is also moved off the screen.
  AnimationClip on;
  on.tracks = {move("", AnimProperty::Scale, Vec3::one(), Vec3::one(), 0, 0.01f),
               move("", AnimProperty::Position, v(kTutorialAt), v(kTutorialAt), 0, 0.01f),
               move("Tutorial Bubble", AnimProperty::Scale, {0, 0, 1}, {1, 1, 1}, 0, 0.3f)};
  anim.add_clip("On", on);
  AnimationClip off;
  off.tracks = {move("", AnimProperty::Scale, Vec3::one(), {0, 0, 1}, 1.6f, 2.0f),
                move("", AnimProperty::Position, v(kTutorialAt), v(kOffScreen), 1.99f, 2.0f)};
  anim.add_clip("Off", off);

  Object& bubble = ui::node(scene, "Tutorial Bubble", tutorial, ui::at({0.5f, 1}, {0, -80}, {440, 150}));
  ui::panel(bubble, {0.96f, 0.95f, 1, 0.95f}, ui::kCyan, 26, 16);
  bubble.set_local_scale({0, 0, 1});
  Object& tail = ui::node(scene, "Tail", bubble, ui::at({0.5f, 0}, {80, -8}, {30, 30}));
  Image& t = tail.add<Image>();
  t.color = {0.96f, 0.95f, 1, 0.95f};
  t.corner_radius = 6;
  Object& text = ui::node(scene, "Tutorial", bubble, ui::at({0.5f, 0.5f}, {0, 0}, {400, 120}));
  Text& words = ui::label(text, "", 26, {0.12f, 0.06f, 0.25f, 1});
  words.wrap = true;

  ui::button(scene, "Tutorial Next", tutorial, ui::at({0.5f, 0}, {0, 30}, {200, 56}), "NEXT  >", ui::kCyan,
             "Tutorial", "Next");
}

}  // namespace

void build_menu(Scene& scene) {
  Object& menu = *scene.create("Main Menu");
  menu.add<Canvas>().sort_order = 1;
  // The menu's own button; a run started at scene load switches it off.
  Button& own = menu.add<Button>();
  own.interactable = false;
  // Switched on at run start: the menu slides away.
  Animator& away = menu.add<Animator>();
  away.set_enabled(false);

  Object& title = ui::node(scene, "Title", menu, ui::at({0.5f, 1}, {0, -60}, {700, 90}));
  ui::label(title, "BLOCKBEAT", 72, ui::kCyan);
  // The subtitle sits on a dark pill so the glowing cubes behind it never wash it out.
  Object& back = ui::node(scene, "Subtitle Back", title, ui::at({0.5f, 0}, {0, -12}, {300, 28}));
  Image& pill = ui::panel(back, {0.03f, 0.01f, 0.08f, 0.7f}, ui::kMagenta, 14, 0);
  pill.outline_width = 0;
  pill.raycast_target = false;
  Object& sub = ui::node(scene, "Subtitle", title, ui::at({0.5f, 0}, {0, -12}, {700, 30}));
  ui::label(sub, "RUN  TO  THE  MUSIC", 20, ui::kMagenta, false);

  build_modes(scene, menu);
  build_options(scene, menu);
  build_tutorial(scene, menu);

  AnimationClip out;
  out.tracks = {move("Modes", AnimProperty::Position, v(kModesAt), {-620, kModesAt.y, 0}, 0, 0.5f),
                move("Title", AnimProperty::Position, {0, -60, 0}, {0, 140, 0}, 0, 0.5f),
                move("Options", AnimProperty::Position, {-40, 40, 0}, {-40, -200, 0}, 0, 0.5f),
                move("Tutorial", AnimProperty::Scale, Vec3::one(), {0, 0, 1}, 0, 0.3f),
                move("Tutorial", AnimProperty::Position, v(kTutorialAt), v(kOffScreen), 0.29f, 0.3f)};
  away.set_entry_clip(out);
}

}  // namespace bb::content
