#pragma once
// CPU-side mesh data. The GL renderer uploads a mesh the first time it is drawn and keeps the
// GPU copy, keyed by the mesh's id, for as long as some MeshRef to it is alive.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace bb {

/// Triangles with per-vertex position, normal and uv. Triangles wind so that
/// cross(b - a, c - a) points out of the surface (clockwise on screen when seen from the front).
/// uv (0, 0) is the bottom-left of a texture. Every Mesh object has its own id: a copy gets a new one.
class Mesh {
 public:
  std::vector<Vec3> positions;
  /// One per position, unit length; may be empty (then every normal reads as +y).
  std::vector<Vec3> normals;
  /// One per position; may be empty (then every uv reads as 0, 0).
  std::vector<Vec2> uvs;
  /// Three per triangle, each below positions.size().
  std::vector<uint32_t> indices;

  Mesh();
  Mesh(const Mesh& o);
  Mesh(Mesh&& o) noexcept;
  Mesh& operator=(const Mesh& o);
  Mesh& operator=(Mesh&& o) noexcept;
  ~Mesh() = default;

  /// Process-unique id the renderer caches the uploaded copy under.
  uint64_t id() const { return id_; }
  size_t vertex_count() const { return positions.size(); }
  size_t triangle_count() const { return indices.size() / 3; }
  /// True when the arrays agree and every index is in range; otherwise says why in *why.
  bool valid(std::string* why = nullptr) const;
  /// Appends another mesh's triangles, moved by offset (for building compound shapes).
  void append(const Mesh& o, Vec3 offset = {});

 private:
  uint64_t id_;
};

/// Meshes are shared, immutable once handed to draws: to change one, build a new Mesh.
using MeshRef = std::shared_ptr<const Mesh>;

inline MeshRef share(Mesh m) { return std::make_shared<const Mesh>(std::move(m)); }

}  // namespace bb
