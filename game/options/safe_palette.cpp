/*
 * Repaints tagged pieces on each frame while the option is on, so pieces that appear during a run
 * get their colour too.
 */
#include "game/options/safe_palette.h"

#include <string_view>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "game/progress/progress_keys.h"
#include "game/run/settings.h"

namespace bb::game {

namespace {

void paint(MeshRenderer* mr, Color c) {
  if (!mr) return;
  const Color now = mr->shared_material().color;
  // Pieces that already have the colour are left alone, which spares a material write per frame.
  // Alpha is not compared, and the piece keeps its own.
  if (now.r == c.r && now.g == c.g && now.b == c.b) return;
  mr->material().color = {c.r, c.g, c.b, now.a};
}

// Reaches the object and its direct children, no deeper.
void paint_tree(Object& o, Color c) {
  paint(o.get<MeshRenderer>(), c);
  for (Object* child : o.children())
    if (child) paint(child->get<MeshRenderer>(), c);
}

}  // namespace

void SafePalette::on_frame() {
  if (settings(*this).get_int(keys::SafePalette) != 1) return;
  // Floor and ceiling share a tag with deadly pieces, so they are told apart by name and keep
  // their colour.
  for (std::string_view tag : {"Cubes2", "Obstacle"})
    for (Object* o : scene().find_all_by_tag(tag))
      if (o->name() != "Floor / Celling") paint_tree(*o, kDeadly);
  for (Object* o : scene().find_all_by_tag("Cubes")) paint_tree(*o, kSafe);
}

}  // namespace bb::game
