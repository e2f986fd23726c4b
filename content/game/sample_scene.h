#pragma once

namespace bb {
class Scene;
}

namespace bb::content {

/// A small scene to drive the engine and automation with: a few objects, a hierarchy,
/// tags and a behaviour that moves and counts.
void build_sample_scene(Scene& scene);

}  // namespace bb::content
