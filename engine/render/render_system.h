#pragma once
// The rendering system: in the render phase it turns the active rendering components of the live
// scene into one Frame and hands it to its Renderer (GL ES in a window, the null renderer headless,
// which still builds the frame).
//
// What goes into the frame, each render phase:
//   camera     Camera::main(scene), over the whole screen; none: only the overlay is drawn
//   lighting   lighting() with the first active directional Light as its sun, and the point
//              lights of lighting() and of active point Lights, the ones nearest the camera first
//   fog        fog()
//   meshes, sprites, lines, particles   every active and enabled component, in the order they
//              became active (particles are simulated first, by the frame's scaled time)
//   overlay    the items that each overlay source adds, sources in the order they were added
//
// Cameras, meshes, sprites and lines are drawn between the rules' last two states, not where the
// rules left them (docs/engine.md, "Drawn frames"): after each frame of the rules the system takes
// every such component's world pose (what the last fixed step moved, part of the way back along
// that step), and each drawn frame shows them Time::draw_fraction of the way from the previous state
// to the newest.
// A component without a previous state (new, just activated, after a reload) or one that moved more
// than kTeleportDistance between the two is drawn at its newest state.
//
// Drawing: each render phase builds the frame into one of two buffers and draws it, on this thread,
// or, once start_render_thread() has run, on the render thread while the main thread goes on
// (docs/engine.md, "The render thread"). The buffer handed over is only read until it is drawn;
// the next frame is built into the other one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/system.h"
#include "engine/render/frame.h"
#include "engine/render/renderer.h"
#include "engine/render/render_thread.h"

namespace bb {

class Camera;
class MeshRenderer;
class Light;
class SpriteRenderer;
class LineRenderer;
class ParticleSystem;

class Object;
struct Time;
struct Pose;
struct DrawnState;

class RenderSystem final : public System {
 public:
  /// Farther than this (world units) between two states of the rules is a jump, not motion.
  static constexpr float kTeleportDistance = 2.0f;

  using OverlaySource = std::function<void(std::vector<OverlayItem>& items)>;

  /// A null renderer is replaced by the NullRenderer.
  explicit RenderSystem(std::unique_ptr<Renderer> renderer);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  /// Ambient, sun and rim settings of the scene (scene content sets them; Light components add to them).
  Lighting& lighting() { return lighting_; }
  /// Distance fog of the scene.
  Fog& fog() { return fog_; }

  /// Adds a source of overlay items, called once per render phase after the world is gathered.
  /// Returns a handle for remove_overlay_source.
  int add_overlay_source(OverlaySource source);
  void remove_overlay_source(int handle);

  /// The frame built by the last render phase (empty before the first); waits until it is drawn.
  /// Valid until the next render phase.
  const Frame& last_frame() const;
  /// Writes the last drawn frame as a PNG, once it is drawn. False when the renderer has no pixels
  /// (headless) or the file cannot be written. A renderer that draws to the window draws that frame
  /// again offscreen for it, so the window may have swapped since.
  bool screenshot(const std::string& path);

  /// What drawing one frame took, known once it is drawn.
  struct DrawReport {
    long frame = 0;          ///< Time::draw_count of the frame (0: none)
    double seconds = 0;      ///< wall clock, drawing and showing it
    double cpu_seconds = 0;  ///< CPU time of the thread that drew it, meanwhile
    double shown_at = 0;     ///< steady-clock seconds when it was shown
    int draw_calls = 0;      ///< GL draw calls it took
    int uploads = 0;         ///< meshes, textures and texts it made for the GPU (RenderStats::uploads)
  };
  /// Called on the drawing thread after each frame is drawn, to show it (the window's swap).
  void set_present(std::function<void()> present) { present_ = std::move(present); }
  /// From now on frames are drawn on a render thread of their own; `attach` takes the GL context
  /// there (the caller lets it go first), `detach` lets it go when the thread ends. False with a
  /// reason when the thread could not take the context: frames are then still drawn here.
  bool start_render_thread(std::function<bool(std::string&)> attach, std::function<void()> detach,
                           std::string& error);
  bool has_render_thread() const { return thread_ != nullptr; }
  /// The report of drawn frame `frame` once it is drawn; nullptr while it is in flight or when it
  /// is not one of the last two frames built.
  const DrawReport* drawn_report(long frame) const;
  /// Waits until the frame in flight, if any, is drawn.
  void wait_drawn() const;
  /// Seconds the last render phase waited for the previous frame's draw before handing its own over.
  double last_wait_seconds() const { return wait_seconds_; }
  /// Runs `work` where the GL context is current (on the render thread once nothing is in flight,
  /// else here) and waits for it: the way to touch the renderer from outside the render phase.
  void on_drawing_thread(const std::function<void()>& work);
  /// Headless runs switch frame building off: nothing would see it, and it costs more than the
  /// game. Particles still age and die on time, but unseen ones are not moved. On by default.
  void set_build_frames(bool on) { build_frames_ = on; }
  bool builds_frames() const { return build_frames_; }
  /// Wall-clock seconds the last render phase spent building its frame (before any GL call).
  double last_build_seconds() const { return build_seconds_; }
  /// The renderer. With a render thread it belongs to that thread: call it only through
  /// on_drawing_thread() (its settings through set_quality and set_bloom_scale).
  Renderer& renderer() { return *renderer_; }
  const Renderer& renderer() const { return *renderer_; }
  /// Scales the renderer's glow (Renderer::set_bloom_scale), from the next frame drawn.
  void set_bloom_scale(float scale);
  float bloom_scale() const { return bloom_scale_; }
  /// The drawing quality: the renderer's (Low: no bloom passes) and the particles' share (Low: half
  /// of what each particle system emits). High by default.
  void set_quality(Quality q);
  Quality quality() const { return quality_; }
  /// The share of emitted particles that are made at this quality (1 high, 0.5 low).
  float particle_share() const { return quality_ == Quality::Low ? kLowParticleShare : 1.0f; }
  static constexpr float kLowParticleShare = 0.5f;

  /// Fills `frame` from the scene as the render phase does, without simulating or drawing.
  void build_frame(Engine& engine, Frame& frame);

  void render_phase(Engine& engine) override;
  /// After each fixed step (and the physics step before it): every drawn component's world pose.
  void physics_step(Engine& engine, float dt) override;
  /// A loaded scene starts without previous states: nothing is drawn between a reload's two sides.
  void after_load(Engine& engine) override;
  /// Releases the GPU renderer while its window still exists (a null renderer takes its place),
  /// on the render thread, which then ends.
  void shutdown(Engine& engine) override;

  // --- registration: the components call these as they become active and inactive ---
  void join(Camera& c) { cameras_.push_back(&c); }
  void leave(Camera& c) { erase(cameras_, &c); }
  void join(MeshRenderer& c) { meshes_.push_back(&c); }
  void leave(MeshRenderer& c) { erase(meshes_, &c); }
  void join(Light& c) { lights_.push_back(&c); }
  void leave(Light& c) { erase(lights_, &c); }
  void join(SpriteRenderer& c) { sprites_.push_back(&c); }
  void leave(SpriteRenderer& c) { erase(sprites_, &c); }
  void join(LineRenderer& c) { lines_.push_back(&c); }
  void leave(LineRenderer& c) { erase(lines_, &c); }
  void join(ParticleSystem& c);
  void leave(ParticleSystem& c) { erase(particles_, &c); }

  /// Active, enabled cameras in the order they became active.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  /// The particles' own generator, seeded from the engine's seed (never the game's generator).
  Random& particle_random() { return particle_random_; }

 private:
  template <class T>
  static void erase(std::vector<T*>& list, T* item) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == item) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  void add_lights(Frame& frame) const;
  /// After a new frame of the rules: every drawn component's pose at that state.
  void take_state(const Time& time);
  void take(const Object& o, DrawnState& s, const Time& time) const;
  /// One built frame and what the drawing thread needs with it.
  struct Built {
    Frame frame;
    std::vector<CameraView> extra_views;  // what the other cameras saw, in drawing order
    int width = 0, height = 0;            // 0: nothing built into this buffer yet
    Quality quality = Quality::High;
    float bloom_scale = 1;
    DrawReport report;
  };
  /// Draws a built frame and shows it (on the drawing thread), noting what it took.
  void draw_and_show(Built& b, long number);
  /// Hands a built frame (through the main camera and then every other one) to the renderer.
  void draw_built_frame(Built& b);
  /// Ends the render thread, releasing the renderer on it.
  void stop_render_thread();
  /// The pose to draw now (also kept as the component's drawn pose).
  Pose drawn(const Object& o, DrawnState& s, float fraction) const;

  std::unique_ptr<Renderer> renderer_;
  Lighting lighting_;
  Fog fog_;
  Built built_[2];
  long built_number_[2] = {0, 0};  // Time::draw_count of the frame in each buffer
  int building_ = 0;               // the buffer the next render phase builds into
  int latest_ = -1;                // the buffer built last (-1: none yet)
  bool build_frames_ = true;
  Camera* main_camera_ = nullptr;        // found by the last build_frame
  std::vector<Camera*> extra_cameras_;  // scratch: cameras drawn after the main one
  std::function<void()> present_;
  std::unique_ptr<RenderThread> thread_;
  double wait_seconds_ = 0;
  float bloom_scale_ = 1;
  struct Source {
    int handle;
    OverlaySource fn;
  };
  std::vector<Source> sources_;
  int next_source_ = 1;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshes_;
  std::vector<Light*> lights_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<LineRenderer*> lines_;
  std::vector<ParticleSystem*> particles_;
  Random particle_random_;
  bool particle_random_seeded_ = false;
  uint64_t state_ = 0;        // number of the rules' state last taken
  long state_frame_ = -1;     // the rules' frame it was taken after
  float draw_fraction_ = 1;   // of the drawn frame being built
  double build_seconds_ = 0;
  Quality quality_ = Quality::High;
};

/// What is drawn of a component's object at this state of the rules: its world pose, moved back
/// along the last fixed step by the part of the step the game clock has not yet reached. A body
/// that step moved carries what is under it; else the component's own poses after the last two
/// steps (in `s`) say what the step did, when nothing moved it since.
Pose rule_state_pose(const Object& o, const DrawnState& s, const Time& time);

}  // namespace bb
