#pragma once
// GLSL ES 3.00 sources of the GL renderer's programs. Internal to engine/render.
//
// Conventions shared by all of them: textures are uploaded top row first, so a texture coordinate
// (u, v) with v = 0 at the bottom samples at (u, 1 - v). World space is left-handed (see matrix.h);
// front faces wind clockwise on screen.

namespace bb::gl_shaders {

// ---- lit and unlit meshes -------------------------------------------------------------------

inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
#ifdef INSTANCED
// Unlit copies of one mesh in one draw: each brings its own transform and material.
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_color;
layout(location = 8) in vec4 a_uv_transform;
layout(location = 9) in float a_emission;
flat out vec4 v_color;
flat out float v_emission;
#else
uniform mat4 u_model;
uniform vec4 u_uv_transform;  // scale xy, offset zw
#endif
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
#ifdef VERTEX_LIGHT
uniform int u_double_sided;
out vec3 v_light;
out float v_rim;
#endif
void main() {
#ifdef INSTANCED
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 uv_transform = a_uv_transform;
  v_color = a_color;
  v_emission = a_emission;
#else
  mat4 model = u_model;
  vec4 uv_transform = u_uv_transform;
#endif
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  v_uv = a_uv * uv_transform.xy + uv_transform.zw;
#ifdef VERTEX_LIGHT
  // Lit once per corner: a two-sided surface shows the side that faces the eye.
  vec3 n = normalize(v_normal);
  if (u_double_sided != 0 && dot(n, eye_direction(v_world)) < 0.0) n = -n;
  v_light = light_at(n, v_world, v_rim);
#endif
  gl_Position = u_view_proj * world;
}
)";

/// The lighting of lit meshes, put after the version line of whichever stage lights them: the
/// fragment shader (per pixel), or in low quality the vertex shader (per corner, VERTEX_LIGHT).
inline constexpr const char* kMeshLighting = R"(
precision highp float;
uniform float u_rim;        // material rim times the frame's rim strength
uniform float u_rim_power;
uniform vec3 u_camera_forward;
uniform int u_ortho;
uniform vec3 u_ambient;
uniform vec3 u_sun_dir;     // toward the light
uniform vec3 u_sun_color;   // colour times intensity
uniform int u_point_count;
uniform vec4 u_point_pos[4];    // position, range
uniform vec3 u_point_color[4];  // colour times intensity
uniform vec3 u_camera_pos;
vec3 eye_direction(vec3 world) {
  return u_ortho != 0 ? -u_camera_forward : normalize(u_camera_pos - world);
}
// Ambient, sun and point lights at a surface point with normal n; its rim glow through *rim.
vec3 light_at(vec3 n, vec3 world, out float rim) {
  vec3 to_eye = eye_direction(world);
  vec3 light = u_ambient + u_sun_color * max(dot(n, u_sun_dir), 0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= u_point_count) break;
    vec3 d = u_point_pos[i].xyz - world;
    float dist = length(d);
    float att = clamp(1.0 - dist / u_point_pos[i].w, 0.0, 1.0);
    light += u_point_color[i] * (att * att) * max(dot(n, d / max(dist, 1e-4)), 0.0);
  }
  rim = pow(1.0 - clamp(dot(n, to_eye), 0.0, 1.0), u_rim_power) * u_rim;
  return light;
}
)";

/// Built in variants, with UNLIT, TEXTURED, FOG, VERTEX_LIGHT and INSTANCED (unlit only) defined or
/// not (after the version line): a surface pays per pixel only for what it uses (a branch on a uniform still costs a
/// software rasteriser both of its sides). Per-pixel lighting gets kMeshLighting put in too.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
#ifdef VERTEX_LIGHT
in vec3 v_light;
in float v_rim;
#endif
#ifdef INSTANCED
flat in vec4 v_color;
flat in float v_emission;
#else
uniform vec4 u_color;
uniform float u_emission;
#endif
uniform sampler2D u_texture;
#ifdef FOG
#if defined(UNLIT) || defined(VERTEX_LIGHT)
uniform vec3 u_camera_pos;
#endif
uniform vec2 u_fog;             // start, end
uniform vec3 u_fog_color;       // black for additive surfaces: they fade out
#endif
out vec4 o_color;
void main() {
#ifdef INSTANCED
  vec4 base = v_color;
  float emission = v_emission;
#else
  vec4 base = u_color;
  float emission = u_emission;
#endif
#ifdef TEXTURED
  base *= texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y));
#endif
  vec3 rgb;
#if defined(UNLIT)
  rgb = base.rgb * (1.0 + emission);
#elif defined(VERTEX_LIGHT)
  rgb = base.rgb * v_light + base.rgb * (emission + v_rim);
#else
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float rim;
  vec3 light = light_at(n, v_world, rim);
  rgb = base.rgb * light + base.rgb * (emission + rim);
#endif
#ifdef FOG
  float dist = length(u_camera_pos - v_world);
  float f = clamp((dist - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
  rgb = mix(rgb, u_fog_color, f);
#endif
  o_color = vec4(rgb, base.a);
}
)";

// ---- sprites, lines and particles (built on the CPU each frame) -----------------------------

inline constexpr const char* kDynamicVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_world = a_position;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

/// Built once for each MODE (defined after the version line): 0 solid, 1 textured, 2 soft dot,
/// 3 glowing line profile; each with FOG defined or not.
inline constexpr const char* kDynamicFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform sampler2D u_texture;
#ifdef FOG
uniform vec3 u_camera_pos;
uniform vec2 u_fog;        // start, end
uniform vec3 u_fog_color;  // black for additive runs
#endif
out vec4 o_color;
void main() {
  vec4 c = v_color;
#if MODE == 1
  c *= texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y));
#elif MODE == 2
  float r = length(v_uv * 2.0 - 1.0);
  float a = clamp(1.0 - r, 0.0, 1.0);
  float core = a * a * a * a;
  c = vec4(c.rgb * (1.0 + 1.5 * core), c.a * a * a);
#elif MODE == 3
  float d = abs(v_uv.y * 2.0 - 1.0);
  float core = 1.0 - smoothstep(0.0, 0.35, d);
  float halo = exp(-d * d * 5.0) * (1.0 - smoothstep(0.8, 1.0, d));
  c = vec4(c.rgb * (1.0 + core), c.a * max(core, halo * 0.7));
#endif
#ifdef FOG
  float dist = length(u_camera_pos - v_world);
  float f = clamp((dist - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
  c.rgb = mix(c.rgb, u_fog_color, f);
#endif
  o_color = c;
}
)";

// ---- full-screen passes -----------------------------------------------------------------------

/// One triangle covering the viewport, no vertex buffer needed; v_uv runs 0..1 across the viewport.
/// With FAR_PLANE defined (after the version line) it lies on the far plane: the background, drawn
/// after the opaque meshes with the depth test, then shades only the pixels nothing opaque covers.
inline constexpr const char* kFullscreenVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
#ifdef FAR_PLANE
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
#else
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
#endif
}
)";

inline constexpr const char* kBackgroundFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform vec3 u_top;
uniform vec3 u_bottom;
out vec4 o_color;
void main() {
  vec3 c = mix(u_bottom, u_top, smoothstep(0.0, 1.0, v_uv.y));
  // A faint glow toward the horizon band keeps dark backgrounds from looking flat.
  float band = exp(-pow((v_uv.y - 0.42) * 4.0, 2.0));
  c += (u_top + u_bottom) * 0.35 * band;
  o_color = vec4(c, 1.0);
}
)";

/// Down-samples with a 4-tap box (a 4x4 source area) and keeps what is brighter than the threshold.
inline constexpr const char* kBrightFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec2 u_source_texel;
uniform float u_threshold;  // 0 = plain down-sample
uniform float u_knee;
out vec4 o_color;
void main() {
  vec2 o = u_source_texel;
  vec3 c = texture(u_source, v_uv + vec2(-o.x, -o.y)).rgb + texture(u_source, v_uv + vec2(o.x, -o.y)).rgb +
           texture(u_source, v_uv + vec2(-o.x, o.y)).rgb + texture(u_source, v_uv + vec2(o.x, o.y)).rgb;
  c *= 0.25;
  if (u_threshold > 0.0) {
    float b = max(max(c.r, c.g), c.b);
    float soft = clamp(b - u_threshold + u_knee, 0.0, 2.0 * u_knee);
    soft = soft * soft / (4.0 * u_knee + 1e-4);
    float k = max(soft, b - u_threshold) / max(b, 1e-4);
    c *= k;
  }
  o_color = vec4(c, 1.0);
}
)";

/// Separable 9-tap gaussian using linear filtering (5 fetches).
inline constexpr const char* kBlurFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec2 u_step;  // one texel along the blur direction
out vec4 o_color;
void main() {
  vec3 c = texture(u_source, v_uv).rgb * 0.2270270270;
  vec2 o1 = u_step * 1.3846153846;
  vec2 o2 = u_step * 3.2307692308;
  c += (texture(u_source, v_uv + o1).rgb + texture(u_source, v_uv - o1).rgb) * 0.3162162162;
  c += (texture(u_source, v_uv + o2).rgb + texture(u_source, v_uv - o2).rgb) * 0.0702702703;
  o_color = vec4(c, 1.0);
}
)";

/// Scene plus bloom levels, then a soft shoulder so over-bright neon turns white-hot instead of clipping flat.
inline constexpr const char* kCompositeFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_scene;
uniform sampler2D u_bloom0;
uniform sampler2D u_bloom1;
uniform sampler2D u_bloom2;
uniform vec3 u_weights;
uniform vec2 u_inv_size;
out vec4 o_color;
vec3 shoulder(vec3 x) {
  vec3 over = max(x - 0.8, 0.0);
  return min(x, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
}
void main() {
  vec2 uv = gl_FragCoord.xy * u_inv_size;
  vec3 c = texture(u_scene, uv).rgb;
  c += texture(u_bloom0, uv).rgb * u_weights.x + texture(u_bloom1, uv).rgb * u_weights.y +
       texture(u_bloom2, uv).rgb * u_weights.z;
  float peak = max(max(c.r, c.g), c.b);
  c += vec3(max(peak - 1.0, 0.0) * 0.25);
  o_color = vec4(shoulder(c), 1.0);
}
)";

// ---- overlay (screen pixels) -----------------------------------------------------------------

/// The whole interface in one vertex buffer: each quad carries its own rect, colours, shape and the
/// part of a texture it shows, so runs of quads on one texture (texts live in one atlas, and flat
/// shapes read its white texel) are one draw. Positions are computed on the CPU, glow margin included.
inline constexpr const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec4 a_position;       // pixel position, then pixels from the rect's bottom-left
layout(location = 1) in vec2 a_size;           // the rect's width and height in pixels
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;          // corner radius, fill, outline width, glow radius
layout(location = 4) in vec4 a_outline_color;
layout(location = 5) in vec4 a_glow_color;
layout(location = 6) in vec4 a_uv;             // the texture's part: origin, size
uniform vec2 u_screen;
out vec2 v_local;
flat out vec2 v_size;
flat out vec4 v_color;
flat out vec4 v_shape;
flat out vec4 v_outline_color;
flat out vec4 v_glow_color;
flat out vec4 v_uv;
void main() {
  v_local = a_position.zw;
  v_size = a_size;
  v_color = a_color;
  v_shape = a_shape;
  v_outline_color = a_outline_color;
  v_glow_color = a_glow_color;
  v_uv = a_uv;
  gl_Position = vec4(a_position.xy / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(#version 300 es
precision highp float;
in vec2 v_local;
flat in vec2 v_size;
flat in vec4 v_color;
flat in vec4 v_shape;
flat in vec4 v_outline_color;
flat in vec4 v_glow_color;
flat in vec4 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  float radius = v_shape.x, fill = v_shape.y, outline = v_shape.z, glow = v_shape.w;
  vec2 size = v_size;
  vec2 half_size = size * 0.5;
  vec2 q = abs(v_local - half_size) - (half_size - vec2(radius));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;  // < 0 inside
  float inside = clamp(0.5 - d, 0.0, 1.0);
  float filled = clamp(fill * size.x - v_local.x + 0.5, 0.0, 1.0);
  vec2 uv = v_local / max(size, vec2(1.0));
  vec4 c = v_color * texture(u_texture, v_uv.xy + vec2(uv.x, 1.0 - uv.y) * v_uv.zw);
  if (outline > 0.0) {
    float band = clamp(d + outline + 0.5, 0.0, 1.0);
    c = mix(c, v_outline_color, band * v_outline_color.a);
  }
  float a = c.a * inside * filled;
  vec4 body = vec4(c.rgb, a);
  if (glow > 0.0 && d > -0.5) {
    float g = v_glow_color.a * pow(clamp(1.0 - d / glow, 0.0, 1.0), 2.0);
    // Glow sits under the body: blend the body over it.
    float out_a = a + g * (1.0 - a);
    vec3 rgb = (c.rgb * a + v_glow_color.rgb * g * (1.0 - a)) / max(out_a, 1e-4);
    body = vec4(rgb, out_a);
  }
  if (body.a <= 0.0) discard;
  o_color = body;
}
)";

}  // namespace bb::gl_shaders
