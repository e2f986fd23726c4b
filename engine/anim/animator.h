#pragma once
// The animator: plays named clips on its object when triggered.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/behaviour.h"

namespace bb {

/// Plays one clip at a time. `set_trigger(name)` starts the clip added under that name from its
/// start (replacing the one playing); the entry clip, when there is one, starts each time the
/// animator becomes enabled on an active object. A clip advances in the frame handler by the
/// scaled frame time (real frame time for unscaled clips), writes its values, and at its end
/// writes its last values and stops, leaving the object to the game until the next trigger.
///
/// While disabled (or on an inactive object) the animator moves nothing and ignores triggers;
/// disabling it stops the clip where it is. An unknown trigger does nothing.
/// Copies get the clips, not what is playing.
class Animator : public BehaviourOf<Animator> {
 public:
  Animator() = default;
  Animator(const Animator& o);

  /// Adds a clip under a trigger name; a clip already under that name is replaced.
  void add_clip(std::string trigger, AnimationClip clip);
  /// The clip played whenever the animator is enabled (its default state).
  void set_entry_clip(AnimationClip clip);
  bool has_clip(std::string_view trigger) const;
  void set_trigger(std::string_view name);

  bool playing() const { return playing_ != kNone; }
  /// The trigger of the clip playing ("" for the entry clip or none).
  std::string_view playing_trigger() const;
  /// Seconds into the clip playing.
  float clip_time() const { return time_; }

  void on_enable() override;
  void on_disable() override;
  void on_frame() override;

  /// A fresh copy of `original`, in place, whose clips keep their room.
  bool become_copy_of(const Component& original) override;

 private:
  static constexpr int kNone = -2;
  static constexpr int kEntry = -1;
  struct Named {
    std::string trigger;
    AnimationClip clip;
  };
  // The copy constructor's work, with the clips already copied.
  Animator(const Animator& o, std::vector<Named>&& clips, AnimationClip&& entry);
  const AnimationClip* current() const;
  void play(int which);
  void apply(const AnimationClip& clip, float t);
  Object* resolve(std::string_view path) const;

  std::vector<Named> clips_;
  AnimationClip entry_;
  bool has_entry_ = false;
  int playing_ = kNone;  // index into clips_, kEntry or kNone
  float time_ = 0;
};

}  // namespace bb
