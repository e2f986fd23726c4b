#include "content/main/main_scene.h"
#include "content/main/scene_find.h"

#include <string>
#include <string_view>

#include "content/main/enemy_content.h"
#include "content/main/gui_content.h"
#include "content/main/menu_content.h"
#include "content/main/options_content.h"
#include "content/main/player_content.h"
#include "content/main/skin_screen.h"
#include "content/main/specials_content.h"
#include "content/main/practice_content.h"
#include "content/main/scenery_content.h"
#include "content/main/track_content.h"
#include "content/main/ufo_content.h"
#include "content/main/world_content.h"
#include "content/synth/install_sounds.h"
#include "content/synth/sounds.h"
#include "content/synth/synth.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/store/settings_system.h"
#include "game/ads/ad_mob.h"
#include "game/ads/testing.h"
#include "game/player/player_power.h"
#include "game/run/dont_destroy_set_up.h"
#include "game/run/gamemanager.h"
#include "game/run/interface_click.h"
#include "game/run/run_songs.h"
#include "game/run/settings_keys.h"
#include "game/track/spectrum.h"

namespace bb::content {

namespace {

// Where the player stands when the scene does not say otherwise.
constexpr Vec3 kPlayerHome{-1.1f, 0.5f, 2};

// The three camera views, relative to the player: the menu beside the character, the skin
// and tutorial close-up, and the run view looking down the track.
struct View {
  Vec3 offset;
  Vec3 euler;
};
constexpr View kMenuView{{-2.6f, 1.0f, -7.0f}, {6, 8, 0}};
constexpr View kSkinsView{{-1.2f, 0.6f, -3.8f}, {5, 14, 0}};
constexpr View kRunView{{5.0f, 2.6f, -12.5f}, {8, 0, 0}};

AnimationClip swing(Vec3 player, View from, View to, float seconds) {
  AnimationTrack pos{.property = AnimProperty::Position, .path = "", .keys = {}};
  pos.keys = {Keyframe{.time = 0, .value = player + from.offset, .ease = Ease::InOut},
              Keyframe{.time = seconds, .value = player + to.offset}};
  AnimationTrack rot{.property = AnimProperty::Rotation, .path = "", .keys = {}};
  rot.keys = {Keyframe{.time = 0, .value = from.euler, .ease = Ease::InOut},
              Keyframe{.time = seconds, .value = to.euler}};
  AnimationClip clip;
  clip.tracks = {pos, rot};
  return clip;
}

Object& build_camera(Scene& scene) {
  Object& cam = *scene.create("Main Camera");
  cam.set_tag("MainCamera");
  Camera& lens = cam.add<Camera>();
  lens.field_of_view = 55;
  lens.far_clip = 400;
  lens.background = {0.02f, 0.01f, 0.07f, 1};
  lens.background_bottom = Color{0.09f, 0.02f, 0.16f, 1};

  // The music source: the menu song until a run sets its own.
  AudioSource& music = cam.add<AudioSource>();
  music.set_clip(scene.engine().resources().get<const AudioClip>(game::kMenuSong));
  music.set_loop(true);
  music.set_play_on_enable(true);

  cam.add<Animator>();  // views are set on the player once it exists
  cam.add<game::gamemanager>();
  cam.add<game::PlayerPower>();
  // A second spawner that the song display switches off near the end of a level.
  cam.add<game::Spectrum>().set_enabled(false);
  return cam;
}

// The camera's views follow from where the player stands.
void place_camera(Scene& scene, Object& cam) {
  Object* player = scene.find("Player");
  const Vec3 at = player ? player->position() : kPlayerHome;
  cam.set_position(at + kMenuView.offset);
  cam.set_rotation(Quat::euler(kMenuView.euler));
  Animator& anim = *cam.get<Animator>();
  anim.add_clip("Out", swing(at, kMenuView, kRunView, 1.2f));
  anim.add_clip("Skins", swing(at, kMenuView, kSkinsView, 0.8f));
  anim.add_clip("SkinsOff", swing(at, kSkinsView, kMenuView, 0.8f));
}

// The character acts out each tutorial step: a squash and a spin.
void give_player_its_steps(Scene& scene) {
  Object* player = scene.find("Player");
  if (!player || player->get<Animator>()) return;
  const Vec3 s = player->local_scale();
  AnimationTrack squash{.property = AnimProperty::Scale, .path = "", .keys = {}};
  squash.keys = {Keyframe{.time = 0, .value = s, .ease = Ease::InOut},
                 Keyframe{.time = 0.15f, .value = {s.x * 1.25f, s.y * 0.7f, s.z * 1.25f}, .ease = Ease::InOut},
                 Keyframe{.time = 0.35f, .value = {s.x * 0.85f, s.y * 1.3f, s.z * 0.85f}, .ease = Ease::InOut},
                 Keyframe{.time = 0.6f, .value = s}};
  AnimationTrack spin{.property = AnimProperty::Rotation, .path = "", .keys = {}};
  spin.keys = {Keyframe{.time = 0.1f, .value = {0, 0, 0}, .ease = Ease::InOut},
               Keyframe{.time = 0.6f, .value = {0, 360, 0}}};
  AnimationClip step;
  step.tracks = {squash, spin};
  Animator& anim = player->add<Animator>();
  anim.add_clip("Next", step);
  anim.set_enabled(false);
}

}  // namespace

void install_main(Engine& engine) {
  synth::install_sounds(engine.resources(), !engine.config().headless);
  // A window plays the sounds: they are made meanwhile, not in the frame of their first play.
  if (!engine.config().headless) synth::prefetch_sounds();
  // Headless, a sound is only its length, read from the cache: all read now, so that the first
  // play of one in a run (a robot broken, the gate's button) allocates nothing.
  else for (std::string_view name : synth::sound_names()) engine.resources().get<const AudioClip>(name);
  // The songs the menu will ask for start now, beside the first load (which makes the menu's own
  // song): on a first launch each is made from its score, and the player may pick a mode quickly.
  auto* settings = engine.system<SettingsSystem>();
  if (!engine.config().headless && settings)
    engine.resources().prefetch<const AudioClip>(game::menu_songs(settings->store().get_int(game::keys::LvlSelected)));
  install_track_templates(engine);
  install_special_templates(engine);
  // Desktop keys of the virtual buttons the interface offers (the player's own keys are bound
  // with the player).
  if (Input* input = engine.system<Input>()) {
    input->bind_key("Pause", "escape");
    input->bind_key("Special", "e");
  }
  install_practice_keys(engine);
  engine.register_scene("main", build_main_scene);
}

void build_main_scene(Scene& scene) {
  // Every template is built at the first load (a few milliseconds), and a few destroyed copies of
  // each are kept from the start (no run has more of one piece on screen at once), so that no
  // copy made during a run builds a template or allocates: a run in full flow allocates nothing.
  Resources& resources = scene.engine().resources();
  resources.build_templates();
  resources.for_each_built_template([&scene](const Object& original) { scene.keep_copies(original, 6); });
  Object& cam = build_camera(scene);
  game::gamemanager& manager = *cam.get<game::gamemanager>();

  // The persistent object: kept from the first load of a launch on.
  scene.create("DontDestroy")->add<game::DontDestroySetUP>();
  // The ad wrapper (it keeps itself across reloads) and an object offering the ad test hooks.
  scene.create("Ads")->add<game::AdMob>();
  scene.create("Ad Tests")->add<game::testing>();
  scene.create("Interface Click")->add<game::InterfaceClick>();

  WorldRefs world = build_world(scene);
  manager.CubesFx = world.cubes_fx;
  manager.Cubes2DFx = world.cubes_2d_fx;
  manager.BeamPower = world.beam_power;

  build_scenery(scene);
  build_track(scene);
  build_player(scene);
  give_player_its_steps(scene);
  place_camera(scene, cam);
  build_ufo(scene);
  if (Object* ufo = find_any(scene, "UFO Plane")) manager.Ufo = ufo->id();

  manager.MobileControls = build_gui(scene);
  build_heart(scene);
  build_menu(scene);
  build_skin_screen(scene);
  build_practice(scene);
  build_options_screens(scene);
}

}  // namespace bb::content
