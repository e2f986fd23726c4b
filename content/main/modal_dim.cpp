/*
 * Works out the shade's visibility from its siblings' own active flags on every frame, and touches
 * the image only when the answer changes.
 */
#include "content/main/modal_dim.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"

namespace bb::content {

void ModalDim::on_frame() {
  Image& shade = require(object().get<Image>());
  const Object& holder = require(object().parent());
  bool open = false;
  for (const Object* c : holder.children()) open |= c != &object() && c->active_self();
  if (shade.enabled() != open) shade.set_enabled(open);
}

}  // namespace bb::content
