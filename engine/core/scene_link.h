#pragma once
// SceneLink: a way from one scene to another for interface controls. It offers the operation
// "Load", which switches to the scene named in `scene` at the end of the frame
// (Engine::switch_scene: an unknown name logs one line and leaves the scene as it is).

#include <string>

#include "engine/core/behaviour.h"

namespace bb {

class SceneLink : public BehaviourOf<SceneLink> {
 public:
  SceneLink() = default;
  explicit SceneLink(std::string target) : scene(std::move(target)) {}
  SceneLink(const SceneLink& o) : BehaviourOf<SceneLink>(o), scene(o.scene) {}

  std::string scene;  ///< the scene "Load" opens

  void offer(Operations& ops) override;
};

}  // namespace bb
