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

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/system.h"
#include "engine/render/frame.h"
#include "engine/render/renderer.h"

namespace bb {

class Camera;
class MeshRenderer;
class Light;
class SpriteRenderer;
class LineRenderer;
class ParticleSystem;

class RenderSystem final : public System {
 public:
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

  /// The frame built by the last render phase (empty before the first).
  const Frame& last_frame() const { return frame_; }
  /// Writes the last drawn frame as a PNG. False when the renderer has no pixels (headless) or the
  /// file cannot be written.
  bool screenshot(const std::string& path);
  /// Headless runs switch frame building off: nothing would see it, and it costs more than the
  /// game. Particles still move. On by default.
  void set_build_frames(bool on) { build_frames_ = on; }
  Renderer& renderer() { return *renderer_; }

  /// Fills `frame` from the scene as the render phase does, without simulating or drawing.
  void build_frame(Engine& engine, Frame& frame);

  void render_phase(Engine& engine) override;
  /// Releases the GPU renderer while its window still exists (a null renderer takes its place).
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

  std::unique_ptr<Renderer> renderer_;
  Lighting lighting_;
  Fog fog_;
  Frame frame_;
  bool build_frames_ = true;
  Camera* main_camera_ = nullptr;        // found by the last build_frame
  std::vector<Camera*> extra_cameras_;  // scratch: cameras drawn after the main one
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
};

}  // namespace bb
