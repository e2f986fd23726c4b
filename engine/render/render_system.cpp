#include "engine/render/render_system.h"

#include <algorithm>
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
}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {
  if (!renderer_) renderer_ = std::make_unique<NullRenderer>();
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

bool RenderSystem::screenshot(const std::string& path) { return renderer_->screenshot(path); }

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

void RenderSystem::build_frame(Engine& engine, Frame& frame) {
  frame.clear();
  frame.lighting = lighting_;
  frame.fog = fog_;
  main_camera_ = Camera::main(engine.scene());
  if (main_camera_) frame.camera = main_camera_->view();
  add_lights(frame);

  for (const MeshRenderer* m : meshes_) {
    if (!m->mesh) continue;
    const Object& o = m->object();
    frame.meshes.push_back({m->mesh, m->shared_material(), Mat4::trs(o.position(), o.rotation(), o.lossy_scale())});
  }
  for (const SpriteRenderer* s : sprites_) {
    const Object& o = s->object();
    Vec3 scale = o.lossy_scale();
    SpriteDraw d;
    d.position = o.position();
    d.size = {s->size.x * scale.x, s->size.y * scale.y};
    d.color = s->color;
    d.texture = s->texture;
    d.billboard = s->billboard;
    d.rotation = o.rotation();
    d.blend = s->blend;
    frame.sprites.push_back(std::move(d));
  }
  for (const LineRenderer* l : lines_) {
    if (l->positions.size() < 2) continue;
    LineDraw d;
    d.points = l->positions;
    if (!l->use_world_space) {
      const Object& o = l->object();
      for (Vec3& p : d.points) p = o.transform_point(p);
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
  float dt = engine.time().frame_delta;
  // Emitting may not change the list, but index anyway so nothing can invalidate the walk.
  for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->simulate(dt);
  if (!build_frames_) return;
  build_frame(engine, frame_);
  renderer_->begin_frame(engine.screen_width(), engine.screen_height());
  extra_cameras_.clear();
  for (Camera* c : cameras_)
    if (c != main_camera_ && c->active_and_enabled()) extra_cameras_.push_back(c);
  if (extra_cameras_.empty()) {
    renderer_->draw(frame_);
  } else {
    // The world through the main camera, then through each other camera in its own rect, then
    // the interface over everything. The frame keeps the main camera for last_frame().
    std::stable_sort(extra_cameras_.begin(), extra_cameras_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    std::vector<OverlayItem> overlay;
    overlay.swap(frame_.overlay);
    const std::optional<CameraView> main_view = frame_.camera;
    if (main_view) renderer_->draw(frame_);
    for (Camera* c : extra_cameras_) {
      frame_.camera = c->view();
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
}

}  // namespace bb
