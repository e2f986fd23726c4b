#pragma once
// Finding objects of the scene while it is being built, active or not.

#include <string_view>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace bb::content {

/// The first object named `name`, active or not (the builders reach objects that wait inactive,
/// such as the UFO, and screens that start hidden). Null when there is none.
inline Object* find_any(Scene& scene, std::string_view name) {
  for (Object* o : scene.objects())
    if (o && o->name() == name) return o;
  return nullptr;
}

}  // namespace bb::content
