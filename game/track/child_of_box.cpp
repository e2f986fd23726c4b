/*
 * Picks a parent by the object's own name and attaches to it once, at start.
 */
#include "game/track/child_of_box.h"

#include "engine/core/object.h"

namespace bb::game {

void ChildOfBox::on_start() {
  Object* box_holder = find("GameObject");
  Object* hexagon = find("HexagonCube(Clone)");
  const std::string& name = object().name();
  Object* parent = name == "Box Outline" || name == "Box Outline(Clone)" ? box_holder : hexagon;
  // When the chosen parent isn't found, the object stays where it is.
  if (parent) object().set_parent(parent, true);
}

}  // namespace bb::game
