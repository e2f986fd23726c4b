#include "game/track/bg_cubes.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"

namespace bb::game {

namespace {

constexpr float kScrollSpeed = 0.125f;  // texture widths per second of game time
constexpr float kChangeBefore = 0.35f;  // the picture changes this far before texOffset
constexpr Vec2 kTiledScale{8, 6};       // the third colour picture is tiled 8 by 6

// items[i], or a stop of the handler when the scene gave too few.
template <class T>
const T& at(const std::vector<T>& items, int i) {
  if (i < 0 || static_cast<size_t>(i) >= items.size()) throw HandlerStop{};
  return items[static_cast<size_t>(i)];
}

int last_index(size_t n) { return static_cast<int>(n) - 1; }

}  // namespace

void BgCubes::on_start() {
  const std::string& name = object().name();
  if (name == "BgObj") {
    const int i = looks_random().int_inclusive(0, last_index(startCol.size()));
    require(object().get<MeshRenderer>()).material().color = at(startCol, i);
  } else if (name == "ColorBG") {
    const int a = looks_random().int_inclusive(0, 4);
    int j = 0;
    if (a == 3 || a == 4) j = looks_random().int_inclusive(1, last_index(ColorBgs.size()));
    Material& m = require(object().get<MeshRenderer>()).material();
    m.texture = at(ColorBgs, j);
    if (m.texture == at(ColorBgs, 2)) m.texture_scale = kTiledScale;
  }
}

void BgCubes::on_frame() {
  if (!scroll || object().name() != "BgObj") return;
  Material& m = require(object().get<MeshRenderer>()).material();
  speed += kScrollSpeed * time().frame_delta;
  m.texture_offset = {speed, 0};
  if (m.texture_offset.x > texOffset - kChangeBefore) {
    UpdateTex();
    texOffset += 1;
  }
}

void BgCubes::UpdateTex() {
  const int k = looks_random().int_inclusive(0, last_index(BgsObj.size()));
  require(object().get<MeshRenderer>()).material().texture = at(BgsObj, k);
}

}  // namespace bb::game
