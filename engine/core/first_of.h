#pragma once
// FirstOf<T>: Scene::find_first<T>() remembered between frames, for a behaviour that needs "the
// first T in the scene" every frame. The answer is looked up again only when it may have changed:
// the object found is gone or inactive, an existing object became active or gained a component
// (it may be an earlier match), or nothing was found and objects have been created since.
#include <cstdint>

#include "engine/core/object_id.h"
#include "engine/core/scene.h"

namespace bb {

template <class T>
class FirstOf {
 public:
  FirstOf() = default;
  // A copy (a template's copy of its behaviour) looks up afresh in its own scene.
  FirstOf(const FirstOf&) {}
  FirstOf& operator=(const FirstOf&) {
    searched_ = false;
    return *this;
  }

  T* get(const Scene& scene) {
    if (!still_first(scene)) {
      found_ = scene.find_first<T>();
      id_ = found_ ? found_->object().id() : ObjectId{};
      arrivals_ = scene.arrivals();
      creations_ = scene.creations();
      searched_ = true;
    }
    return found_;
  }

 private:
  bool still_first(const Scene& scene) const {
    if (!searched_ || scene.arrivals() != arrivals_) return false;
    if (!found_) return scene.creations() == creations_;
    const Object* o = scene.get(id_);
    return o && o->active() && !o->destroyed();
  }

  T* found_ = nullptr;
  ObjectId id_{};
  std::uint64_t arrivals_ = 0;
  std::uint64_t creations_ = 0;
  bool searched_ = false;
};

}  // namespace bb
