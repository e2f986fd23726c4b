/*
 * Decides which material a renderer reads: its own if it has one, else the shared one, else a
 * default built on first use. Taking an own material drops the shared pointer and setting a shared
 * one drops the own, so at most one of the two is held.
 */
#include "engine/render/mesh_renderer.h"

namespace bb {

namespace {
const Material& default_material() {
  static const Material m;
  return m;
}
}  // namespace

MeshRenderer::MeshRenderer(MeshRef m, Material mat)
    : mesh(std::move(m)), shared_(std::make_shared<const Material>(std::move(mat))) {}

MeshRenderer::MeshRenderer(MeshRef m, std::shared_ptr<const Material> mat)
    : mesh(std::move(m)), shared_(std::move(mat)) {}

MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : RenderComponentOf<MeshRenderer>(o),
      mesh(o.mesh),
      // An own material is copied, not shared: the original may go on changing it.
      shared_(o.own_ ? std::make_shared<const Material>(*o.own_) : o.shared_) {}

const Material& MeshRenderer::shared_material() const {
  if (own_) return *own_;
  return shared_ ? *shared_ : default_material();
}

Material& MeshRenderer::material() {
  if (!own_) {
    // The copy must come before the reset, because shared_material() may return a reference into
    // what shared_ keeps alive.
    own_ = std::make_shared<Material>(shared_material());
    shared_.reset();
  }
  return *own_;
}

void MeshRenderer::set_material(Material m) {
  own_ = std::make_shared<Material>(std::move(m));
  shared_.reset();
}

void MeshRenderer::set_shared_material(std::shared_ptr<const Material> m) {
  own_.reset();
  shared_ = std::move(m);
}

}  // namespace bb
