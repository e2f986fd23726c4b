#pragma once
// An engine with Input and the interface system, and helpers that place controls on a canvas.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_zone_control.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/virtual_button_control.h"

namespace bb::test {

struct UiFixture {
  std::unique_ptr<Engine> engine;
  Input* input = nullptr;
  UiSystem* ui = nullptr;

  explicit UiFixture(std::function<void(Scene&)> build, int width = 1280, int height = 720) {
    engine = std::make_unique<Engine>(EngineConfig{.screen_width = width, .screen_height = height});
    input = &engine->add_system(std::make_unique<Input>());
    ui = &engine->add_system(std::make_unique<UiSystem>(*engine));
    engine->register_scene("test", std::move(build));
    engine->load_scene("test");
  }
  void frame() { engine->step_frame(1.0 / 60); }
  void press(Vec2 p) {
    input->queue_pointer(true, p);
    frame();
  }
  void release(Vec2 p) {
    input->queue_pointer(false, p);
    frame();
  }
};

/// An object under `parent` whose rect is `size` reference pixels centred on `centre`
/// (reference pixels from the canvas's bottom-left corner).
inline Object* place(Scene& s, Object* parent, std::string name, Vec2 centre, Vec2 size) {
  Object* o = s.create(std::move(name), parent);
  auto& rt = o->add<RectTransform>();
  rt.anchor_min = rt.anchor_max = {0, 0};
  rt.anchored_position = centre;
  rt.size_delta = size;
  return o;
}

/// A button with an image, calling `operation` on "Target".
inline Object* button(Scene& s, Object* parent, std::string name, Vec2 centre, Vec2 size,
                      std::string operation = "Home", std::optional<int> arg = std::nullopt) {
  Object* o = place(s, parent, std::move(name), centre, size);
  o->add<Image>();
  o->add<Button>("Target", std::move(operation), arg);
  return o;
}

/// Offers "Home" and "StartGame(int)" and writes each call into a list.
class Calls : public BehaviourOf<Calls> {
 public:
  explicit Calls(std::vector<std::string>* log) : log_(log) {}
  void offer(Operations& ops) override {
    ops.add("Home", [this] { log_->push_back("Home"); });
    ops.add_int("StartGame", [this](int level) { log_->push_back("StartGame " + std::to_string(level)); });
  }

 private:
  std::vector<std::string>* log_;
};

/// Counts the pointer presses on its object.
class Presses : public BehaviourOf<Presses> {
 public:
  explicit Presses(int* count) : count_(count) {}
  void on_pointer_down() override { ++*count_; }

 private:
  int* count_;
};

}  // namespace bb::test
