#pragma once
// The on-screen run controls and the pause overlay of "GUI Settings".
//
// The controls sit where the thumbs rest on a phone held in landscape: two clusters in the bottom
// corners, kept below the lane along which the pieces come at the character, and the pause in
// the top corner, away from the thumbs. Touch zones (index: action): 0 jump, 1 gravity, 2 drop at
// the touch, 3 drop at the tap, 4 boost while held, 5 pause; "Special" is a virtual button.

#include "engine/core/object_id.h"

namespace bb {
class Object;
class Scene;
}  // namespace bb

namespace bb::content {

/// "Mobile Controls" under `gui`, inactive until a run starts; returns it.
ObjectId build_run_controls(Scene& scene, Object& gui);
/// The overlay "Pause" under `gui` (Continue, Restart, Home), inactive until the pause.
void build_pause_overlay(Scene& scene, Object& gui);

}  // namespace bb::content
