/*
 * Looks assets up by name in the engine's resources and applies them: a clip on a speaker's audio
 * source, a material on a mesh renderer, a template instantiated in a scene. Each required object
 * or component goes through require before it is used.
 */
#include "game/player/scene_assets.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/render/mesh_renderer.h"

namespace bb::game {

void play_once_on(Object& speaker, std::string_view clip, float volume_scale) {
  AudioSource& source = require(speaker.get<AudioSource>());
  source.play_one_shot(speaker.scene().engine().resources().get<const AudioClip>(clip), volume_scale);
}

void play_once(const Behaviour& caller, std::string_view clip, float volume_scale) {
  play_once_on(require(caller.scene().find("Main Camera")), clip, volume_scale);
}

void show_material(Object& o, std::string_view material) {
  MeshRenderer& renderer = require(o.get<MeshRenderer>());
  std::shared_ptr<const Material> m = o.scene().engine().resources().get<Material>(material);
  // Checked before the renderer is touched, so a missing material leaves the current one in place.
  require(m.get());
  renderer.set_shared_material(std::move(m));
}

Object& make_copy(Scene& scene, std::string_view name, Vec3 position, Quat rotation) {
  Object& original = require(scene.engine().resources().template_object(name));
  return require(scene.instantiate(original, position, rotation));
}

}  // namespace bb::game
