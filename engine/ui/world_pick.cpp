#include "engine/ui/world_pick.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera_component.h"

namespace bb {

Object* world_object_at(Engine& engine, Vec2 screen) {
  Camera* cam = Camera::main(engine.scene());
  PhysicsSystem* physics = engine.system<PhysicsSystem>();
  if (!cam || !physics) return nullptr;
  const Ray ray = cam->screen_point_to_ray(screen);
  if (const auto hit = physics->raycast(ray.origin, ray.direction, cam->far_clip, true)) return hit->object;
  // The 2D world lies in the plane z = 0; a ray along that plane meets it where it starts.
  Vec3 at = ray.origin;
  if (std::fabs(ray.direction.z) > 1e-6f) at = ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);
  const auto hits = physics->overlap_point2d({at.x, at.y}, true);
  return hits.empty() ? nullptr : hits.front().object;
}

}  // namespace bb
