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
  ObjectId Ufo{};            ///< the UFO the UFO special calls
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
  /// Fires one shot (comes with the in-run controls).
  void Shoot();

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
  void start_music(int level);
  void apply_sound_setting();
  void apply_graphics_setting();
  void set_active(ObjectId id, bool on);

  bool run_begun_ = false;  ///< StartGame ran in this scene instance (it may have stopped early)
};

}  // namespace bb::game
