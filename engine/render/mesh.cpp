/*
 * Gives each Mesh object an id of its own and checks or joins the vertex arrays. Copying, moving
 * and assigning carry the arrays over but draw a fresh id, so contents that arrive this way are
 * not mistaken for what was known under an older id. Editing the public arrays directly leaves the
 * id as it was.
 */
#include "engine/render/mesh.h"

#include <atomic>

namespace bb {

namespace {
uint64_t next_mesh_id() {
  static std::atomic<uint64_t> counter{1};
  // Relaxed order is enough: only the uniqueness of the number matters, and fetch_add gives that
  // across threads.
  return counter.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Mesh::Mesh() : id_(next_mesh_id()) {}
Mesh::Mesh(const Mesh& o)
    : positions(o.positions), normals(o.normals), uvs(o.uvs), indices(o.indices), id_(next_mesh_id()) {}
Mesh::Mesh(Mesh&& o) noexcept
    : positions(std::move(o.positions)),
      normals(std::move(o.normals)),
      uvs(std::move(o.uvs)),
      indices(std::move(o.indices)),
      id_(next_mesh_id()) {}
Mesh& Mesh::operator=(const Mesh& o) {
  if (this != &o) {
    positions = o.positions;
    normals = o.normals;
    uvs = o.uvs;
    indices = o.indices;
    id_ = next_mesh_id();
  }
  return *this;
}
Mesh& Mesh::operator=(Mesh&& o) noexcept {
  if (this != &o) {
    positions = std::move(o.positions);
    normals = std::move(o.normals);
    uvs = std::move(o.uvs);
    indices = std::move(o.indices);
    id_ = next_mesh_id();
  }
  return *this;
}

bool Mesh::valid(std::string* why) const {
  auto fail = [&](const char* msg) {
    if (why) *why = msg;
    return false;
  };
  if (!normals.empty() && normals.size() != positions.size()) return fail("normal count differs from position count");
  if (!uvs.empty() && uvs.size() != positions.size()) return fail("uv count differs from position count");
  if (indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
  for (uint32_t i : indices)
    if (i >= positions.size()) return fail("an index is past the last vertex");
  return true;
}

void Mesh::append(const Mesh& o, Vec3 offset) {
  // Taken before any push, so incoming indices can be shifted past the old vertices: with 4
  // vertices here, 0, 1, 2 become 4, 5, 6.
  auto base = static_cast<uint32_t>(positions.size());
  bool had_normals = !normals.empty() || positions.empty();
  bool had_uvs = !uvs.empty() || positions.empty();
  for (Vec3 p : o.positions) positions.push_back(p + offset);
  // Keep the optional arrays aligned with positions when only one side has them.
  if (had_normals || !o.normals.empty()) {
    // Old vertices are padded first, then the new ones follow: 4 without normals plus 3 with them
    // give 4 up vectors and 3 copies.
    normals.resize(base, Vec3::up());
    if (o.normals.size() == o.positions.size()) normals.insert(normals.end(), o.normals.begin(), o.normals.end());
    else normals.resize(positions.size(), Vec3::up());
  }
  if (had_uvs || !o.uvs.empty()) {
    uvs.resize(base, Vec2{});
    if (o.uvs.size() == o.positions.size()) uvs.insert(uvs.end(), o.uvs.begin(), o.uvs.end());
    else uvs.resize(positions.size(), Vec2{});
  }
  for (uint32_t i : o.indices) indices.push_back(i + base);
}

}  // namespace bb
