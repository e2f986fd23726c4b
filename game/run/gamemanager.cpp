#include "game/run/gamemanager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/player/player_movement.h"
#include "game/player/player_power.h"
#include "game/run/counters.h"
#include "game/run/graphics_quality.h"
#include "game/run/run_songs.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"
#include "game/run/tutorial.h"
#include "game/track/bg_cubes.h"
#include "game/track/forwardpush.h"
#include "game/track/spectrum.h"

namespace bb::game {

namespace {

// The sound control shows the state with two children, one of which is active.
constexpr std::string_view kSoundControl = "Sound Button";

}  // namespace

// --- creation and scene start ---------------------------------------------------------------

void gamemanager::on_create() {
  SettingsStore& s = settings(*this);
  yieldSlowMo = true;
  time().scale = 1;
  s.set_int(keys::RowSpawned, 0);
  if (s.get_int(keys::LvlUnlocked) == 0) s.set_int(keys::LvlUnlocked, 1);
  apply_sound_setting();
  apply_graphics_setting();

  // The tutorial on the first launch.
  Object& tutorial = require(require(find("Main Menu")).child("Tutorial"));
  if (s.get_int(keys::Tutorial) != 0) {
    tutorial.set_active(false);
    return;
  }
  tutorial.set_active(true);
  require(require(find("Player")).get<Animator>()).set_enabled(true);
  s.set_int(keys::Tutorial, 1);
}

void gamemanager::on_start() {
  SettingsStore& s = settings(*this);
  GameStarted = false;
  run_begun_ = false;
  s.set_int(keys::GameOver, 0);
  s.set_int(keys::GameOverSpace, 0);
  if (s.get_int(keys::Restart) != 1) {
    // The menu waits for the player: the songs of every mode are made ready meanwhile (a headless
    // run has no samples to make).
    if (!engine().config().headless)
      engine().resources().prefetch<const AudioClip>(menu_songs(s.get_int(keys::LvlSelected)));
    return;
  }

  require(require(find("Main Menu")).get<Button>()).set_enabled(false);
  if (s.get_int(keys::RestartNext) == 1) {
    // After the last numbered level the extreme mode comes next.
    const int selected = s.get_int(keys::LvlSelected);
    const int next = selected >= kLastLevel ? kExtreme : selected + 1;
    s.set_int(keys::LvlSelected, next);
    StartGame(next);
    s.set_int(keys::RestartNext, 0);
  } else {
    StartGame(s.get_int(keys::LvlSelected));
  }
}

// --- each frame -------------------------------------------------------------------------------

void gamemanager::on_frame() {
  space_restart();
  pause_toggle();
  end_of_run();
  const bool on = run_on();
  shot_special(on);
  eye_clones(on);
  held_specials(on);
  lane_pull();
}

void gamemanager::space_restart() {
  Input* input = engine().system<Input>();
  if (input && input->key_went_down("space") && settings(*this).get_int(keys::GameOverSpace) == 1) Restart();
}

void gamemanager::end_of_run() {
  SettingsStore& s = settings(*this);
  bool over = s.get_int(keys::GameOver) == 1;
  if (over) {
    if (Object* bar = find("ProgressBar")) scene().destroy(*bar);
    if (Object* bar = find("Power Bar")) scene().destroy(*bar);
    require(scene().get(MobileControls)).set_active(false);
    start_sequence("RestartSpace", RestartSpace());
  }
  // The song winds down: pitch and volume fall by the frame time until both are 0.
  AudioSource& music = require(require(find("Main Camera")).get<AudioSource>());
  float dt = time().delta();
  if (music.pitch() > 0 && over) music.set_pitch(std::max(0.0f, music.pitch() - dt));
  if (music.volume() > 0 && over) music.set_volume(std::max(0.0f, music.volume() - dt));
}

// --- the run start ----------------------------------------------------------------------------

void gamemanager::StartGame(int level) {
  // A run starts once per scene: a second press of a mode button (a quick double tap) would
  // start every schedule and sound again.
  if (run_begun_) return;
  run_begun_ = true;
  SettingsStore& s = settings(*this);
  // No shield is up before the shield special raises it: a "Shield" 1 left by a run that ended
  // while it was held must not shield this one.
  s.set_int(keys::Shield, 0);
  require(scene().get(MobileControls)).set_active(true);
  schedule("AddDiamond", 0, kDiamondPeriod, [this] { AddDiamond(); });
  require(object().get<Animator>()).set_enabled(true);
  require(require(find("Player")).get<PlayerMovement>()).set_enabled(true);
  if (s.get_int(keys::Restart) == 0) s.set_int(keys::LvlSelected, level);
  require(require(find("Boost")).child("BoostFx")).set_active(true);
  require(require(find("MusicCube(Clone)")).get<Forwardpush>()).set_enabled(true);
  start_sequence("SpectrumEnable", SpectrumEnable());
  for (std::string_view layer : {"Bg_1", "ColorBG", "BgObj"}) require(require(find(layer)).get<BgCubes>()).scroll = true;
  Object& camera = require(find("Main Camera"));
  require(camera.get<Animator>()).set_trigger("Out");
  require(require(find("Main Menu")).get<Animator>()).set_enabled(true);
  AudioSource& music = require(camera.get<AudioSource>());
  music.play_one_shot(engine().resources().get<const AudioClip>("BoostSFx"));

  Object& gui = require(find("GUI Settings"));
  require(gui.child("Power Bar")).set_active(true);
  require(gui.child("GetReady")).set_active(true);
  require(require(find("Stuff")).child("Boost Particles")).set_active(true);

  int selected = s.get_int(keys::LvlSelected);
  if (selected != kEndless && selected != kExtreme) {
    // A numbered level: the song progress display and the level's own marker.
    require(gui.child("ProgressBar")).set_active(true);
    require(require(find("LvlsHolder")).child(std::to_string(level))).set_active(true);
  } else {
    require(gui.child("Score")).set_active(true);
    schedule("AddPoint", 0, kPointPeriod, [this] { AddPoint(); });
  }

  if (PlayerPower::Life) {
    s.set_int(keys::Life, 2);
    Object& bar = require(find("Power Bar"));
    require(bar.child("1")).set_active(true);
    require(bar.child("2")).set_active(true);
  }

  start_music(level);
  // While this run plays, the songs of its retry and of the next level are made ready.
  if (!engine().config().headless) engine().resources().prefetch<const AudioClip>(next_run_songs(level));
  GameStarted = true;
}

void gamemanager::start_music(int level) {
  AudioSource& music = require(require(find("Main Camera")).get<AudioSource>());
  Resources& res = engine().resources();
  if (level == kEndless || level == kExtreme) {
    music.set_loop(true);
    music.set_clip(nullptr);
    int pick = random().int_inclusive(0, static_cast<int>(kRandomSongs.size()) - 1);
    music.set_clip(res.get<const AudioClip>(kRandomSongs[static_cast<size_t>(pick)]));
    music.play();
  } else if (level >= 1 && level <= kLastLevel) {
    music.set_clip(nullptr);
    music.set_loop(false);
    music.set_clip(res.get<const AudioClip>(level_song(level)));
    music.play();
  }
  // Any other level leaves the music as it was.
}

Sequence gamemanager::SpectrumEnable() {
  co_await wait(kSpawnerDelay);
  require(require(find("Spectrum")).get<Spectrum>()).set_enabled(true);
  co_await wait(4.0f);
}

void gamemanager::AddPoint() {
  SettingsStore& s = settings(*this);
  if (s.get_int(keys::GameOver) == 0) s.set_int(keys::Score, plus_one(s.get_int(keys::Score)));
}

void gamemanager::AddDiamond() {
  SettingsStore& s = settings(*this);
  if (s.get_int(keys::GameOver) == 0) s.set_int(keys::Diamonds, plus_one(s.get_int(keys::Diamonds)));
}

// --- the ways out of a run --------------------------------------------------------------------

Sequence gamemanager::RestartSpace() {
  co_await wait(kSpaceDelay);
  settings(*this).set_int(keys::GameOverSpace, 1);
}

void gamemanager::Restart() {
  time().scale = 1;
  settings(*this).set_int(keys::Restart, 1);
  engine().reload_scene();
}

void gamemanager::Home() {
  engine().reload_scene();
  time().scale = 1;
  settings(*this).set_int(keys::Restart, 0);
}

void gamemanager::Continue() { time().scale = 1; }

// --- menu controls ----------------------------------------------------------------------------

void gamemanager::ShowTutorial() {
  Object& tutorial = require(require(find("Main Menu")).child("Tutorial"));
  tutorial.set_active(true);
  require(require(find("Player")).get<Animator>()).set_enabled(true);
  require(tutorial.get<Tutorial>()).Next();
}

void gamemanager::Sfx() {
  if (settings(*this).get_int(keys::Sounds) == 1)
    SfxON();
  else
    SfxOFF();
}

void gamemanager::SfxON() {
  settings(*this).set_int(keys::Sounds, 0);
  apply_sound_setting();
}

void gamemanager::SfxOFF() {
  settings(*this).set_int(keys::Sounds, 1);
  apply_sound_setting();
}

void gamemanager::apply_sound_setting() {
  bool muted = settings(*this).get_int(keys::Sounds) == 1;
  if (AudioSystem* audio = engine().system<AudioSystem>()) audio->set_muted(muted);
  // The control shows the state, when it is on screen.
  if (Object* control = find(kSoundControl)) {
    if (Object* on = control->child("SfxON")) on->set_active(!muted);
    if (Object* off = control->child("SfxOFF")) off->set_active(muted);
  }
}

void gamemanager::apply_graphics_setting() {
  // The stored choice holds across reloads and launches ("Graphics" non-zero: low quality).
  const bool low = settings(*this).get_int(keys::Graphics) != 0;
  show_graphics_quality(scene(), low);
  if (Object* rich = scene().get(CubesFx)) rich->set_active(!low);
  if (Object* plain = scene().get(Cubes2DFx)) plain->set_active(low);
}

void gamemanager::Graphics() {
  if (settings(*this).get_int(keys::Graphics) != 0)
    GraphicsHigh();
  else
    GraphicsLow();
}

void gamemanager::GraphicsLow() {
  settings(*this).set_int(keys::Graphics, 1);
  show_graphics_quality(scene(), true);
  set_active(CubesFx, false);
  set_active(Cubes2DFx, true);
}

void gamemanager::GraphicsHigh() {
  settings(*this).set_int(keys::Graphics, 0);
  show_graphics_quality(scene(), false);
  set_active(CubesFx, true);
  set_active(Cubes2DFx, false);
}

void gamemanager::set_active(ObjectId id, bool on) { require(scene().get(id)).set_active(on); }

void gamemanager::offer(Operations& ops) {
  ops.add_int("StartGame", [this](int level) { StartGame(level); });
  ops.add("Restart", [this] { Restart(); });
  ops.add("Home", [this] { Home(); });
  ops.add("Continue", [this] { Continue(); });
  ops.add("ShowTutorial", [this] { ShowTutorial(); });
  ops.add("Sfx", [this] { Sfx(); });
  ops.add("SfxON", [this] { SfxON(); });
  ops.add("SfxOFF", [this] { SfxOFF(); });
  ops.add("Graphics", [this] { Graphics(); });
  ops.add("Shoot", [this] { Shoot(); });
}

}  // namespace bb::game
