/*
 * Drives keyframed clips on an object and its children. A trigger or the enabling of the animator
 * picks a clip through play(), on_frame() moves the clock, and apply() samples each track and
 * writes it to the object its path leads to. `playing_` and `time_` are the whole playback state,
 * and `playing_` may be an index into `clips_`, so entries must not be removed or reordered while
 * one plays.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/color_targets.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace bb {
namespace {

// Sampling searches the keys by time and length() reads the last one, so both need this order. The
// stable sort keeps keys of equal time as they were added.
void sort_keys(AnimationClip& clip) {
  for (auto& track : clip.tracks)
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

}  // namespace

Animator::Animator(const Animator& o) : Animator(o, std::vector<Named>(o.clips_), AnimationClip(o.entry_)) {}

Animator::Animator(const Animator& o, std::vector<Named>&& clips, AnimationClip&& entry)
    : BehaviourOf<Animator>(o), clips_(std::move(clips)), entry_(std::move(entry)), has_entry_(o.has_entry_) {}

bool Animator::become_copy_of(const Component& original) {
  // The clips are copied over the old ones (the same template's, so of the same sizes: nothing
  // is allocated), then the animator is made again around them as the copy constructor makes it.
  const auto& from = static_cast<const Animator&>(original);
  // Moved out so that their storage outlives the destructor call below. `original` must be another
  // Animator, since this one's clips are gone from here on.
  std::vector<Named> clips = std::move(clips_);
  AnimationClip entry = std::move(entry_);
  clips = from.clips_;
  entry = from.entry_;
  this->~Animator();
  ::new (static_cast<void*>(this)) Animator(from, std::move(clips), std::move(entry));
  return true;
}

void Animator::add_clip(std::string trigger, AnimationClip clip) {
  sort_keys(clip);
  for (auto& named : clips_)
    if (named.trigger == trigger) {
      // Replacing in place keeps the index, so if this clip is playing, the new one carries on
      // from the same time.
      named.clip = std::move(clip);
      return;
    }
  clips_.push_back({std::move(trigger), std::move(clip)});
}

void Animator::set_entry_clip(AnimationClip clip) {
  sort_keys(clip);
  entry_ = std::move(clip);
  has_entry_ = true;
}

bool Animator::has_clip(std::string_view trigger) const {
  return std::any_of(clips_.begin(), clips_.end(), [&](const Named& n) { return n.trigger == trigger; });
}

void Animator::set_trigger(std::string_view name) {
  if (!active_and_enabled()) return;
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].trigger == name) {
      play(static_cast<int>(i));
      return;
    }
}

std::string_view Animator::playing_trigger() const {
  return playing_ >= 0 ? std::string_view(clips_[static_cast<size_t>(playing_)].trigger) : std::string_view();
}

const AnimationClip* Animator::current() const {
  if (playing_ == kEntry) return &entry_;
  if (playing_ >= 0 && static_cast<size_t>(playing_) < clips_.size()) return &clips_[static_cast<size_t>(playing_)].clip;
  return nullptr;
}

// Writes the values at time 0 at once, so the object does not keep its old pose until the next
// frame.
void Animator::play(int which) {
  playing_ = which;
  time_ = 0;
  if (const AnimationClip* clip = current()) apply(*clip, 0);
}

void Animator::on_enable() {
  if (has_entry_) play(kEntry);
}

// The clock is not resumed later: enabling again starts the entry clip, or nothing when there is
// none.
void Animator::on_disable() { playing_ = kNone; }

void Animator::on_frame() {
  const AnimationClip* clip = current();
  if (!clip) return;
  const Time& t = time();
  time_ += clip->unscaled_time ? t.unscaled_delta : t.frame_delta;
  const float length = clip->length();
  if (time_ >= length) {
    if (clip->loop && length > 0) {
      // Keeps the overshoot so the loop stays in step: at length 2, a time of 2.3 becomes 0.3. The
      // length check above avoids a remainder by zero.
      time_ = std::fmod(time_, length);
    } else {
      playing_ = kNone;
      apply(*clip, length);
      return;
    }
  }
  apply(*clip, time_);
}

// Walks down one name at a time. Empty parts are skipped, so "" gives the animator's own object
// and "Panel//Title" equals "Panel/Title".
Object* Animator::resolve(std::string_view path) const {
  Object* o = &object();
  while (o && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty()) o = o->child(part);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return o;
}

void Animator::apply(const AnimationClip& clip, float t) {
  for (const auto& track : clip.tracks) {
    if (track.keys.empty()) continue;
    Object* target = resolve(track.path);
    if (!target) continue;
    switch (track.property) {
      case AnimProperty::Position: {
        const Vec3 v = sample_value(track.keys, t);
        if (auto* rt = target->get<RectTransform>()) rt->anchored_position = {v.x, v.y};
        else target->set_local_position(v);
        break;
      }
      case AnimProperty::Rotation:
        // The angles are blended before the quaternion is made; blending quaternions would lose a
        // full turn from 0 to 360.
        target->set_local_rotation(Quat::euler(sample_value(track.keys, t)));
        break;
      case AnimProperty::Scale:
        target->set_local_scale(sample_value(track.keys, t));
        break;
      case AnimProperty::Color:
        set_object_color(*target, sample_color(track.keys, t));
        break;
    }
  }
}

}  // namespace bb
