#include "content/game/sample_scene.h"

#include "engine/core/engine.h"
#include "engine/core/operations.h"
#include "engine/input/input.h"
#include "engine/store/settings_system.h"

namespace bb::content {

namespace {

/// Slides its object along x at one unit per second and counts seconds in the store.
class SampleMover : public BehaviourOf<SampleMover> {
 public:
  void on_start() override {
    schedule("Count", 0.5f, 1.0f, [this] {
      if (auto* s = engine().system<SettingsSystem>()) s->store().set_int("SampleSeconds", s->store().get_int("SampleSeconds") + 1);
    });
  }
  void on_frame() override {
    object().set_position(object().position() + Vec3{time().delta(), 0, 0});
    Input* in = engine().system<Input>();
    if (in && in->button_went_down("Boost")) bump("SampleBoosts", 1);
  }
  void offer(Operations& ops) override {
    ops.add_int("Bump", [this](int by) { bump("SampleBumps", by); });
  }

 private:
  void bump(const char* key, int by) {
    if (auto* s = engine().system<SettingsSystem>()) s->store().set_int(key, s->store().get_int(key) + by);
  }
};

}  // namespace

void build_sample_scene(Scene& scene) {
  Object* camera = scene.create("Main Camera");
  camera->set_position({0, 1, -10});
  Object* player = scene.create("Player");
  player->set_tag("Player");
  player->set_position({-1.1f, 0.5f, 2});
  player->add<SampleMover>();
  Object* menu = scene.create("Main Menu");
  Object* tutorial = scene.create("Tutorial", menu);
  tutorial->set_active(false);
  for (int i = 0; i < 3; ++i) {
    Object* block = scene.create("Block " + std::to_string(i));
    block->set_tag("Floor");
    block->set_position({static_cast<float>(i) * 2.5f, -2, 2});
  }
}

}  // namespace bb::content
