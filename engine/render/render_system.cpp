#include "engine/render/render_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera_component.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

namespace bb {

namespace {
// Keeps the particles' stream apart from the game's generator even though both start from one seed.
constexpr uint64_t kParticleSeedSalt = 0x9E3779B97F4A7C15ull;

Pose world_pose(const Object& o) { return {o.position(), o.rotation(), o.lossy_scale()}; }
}  // namespace

Pose rule_state_pose(const Object& o, const DrawnState& s, const Time& time) {
  Pose p = world_pose(o);
  if (time.step_count == 0) return p;
  const float a = time.step_progress;
  // The nearest body at or above the object that the last fixed step moved carries it.
  const Object* body = &o;
  while (body && body->step_motion().step != time.step_count) body = body->parent();
  if (body) {
    const Object::StepMotion& m = body->step_motion();
    const Vec3 at = lerp(m.from_position, m.to_position, a);
    const Quat turn = (nlerp(m.from_rotation, m.to_rotation, a) * m.to_rotation.conjugate()).normalized();
    // The body's step taken back, applied to everything it carries (and to code's own moves since).
    p.position = at + turn * (p.position - m.to_position);
    p.rotation = (turn * p.rotation).normalized();
    return p;
  }
  // Moved by a step handler: between its poses after the last two steps, unless it moved since
  // (then it is where code put it) or jumped.
  const bool same = p.position == s.step_after.position && p.rotation == s.step_after.rotation &&
                    p.scale == s.step_after.scale;
  if (s.step != time.step_count || !same ||
      (s.step_after.position - s.step_before.position).length() > RenderSystem::kTeleportDistance)
    return p;
  return {lerp(s.step_before.position, s.step_after.position, a),
          nlerp(s.step_before.rotation, s.step_after.rotation, a), lerp(s.step_before.scale, s.step_after.scale, a)};
}

RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {
  if (!renderer_) renderer_ = std::make_unique<NullRenderer>();
  quality_ = renderer_->quality();
  // Room up front for a busy scene's drawn components, so that a crowded moment in a run does
  // not grow the lists (a run allocates nothing once warmed up).
  meshes_.reserve(1024);
  sprites_.reserve(256);
  lines_.reserve(256);
  particles_.reserve(256);
}

RenderSystem::~RenderSystem() = default;

int RenderSystem::add_overlay_source(OverlaySource source) {
  int handle = next_source_++;
  sources_.push_back({handle, std::move(source)});
  return handle;
}

void RenderSystem::remove_overlay_source(int handle) {
  std::erase_if(sources_, [handle](const Source& s) { return s.handle == handle; });
}

void RenderSystem::set_quality(Quality q) {
  quality_ = q;
  renderer_->set_quality(q);
}

bool RenderSystem::screenshot(const std::string& path) {
  if (renderer_->draws_to_window() && drawn_width_ > 0) {
    // The window may have swapped since: the same frame again, into the renderer's own image.
    renderer_->set_offscreen(true);
    draw_built_frame(drawn_width_, drawn_height_);
    renderer_->set_offscreen(false);
  }
  return renderer_->screenshot(path);
}

void RenderSystem::join(ParticleSystem& c) {
  if (!particle_random_seeded_) {
    particle_random_.reseed(c.engine().config().seed ^ kParticleSeedSalt);
    particle_random_seeded_ = true;
  }
  particles_.push_back(&c);
}

void RenderSystem::add_lights(Frame& frame) const {
  bool have_sun = false;
  for (const Light* l : lights_) {
    const Object& o = l->object();
    if (l->type == LightType::Directional) {
      if (have_sun) continue;
      have_sun = true;
      frame.lighting.sun = {o.forward(), l->color, l->intensity};
    } else {
      frame.lighting.points.push_back({o.position(), l->color, l->intensity, l->range});
    }
  }
  auto& points = frame.lighting.points;
  if (frame.camera && points.size() > static_cast<size_t>(Lighting::kMaxPointLights)) {
    // The renderer takes the first few: make them the ones nearest the camera.
    Vec3 eye = frame.camera->position;
    std::stable_sort(points.begin(), points.end(), [eye](const PointLight& a, const PointLight& b) {
      return (a.position - eye).length() < (b.position - eye).length();
    });
  }
}

void RenderSystem::after_load(Engine&) {
  // Skipping a number breaks every component's run of states.
  ++state_;
  state_frame_ = -1;
}

void RenderSystem::physics_step(Engine& engine, float) {
  if (!build_frames_) return;
  const uint64_t n = engine.time().step_count;
  auto note = [n](const Object& o, DrawnState& s) {
    const Pose now = world_pose(o);
    s.step_before = s.step != 0 && s.step + 1 == n ? s.step_after : now;
    s.step_after = now;
    s.step = n;
  };
  for (Camera* c : cameras_) note(c->object(), c->drawn_state());
  for (MeshRenderer* m : meshes_) note(m->object(), m->drawn_state());
  for (SpriteRenderer* s : sprites_) note(s->object(), s->drawn_state());
  for (LineRenderer* l : lines_)
    if (!l->use_world_space) note(l->object(), l->drawn_state());
}

void RenderSystem::take(const Object& o, DrawnState& s, const Time& time) const {
  const Pose now = rule_state_pose(o, s, time);
  const bool continues = s.state != 0 && s.state + 1 == state_ &&
                         (now.position - s.current.position).length() <= kTeleportDistance;
  s.previous = continues ? s.current : now;
  s.current = now;
  s.state = state_;
}

void RenderSystem::take_state(const Time& time) {
  if (time.frame_count == state_frame_) return;
  state_frame_ = time.frame_count;
  ++state_;
  for (Camera* c : cameras_) take(c->object(), c->drawn_state(), time);
  for (MeshRenderer* m : meshes_) take(m->object(), m->drawn_state(), time);
  for (SpriteRenderer* s : sprites_) take(s->object(), s->drawn_state(), time);
  for (LineRenderer* l : lines_)
    if (!l->use_world_space) take(l->object(), l->drawn_state(), time);
}

Pose RenderSystem::drawn(const Object& o, DrawnState& s, float fraction) const {
  if (s.state != state_) {
    // Not in the newest state (joined since): drawn where it is.
    s.drawn = world_pose(o);
    return s.drawn;
  }
  s.drawn = {lerp(s.previous.position, s.current.position, fraction),
             nlerp(s.previous.rotation, s.current.rotation, fraction),
             lerp(s.previous.scale, s.current.scale, fraction)};
  return s.drawn;
}

void RenderSystem::build_frame(Engine& engine, Frame& frame) {
  take_state(engine.time());
  draw_fraction_ = engine.time().draw_fraction;
  frame.clear();
  frame.lighting = lighting_;
  frame.fog = fog_;
  main_camera_ = Camera::main(engine.scene());
  if (main_camera_) {
    const Pose eye = drawn(main_camera_->object(), main_camera_->drawn_state(), draw_fraction_);
    frame.camera = main_camera_->view_at(eye.position, eye.rotation);
  }
  add_lights(frame);

  for (MeshRenderer* m : meshes_) {
    if (!m->mesh) continue;
    const Pose p = drawn(m->object(), m->drawn_state(), draw_fraction_);
    frame.meshes.push_back({m->mesh, m->shared_material(), Mat4::trs(p.position, p.rotation, p.scale)});
  }
  for (SpriteRenderer* s : sprites_) {
    const Pose p = drawn(s->object(), s->drawn_state(), draw_fraction_);
    SpriteDraw d;
    d.position = p.position;
    d.size = {s->size.x * p.scale.x, s->size.y * p.scale.y};
    d.color = s->color;
    d.texture = s->texture;
    d.billboard = s->billboard;
    d.rotation = p.rotation;
    d.blend = s->blend;
    frame.sprites.push_back(std::move(d));
  }
  for (LineRenderer* l : lines_) {
    if (l->positions.size() < 2) continue;
    LineDraw d;
    d.points = l->positions;
    if (!l->use_world_space) {
      const Pose p = drawn(l->object(), l->drawn_state(), draw_fraction_);
      for (Vec3& q : d.points) q = p.position + p.rotation * bb::scale(p.scale, q);
    }
    d.width = l->width;
    d.color = l->color;
    d.end_color = l->end_color;
    d.texture = l->texture;
    d.loop = l->loop;
    d.blend = l->blend;
    frame.lines.push_back(std::move(d));
  }
  for (const ParticleSystem* p : particles_) p->append_to(frame.particles);

  for (size_t i = 0; i < sources_.size(); ++i) {
    try {
      sources_[i].fn(frame.overlay);
    } catch (const std::exception& e) {
      engine.report_error(std::string("error in an overlay source: ") + e.what());
    } catch (...) {
      engine.report_error("error in an overlay source");
    }
  }
}

void RenderSystem::render_phase(Engine& engine) {
  float dt = engine.time().draw_delta;
  // Emitting may not change the list, but index anyway so nothing can invalidate the walk.
  for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->simulate(dt);
  if (!build_frames_) return;
  const auto build_start = std::chrono::steady_clock::now();
  build_frame(engine, frame_);
  build_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - build_start).count();
  extra_cameras_.clear();
  for (Camera* c : cameras_)
    if (c != main_camera_ && c->active_and_enabled()) extra_cameras_.push_back(c);
  std::stable_sort(extra_cameras_.begin(), extra_cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  extra_views_.clear();
  for (Camera* c : extra_cameras_) {
    const Pose eye = drawn(c->object(), c->drawn_state(), draw_fraction_);
    extra_views_.push_back(c->view_at(eye.position, eye.rotation));
  }
  draw_built_frame(engine.screen_width(), engine.screen_height());
}

void RenderSystem::draw_built_frame(int width, int height) {
  drawn_width_ = width;
  drawn_height_ = height;
  renderer_->begin_frame(width, height);
  if (extra_views_.empty()) {
    renderer_->draw(frame_);
  } else {
    // The world through the main camera, then through each other camera in its own rect, then
    // the interface over everything. The frame keeps the main camera for last_frame().
    std::vector<OverlayItem> overlay;
    overlay.swap(frame_.overlay);
    const std::optional<CameraView> main_view = frame_.camera;
    if (main_view) renderer_->draw(frame_);
    for (const CameraView& view : extra_views_) {
      frame_.camera = view;
      renderer_->draw(frame_);
    }
    frame_.camera.reset();
    frame_.overlay.swap(overlay);
    renderer_->draw(frame_);
    frame_.camera = main_view;
  }
  renderer_->end_frame();
}

void RenderSystem::shutdown(Engine&) {
  // Uploaded meshes and textures belong to the window's GL context, which goes before the engine.
  renderer_ = std::make_unique<NullRenderer>();
  renderer_->set_quality(quality_);
}

}  // namespace bb
