#pragma once
// The description of one frame that a Renderer draws: plain data, rebuilt (or refilled) by the caller
// every frame. The renderer keeps nothing from it except uploaded meshes, textures and text images.
//
// World content is drawn through `camera`; overlay items are drawn afterwards, in list order, in
// screen pixels with the origin at the bottom-left of the drawable.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/matrix.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace bb {

// ---- world content -------------------------------------------------------------------------

/// One mesh instance. A null or invalid mesh is skipped (an invalid one is reported once).
struct MeshDraw {
  MeshRef mesh;
  Material material;
  /// Model to world (usually Mat4::trs of the object's world transform).
  Mat4 model;
};

/// A textured quad in the world, centred on position.
struct SpriteDraw {
  Vec3 position;
  /// World units (width, height).
  Vec2 size{1, 1};
  Color color{1, 1, 1, 1};
  /// nullptr = solid colour.
  TextureRef texture;
  /// true: faces the camera, turned by roll_degrees about the view axis. false: oriented by rotation
  /// (the quad faces its local -z, like meshes::quad()).
  bool billboard = true;
  float roll_degrees = 0;
  Quat rotation;
  BlendMode blend = BlendMode::Alpha;
};

/// A polyline drawn as a camera-facing ribbon (a laser, an aiming line, a trail).
struct LineDraw {
  /// At least two points; fewer draws nothing.
  std::vector<Vec3> points;
  /// World units across the ribbon.
  float width = 0.1f;
  Color color{1, 1, 1, 1};
  /// When set, the colour blends from color at the first point to end_color at the last.
  std::optional<Color> end_color;
  /// nullptr = a built-in glowing profile (bright core, soft edges). u runs 0..1 along the line,
  /// v 0..1 across it.
  TextureRef texture;
  /// Join the last point back to the first.
  bool loop = false;
  BlendMode blend = BlendMode::Additive;
};

/// One particle the caller simulates; drawn as an additive soft dot facing the camera.
struct Particle {
  Vec3 position;
  /// Diameter in world units.
  float size = 0.1f;
  Color color{1, 1, 1, 1};
};

struct DirectionalLight {
  /// The direction the light travels (from the light toward the scene); normalised when drawn.
  Vec3 direction{0.3f, -1.0f, 0.5f};
  Color color{1, 1, 1, 1};
  float intensity = 0.8f;
};

struct PointLight {
  Vec3 position;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  /// Distance at which the light has faded to nothing.
  float range = 8;
};

/// Lights of a frame. Lit meshes get ambient + lambert (sun and point lights) + a rim glow at their
/// silhouettes in their own colour; unlit ones ignore all of it.
struct Lighting {
  Color ambient{0.18f, 0.16f, 0.26f, 1};
  DirectionalLight sun;
  /// Only the first kMaxPointLights are used.
  std::vector<PointLight> points;
  /// Strength of the rim light (0 = none).
  float rim_strength = 0.7f;
  /// Sharpness of the rim: higher keeps it to the very edge.
  float rim_power = 3.0f;
  static constexpr int kMaxPointLights = 4;
};

/// Distance fog toward a colour (usually the background), linear from start to end along the view.
struct Fog {
  bool enabled = false;
  Color color{0.02f, 0.01f, 0.06f, 1};
  float start = 30;
  float end = 120;
};

// ---- overlay (screen pixels, origin bottom-left) ----------------------------------------------

/// A rectangle: flat colour or a texture tinted by colour, optionally with rounded corners, an outline
/// and a soft outer glow (for neon buttons and panels).
struct OverlayRect {
  /// Bottom-left corner and size in pixels.
  Vec2 position;
  Vec2 size{100, 100};
  Color color{1, 1, 1, 1};
  TextureRef texture;
  /// Corner radius in pixels (clamped to half the shorter side).
  float corner_radius = 0;
  /// Outline width in pixels drawn inside the edge (0 = none).
  float outline_width = 0;
  Color outline_color{1, 1, 1, 1};
  /// Outer glow radius in pixels (0 = none), in glow_color.
  float glow = 0;
  Color glow_color{1, 1, 1, 0.6f};
};

/// An image that shows only its left part: fill 0 shows nothing, 1 all of it (clamped). For bars.
struct OverlayImage {
  Vec2 position;
  Vec2 size{100, 20};
  Color color{1, 1, 1, 1};
  TextureRef texture;
  float fill = 1;
  float corner_radius = 0;
};

enum class TextAlign { Left, Center, Right };

/// A text, drawn with DejaVu Sans (or Bold). Lines break at '\n' (and at spaces to fit box width when
/// wrap is set). With a box (size above 0), lines are aligned inside it horizontally and the block is
/// centred vertically. Without a box, position is the anchor: the left end, centre or right end of the
/// text (by align) and its vertical centre.
struct OverlayText {
  std::string text;
  /// Font size in pixels.
  float size_px = 24;
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Left;
  Vec2 position;
  Vec2 box{0, 0};
  bool bold = false;
  bool wrap = false;
};

using OverlayItem = std::variant<OverlayRect, OverlayImage, OverlayText>;

// ---- the frame -------------------------------------------------------------------------------

struct Frame {
  /// The camera for world content; without one only the overlay is drawn.
  std::optional<CameraView> camera;
  Lighting lighting;
  Fog fog;
  std::vector<MeshDraw> meshes;
  std::vector<SpriteDraw> sprites;
  std::vector<LineDraw> lines;
  std::vector<Particle> particles;
  std::vector<OverlayItem> overlay;

  /// Empties every list, keeping their capacity, so one Frame can be refilled each frame.
  void clear() {
    camera.reset();
    meshes.clear();
    sprites.clear();
    lines.clear();
    particles.clear();
    overlay.clear();
  }
};

}  // namespace bb
