#pragma once
// Behaviours: the game's code, attached to objects and driven only by engine moments.
//
// Handler order for one behaviour:
//   on_create   once, the first time its object is active in the live scene (at a scene load,
//               every object's creation handlers run before any scene-start handler)
//   on_enable   each time it becomes enabled on an active object (also right after on_create)
//   on_start    once, before its first physics or frame handler, when enabled and active
//   on_step     each fixed physics step (0.02 s of game time) while enabled and active
//   on_frame    each frame while enabled and active
//   on_contact / on_trigger   new touches, after the physics step, while the object is active
//               (even when the behaviour is disabled)
//   on_pointer_down           the primary pointer went down on this object
//   on_disable  when disabled, or its object deactivated or destroyed
// A behaviour whose step and frame handlers have nothing to do until something it watches changes
// may sleep(): both passes skip it until wake(). Its other handlers are not affected.
// A handler that meets a missing object through `require` stops there, quietly.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/contact.h"
#include "engine/core/operations.h"
#include "engine/core/sequence.h"

namespace bb {

struct Time;
class Random;

class Behaviour : public Component {
 public:
  Behaviour() { behaviour_ = true; }
  Behaviour(const Behaviour& o) : Component(o) { behaviour_ = true; }

  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_start() {}
  // The empty step and frame handlers note that they ran, and the scene's passes skip the
  // behaviour's handler from then on. An override must not call them.
  virtual void on_step() { no_step_ = true; }
  virtual void on_frame() { no_frame_ = true; }
  virtual void on_contact(const Contact& /*contact*/) {}
  virtual void on_trigger(const Contact& /*contact*/) {}
  virtual void on_pointer_down() {}

  /// Adds the operations this behaviour offers to controls (by name).
  virtual void offer(Operations& /*ops*/) {}

  bool created() const { return created_; }
  bool started() const { return started_; }

  /// Ends sleep(): the step and frame passes run it again, from its next turn on (this very pass
  /// when its turn has not come yet). Waking a behaviour that is awake changes nothing.
  void wake();
  bool asleep() const { return asleep_; }

 protected:
  // Services for handlers.
  Time& time() const;
  Random& random() const;
  /// The looks' generator (Engine::looks_random): for draws that change nothing the rules read.
  Random& looks_random() const;
  /// Finds an active object by exact name anywhere in the scene.
  Object* find(std::string_view name) const;

  /// Starts a timed sequence under a name: it runs at once up to its first wait.
  /// Several sequences of one name may run together. Does nothing on an inactive object.
  void start_sequence(std::string name, Sequence seq);
  /// Stops every running sequence of this behaviour with that name.
  void stop_sequences(std::string_view name);
  /// Calls `fn` every `period` seconds of game time, the first call `first_delay` seconds from
  /// now (0: in this frame's schedule phase, or the next one when started from a schedule).
  void schedule(std::string name, float first_delay, float period, std::function<void()> fn);
  void cancel_schedule(std::string_view name);
  void cancel_all_schedules();
  /// The step and frame passes skip this behaviour until wake(); nothing else changes (its
  /// enable, contact and pointer handlers, sequences and schedules go on). A copy starts awake.
  void sleep();

 private:
  friend class Scene;
  bool created_ = false;
  bool started_ = false;
  bool start_queued_ = false;
  bool ready_ = false;  // enabled, started and on an active object: runs in the step and frame passes
  bool no_step_ = false;   // its on_step is the empty one
  bool no_frame_ = false;  // its on_frame is the empty one
  bool asleep_ = false;    // sleep() until wake(): the passes skip it
  size_t list_index_ = static_cast<size_t>(-1);  // place in the scene's behaviour list
};

/// Implements clone() for a behaviour type D.
template <class D>
using BehaviourOf = ComponentOf<D, Behaviour>;

}  // namespace bb
