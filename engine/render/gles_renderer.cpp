#include "engine/render/gles_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <cstddef>
#include <list>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/render/gl_loader.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/gl_util.h"
#include "engine/render/mipmaps.h"
#include "engine/render/png_io.h"
#include "engine/render/screen_cover.h"
#include "engine/render/shelf_packer.h"
#include "engine/render/warm_up_frame.h"

namespace bb {

namespace {

constexpr int kSweepEveryFrames = 120;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei index_count = 0;  // 0: invalid mesh, skipped
  Vec3 centre;
  float radius = 0;
  std::weak_ptr<const Mesh> owner;
  bool quad = false;               // two triangles: it may hide a camera's background
  std::array<Vec3, 6> triangles;   // their corners, when quad
};

struct GpuTexture {
  GLuint id = 0;  // 0: invalid texture, drawn untextured
  bool nearest = false, mipmaps = false, smooth = false;
  std::weak_ptr<const Texture> owner;
};

/// Minifying filter. Low quality reads one mipmap level per pixel instead of blending two, and
/// none at all for a smooth texture: with no detail to flicker, its mipmaps only cost time.
GLint min_filter(const GpuTexture& t, Quality q) {
  if (!t.mipmaps) return t.nearest ? GL_NEAREST : GL_LINEAR;
  if (t.nearest) return GL_NEAREST_MIPMAP_NEAREST;
  if (q == Quality::High) return GL_LINEAR_MIPMAP_LINEAR;
  return t.smooth ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

/// Most a smooth texture's neighbouring texels differ, in levels of 255 (a gradient, a haze).
constexpr int kSmoothStep = 6;

/// True when no two neighbouring texels (across the wrap too, for a repeating texture) differ by
/// more than kSmoothStep in any channel.
bool is_smooth(const Texture& t) {
  const auto* p = t.pixels.data();
  const bool wraps = t.wrap == TextureWrap::Repeat;
  auto texel = [&](int x, int y) { return p + (static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4; };
  auto close = [](const uint8_t* a, const uint8_t* b) {
    for (int c = 0; c < 4; ++c)
      if (std::abs(a[c] - b[c]) > kSmoothStep) return false;
    return true;
  };
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const uint8_t* here = texel(x, y);
      if ((x + 1 < t.width || wraps) && !close(here, texel((x + 1) % t.width, y))) return false;
      if ((y + 1 < t.height || wraps) && !close(here, texel(x, (y + 1) % t.height))) return false;
    }
  return true;
}

/// A text's image: a place in the text atlas (of one generation), else a texture of its own
/// (too big for the atlas, or drawn while the atlas was full). id 0: nothing to draw.
struct TextImage {
  GLuint id = 0;
  int width = 0, height = 0;
  bool in_atlas = false;
  unsigned generation = 0;
  int x = 0, y = 0;  // in the atlas, top row first
  /// Its coverage while it is in the atlas, so a new generation places it again without drawing
  /// the text again (that took up to 13 ms in the frame the atlas started over).
  std::vector<uint8_t> coverage;
  int last_drawn = 0;  // the renderer's frame number
};

/// One corner of an interface quad: everything the overlay program needs, so a run of quads on
/// one texture is one draw.
struct OverlayVertex {
  float x, y, local_x, local_y;
  float width, height;
  Color color;
  float radius, fill, outline, glow;
  Color outline_color, glow_color;
  float u, v, u_size, v_size;
};

constexpr int kTextAtlasSide = 1024;

struct DynVertex {
  float x, y, z, u, v, r, g, b, a;
};

enum DynMode { kSolid = 0, kTextured = 1, kSoftDot = 2, kLineGlow = 3 };

/// A run of camera-facing geometry built on the CPU: pair_count pairs of vertices joined into quads.
struct DynItem {
  float depth;
  BlendMode blend;
  GLuint texture;
  int mode;
  uint32_t first_vertex;
  uint32_t pair_count;
};

struct Plane {
  Vec3 n;
  float d;
};

// The mesh program's variants, by what a surface uses (instanced: unlit copies of one mesh).
constexpr int kUnlitBit = 1, kTexturedBit = 2, kFogBit = 4, kVertexLightBit = 8, kInstancedBit = 16;
constexpr int kMeshVariants = 32;

/// One copy in an instanced mesh draw: what the mesh program's per-draw uniforms hold otherwise.
struct MeshInstance {
  float model[16];
  Color color;
  Vec4 uv_transform;
  float emission;
};

/// A GLSL source with a line of defines put right after its #version line.
std::string with_defines(const char* source, const char* defines) {
  std::string s = source;
  size_t eol = s.find('\n');
  return s.insert(eol == std::string::npos ? s.size() : eol + 1, defines);
}

/// One variant of the mesh program, its uniform locations looked up once, and what its
/// per-draw uniforms last received: a draw writes only what differs from the draw before.
struct MeshProgram {
  gl::Program program;
  GLint model = -1, normal_matrix = -1, view_proj = -1, uv_transform = -1, color = -1, emission = -1, rim = -1,
        rim_power = -1, texture = -1, camera_pos = -1, camera_forward = -1, ortho = -1,
        ambient = -1, sun_dir = -1, sun_color = -1, point_count = -1, point_pos = -1, point_color = -1, fog = -1,
        fog_color = -1, double_sided = -1;
  bool camera_set = false;  // the camera's and lights' uniforms hold for the camera being drawn
  bool have_last = false;   // the last_* values below are what the program holds
  Color last_color;
  float last_emission = 0, last_rim = 0;
  Vec4 last_uv;
  Vec3 last_fog_colour;
  bool last_double_sided = false;

  bool build(const std::string& vs, const std::string& fs, const char* label, std::string* error) {
    if (!program.build(vs.c_str(), fs.c_str(), label, error)) return false;
    const GLuint id = program.id();
    auto loc = [id](const char* name) { return glGetUniformLocation(id, name); };
    model = loc("u_model");
    normal_matrix = loc("u_normal_matrix");
    view_proj = loc("u_view_proj");
    uv_transform = loc("u_uv_transform");
    color = loc("u_color");
    emission = loc("u_emission");
    rim = loc("u_rim");
    rim_power = loc("u_rim_power");
    texture = loc("u_texture");
    camera_pos = loc("u_camera_pos");
    camera_forward = loc("u_camera_forward");
    ortho = loc("u_ortho");
    ambient = loc("u_ambient");
    sun_dir = loc("u_sun_dir");
    sun_color = loc("u_sun_color");
    point_count = loc("u_point_count");
    point_pos = loc("u_point_pos");
    point_color = loc("u_point_color");
    fog = loc("u_fog");
    fog_color = loc("u_fog_color");
    double_sided = loc("u_double_sided");
    return true;
  }
};

bool same(Vec4 a, Vec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

float max_scale(const Mat4& m) {
  auto len = [&](int c) { return Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.length(); };
  return std::max({len(0), len(1), len(2)});
}

/// Normal matrix: the cofactor of the model's upper 3x3 (inverse-transpose up to scale), signed so
/// normals keep pointing out under mirroring. Returns the determinant's sign through *mirrored.
std::array<float, 9> normal_matrix(const Mat4& m, bool* mirrored) {
  Vec3 a{m.at(0, 0), m.at(1, 0), m.at(2, 0)};
  Vec3 b{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
  Vec3 c{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
  Vec3 c0 = cross(b, c), c1 = cross(c, a), c2 = cross(a, b);
  float det = dot(a, c0);
  *mirrored = det < 0;
  float s = det < 0 ? -1.0f : 1.0f;
  return {c0.x * s, c0.y * s, c0.z * s, c1.x * s, c1.y * s, c1.z * s, c2.x * s, c2.y * s, c2.z * s};
}

std::array<Plane, 6> frustum_planes(const Mat4& vp) {
  auto row = [&](int r) { return Vec4{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto make = [](Vec4 a, Vec4 b, float s) {
    Vec3 n{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z};
    float d = a.w + s * b.w;
    float l = n.length();
    if (l > 0) {
      n = n / l;
      d /= l;
    }
    return Plane{n, d};
  };
  return {make(r3, r0, 1), make(r3, r0, -1), make(r3, r1, 1), make(r3, r1, -1), make(r3, r2, 1), make(r3, r2, -1)};
}

bool sphere_visible(const std::array<Plane, 6>& planes, Vec3 c, float r) {
  for (const Plane& p : planes)
    if (dot(p.n, c) + p.d < -r) return false;
  return true;
}

void set_blend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

/// The text cache's key: the text, then what else shapes its image, as raw bytes (it is built
/// for every text every frame, so into a kept string and without number formatting).
void text_key(const OverlayText& t, int size, int wrap, std::string& k) {
  k.assign(t.text);
  k.push_back('\0');
  const int32_t numbers[2] = {size, wrap};
  k.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  const char rest[5] = {static_cast<char>(to_byte(t.color.r)), static_cast<char>(to_byte(t.color.g)),
                        static_cast<char>(to_byte(t.color.b)), t.bold ? 'b' : 'r', static_cast<char>(t.align)};
  k.append(rest, sizeof rest);
}

}  // namespace

struct GlesRenderer::Impl {
  GlesRendererOptions options;
  Quality quality = Quality::High;
  float bloom_scale = 1.0f;
  TextRasterizer text;

  MeshProgram mesh_progs[kMeshVariants];  // by mesh_variant()
  MeshProgram* mesh_prog = nullptr;       // the variant in use
  gl::Program dyn_progs[8];               // by DynMode, plus 4 with fog
  gl::Program background_prog, bright_prog, blur_prog, composite_prog, overlay_prog;
  GLuint empty_vao = 0;
  // The interface: quads built on the CPU into one buffer, drawn in runs that share a texture.
  GLuint overlay_vao = 0, overlay_vbo = 0, overlay_ibo = 0;
  size_t overlay_index_quads = 0;  // quads the index buffer holds
  std::vector<OverlayVertex> overlay_vertices;
  struct OverlayRun {
    GLuint texture;
    int quads;
  };
  std::vector<OverlayRun> overlay_runs;
  // Texts share one texture, its top-left 2x2 texels white for flat shapes. A text image is one
  // colour with coverage in alpha, so texts keep only the coverage (one byte a texel, read as
  // white with that alpha) and take their colour from the quad.
  GLuint atlas = 0;
  std::vector<uint8_t> mip_scratch[2];    // mipmap levels on their way to the GPU
  ShelfPacker atlas_packer{kTextAtlasSide, 1};
  bool atlas_full = false;  // a text did not fit: the atlas starts afresh before the next overlay
  std::vector<GLuint> evicted_texts;  // own textures of texts gone from the cache, deleted after the batch
  GLuint dyn_vao = 0, dyn_vbo = 0, dyn_ibo = 0;
  GLuint instance_vbo = 0;  // this camera's MeshInstances
  GLint max_texture_size = 2048;

  std::optional<gl::ColorFormat> hdr_format;  // unset: no offscreen colour format works
  gl::Target scene, output;
  gl::Target bloom[3][2];
  bool output_ok = false;
  // The window's own framebuffer has a depth buffer: frames are drawn straight into it, with no
  // copy at the end. Else (and while offscreen) into `output`, copied to the window by end_frame.
  bool window_has_depth = false;
  bool offscreen = false;
  bool frame_in_output = false;   // where the frame being drawn goes
  bool last_in_output = false;    // where the last completed frame went
  int width = 0, height = 0;
  bool in_frame = false;
  bool output_cleared = false;  // this frame's picture has been cleared (bind_output)
  bool has_frame = false;
  int frame_number = 0;
  bool warmed[2] = {false, false};  // by quality: warm_up has drawn in it

  RenderStats current, last;

  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  std::list<std::pair<std::string, TextImage>> text_lru;  // most recently drawn first
  std::unordered_map<std::string, std::list<std::pair<std::string, TextImage>>::iterator> text_index;

  std::string key_scratch;  // the text cache's key being looked up
  std::vector<DynVertex> dyn_vertices;
  std::vector<DynItem> dyn_items;
  std::vector<uint32_t> dyn_indices;

  explicit Impl(const GlesRendererOptions& o) : options(o), quality(o.quality), text(o.asset_dir) {}

  ~Impl() {
    for (auto& [id, m] : meshes) release(m);
    for (auto& [id, t] : textures)
      if (t.id) glDeleteTextures(1, &t.id);
    for (auto& [key, img] : text_lru)
      if (img.id && !img.in_atlas) glDeleteTextures(1, &img.id);
    destroy_targets();
    gl::destroy_target(output);
    if (empty_vao) glDeleteVertexArrays(1, &empty_vao);
    if (overlay_vao) glDeleteVertexArrays(1, &overlay_vao);
    if (overlay_vbo) glDeleteBuffers(1, &overlay_vbo);
    if (overlay_ibo) glDeleteBuffers(1, &overlay_ibo);
    if (atlas) glDeleteTextures(1, &atlas);
    release_evicted_texts();
    if (dyn_vao) glDeleteVertexArrays(1, &dyn_vao);
    if (dyn_vbo) glDeleteBuffers(1, &dyn_vbo);
    if (dyn_ibo) glDeleteBuffers(1, &dyn_ibo);
    if (instance_vbo) glDeleteBuffers(1, &instance_vbo);
  }

  static void release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m.vao = m.vbo = m.ibo = 0;
  }

  bool init(std::string* error) {
    if (!load_gles(error)) return false;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
      if (error) *error = "no current GL context (create the window first)";
      return false;
    }
    if (!std::strstr(version, "OpenGL ES 3") && !std::strstr(version, "OpenGL ES 4")) {
      if (error) *error = std::string("the GL context is not OpenGL ES 3.x: ") + version;
      return false;
    }
    struct Build {
      gl::Program* p;
      const char* vs;
      const char* fs;
      const char* label;
    };
    const Build builds[] = {
        {&bright_prog, gl_shaders::kFullscreenVertex, gl_shaders::kBrightFragment, "bright pass"},
        {&blur_prog, gl_shaders::kFullscreenVertex, gl_shaders::kBlurFragment, "blur"},
        {&composite_prog, gl_shaders::kFullscreenVertex, gl_shaders::kCompositeFragment, "composite"},
        {&overlay_prog, gl_shaders::kOverlayVertex, gl_shaders::kOverlayFragment, "overlay"},
    };
    for (const Build& b : builds)
      if (!b.p->build(b.vs, b.fs, b.label, error)) return false;
    if (!background_prog.build(with_defines(gl_shaders::kFullscreenVertex, "#define FAR_PLANE 1\n").c_str(),
                               gl_shaders::kBackgroundFragment, "background", error))
      return false;
    for (int v = 0; v < kMeshVariants; ++v) {
      const bool unlit = v & kUnlitBit, vertex_light = v & kVertexLightBit;
      if (unlit && vertex_light) continue;     // nothing to light
      if (!unlit && (v & kInstancedBit)) continue;  // only unlit copies are drawn instanced
      std::string defines;
      if (unlit) defines += "#define UNLIT 1\n";
      if (v & kTexturedBit) defines += "#define TEXTURED 1\n";
      if (v & kFogBit) defines += "#define FOG 1\n";
      if (vertex_light) defines += "#define VERTEX_LIGHT 1\n";
      if (v & kInstancedBit) defines += "#define INSTANCED 1\n";
      const std::string lighting = unlit ? "" : gl_shaders::kMeshLighting;
      if (!mesh_progs[v].build(with_defines(gl_shaders::kMeshVertex, (defines + (vertex_light ? lighting : "")).c_str()),
                               with_defines(gl_shaders::kMeshFragment, (defines + (vertex_light ? "" : lighting)).c_str()),
                               "mesh", error))
        return false;
    }
    for (int i = 0; i < 8; ++i) {
      std::string defines = "#define MODE " + std::to_string(i % 4) + "\n";
      if (i >= 4) defines += "#define FOG 1\n";
      if (!dyn_progs[i].build(gl_shaders::kDynamicVertex, with_defines(gl_shaders::kDynamicFragment, defines.c_str()).c_str(),
                              "sprite", error))
        return false;
    }
    // Every program is built: the compiler's own tables (several MB in Mesa) can go.
    glReleaseShaderCompiler();

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size);
    glGenVertexArrays(1, &empty_vao);

    // position+local, size, colour, shape, outline colour, glow colour, texture part
    make_vertex_array(overlay_vao, overlay_vbo, overlay_ibo, {4, 2, 4, 4, 4, 4, 4}, sizeof(OverlayVertex));

    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    coverage_texture(kTextAtlasSide, kTextAtlasSide, nullptr);
    clear_atlas();

    make_vertex_array(dyn_vao, dyn_vbo, dyn_ibo, {3, 2, 4}, sizeof(DynVertex));
    glBindVertexArray(0);
    glGenBuffers(1, &instance_vbo);

    // Pick the offscreen format: half floats keep over-bright neon for the bloom, RGBA8 still glows.
    bool half_ok = gl::has_extension("GL_EXT_color_buffer_half_float") || gl::has_extension("GL_EXT_color_buffer_float");
    gl::Target probe;
    if (half_ok && gl::make_target(probe, 4, 4, gl::ColorFormat::Rgba16F, true)) {
      hdr_format = gl::ColorFormat::Rgba16F;
    } else if (gl::make_target(probe, 4, 4, gl::ColorFormat::Rgba8, true)) {
      hdr_format = gl::ColorFormat::Rgba8;
      debug_log("render: half-float targets unavailable; bloom uses 8-bit targets");
    } else {
      debug_log("render: offscreen targets unavailable; drawing without bloom");
    }
    gl::destroy_target(probe);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depth_bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth_bits);
    while (glGetError() != GL_NO_ERROR) {
    }
    window_has_depth = depth_bits >= 16;
    if (!window_has_depth) debug_log("render: the window has no depth buffer; frames are drawn offscreen and copied");
    return true;
  }

  /// A vertex array of float attributes, packed in order (sizes in floats), with its vertex and
  /// index buffers; left bound.
  static void make_vertex_array(GLuint& vao, GLuint& vbo, GLuint& ibo, std::initializer_list<int> sizes,
                                size_t stride) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    size_t offset = 0;
    GLuint index = 0;
    for (int size : sizes) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index++, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                            reinterpret_cast<void*>(offset));
      offset += static_cast<size_t>(size) * sizeof(float);
    }
    assert(offset == stride);
  }

  void destroy_targets() {
    gl::destroy_target(scene);
    for (auto& level : bloom)
      for (auto& t : level) gl::destroy_target(t);
  }

  bool bloom_on() const { return quality == Quality::High && hdr_format && scene.fbo; }

  void ensure_targets() {
    frame_in_output = offscreen || !window_has_depth;
    if (frame_in_output && (output.width != width || output.height != height || !output.fbo)) {
      output_ok = gl::make_target(output, width, height, gl::ColorFormat::Rgba8, true);
      if (!output_ok) debug_log("render: cannot create the output target; drawing to the window directly");
    }
    if (quality == Quality::High && hdr_format && (scene.width != width || scene.height != height || !scene.fbo)) {
      destroy_targets();
      bool ok = gl::make_target(scene, width, height, *hdr_format, true);
      int w = width, h = height;
      for (auto& level : bloom) {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        for (auto& t : level) ok = ok && gl::make_target(t, w, h, *hdr_format, false);
      }
      if (!ok) {
        debug_log("render: cannot create bloom targets; drawing without bloom");
        destroy_targets();
        hdr_format.reset();
      }
    }
  }

  /// Where the finished picture of this frame is drawn: the window or the output target.
  GLuint output_fbo() const { return frame_in_output && output_ok ? output.fbo : 0; }

  /// Binds where the finished picture goes, clearing it the first time in a frame: there rather
  /// than at begin_frame, so with the bloom the clear joins the composite's pass instead of being
  /// a pass of its own (a software rasteriser pays for each). Not at all when `covered`: what the
  /// caller draws next writes every pixel of it, opaque, and clears the depth it needs itself.
  /// Leaves the scissor test off.
  void bind_output(bool covered = false) {
    glBindFramebuffer(GL_FRAMEBUFFER, output_fbo());
    if (output_cleared) return;
    output_cleared = true;
    if (covered) return;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // ---- resources ----------------------------------------------------------------------------

  GpuMesh* gpu_mesh(const MeshRef& ref) {
    if (!ref) return nullptr;
    auto it = meshes.find(ref->id());
    if (it != meshes.end()) return it->second.index_count ? &it->second : nullptr;
    GpuMesh g;
    g.owner = ref;
    std::string why;
    if (!ref->valid(&why) || ref->indices.empty()) {
      if (why.empty()) why = "it has no triangles";
      debug_log("render: mesh " + std::to_string(ref->id()) + " skipped: " + why);
      meshes.emplace(ref->id(), g);
      return nullptr;
    }
    const Mesh& m = *ref;
    std::vector<float> data;
    data.reserve(m.positions.size() * 8);
    Vec3 lo = m.positions[0], hi = m.positions[0];
    for (size_t i = 0; i < m.positions.size(); ++i) {
      Vec3 p = m.positions[i];
      Vec3 n = m.normals.empty() ? Vec3::up() : m.normals[i];
      Vec2 uv = m.uvs.empty() ? Vec2{} : m.uvs[i];
      data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    g.centre = (lo + hi) * 0.5f;
    for (Vec3 p : m.positions) g.radius = std::max(g.radius, (p - g.centre).length());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.index_count = static_cast<GLsizei>(m.indices.size());
    g.quad = m.indices.size() == 6;
    if (g.quad)
      for (size_t i = 0; i < 6; ++i) g.triangles[i] = m.positions[m.indices[i]];
    ++current.uploads;
    return &meshes.emplace(ref->id(), g).first->second;
  }

  GLuint gpu_texture(const TextureRef& ref) {
    if (!ref) return 0;
    auto it = textures.find(ref->id());
    if (it != textures.end()) return it->second.id;
    GpuTexture g;
    g.owner = ref;
    const Texture& t = ref->painted();
    if (!t.valid()) {
      debug_log("render: texture " + std::to_string(t.id()) + " drawn untextured: its pixel data is empty or the wrong size");
    } else if (t.width > max_texture_size || t.height > max_texture_size) {
      debug_log("render: texture " + std::to_string(t.id()) + " drawn untextured: " + std::to_string(t.width) + "x" +
                std::to_string(t.height) + " is larger than the driver's limit " + std::to_string(max_texture_size));
    } else {
      glGenTextures(1, &g.id);
      glBindTexture(GL_TEXTURE_2D, g.id);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
      bool nearest = t.filter == TextureFilter::Nearest;
      g.nearest = nearest;
      g.mipmaps = t.mipmaps;
      g.smooth = t.mipmaps && !nearest && is_smooth(t);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter(g, quality));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
      GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      if (t.mipmaps) make_mipmaps(t);
      ++current.uploads;
    }
    textures.emplace(t.id(), g);
    return g.id;
  }

  /// The bound texture's mipmap levels below its first: made here for sides that are powers of two
  /// (the same texels as the driver's, without its draws), else by the driver.
  void make_mipmaps(const Texture& t) {
    if (!power_of_two(t.width) || !power_of_two(t.height)) {
      glGenerateMipmap(GL_TEXTURE_2D);
      return;
    }
    const uint8_t* above = t.pixels.data();
    int w = t.width, h = t.height;
    for (int level = 1; w > 1 || h > 1; ++level) {
      std::vector<uint8_t>& out = mip_scratch[level & 1];
      next_mip_level(above, w, h, out);
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
      above = out.data();
    }
  }

  /// Makes the bound texture a coverage texture (w x h bytes, or left undefined), sampled as
  /// white with the coverage as alpha.
  static void coverage_texture(int w, int h, const uint8_t* data) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  /// Starts the text atlas afresh (texts placed before are placed again when next drawn); its
  /// white texels go first.
  void clear_atlas() {
    // Texts not drawn for a while are drawn again if they come back, rather than kept.
    for (auto& [key, img] : text_lru)
      if (img.in_atlas && frame_number - img.last_drawn > kSweepEveryFrames) std::vector<uint8_t>().swap(img.coverage);
    atlas_packer.clear();
    atlas_full = false;
    const std::optional<ShelfPacker::Spot> white = atlas_packer.place(2, 2);
    assert(white && white->x == 0 && white->y == 0);
    (void)white;
    const std::array<uint8_t, 4> pixels = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }

  const TextImage* text_image(const OverlayText& t, int size, int wrap) {
    text_key(t, size, wrap, key_scratch);
    auto it = text_index.find(key_scratch);
    if (it != text_index.end()) {
      text_lru.splice(text_lru.begin(), text_lru, it->second);
      TextImage& img = it->second->second;
      img.last_drawn = frame_number;
      // A place in an older generation of the atlas is gone: the text is placed again, from its
      // coverage when that was kept.
      if (!img.in_atlas || img.generation == atlas_packer.generation()) return img.id ? &img : nullptr;
      if (img.coverage.empty()) make_text_image(img, t, size, wrap);
      else store_text_image(img);
      return img.id ? &img : nullptr;
    }
    text_lru.emplace_front(key_scratch, TextImage{});
    text_index[key_scratch] = text_lru.begin();
    size_t cap = std::max<size_t>(options.text_cache_entries, 1);
    while (text_lru.size() > cap) {
      auto& back = text_lru.back();
      // This overlay's batch may still show it: deleted once the batch is drawn.
      if (back.second.id && !back.second.in_atlas) evicted_texts.push_back(back.second.id);
      text_index.erase(back.first);
      text_lru.pop_back();
    }
    TextImage& img = text_lru.front().second;
    img.last_drawn = frame_number;
    make_text_image(img, t, size, wrap);
    return img.id ? &img : nullptr;
  }

  /// Renders a text into the atlas, or into a texture of its own when it does not fit there.
  void make_text_image(TextImage& img, const OverlayText& t, int size, int wrap) {
    std::vector<uint8_t> coverage = std::move(img.coverage);
    const int last_drawn = img.last_drawn;
    img = {};
    img.last_drawn = last_drawn;
    ++current.uploads;
    // Alpha is applied when drawing, so fades reuse one image.
    Color opaque{t.color.r, t.color.g, t.color.b, 1};
    std::optional<Texture> pixels = text.render(t.text, size, opaque, t.align, t.bold, wrap);
    if (!pixels) return;
    img.width = pixels->width;
    img.height = pixels->height;
    coverage.resize(pixels->pixels.size() / 4);
    for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = pixels->pixels[i * 4 + 3];
    img.coverage = std::move(coverage);
    store_text_image(img);
  }

  /// Puts a text's coverage in the atlas, or in a texture of its own when it does not fit there
  /// (which keeps it: its coverage is let go).
  void store_text_image(TextImage& img) {
    std::optional<ShelfPacker::Spot> spot;
    if (!atlas_full) spot = atlas_packer.place(img.width, img.height);
    if (spot) {
      glBindTexture(GL_TEXTURE_2D, atlas);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, spot->x, spot->y, img.width, img.height, GL_RED, GL_UNSIGNED_BYTE,
                      img.coverage.data());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      img.id = atlas;
      img.in_atlas = true;
      img.generation = atlas_packer.generation();
      img.x = spot->x;
      img.y = spot->y;
      return;
    }
    if (atlas_packer.fits_empty(img.width, img.height)) atlas_full = true;
    glGenTextures(1, &img.id);
    glBindTexture(GL_TEXTURE_2D, img.id);
    coverage_texture(img.width, img.height, img.coverage.data());
    img.in_atlas = false;
    std::vector<uint8_t>().swap(img.coverage);
  }

  void sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.owner.expired()) {
        release(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.owner.expired()) {
        if (it->second.id) glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  // ---- world ------------------------------------------------------------------------------------

  /// Additive surfaces fade out into the fog instead of taking its colour (they add light).
  static Vec3 fog_colour(const Fog& fog, bool additive) { return additive ? Vec3{} : rgb(fog.color); }

  /// After the opaque meshes: the far-plane triangle passes the depth test only where they left the
  /// cleared depth, so covered pixels are never shaded twice.
  void draw_background(const CameraView& cam) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    background_prog.use();
    Color top = cam.clear_color;
    Color bottom = cam.clear_color_bottom.value_or(top);
    glUniform3f(background_prog["u_top"], top.r, top.g, top.b);
    glUniform3f(background_prog["u_bottom"], bottom.r, bottom.g, bottom.b);
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++current.draw_calls;
  }

  /// The camera's and the frame's uniforms of one mesh program variant.
  void setup_mesh_program(MeshProgram& mp, const CameraView& cam, const Frame& frame) {
    Mat4 vp = cam.view_projection();
    glUniformMatrix4fv(mp.view_proj, 1, GL_FALSE, vp.data());
    glUniform3f(mp.camera_pos, cam.position.x, cam.position.y, cam.position.z);
    Vec3 fwd = cam.forward();
    glUniform3f(mp.camera_forward, fwd.x, fwd.y, fwd.z);
    glUniform1i(mp.ortho, cam.lens.projection == Projection::Orthographic ? 1 : 0);
    const Lighting& L = frame.lighting;
    glUniform3f(mp.ambient, L.ambient.r, L.ambient.g, L.ambient.b);
    Vec3 to_sun = (-L.sun.direction).normalized();
    glUniform3f(mp.sun_dir, to_sun.x, to_sun.y, to_sun.z);
    Vec3 sun = rgb(L.sun.color) * L.sun.intensity;
    glUniform3f(mp.sun_color, sun.x, sun.y, sun.z);
    int count = std::min(static_cast<int>(L.points.size()), Lighting::kMaxPointLights);
    float pos[16] = {}, col[12] = {};
    for (int i = 0; i < count; ++i) {
      const PointLight& pl = L.points[static_cast<size_t>(i)];
      pos[i * 4] = pl.position.x;
      pos[i * 4 + 1] = pl.position.y;
      pos[i * 4 + 2] = pl.position.z;
      pos[i * 4 + 3] = std::max(pl.range, 0.001f);
      col[i * 3] = pl.color.r * pl.intensity;
      col[i * 3 + 1] = pl.color.g * pl.intensity;
      col[i * 3 + 2] = pl.color.b * pl.intensity;
    }
    glUniform1i(mp.point_count, count);
    glUniform4fv(mp.point_pos, 4, pos);
    glUniform3fv(mp.point_color, 4, col);
    glUniform1f(mp.rim_power, std::max(L.rim_power, 0.01f));
    glUniform1i(mp.texture, 0);
    glUniform2f(mp.fog, frame.fog.start, frame.fog.end);
  }

  /// Low quality lights surfaces once per corner rather than per pixel.
  int mesh_variant(bool unlit, bool textured, bool fog) const {
    return (unlit ? kUnlitBit : 0) | (textured ? kTexturedBit : 0) | (fog ? kFogBit : 0) |
           (!unlit && quality == Quality::Low ? kVertexLightBit : 0);
  }

  /// Makes the variant for this surface current, its camera uniforms set once per camera.
  MeshProgram& use_mesh_program(const Material& m, bool textured, bool fog, const CameraView& cam, const Frame& frame,
                                bool instanced = false) {
    MeshProgram& mp = mesh_progs[mesh_variant(m.unlit, textured, fog) | (instanced ? kInstancedBit : 0)];
    if (mesh_prog != &mp) {
      mp.program.use();
      mesh_prog = &mp;
    }
    if (!mp.camera_set) {
      setup_mesh_program(mp, cam, frame);
      mp.camera_set = true;
    }
    return mp;
  }

  void draw_mesh(const MeshDraw& d, GpuMesh& g, const CameraView& cam, const Frame& frame) {
    const Material& m = d.material;
    GLuint tex = gpu_texture(m.texture);
    // A mesh wholly nearer than where the fog starts takes none of it: no fog work per pixel.
    const Vec3 centre = d.model.transform_point(g.centre);
    const bool fog = frame.fog.enabled &&
                     (centre - cam.position).length() + g.radius * max_scale(d.model) > frame.fog.start;
    MeshProgram& p = use_mesh_program(m, tex != 0, fog, cam, frame);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, d.model.data());
    bool mirrored = false;
    std::array<float, 9> nm = normal_matrix(d.model, &mirrored);
    if (!m.unlit) glUniformMatrix3fv(p.normal_matrix, 1, GL_FALSE, nm.data());
    const float rim = m.rim * frame.lighting.rim_strength;
    const Vec4 uv{m.texture_scale.x, m.texture_scale.y, m.texture_offset.x, m.texture_offset.y};
    const bool fog_black = m.blend == BlendMode::Additive;
    const bool known = p.have_last;
    if (!known || !(p.last_color == m.color)) glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
    if (!known || p.last_emission != m.emission) glUniform1f(p.emission, m.emission);
    if (!known || p.last_rim != rim) glUniform1f(p.rim, rim);
    if (!known || !same(p.last_uv, uv)) glUniform4f(p.uv_transform, uv.x, uv.y, uv.z, uv.w);
    // The colour, not only which of the two it is: another scene may fog in another colour.
    const Vec3 fog_rgb = fog_colour(frame.fog, fog_black);
    if (p.fog_color >= 0 && (!known || !(p.last_fog_colour == fog_rgb)))
      glUniform3f(p.fog_color, fog_rgb.x, fog_rgb.y, fog_rgb.z);
    if (p.double_sided >= 0 && (!known || p.last_double_sided != m.double_sided))
      glUniform1i(p.double_sided, m.double_sided ? 1 : 0);
    p.have_last = true;
    p.last_color = m.color;
    p.last_emission = m.emission;
    p.last_rim = rim;
    p.last_uv = uv;
    p.last_fog_colour = fog_rgb;
    p.last_double_sided = m.double_sided;
    if (tex) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, tex);
    }
    if (m.double_sided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr);
    ++current.draw_calls;
  }

  struct Entry {
    const MeshDraw* draw;
    GpuMesh* gpu;
    float depth;
  };
  std::vector<Entry> opaque_draws, transparent_draws;  // this camera's visible meshes, refilled each draw
  bool background_hidden = false;  // an opaque quad covers this camera's whole viewport

  /// Culls and sorts the frame's meshes into opaque and transparent.
  void gather_meshes(const CameraView& cam, const Frame& frame) {
    opaque_draws.clear();
    transparent_draws.clear();
    background_hidden = false;
    // Another program may have run in between: current program and camera uniforms start afresh.
    mesh_prog = nullptr;
    for (MeshProgram& mp : mesh_progs) mp.camera_set = false;
    auto planes = frustum_planes(cam.view_projection());
    Vec3 fwd = cam.forward();
    for (const MeshDraw& d : frame.meshes) {
      GpuMesh* g = gpu_mesh(d.mesh);
      if (!g) {
        ++current.skipped;
        continue;
      }
      Vec3 c = d.model.transform_point(g->centre);
      if (!sphere_visible(planes, c, g->radius * max_scale(d.model))) continue;
      float depth = dot(c - cam.position, fwd);
      const bool opaque = d.material.blend == BlendMode::Opaque;
      (opaque ? opaque_draws : transparent_draws).push_back({&d, g, depth});
      if (opaque && g->quad && !background_hidden) {
        bool mirrored = false;
        normal_matrix(d.model, &mirrored);
        background_hidden = quad_covers_viewport(g->triangles, cam.view_projection() * d.model, d.material.double_sided, mirrored);
      }
    }
    // Front to back lets early depth testing skip hidden pixels; transparent ones blend back to front.
    std::stable_sort(opaque_draws.begin(), opaque_draws.end(), [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
    std::stable_sort(transparent_draws.begin(), transparent_draws.end(),
                     [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
  }

  void draw_opaque_meshes(const CameraView& cam, const Frame& frame) {
    if (opaque_draws.empty()) return;
    mesh_prog = nullptr;  // the background's program may have run since
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (const Entry& e : opaque_draws) draw_mesh(*e.draw, *e.gpu, cam, frame);
    glFrontFace(GL_CW);
  }

  /// A step of the transparent pass: one mesh draw, or `count` unlit copies of one mesh drawn at once.
  struct TransparentStep {
    uint32_t entry;           // the (first) copy, in transparent_draws
    uint32_t first_instance;  // in mesh_instances
    uint32_t count;           // 0: an ordinary draw
  };
  /// An unlit additive copy waiting to be grouped with the copies that look like it.
  struct Copy {
    uint32_t entry;
    GLuint texture;
    bool mirrored;
  };
  std::vector<TransparentStep> transparent_steps, group_steps;
  std::vector<Copy> copies;
  std::vector<MeshInstance> mesh_instances;
  // By entry of transparent_draws: the step its group is drawn by, kOwnDraw, or kInGroup for a
  // copy drawn with an earlier one.
  std::vector<uint32_t> group_step;
  static constexpr uint32_t kOwnDraw = ~0u, kInGroup = ~0u - 1;

  static bool instanceable(const Material& m) { return m.unlit && m.blend == BlendMode::Additive; }

  /// Plans the transparent pass, in depth order. Additive light adds up in any order, so within a
  /// run of additive draws (between two alpha-blended ones, which must stay in depth order) the
  /// unlit copies of one mesh with one texture and one culling become one instanced draw, made
  /// where the farthest of them was.
  void plan_transparent() {
    transparent_steps.clear();
    mesh_instances.clear();
    const auto n = static_cast<uint32_t>(transparent_draws.size());
    group_step.assign(n, kOwnDraw);
    group_steps.clear();
    auto additive = [this](uint32_t i) { return transparent_draws[i].draw->material.blend == BlendMode::Additive; };
    for (uint32_t i = 0; i < n;) {
      if (!additive(i)) {
        ++i;
        continue;
      }
      copies.clear();
      for (; i < n && additive(i); ++i) {
        const MeshDraw& d = *transparent_draws[i].draw;
        if (!instanceable(d.material)) continue;
        bool mirrored = false;
        normal_matrix(d.model, &mirrored);
        copies.push_back({i, gpu_texture(d.material.texture), mirrored});
      }
      auto key = [this](const Copy& c) {
        const MeshDraw& d = *transparent_draws[c.entry].draw;
        return std::make_tuple(d.mesh->id(), c.texture, d.material.double_sided, c.mirrored);
      };
      std::stable_sort(copies.begin(), copies.end(), [&](const Copy& a, const Copy& b) { return key(a) < key(b); });
      for (size_t c = 0; c < copies.size();) {
        size_t end = c + 1;
        while (end < copies.size() && key(copies[end]) == key(copies[c])) ++end;
        if (end - c > 1) {
          group_step[copies[c].entry] = static_cast<uint32_t>(group_steps.size());
          group_steps.push_back({copies[c].entry, static_cast<uint32_t>(mesh_instances.size()), static_cast<uint32_t>(end - c)});
          for (size_t k = c; k < end; ++k) {
            if (k > c) group_step[copies[k].entry] = kInGroup;
            const MeshDraw& d = *transparent_draws[copies[k].entry].draw;
            const Material& m = d.material;
            MeshInstance inst{};
            std::memcpy(inst.model, d.model.data(), sizeof inst.model);
            inst.color = m.color;
            inst.uv_transform = {m.texture_scale.x, m.texture_scale.y, m.texture_offset.x, m.texture_offset.y};
            inst.emission = m.emission;
            mesh_instances.push_back(inst);
          }
        }
        c = end;
      }
    }
    for (uint32_t i = 0; i < n; ++i) {
      if (group_step[i] == kOwnDraw) transparent_steps.push_back({i, 0, 0});
      else if (group_step[i] != kInGroup) transparent_steps.push_back(group_steps[group_step[i]]);
    }
  }

  /// Draws step.count copies of the step's mesh in one call, their transforms and materials read
  /// from the instance buffer.
  void draw_instanced(const TransparentStep& step, const CameraView& cam, const Frame& frame) {
    const Entry& e = transparent_draws[step.entry];
    const Material& m = e.draw->material;
    const GLuint tex = gpu_texture(m.texture);
    MeshProgram& p = use_mesh_program(m, tex != 0, frame.fog.enabled, cam, frame, true);
    glUniform3f(p.fog_color, 0, 0, 0);  // additive: fades out
    if (tex) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, tex);
    }
    bool mirrored = false;
    normal_matrix(e.draw->model, &mirrored);
    if (m.double_sided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(e.gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
    // model columns, colour, uv transform, emission
    const struct {
      GLuint location;
      GLint floats;
      size_t offset;
    } attributes[] = {{3, 4, offsetof(MeshInstance, model)},
                      {4, 4, offsetof(MeshInstance, model) + 4 * sizeof(float)},
                      {5, 4, offsetof(MeshInstance, model) + 8 * sizeof(float)},
                      {6, 4, offsetof(MeshInstance, model) + 12 * sizeof(float)},
                      {7, 4, offsetof(MeshInstance, color)},
                      {8, 4, offsetof(MeshInstance, uv_transform)},
                      {9, 1, offsetof(MeshInstance, emission)}};
    const size_t base = static_cast<size_t>(step.first_instance) * sizeof(MeshInstance);
    for (const auto& a : attributes) {
      glEnableVertexAttribArray(a.location);
      glVertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            reinterpret_cast<void*>(base + a.offset));
      glVertexAttribDivisor(a.location, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, e.gpu->index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(step.count));
    // The mesh's own arrays are left as they were: its plain draws read nothing of the copies'.
    for (const auto& a : attributes) glDisableVertexAttribArray(a.location);
    ++current.draw_calls;
  }

  void draw_transparent_meshes(const CameraView& cam, const Frame& frame) {
    if (transparent_draws.empty()) return;
    plan_transparent();
    if (!mesh_instances.empty()) {
      glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh_instances.size() * sizeof(MeshInstance)),
                   mesh_instances.data(), GL_STREAM_DRAW);
    }
    mesh_prog = nullptr;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    for (const TransparentStep& step : transparent_steps) {
      const Entry& e = transparent_draws[step.entry];
      set_blend(e.draw->material.blend);
      if (step.count) draw_instanced(step, cam, frame);
      else draw_mesh(*e.draw, *e.gpu, cam, frame);
    }
    glFrontFace(GL_CW);
  }

  void push_pair(Vec3 a, Vec3 b, float u, float va, float vb, Color c) {
    dyn_vertices.push_back({a.x, a.y, a.z, u, va, c.r, c.g, c.b, c.a});
    dyn_vertices.push_back({b.x, b.y, b.z, u, vb, c.r, c.g, c.b, c.a});
  }

  void build_dynamic(const CameraView& cam, const Frame& frame) {
    dyn_vertices.clear();
    dyn_items.clear();
    Vec3 fwd = cam.forward();
    Vec3 cam_right = cam.rotation * Vec3::right();
    Vec3 cam_up = cam.rotation * Vec3::up();
    auto depth_of = [&](Vec3 p) { return dot(p - cam.position, fwd); };

    for (const SpriteDraw& s : frame.sprites) {
      Vec3 right, up;
      if (s.billboard) {
        float r = s.roll_degrees * kDegToRad;
        float cr = std::cos(r), sr = std::sin(r);
        right = cam_right * cr + cam_up * sr;
        up = cam_up * cr - cam_right * sr;
      } else {
        Quat q = s.rotation.normalized();
        right = q * Vec3::right();
        up = q * Vec3::up();
      }
      Vec3 hx = right * (s.size.x * 0.5f), hy = up * (s.size.y * 0.5f);
      GLuint tex = gpu_texture(s.texture);
      auto first = static_cast<uint32_t>(dyn_vertices.size());
      push_pair(s.position - hx - hy, s.position + hx - hy, 0, 0, 0, s.color);
      // The pair layout puts u in the vertex's own slot: fix the right-hand corners.
      dyn_vertices[first + 1].u = 1;
      push_pair(s.position - hx + hy, s.position + hx + hy, 0, 1, 1, s.color);
      dyn_vertices[first + 3].u = 1;
      BlendMode blend = s.blend == BlendMode::Opaque ? BlendMode::Alpha : s.blend;
      dyn_items.push_back({depth_of(s.position), blend, tex, tex ? kTextured : kSolid, first, 2});
    }

    for (const LineDraw& l : frame.lines) {
      std::vector<Vec3> pts;
      pts.reserve(l.points.size() + 1);
      for (Vec3 p : l.points)
        if (pts.empty() || (p - pts.back()).length() > 1e-6f) pts.push_back(p);
      if (l.loop && pts.size() > 2 && (pts.front() - pts.back()).length() > 1e-6f) pts.push_back(pts.front());
      if (pts.size() < 2) {
        if (l.points.size() >= 2) ++current.skipped;
        continue;
      }
      float total = 0;
      for (size_t i = 1; i < pts.size(); ++i) total += (pts[i] - pts[i - 1]).length();
      GLuint tex = gpu_texture(l.texture);
      auto first = static_cast<uint32_t>(dyn_vertices.size());
      float half = std::fabs(l.width) * 0.5f;
      float run = 0;
      Vec3 centre;
      for (size_t i = 0; i < pts.size(); ++i) {
        Vec3 p = pts[i];
        bool closed = l.loop && pts.size() > 2;
        Vec3 d_in = i > 0 ? (p - pts[i - 1]).normalized() : (closed ? (p - pts[pts.size() - 2]).normalized() : Vec3{});
        Vec3 d_out = i + 1 < pts.size() ? (pts[i + 1] - p).normalized() : (closed ? (pts[1] - p).normalized() : Vec3{});
        Vec3 tangent = (d_in + d_out).normalized();
        if (tangent.length() == 0) tangent = d_out.length() > 0 ? d_out : d_in;
        Vec3 view = cam.lens.projection == Projection::Orthographic ? fwd : (p - cam.position).normalized();
        Vec3 side = cross(tangent, view).normalized();
        if (side.length() == 0) side = cam_up;
        // Mitre: widen at corners so the ribbon keeps its width, capped to avoid spikes.
        Vec3 seg = d_out.length() > 0 ? d_out : d_in;
        float c = std::fabs(dot(tangent, seg));
        float mitre = c > 0.5f ? 1.0f / c : 2.0f;
        if (i > 0) run += (p - pts[i - 1]).length();
        float u = total > 0 ? run / total : 0;
        Color col = l.end_color ? lerp(l.color, *l.end_color, u) : l.color;
        push_pair(p - side * (half * mitre), p + side * (half * mitre), u, 0, 1, col);
        centre += p;
      }
      centre = centre / static_cast<float>(pts.size());
      BlendMode blend = l.blend == BlendMode::Opaque ? BlendMode::Alpha : l.blend;
      dyn_items.push_back({depth_of(centre), blend, tex, tex ? kTextured : kLineGlow, first,
                           static_cast<uint32_t>(pts.size())});
    }

    for (const Particle& p : frame.particles) {
      float h = std::fabs(p.size) * 0.5f;
      Vec3 hx = cam_right * h, hy = cam_up * h;
      auto first = static_cast<uint32_t>(dyn_vertices.size());
      push_pair(p.position - hx - hy, p.position + hx - hy, 0, 0, 0, p.color);
      dyn_vertices[first + 1].u = 1;
      push_pair(p.position - hx + hy, p.position + hx + hy, 0, 1, 1, p.color);
      dyn_vertices[first + 3].u = 1;
      dyn_items.push_back({depth_of(p.position), BlendMode::Additive, 0, kSoftDot, first, 2});
    }
  }

  void draw_dynamic(const CameraView& cam, const Frame& frame) {
    build_dynamic(cam, frame);
    if (dyn_items.empty()) return;
    // Alpha blended items back to front first; additive ones after, in any order, grouped by state.
    std::stable_sort(dyn_items.begin(), dyn_items.end(), [](const DynItem& a, const DynItem& b) {
      bool aa = a.blend == BlendMode::Alpha, ba = b.blend == BlendMode::Alpha;
      if (aa != ba) return aa;
      if (aa) return a.depth > b.depth;
      if (a.mode != b.mode) return a.mode < b.mode;
      return a.texture < b.texture;
    });
    struct Run {
      BlendMode blend;
      GLuint texture;
      int mode;
      uint32_t first_index, count;
    };
    std::vector<Run> runs;
    dyn_indices.clear();
    for (const DynItem& it : dyn_items) {
      auto start = static_cast<uint32_t>(dyn_indices.size());
      for (uint32_t k = 0; k + 1 < it.pair_count; ++k) {
        uint32_t v = it.first_vertex + 2 * k;
        dyn_indices.insert(dyn_indices.end(), {v, v + 1, v + 3, v, v + 3, v + 2});
      }
      auto n = static_cast<uint32_t>(dyn_indices.size()) - start;
      if (!runs.empty() && runs.back().blend == it.blend && runs.back().texture == it.texture &&
          runs.back().mode == it.mode) {
        runs.back().count += n;
      } else {
        runs.push_back({it.blend, it.texture, it.mode, start, n});
      }
    }
    glBindVertexArray(dyn_vao);
    glBindBuffer(GL_ARRAY_BUFFER, dyn_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dyn_vertices.size() * sizeof(DynVertex)), dyn_vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dyn_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dyn_indices.size() * sizeof(uint32_t)),
                 dyn_indices.data(), GL_STREAM_DRAW);
    const Mat4 vp = cam.view_projection();
    bool camera_set[8] = {};
    int current_mode = -1;
    const int fog_programs = frame.fog.enabled ? 4 : 0;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (const Run& r : runs) {
      const int program = r.mode + fog_programs;
      gl::Program& p = dyn_progs[program];
      if (program != current_mode) {
        p.use();
        current_mode = program;
      }
      if (!camera_set[program]) {
        glUniformMatrix4fv(p["u_view_proj"], 1, GL_FALSE, vp.data());
        glUniform3f(p["u_camera_pos"], cam.position.x, cam.position.y, cam.position.z);
        glUniform1i(p["u_texture"], 0);
        glUniform2f(p["u_fog"], frame.fog.start, frame.fog.end);
        camera_set[program] = true;
      }
      set_blend(r.blend);
      if (fog_programs) {
        const Vec3 c = fog_colour(frame.fog, r.blend == BlendMode::Additive);
        glUniform3f(p["u_fog_color"], c.x, c.y, c.z);
      }
      if (r.texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, r.texture);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(r.first_index) * sizeof(uint32_t)));
      ++current.draw_calls;
    }
    glBindVertexArray(0);
  }

  // ---- post pass ----------------------------------------------------------------------------------

  void fullscreen_into(const gl::Target& dst) {
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glViewport(0, 0, dst.width, dst.height);
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++current.draw_calls;
  }

  void blur(gl::Target& a, gl::Target& b) {
    blur_prog.use();
    glUniform1i(blur_prog["u_source"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, a.color);
    glUniform2f(blur_prog["u_step"], 1.0f / static_cast<float>(a.width), 0);
    fullscreen_into(b);
    glBindTexture(GL_TEXTURE_2D, b.color);
    glUniform2f(blur_prog["u_step"], 0, 1.0f / static_cast<float>(a.height));
    fullscreen_into(a);
  }

  /// `whole`: the viewport is the whole picture, which the composite then writes all of.
  void bloom_and_composite(const Viewport& vp, bool whole) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    bright_prog.use();
    glUniform1i(bright_prog["u_source"], 0);
    glActiveTexture(GL_TEXTURE0);
    const gl::Target* src = &scene;
    for (int level = 0; level < 3; ++level) {
      glBindTexture(GL_TEXTURE_2D, src->color);
      glUniform2f(bright_prog["u_source_texel"], 1.0f / static_cast<float>(src->width),
                  1.0f / static_cast<float>(src->height));
      glUniform1f(bright_prog["u_threshold"], level == 0 ? std::max(options.bloom_threshold, 0.01f) : 0.0f);
      glUniform1f(bright_prog["u_knee"], 0.3f);
      fullscreen_into(bloom[level][0]);
      blur(bloom[level][0], bloom[level][1]);
      bright_prog.use();
      src = &bloom[level][0];
    }
    bind_output(whole);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    composite_prog.use();
    const char* names[4] = {"u_scene", "u_bloom0", "u_bloom1", "u_bloom2"};
    const GLuint texs[4] = {scene.color, bloom[0][0].color, bloom[1][0].color, bloom[2][0].color};
    for (int i = 0; i < 4; ++i) {
      glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
      glBindTexture(GL_TEXTURE_2D, texs[i]);
      glUniform1i(composite_prog[names[i]], i);
    }
    float k = std::max(options.bloom_strength * bloom_scale, 0.0f);
    glUniform3f(composite_prog["u_weights"], 0.55f * k, 0.6f * k, 0.7f * k);
    glUniform2f(composite_prog["u_inv_size"], 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++current.draw_calls;
    glActiveTexture(GL_TEXTURE0);
  }

  void draw_world(const Frame& frame) {
    const CameraView& cam = *frame.camera;
    // Keep the viewport inside the drawable so a stale camera never writes outside it.
    Viewport vp = cam.viewport;
    vp.x = std::clamp(vp.x, 0, width - 1);
    vp.y = std::clamp(vp.y, 0, height - 1);
    vp.width = std::clamp(vp.width, 1, width - vp.x);
    vp.height = std::clamp(vp.height, 1, height - vp.y);
    const bool whole = vp == Viewport{0, 0, width, height};
    bool with_bloom = bloom_on();
    gather_meshes(cam, frame);
    // A backdrop over the whole picture writes every pixel before anything blends into it.
    if (with_bloom) glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    else bind_output(whole && background_hidden);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    draw_opaque_meshes(cam, frame);
    // Hidden, it would only be rejected, pixel by pixel, by the depth test.
    if (!background_hidden) draw_background(cam);
    draw_transparent_meshes(cam, frame);
    draw_dynamic(cam, frame);
    glDisable(GL_SCISSOR_TEST);
    if (with_bloom) bloom_and_composite(vp, whole);
  }

  /// Before the first frame of a quality: one of each kind of surface it draws, unseen (a software
  /// rasteriser makes its code for a program and blend when they first draw, 5-7 ms a program).
  void warm_up() {
    warmed[quality == Quality::High] = true;
    for (bool fog : {false, true}) {
      const Frame f = warm_up_frame(width, height, fog);
      draw_world(f);
      draw_overlay(f.overlay);
    }
    current = {};
    output_cleared = false;  // the frame clears what this drew
  }

  // ---- overlay -----------------------------------------------------------------------------------

  /// The part of a texture a quad shows: all of its own texture, the atlas's white texels for a
  /// flat shape.
  static constexpr Vec4 kWholeTexture{0, 0, 1, 1};
  static constexpr Vec4 kWhiteTexels{1.0f / kTextAtlasSide, 1.0f / kTextAtlasSide, 0, 0};

  /// Adds one quad to the overlay's batch (texture 0: a flat shape).
  void overlay_quad(Vec2 pos, Vec2 size, Color color, GLuint tex, float radius, float fill, float outline,
                    Color outline_color, float glow, Color glow_color, Vec4 part = kWholeTexture) {
    if (!tex) {
      tex = atlas;
      part = kWhiteTexels;
    }
    const float pad = glow > 0 ? glow : 1.0f;
    OverlayVertex v{};
    v.width = size.x;
    v.height = size.y;
    v.color = color;
    v.radius = std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
    v.fill = std::clamp(fill, 0.0f, 1.0f);
    v.outline = std::max(outline, 0.0f);
    v.glow = std::max(glow, 0.0f);
    v.outline_color = outline_color;
    v.glow_color = glow_color;
    v.u = part.x;
    v.v = part.y;
    v.u_size = part.z;
    v.v_size = part.w;
    const Vec2 from{pos.x - pad, pos.y - pad}, span{size.x + 2.0f * pad, size.y + 2.0f * pad};
    for (int corner = 0; corner < 4; ++corner) {
      v.x = from.x + static_cast<float>(corner & 1) * span.x;
      v.y = from.y + static_cast<float>(corner >> 1) * span.y;
      v.local_x = v.x - pos.x;
      v.local_y = v.y - pos.y;
      overlay_vertices.push_back(v);
    }
    if (overlay_runs.empty() || overlay_runs.back().texture != tex) overlay_runs.push_back({tex, 0});
    ++overlay_runs.back().quads;
  }

  /// Draws the batch: one upload, one draw for each run of quads on one texture.
  void flush_overlay() {
    if (overlay_runs.empty()) {
      release_evicted_texts();
      return;
    }
    const size_t quads = overlay_vertices.size() / 4;
    glBindVertexArray(overlay_vao);
    if (quads > overlay_index_quads) {
      overlay_index_quads = std::max(quads, overlay_index_quads * 2);
      std::vector<uint32_t> indices;
      indices.reserve(overlay_index_quads * 6);
      for (uint32_t q = 0; q < overlay_index_quads; ++q) {
        const uint32_t v = q * 4;
        indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                   GL_STATIC_DRAW);
    }
    const auto bytes = static_cast<GLsizeiptr>(overlay_vertices.size() * sizeof(OverlayVertex));
    glBindBuffer(GL_ARRAY_BUFFER, overlay_vbo);
    // Fresh storage each time: the buffer may still be read by a draw earlier in this frame.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, overlay_vertices.data());
    overlay_prog.use();
    glUniform2f(overlay_prog["u_screen"], static_cast<float>(width), static_cast<float>(height));
    glUniform1i(overlay_prog["u_texture"], 0);
    glActiveTexture(GL_TEXTURE0);
    size_t first = 0;
    for (const OverlayRun& run : overlay_runs) {
      glBindTexture(GL_TEXTURE_2D, run.texture);
      glDrawElements(GL_TRIANGLES, run.quads * 6, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
      first += static_cast<size_t>(run.quads);
      ++current.draw_calls;
    }
    glBindVertexArray(0);
    release_evicted_texts();
  }

  void release_evicted_texts() {
    if (evicted_texts.empty()) return;
    glDeleteTextures(static_cast<GLsizei>(evicted_texts.size()), evicted_texts.data());
    evicted_texts.clear();
  }

  static bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

  /// False when a quad at pos/size, grown by margin on every side, misses the drawable entirely
  /// (interface panels wait off screen until they slide in).
  bool on_screen(Vec2 pos, Vec2 size, float margin) const {
    return pos.x - margin < static_cast<float>(width) && pos.y - margin < static_cast<float>(height) &&
           pos.x + size.x + margin > 0 && pos.y + size.y + margin > 0;
  }

  void draw_overlay(const std::vector<OverlayItem>& items) {
    if (items.empty()) return;
    bind_output();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    set_blend(BlendMode::Alpha);
    if (atlas_full) clear_atlas();
    overlay_vertices.clear();
    overlay_runs.clear();
    const Color none{0, 0, 0, 0};
    for (const OverlayItem& item : items) {
      if (const auto* r = std::get_if<OverlayRect>(&item)) {
        ++current.overlay_rects;
        if (!finite(r->position) || !finite(r->size) || r->size.x <= 0 || r->size.y <= 0) continue;
        const float glow = r->glow > 0 && r->glow_color.a > 0 ? r->glow : 0;
        const bool outline = r->outline_width > 0 && r->outline_color.a > 0;
        if (r->color.a <= 0 && !outline && glow <= 0) continue;
        if (!on_screen(r->position, r->size, glow)) continue;
        overlay_quad(r->position, r->size, r->color, gpu_texture(r->texture), r->corner_radius, 1, r->outline_width,
                     r->outline_color, r->glow, r->glow_color);
      } else if (const auto* im = std::get_if<OverlayImage>(&item)) {
        ++current.overlay_images;
        if (!finite(im->position) || !finite(im->size) || im->size.x <= 0 || im->size.y <= 0) continue;
        float fill = std::isfinite(im->fill) ? im->fill : 0.0f;
        if (fill <= 0 || im->color.a <= 0 || !on_screen(im->position, im->size, 0)) continue;
        overlay_quad(im->position, im->size, im->color, gpu_texture(im->texture), im->corner_radius, fill, 0, none, 0,
                     none);
      } else if (const auto* t = std::get_if<OverlayText>(&item)) {
        ++current.overlay_texts;
        draw_text(*t);
      }
    }
    flush_overlay();
  }

  void draw_text(const OverlayText& t) {
    if (t.text.empty() || !finite(t.position) || !finite(t.box) || !std::isfinite(t.size_px) || t.color.a <= 0) return;
    int size = static_cast<int>(std::lround(std::clamp(t.size_px, static_cast<float>(TextRasterizer::kMinSize),
                                                       static_cast<float>(TextRasterizer::kMaxSize))));
    int wrap = t.wrap && t.box.x > 0 ? static_cast<int>(t.box.x) : 0;
    const TextImage* img = text_image(t, size, wrap);
    if (!img) return;
    float w = static_cast<float>(img->width), h = static_cast<float>(img->height);
    float x, y;
    if (t.box.x > 0) {
      x = t.align == TextAlign::Left ? t.position.x
          : t.align == TextAlign::Center ? t.position.x + (t.box.x - w) * 0.5f
                                         : t.position.x + t.box.x - w;
    } else {
      x = t.align == TextAlign::Left ? t.position.x : t.align == TextAlign::Center ? t.position.x - w * 0.5f : t.position.x - w;
    }
    y = t.box.y > 0 ? t.position.y + (t.box.y - h) * 0.5f : t.position.y - h * 0.5f;
    // Whole pixels keep glyphs crisp.
    Vec2 pos{std::round(x), std::round(y)};
    if (!on_screen(pos, {w, h}, 0)) return;
    const Color none{0, 0, 0, 0};
    const float side = kTextAtlasSide;
    const Vec4 part = img->in_atlas ? Vec4{static_cast<float>(img->x) / side, static_cast<float>(img->y) / side, w / side,
                                           h / side}
                                    : kWholeTexture;
    // The colour as the text image had it: in bytes.
    auto channel = [](float c) { return static_cast<float>(to_byte(c)) / 255.0f; };
    const Color color{channel(t.color.r), channel(t.color.g), channel(t.color.b), std::clamp(t.color.a, 0.0f, 1.0f)};
    overlay_quad(pos, {w, h}, color, img->id, 0, 1, 0, none, 0, none, part);
  }
};

// ---- public ----------------------------------------------------------------------------------------

GlesRenderer::GlesRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlesRenderer::~GlesRenderer() = default;

std::unique_ptr<GlesRenderer> GlesRenderer::create(const GlesRendererOptions& options, std::string* error) {
  auto impl = std::make_unique<Impl>(options);
  if (!impl->init(error)) return nullptr;
  return std::unique_ptr<GlesRenderer>(new GlesRenderer(std::move(impl)));
}

void GlesRenderer::begin_frame(int width, int height) {
  Impl& s = *impl_;
  assert(!s.in_frame && "begin_frame called twice without end_frame");
  s.in_frame = true;
  s.width = std::max(width, 1);
  s.height = std::max(height, 1);
  s.current = {};
  s.ensure_targets();
  s.output_cleared = false;
  glViewport(0, 0, s.width, s.height);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  if (!s.warmed[s.quality == Quality::High]) s.warm_up();
}

void GlesRenderer::draw(const Frame& frame) {
  Impl& s = *impl_;
  assert(s.in_frame && "draw called outside begin_frame/end_frame");
  s.current.mesh_draws += static_cast<int>(frame.meshes.size());
  s.current.sprites += static_cast<int>(frame.sprites.size());
  s.current.lines += static_cast<int>(frame.lines.size());
  s.current.particles += static_cast<int>(frame.particles.size());
  if (frame.camera) s.draw_world(frame);
  s.draw_overlay(frame.overlay);
}

void GlesRenderer::end_frame() {
  Impl& s = *impl_;
  assert(s.in_frame && "end_frame called without begin_frame");
  s.in_frame = false;
  s.bind_output();  // a frame that drew nothing is black
  s.last_in_output = s.output_fbo() != 0;
  if (s.last_in_output && !s.offscreen) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.output.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  s.has_frame = true;
  s.last = s.current;
  if (++s.frame_number % kSweepEveryFrames == 0) s.sweep();
}

bool GlesRenderer::screenshot(const std::string& path) {
  Impl& s = *impl_;
  if (!s.has_frame) {
    debug_log("screenshot " + path + " not taken: no frame has been drawn yet");
    return false;
  }
  Texture img(s.width, s.height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.last_in_output ? s.output.fbo : 0);
  glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL reads bottom row first; image files start at the top.
  const size_t row = static_cast<size_t>(s.width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < s.height / 2; ++y) {
    uint8_t* a = img.pixels.data() + static_cast<size_t>(y) * row;
    uint8_t* b = img.pixels.data() + static_cast<size_t>(s.height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  std::string error;
  if (!save_png(path, img, &error)) {
    debug_log("screenshot failed: " + error);
    return false;
  }
  return true;
}

void GlesRenderer::set_quality(Quality q) {
  Impl& s = *impl_;
  if (s.quality == q) return;
  s.quality = q;
  for (auto& [id, t] : s.textures) {
    if (!t.id || !t.mipmaps) continue;
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter(t, q));
  }
}

bool GlesRenderer::draws_to_window() const { return impl_->window_has_depth; }

void GlesRenderer::set_offscreen(bool on) {
  assert(!impl_->in_frame && "set_offscreen called inside a frame");
  impl_->offscreen = on;
}

void GlesRenderer::set_bloom_scale(float scale) {
  Renderer::set_bloom_scale(scale);
  impl_->bloom_scale = scale;
}
Quality GlesRenderer::quality() const { return impl_->quality; }
const RenderStats& GlesRenderer::stats() const { return impl_->last; }
bool GlesRenderer::bloom_available() const { return impl_->hdr_format.has_value(); }
TextRasterizer& GlesRenderer::text() { return impl_->text; }
size_t GlesRenderer::cached_meshes() const { return impl_->meshes.size(); }
size_t GlesRenderer::cached_textures() const { return impl_->textures.size(); }
size_t GlesRenderer::cached_texts() const { return impl_->text_lru.size(); }
std::string GlesRenderer::gl_renderer_name() const {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "";
}

}  // namespace bb
