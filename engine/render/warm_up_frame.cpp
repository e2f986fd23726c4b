/*
 * Fills one frame with tiny samples of meshes, sprites, lines, a particle and overlay items,
 * stepping through textures, blend modes, lighting and fog distance, so that drawing it once goes
 * through those combinations. The loops are independent and share one set of three textures.
 */
#include "engine/render/warm_up_frame.h"

#include "engine/render/mesh_builder.h"

namespace bb {

Frame warm_up_frame(int width, int height, bool fog) {
  Frame f;
  f.camera = make_camera_view({0, 0, 0}, Quat{}, CameraLens{}, {0, 0, width, height});
  f.fog.enabled = fog;
  const MeshRef quad = share(meshes::quad());
  Texture detailed(2, 2, {1, 1, 1, 1});
  // One black pixel makes this texture differ from the all-white one, so the list covers none,
  // detailed and plain.
  detailed.set(0, 0, {0, 0, 0, 1});
  const TextureRef textures[3] = {nullptr, share(std::move(detailed)), share(Texture(2, 2, {1, 1, 1, 1}))};
  // Each at a tenth of its distance across, so nothing leaves the view.
  auto at = [](float distance) { return Mat4::trs({0, 0, distance}, Quat{}, Vec3::one() * (distance * 0.01f)); };
  // Two lighting modes, 3 textures, 3 blends and 2 distances give 36 meshes, and the extra copies
  // add 6. The distances are 0.2 and 2 times fog.start, on either side of it.
  for (bool unlit : {false, true})
    for (const TextureRef& texture : textures)
      for (BlendMode blend : {BlendMode::Opaque, BlendMode::Alpha, BlendMode::Additive})
        for (float distance : {f.fog.start * 0.2f, f.fog.start * 2.0f}) {
          Material m;
          m.unlit = unlit;
          m.texture = texture;
          m.blend = blend;
          f.meshes.push_back({quad, m, at(distance)});
          // A second unlit added copy of the mesh: the two are one instanced draw.
          if (unlit && blend == BlendMode::Additive) f.meshes.push_back({quad, m, at(distance * 1.01f)});
        }
  // Opaque is left out, since a sprite draws it as Alpha.
  for (const TextureRef& texture : textures)
    for (BlendMode blend : {BlendMode::Alpha, BlendMode::Additive}) {
      SpriteDraw s;
      s.position = {0, 0, 5};
      s.size = {0.05f, 0.05f};
      s.texture = texture;
      s.blend = blend;
      f.sprites.push_back(s);
      LineDraw l;
      l.points = {{0, 0, 5}, {0.05f, 0, 5}};
      l.width = 0.05f;
      l.texture = texture;
      l.blend = blend;
      f.lines.push_back(std::move(l));
    }
  f.particles.push_back({{0, 0, 5}, 0.05f, {1, 1, 1, 1}});
  for (const TextureRef& texture : textures) {
    OverlayRect r;
    r.position = {0, 0};
    r.size = {2, 2};
    r.texture = texture;
    f.overlay.push_back(r);
    OverlayImage im;
    im.position = {0, 0};
    im.size = {2, 2};
    im.texture = texture;
    f.overlay.push_back(im);
  }
  return f;
}

}  // namespace bb
