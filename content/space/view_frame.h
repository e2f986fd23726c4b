#pragma once
// ViewFrame: the walls the balls bounce on. It keeps its four children "Wall Left", "Wall
// Right", "Wall Top" and "Wall Bottom" (static 2D boxes) just outside the main camera's view,
// and its own line renderer on the view's edge, whatever the size of the screen.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace bb {
class Scene;
}

namespace bb::content::space {

class ViewFrame : public BehaviourOf<ViewFrame> {
 public:
  void on_start() override;
  void on_frame() override;

  /// Builds the frame object with its walls and line.
  static Object& build(Scene& scene);

 private:
  void fit();
  Vec3 low_{}, high_{};  // the view's corners last fitted (runtime)
};

}  // namespace bb::content::space
