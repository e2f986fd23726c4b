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
#include "engine/render/render_thread.h"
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
  // With a render thread the renderer takes it with the next frame it draws.
  if (!thread_) renderer_->set_quality(q);
}

void RenderSystem::set_bloom_scale(float scale) {
  bloom_scale_ = scale;
  if (!thread_) renderer_->set_bloom_scale(scale);
}

const Frame& RenderSystem::last_frame() const {
  wait_drawn();
  return built_[latest_ < 0 ? 0 : latest_].frame;
}

bool RenderSystem::screenshot(const std::string& path) {
  bool ok = false;
  on_drawing_thread([&] {
    if (latest_ >= 0 && renderer_->draws_to_window()) {
      // The window may have swapped since: the same frame again, into the renderer's own image.
      renderer_->set_offscreen(true);
      draw_built_frame(built_[latest_]);
      renderer_->set_offscreen(false);
    }
    ok = renderer_->screenshot(path);
  });
  return ok;
}

void RenderSystem::on_drawing_thread(const std::function<void()>& work) {
  if (thread_) thread_->run(work);
  else work();
}

bool RenderSystem::start_render_thread(std::function<bool(std::string&)> attach, std::function<void()> detach,
                                       std::string& error) {
  if (thread_) return true;
  RenderThread::Hooks hooks;
  hooks.attach = std::move(attach);
  hooks.detach = std::move(detach);
  hooks.draw = [this](int slot) { draw_and_show(built_[slot], built_number_[slot]); };
  thread_ = RenderThread::start(std::move(hooks), error);
  return thread_ != nullptr;
}

void RenderSystem::wait_drawn() const {
  if (thread_) thread_->wait();
}

const RenderSystem::DrawReport* RenderSystem::drawn_report(long frame) const {
  for (int i = 0; i < 2; ++i) {
    if (built_number_[i] != frame || frame == 0) continue;
    // The buffer built last may still be in flight; once the thread is idle its report is there.
    if (thread_ && i == latest_ && thread_->busy()) return nullptr;
    return built_[i].report.frame == frame ? &built_[i].report : nullptr;
  }
  return nullptr;
}

void RenderSystem::stop_render_thread() {
  if (!thread_) return;
  // Uploaded meshes and textures belong to the context, which the thread holds.
  thread_->run([this] { renderer_.reset(); });
  thread_.reset();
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
  // This buffer is not in flight: the frame handed over before the last one is drawn by now.
  Built& b = built_[building_];
  const auto build_start = std::chrono::steady_clock::now();
  build_frame(engine, b.frame);
  build_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - build_start).count();
  extra_cameras_.clear();
  for (Camera* c : cameras_)
    if (c != main_camera_ && c->active_and_enabled()) extra_cameras_.push_back(c);
  std::stable_sort(extra_cameras_.begin(), extra_cameras_.end(),
                   [](const Camera* x, const Camera* y) { return x->depth < y->depth; });
  b.extra_views.clear();
  for (Camera* c : extra_cameras_) {
    const Pose eye = drawn(c->object(), c->drawn_state(), draw_fraction_);
    b.extra_views.push_back(c->view_at(eye.position, eye.rotation));
  }
  b.width = engine.screen_width();
  b.height = engine.screen_height();
  b.quality = quality_;
  b.bloom_scale = bloom_scale_;
  built_number_[building_] = engine.time().draw_count;
  latest_ = building_;
  if (thread_) {
    wait_seconds_ = thread_->submit(building_);
    building_ ^= 1;
  } else {
    wait_seconds_ = 0;
    draw_and_show(b, built_number_[building_]);
  }
}

void RenderSystem::draw_and_show(Built& b, long number) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = thread_cpu_seconds();
  if (renderer_->quality() != b.quality) renderer_->set_quality(b.quality);
  if (renderer_->bloom_scale() != b.bloom_scale) renderer_->set_bloom_scale(b.bloom_scale);
  draw_built_frame(b);
  if (present_) present_();
  const auto end = std::chrono::steady_clock::now();
  b.report.frame = number;
  b.report.seconds = std::chrono::duration<double>(end - start).count();
  b.report.cpu_seconds = thread_cpu_seconds() - cpu_start;
  b.report.shown_at = std::chrono::duration<double>(end.time_since_epoch()).count();
  b.report.draw_calls = renderer_->stats().draw_calls;
  b.report.uploads = renderer_->stats().uploads;
}

void RenderSystem::draw_built_frame(Built& b) {
  Frame& frame = b.frame;
  renderer_->begin_frame(b.width, b.height);
  if (b.extra_views.empty()) {
    renderer_->draw(frame);
  } else {
    // The world through the main camera, then through each other camera in its own rect, then
    // the interface over everything. The frame keeps the main camera for last_frame().
    std::vector<OverlayItem> overlay;
    overlay.swap(frame.overlay);
    const std::optional<CameraView> main_view = frame.camera;
    if (main_view) renderer_->draw(frame);
    for (const CameraView& view : b.extra_views) {
      frame.camera = view;
      renderer_->draw(frame);
    }
    frame.camera.reset();
    frame.overlay.swap(overlay);
    renderer_->draw(frame);
    frame.camera = main_view;
  }
  renderer_->end_frame();
}

RenderSystem::~RenderSystem() { stop_render_thread(); }

void RenderSystem::shutdown(Engine&) {
  stop_render_thread();
  present_ = nullptr;
  // Uploaded meshes and textures belong to the window's GL context, which goes before the engine.
  renderer_ = std::make_unique<NullRenderer>();
  renderer_->set_quality(quality_);
}

}  // namespace bb
