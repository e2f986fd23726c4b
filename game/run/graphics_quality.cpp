/*
 * Sends one low or high choice to two independent outputs, the renderer and a caption. It stores
 * nothing: callers keep the "Graphics" setting themselves.
 */
#include "game/run/graphics_quality.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/render_system.h"
#include "engine/ui/text.h"

namespace bb::game {

void show_graphics_quality(Scene& scene, bool low) {
  if (RenderSystem* rs = scene.engine().system<RenderSystem>()) rs->set_quality(low ? Quality::Low : Quality::High);
  // A missing control, label or text just leaves the caption unchanged.
  if (Object* control = scene.find(kGraphicsControl))
    if (Object* label = control->child("Label"))
      if (Text* text = label->get<Text>()) text->set_text(std::string(low ? kGraphicsLowText : kGraphicsHighText));
}

}  // namespace bb::game
