#pragma once
// The MeshRenderer component: draws a mesh with a material at its object's world transform.
//
// Materials are shared until changed: copies of a template share the template's material, and
// shared_material() reads it. material() gives this object its own copy the first time it is called
// (later calls return the same copy), so changing it changes this object only.

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_component.h"

namespace bb {

class MeshRenderer final : public RenderComponentOf<MeshRenderer> {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(MeshRef m, Material mat = {});
  /// Shares `mat` with every other renderer given the same pointer (a null pointer: the default material).
  MeshRenderer(MeshRef m, std::shared_ptr<const Material> mat);
  /// A copy starts from the original's current material and shares it until it calls material().
  MeshRenderer(const MeshRenderer& o);

  /// nullptr draws nothing.
  MeshRef mesh;

  const Material& shared_material() const;
  /// This object's own material (copied from the shared one on first call).
  Material& material();
  /// Gives this object its own material with these settings.
  void set_material(Material m);
  /// Shares a material with other renderers again (nullptr: the default material).
  void set_shared_material(std::shared_ptr<const Material> m);
  /// True once this object has its own material.
  bool owns_material() const { return own_ != nullptr; }

 private:
  std::shared_ptr<const Material> shared_;
  std::shared_ptr<Material> own_;
};

}  // namespace bb
