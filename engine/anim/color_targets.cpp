/*
 * Finds which component of an object takes a colour by trying a list of setters in order until one
 * reports success. Setters added at run time join the end of the same list.
 */
#include "engine/anim/color_targets.h"

#include <algorithm>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace bb {
namespace {

bool set_image(Object& o, Color c) {
  auto* img = o.get<Image>();
  if (img) img->color = c;
  return img != nullptr;
}

bool set_text(Object& o, Color c) {
  auto* txt = o.get<Text>();
  if (txt) txt->color = c;
  return txt != nullptr;
}

bool set_sprite(Object& o, Color c) {
  auto* sprite = o.get<SpriteRenderer>();
  if (sprite) sprite->color = c;
  return sprite != nullptr;
}

// The object's own material: animating one copy of a template leaves the others alone.
bool set_mesh(Object& o, Color c) {
  auto* mesh = o.get<MeshRenderer>();
  if (mesh) mesh->material().color = c;
  return mesh != nullptr;
}

std::vector<ColorSetter>& setters() {
  // Built on first use, so a setter can be added even during static initialization.
  static std::vector<ColorSetter> list{set_image, set_text, set_sprite, set_mesh};
  return list;
}

}  // namespace

void add_color_setter(ColorSetter setter) {
  auto& list = setters();
  if (setter && std::find(list.begin(), list.end(), setter) == list.end()) list.push_back(setter);
}

// Stops at the first success: an object with both an Image and a Text has only its Image coloured.
bool set_object_color(Object& object, Color color) {
  for (ColorSetter s : setters())
    if (s(object, color)) return true;
  return false;
}

}  // namespace bb
