#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_zone_control.h"
#include "engine/ui/virtual_button_control.h"

namespace bb {
namespace {

// Glow is drawn in the image's own colour at this share of its alpha.
constexpr float kGlowAlpha = 0.6f;

Color tint(Color c, Color t) { return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a}; }

const RectTransform& stretch_layout() {
  static const RectTransform rt = RectTransform::stretch();
  return rt;
}

UiRect layout_of(const Object& o, const UiRect& parent) {
  const RectTransform* rt = o.get<RectTransform>();
  const Vec3 s = o.local_scale();
  return layout(rt ? *rt : stretch_layout(), {s.x, s.y}, parent);
}

VirtualButtonControl* live_virtual_button(const Object& o) {
  auto* v = o.get<VirtualButtonControl>();
  return v && v->active_and_enabled() && !v->button.empty() ? v : nullptr;
}

bool responsive(const Object& control) {
  if (const auto* b = control.get<Button>(); b && b->responsive()) return true;
  return live_virtual_button(control) != nullptr;
}

bool is_control(const Object& o) { return o.get<Button>() || o.get<VirtualButtonControl>(); }

/// The outermost ancestor (or the object itself) that carries a canvas, or nullptr.
const Object* canvas_root(const Object& o) {
  const Object* root = nullptr;
  for (const Object* p = &o; p; p = p->parent())
    if (p->get<Canvas>()) root = p;
  return root;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(&engine) {}

UiSystem::~UiSystem() {
  for (Canvas* c : canvases_) c->system_ = nullptr;
  for (TouchZoneControl* t : touch_zones_) t->system_ = nullptr;
}

void UiSystem::join(Canvas& canvas) {
  if (canvas.system_ == this) return;
  canvas.system_ = this;
  if (canvas.serial_ == 0) canvas.serial_ = next_serial_++;
  canvases_.push_back(&canvas);
}

void UiSystem::leave(Canvas& canvas) {
  if (canvas.system_ != this) return;
  canvas.system_ = nullptr;
  std::erase(canvases_, &canvas);
}

float UiSystem::canvas_scale() const {
  // A window narrower than 16:9 scales by width instead, so the whole 1280-pixel reference width
  // always fits and a layout written for 1280x720 holds from 4:3 to 21:9.
  const float by_height = static_cast<float>(engine_->screen_height()) / Canvas::kReferenceHeight;
  const float by_width = static_cast<float>(engine_->screen_width()) / Canvas::kReferenceWidth;
  return std::min(by_height, by_width);
}

UiRect UiSystem::full_screen() const {
  const float s = canvas_scale();
  UiRect r;
  r.rect = {0, 0, static_cast<float>(engine_->screen_width()), static_cast<float>(engine_->screen_height())};
  r.scale = {s, s};
  return r;
}

// --- layout ----------------------------------------------------------------------------------

ScreenRect UiSystem::screen_rect(const Object& object) const {
  const Object* root = canvas_root(object);
  if (!root) return {};
  return &object == root ? full_screen().rect : layout_under(object, *root).rect;
}

UiRect UiSystem::layout_under(const Object& o, const Object& root) const {
  const Object* parent = o.parent();
  return layout_of(o, !parent || parent == &root ? full_screen() : layout_under(*parent, root));
}

void UiSystem::collect(std::vector<Node>& out) const {
  out.clear();
  std::vector<Canvas*>& order = canvas_order_;
  order = canvases_;
  std::sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
    return a->sort_order != b->sort_order ? a->sort_order < b->sort_order : a->serial_ < b->serial_;
  });
  for (Canvas* c : order) {
    if (!c->active_and_enabled()) continue;
    bool nested = false;
    for (const Object* p = c->object().parent(); p && !nested; p = p->parent())
      if (const auto* outer = p->get<Canvas>(); outer && outer->active_and_enabled()) nested = true;
    if (nested) continue;  // drawn as part of the outer canvas
    const UiRect screen = full_screen();
    out.push_back({&c->object(), screen});
    collect_under(c->object(), screen, out);
  }
}

void UiSystem::collect_under(Object& o, const UiRect& parent, std::vector<Node>& out) const {
  for (Object* child : o.children()) {
    if (!child->active()) continue;
    const UiRect r = layout_of(*child, parent);
    out.push_back({child, r});
    collect_under(*child, r, out);
  }
}

// --- hit testing -----------------------------------------------------------------------------

Object* UiSystem::control_of(Object& element) {
  for (Object* p = &element; p; p = p->parent())
    if (is_control(*p)) return p;
  return nullptr;
}

// One walk from the top: the first responsive control that the pointer reaches (directly or
// through a raycast-target image under it), and the first object that catches the pointer at all.
Object* UiSystem::hit(Vec2 p, Object** top_catcher) const {
  collect(scratch_);
  for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it) {
    if (!it->rect.rect.contains(p)) continue;
    Object& o = *it->object;
    Object* control = nullptr;
    if (is_control(o)) {
      control = &o;
    } else if (const auto* img = o.get<Image>(); img && img->raycast_target && img->active_and_enabled()) {
      control = control_of(o);
    } else {
      continue;
    }
    if (top_catcher && !*top_catcher) *top_catcher = &o;
    if (control && responsive(*control)) return control;
  }
  return nullptr;
}

Object* UiSystem::pick(Vec2 p) const { return hit(p, nullptr); }

Object* UiSystem::pick_target(Vec2 p) const {
  // A responsive control wins, as it does for clicks (images let clicks through to controls).
  Object* top = nullptr;
  Object* control = hit(p, &top);
  return control ? control : top;
}

std::optional<Vec2> UiSystem::centre_of(std::string_view name) const {
  const Scene& scene = engine_->scene();
  const Object* o = scene.find(name);
  if (!o || !canvas_root(*o)) {
    // The first active object of that name may be a world object; look for one on a canvas.
    o = nullptr;
    for (const Object* c : scene.objects())
      if (c && c->active() && c->name() == name && canvas_root(*c)) {
        o = c;
        break;
      }
  }
  if (!o) return std::nullopt;
  const ScreenRect r = screen_rect(*o);
  return Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// --- the frame -------------------------------------------------------------------------------

void UiSystem::release_hold() {
  if (held_button_.empty()) return;
  if (auto* in = engine_->system<Input>()) in->set_button_now(held_button_, false);
  held_button_.clear();
}

void UiSystem::input_phase(Engine& engine) {
  Input* in = engine.system<Input>();
  if (!in) return;
  Scene& scene = engine.scene();

  // A control that went away (or was switched off) mid-press lets go of its button.
  if (!held_button_.empty()) {
    const Object* c = scene.get(pressed_);
    if (!c || !c->active() || !live_virtual_button(*c)) release_hold();
  }

  const Vec2 at = in->pointer_position();
  press_on_control_ = false;
  if (in->pointer_went_down()) {
    release_hold();
    Object* c = pick(at);
    pressed_ = c ? c->id() : ObjectId{};
    press_on_control_ = c != nullptr;
    if (c)
      if (auto* v = live_virtual_button(*c)) {
        held_button_ = v->button;
        in->set_button_now(held_button_, true);
      }
    // The pointer-down handler: the interface object that caught the pointer, else the world
    // object under it. Its id is taken first: a handler may destroy things.
    Object* target = pick_target(at);
    if (!target && world_picker_) target = world_picker_(at);
    if (target) {
      const ObjectId id = target->id();
      if (Object* t = scene.get(id)) scene.deliver_pointer_down(*t);
    }
  }
  if (in->pointer_went_up()) {
    release_hold();
    Object* c = scene.get(pressed_);
    pressed_ = {};
    if (!c || pick(at) != c) return;
    const auto* b = c->get<Button>();
    if (!b || !b->responsive()) return;
    // Copies: the operation may change the button.
    const std::string target = b->target, operation = b->operation;
    const std::optional<int> arg = b->argument;
    const ObjectId clicked = c->id();
    if (Object* t = scene.find(target)) t->call(operation, arg);
    if (click_listener_)
      if (Object* still = scene.get(clicked)) click_listener_(*still);
  }
}

void UiSystem::set_click_listener(const void* owner, ClickListener listener) {
  click_owner_ = owner;
  click_listener_ = std::move(listener);
}

void UiSystem::clear_click_listener(const void* owner) {
  if (owner != click_owner_) return;
  click_owner_ = nullptr;
  click_listener_ = nullptr;
}

void UiSystem::sync_touch_zones() {
  Input* in = engine_->system<Input>();
  if (!in) return;
  // Only the joined (active) controls: walking the whole interface every frame would cost more
  // than the game.
  std::vector<int>& placed = placing_;
  placed.clear();
  for (const TouchZoneControl* tz : touch_zones_) {
    if (!tz->active_and_enabled() || tz->zone < 0) continue;
    in->set_touch_zone(tz->zone, screen_rect(tz->object()));
    placed.push_back(tz->zone);
  }
  for (int z : zones_)
    if (std::find(placed.begin(), placed.end(), z) == placed.end()) in->set_touch_zone(z, {});
  std::swap(zones_, placed);
}

void UiSystem::join(TouchZoneControl& control) {
  if (control.system_ == this) return;
  control.system_ = this;
  touch_zones_.push_back(&control);
}

void UiSystem::leave(TouchZoneControl& control) {
  if (control.system_ != this) return;
  control.system_ = nullptr;
  std::erase(touch_zones_, &control);
}

// The zones are laid out when Input reads them (a press to apply or held), not every frame.
void UiSystem::frame_end(Engine&) {
  if (zones_on_demand_) return;
  if (Input* in = engine_->system<Input>()) {
    in->set_touch_zone_source([this] { sync_touch_zones(); });
    zones_on_demand_ = true;
  }
}

void UiSystem::before_reload(Engine&) {
  release_hold();
  pressed_ = {};
  press_on_control_ = false;
}

void UiSystem::after_load(Engine&) { sync_touch_zones(); }

// --- drawing ---------------------------------------------------------------------------------

void UiSystem::build_overlay(std::vector<OverlayItem>& out) const {
  collect(scratch_);
  for (const Node& n : scratch_) {
    const Object& o = *n.object;
    const ScreenRect& r = n.rect.rect;
    const float s = n.rect.scale.y;
    const Vec2 pos{r.x, r.y}, size{r.w, r.h};
    if (const auto* img = o.get<Image>(); img && img->active_and_enabled() && r.w > 0 && r.h > 0) {
      Color c = img->color;
      if (const auto* b = o.get<Button>(); b && b->active_and_enabled()) {
        if (!b->interactable) c = tint(c, b->disabled_tint);
        else if (pressed_ == o.id()) c = tint(c, b->pressed_tint);
      }
      if (img->fill_amount() < 1) {
        OverlayImage item;
        item.position = pos;
        item.size = size;
        item.color = c;
        item.texture = img->texture;
        item.fill = img->fill_amount();
        item.corner_radius = img->corner_radius * s;
        out.emplace_back(std::move(item));
      } else {
        OverlayRect item;
        item.position = pos;
        item.size = size;
        item.color = c;
        item.texture = img->texture;
        item.corner_radius = img->corner_radius * s;
        item.outline_width = img->outline_width * s;
        item.outline_color = img->outline_color;
        item.glow = img->glow * s;
        item.glow_color = {c.r, c.g, c.b, c.a * kGlowAlpha};
        out.emplace_back(std::move(item));
      }
    }
    if (const auto* txt = o.get<Text>(); txt && txt->active_and_enabled() && !txt->text().empty()) {
      OverlayText item;
      item.text = txt->text();
      item.size_px = txt->font_size * s;
      item.color = txt->color;
      item.align = txt->align;
      item.position = pos;
      item.box = size;
      item.bold = txt->bold;
      item.wrap = txt->wrap;
      out.emplace_back(std::move(item));
    }
  }
}

}  // namespace bb
