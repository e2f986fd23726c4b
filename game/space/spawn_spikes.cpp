/*
 * Places batches of edge spikes, each batch after a short wait in a sequence. Creation starts the
 * first one; after that the frame handler polls a request flag and starts another whenever it is
 * set. Both routes draw the batch size once the wait is over and end in the same placing routine,
 * which names each spike for the edge it belongs to.
 */
#include "game/space/spawn_spikes.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/render/camera_component.h"
#include "game/player/scene_assets.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"
#include "game/space/end_mouse_position.h"

namespace bb::game {
namespace {

constexpr float kFirstBatchSeconds = 0.5f;
constexpr float kNextBatchSeconds = 0.2f;
constexpr int kUnitsMin = 1, kUnitsMax = 3;
constexpr float kSpikeZ = 10;
// Along each edge a spike lands between -size/270 and size/200 pixels' worth (size: the screen's
// width for the bottom and top edges, its height for the sides).
constexpr float kRangeLow = 270, kRangeHigh = 200;

}  // namespace

void SpawnSpikes::on_create() {
  SettingsStore& s = settings(*this);
  s.set_int(keys::Connecting, 0);
  s.set_int(keys::Connected, 0);
  // This flag is static and outlives the scene's objects, so it is reset together with the stored
  // ones.
  EndMousePosition::Connecting = false;
  start_sequence("StartSpawn", StartSpawn());
}

void SpawnSpikes::on_frame() {
  if (!Spawn) return;
  start_sequence("SpawnNow", SpawnNow());
  // Clearing the request makes it yield one batch; left set, it would start a new sequence every
  // frame. Requests made between two frames merge into one.
  Spawn = false;
}

void SpawnSpikes::SpikesSpawn(int SpawnUnits) {
  Camera& cam = require(Camera::main(scene()));
  const float right = cam.viewport_to_world_point({1, 0, 0}).x;
  const float left = cam.viewport_to_world_point({0, 0, 0}).x;
  const float bottom = cam.viewport_to_world_point({0, 0, 0}).y;
  const float top = cam.viewport_to_world_point({0, 1, 0}).y;
  const auto w = static_cast<float>(engine().screen_width());
  const auto h = static_cast<float>(engine().screen_height());
  // Only the bottom edge keeps the template's own rotation; the other edges use fixed turns.
  const Quat as_made = require(engine().resources().template_object("Spike")).rotation();
  struct Edge {
    const char* name;
    bool along_x;  // the drawn coordinate is x (bottom and top) or y (the sides)
    float fixed;   // the edge's y, or its x
    float size;    // pixels along the edge
    Quat rotation;
  };
  const Edge edges[] = {
      {"SpikeDown", true, bottom, w, as_made},
      {"SpikeUp", true, top, w, Quat::euler(0, 0, 180)},
      {"SpikeRight", false, right, h, Quat::euler(0, 0, 90)},
      {"SpikeLeft", false, left, h, Quat::euler(0, 0, -90)},
  };
  for (const Edge& e : edges)
    for (int i = 0; i < SpawnUnits; ++i) {
      // A 1080-pixel edge gives -4 to 5.4 world units, so the range is not centred on 0. Each draw
      // is independent, and spikes on one edge may land on each other.
      const float along = random().float_inclusive(-e.size / kRangeLow, e.size / kRangeHigh);
      const Vec3 at = e.along_x ? Vec3{along, e.fixed, kSpikeZ} : Vec3{e.fixed, along, kSpikeZ};
      Object& spike = make_copy(scene(), "Spike", at, as_made);
      spike.set_rotation(e.rotation);
      // SpikeMove picks its targets by this name on each frame; under any other name the spike
      // would stay where it was put.
      spike.set_name(e.name);
    }
}

Sequence SpawnSpikes::StartSpawn() {
  co_await wait(kFirstBatchSeconds);
  SpikesSpawn(draw_units());
}

Sequence SpawnSpikes::SpawnNow() {
  co_await wait(kNextBatchSeconds);
  // One draw serves all four edges: a draw of 2 makes 8 spikes.
  SpikesSpawn(draw_units());
}

int SpawnSpikes::draw_units() { return random().int_inclusive(kUnitsMin, kUnitsMax); }

}  // namespace bb::game
