#pragma once
// gamemanager: the conductor of the run cycle, on "Main Camera". At creation it prepares the menu
// (first-launch tutorial, the stored sound and graphics settings); at scene start it either waits in the menu or,
// after a retry or next-level reload, starts the run at once. `StartGame` starts a run for a level
// number (0 endless, 1 to 16, 100 extreme); each frame it restarts on Space after a finished run
// and cleans up and fades the music once "GameOver" is 1. Retry, next level and home all reload
// the scene; the settings store carries the level across.
//
// The in-run controls (the pause toggle, the specials of the selected skin paid from the power
// bar, the lane pull) are in gamemanager_in_run.cpp.

#include "engine/core/behaviour.h"
#include "engine/core/object_id.h"

namespace bb::game {

class gamemanager : public BehaviourOf<gamemanager> {
 public:
  // Tuning, in game seconds.
  static constexpr float kDiamondPeriod = 2.0f;  ///< one diamond every 2 s of a run
  static constexpr float kPointPeriod = 0.1f;    ///< one point every 0.1 s (endless, extreme)
  static constexpr float kSpawnerDelay = 1.0f;   ///< the track spawner starts 1 s into a run
  static constexpr float kSpaceDelay = 0.5f;     ///< Space restarts from 0.5 s after the run ended
  static constexpr int kEndless = 0;
  static constexpr int kExtreme = 100;
  static constexpr int kLastLevel = 16;

  // Fields, in declaration order. Object references are set by the scene.
  bool GameStarted = false;  ///< a run has been started in this scene instance
  ObjectId CubesFx{};        ///< the high-quality background effects
  ObjectId Cubes2DFx{};      ///< the low-quality background effects
  bool shoot = true;         ///< a shot may be fired
  bool yieldSlowMo = false;  ///< slow motion is ready (set at creation)
  ObjectId BeamPower{};      ///< the beam object
  bool refillBeam = true;    ///< the beam and shield may be used
  /// The UFO of the UFO special, inactive until called: the held "Special" activates it and
  /// removes "Power Bar"; its own behaviour takes the character from there.
  ObjectId Ufo{};
  ObjectId MobileControls{}; ///< the on-screen run controls

  // Operations bound to scene controls.
  /// Starts a run: 0 endless, 1 to 16 a numbered level, 100 extreme.
  void StartGame(int level);
  /// Retry, or the next level after a completed one: reloads into a run at once.
  void Restart();
  /// Back to the main menu.
  void Home();
  /// Sets the time scale back to 1 and nothing else (the pause overlay stays as it is).
  void Continue();
  /// Replays the tutorial from where it stands.
  void ShowTutorial();
  /// The sound switch: "Sounds" 1 mutes every sound, 0 plays them.
  void Sfx();
  void SfxON();
  void SfxOFF();
  /// Flips the graphics quality between the two background effect groups.
  void Graphics();
  void GraphicsLow();
  void GraphicsHigh();
  /// Fires one shot of the shooting special; it checks nothing itself.
  void Shoot();

  // The specials' tuning.
  static constexpr float kShotCost = 0.32f;        ///< power bar spent by a shot
  static constexpr float kShotNeeds = 0.2f;        ///< a shot needs the bar above this
  static constexpr float kShotForce = 400;         ///< continuous force for one step, camera right
  static constexpr float kShotRecoil = 0.3f;       ///< the character steps back this far
  static constexpr float kShotPause = 0.1f;        ///< one shot per 0.1 s
  static constexpr int kEyeClones = 5;
  static constexpr float kEyeNeeds = 0.95f;        ///< eye clones need the bar above this
  static constexpr float kEyeReady = 0.99f;        ///< the eye bar shows ready from here
  static constexpr float kRechargeBelow = 0.25f;   ///< beam and shield rest 3 s below this
  static constexpr float kRestSeconds = 3.0f;      ///< FillBeam and SlowMoYield
  static constexpr float kShieldCost = 0.02f;      ///< per frame of a raised shield
  static constexpr float kShieldFade = 10.0f;      ///< the shield's alpha approach rate
  static constexpr float kSlowMoBelow = 0.1f;      ///< slow motion rests below this
  static constexpr float kSlowMoScale = 0.5f;      ///< the time scale while it is held
  static constexpr float kSlowMoDrain = 0.35f;     ///< bar per second of real time while held
  static constexpr float kLaneX = -1.1f;           ///< the lane pull acts left of this
  static constexpr float kLanePull = 2.4f;         ///< its approach rate

  // Operations run on the schedules.
  void AddPoint();
  void AddDiamond();

  void on_create() override;
  void on_start() override;
  void on_frame() override;
  void offer(Operations& ops) override;

 private:
  Sequence SpectrumEnable();
  Sequence RestartSpace();

  void space_restart();
  void end_of_run();

  // In-run controls (gamemanager_in_run.cpp), in frame order.
  void pause_toggle();
  void shot_special(bool run_on);
  void eye_clones(bool run_on);
  void held_specials(bool run_on);
  void slow_motion(bool run_on);
  void beam_special(bool run_on);
  void shield_special(bool run_on);
  void ufo_call(bool run_on);
  void recharge_check();
  void lane_pull();
  bool run_on();
  Sequence EnableShoot();
  Sequence FillBeam();
  Sequence SlowMoYield();
  bool slowing_ = false;  ///< the slow-motion special set the time scale in the last frame
  void start_music(int level);
  void apply_sound_setting();
  void apply_graphics_setting();
  void set_active(ObjectId id, bool on);

  bool run_begun_ = false;  ///< StartGame ran in this scene instance (it may have stopped early)
};

}  // namespace bb::game
