#pragma once

namespace bb {

class Engine;

/// A platform subsystem (input, physics, audio, rendering, the settings store) plugged into the
/// engine's frame. Each hook is one numbered phase of Engine::step_frame.
class System {
 public:
  virtual ~System() = default;
  /// Phase 1: read input for this frame; interface taps are delivered here.
  virtual void input_phase(Engine& /*engine*/) {}
  /// Phase 2, in each fixed step after the behaviours' step handlers: advance the simulation
  /// by `dt` game seconds and deliver the new contacts.
  virtual void physics_step(Engine& /*engine*/, float /*dt*/) {}
  /// Phase 6, after the end-of-frame destruction and any reload.
  virtual void frame_end(Engine& /*engine*/) {}
  /// Phase 7: draw the frame.
  virtual void render_phase(Engine& /*engine*/) {}
  /// Just before the scene is torn down for a reload.
  virtual void before_reload(Engine& /*engine*/) {}
  /// After a scene has been loaded or reloaded (its creation and scene-start handlers have run).
  virtual void after_load(Engine& /*engine*/) {}
  /// The program is about to exit.
  virtual void shutdown(Engine& /*engine*/) {}
};

}  // namespace bb
