#include "platform/render/gl/GlShaderSources.h"

namespace Engine::GlShaderSources {

const char* const VERSION = "#version 330 core\n";
const char* const LIT_FULL = "#define LIT_TEXTURED\n#define LIT_FADE\n";

// The scene's fog, after either prelude (both declare u_CameraPos): a shader whose surface is
// small on screen may take it per vertex.
const char* const FOG = R"(
uniform vec3 u_FogColor;
uniform vec4 u_Fog; // x: 0 off, 1 linear, 2 exponential, 3 exponential squared; y density; z start; w end
// A program may fix the fog mode when it is built; the software rasteriser runs every branch of
// a uniform's test for every pixel, the fixed mode compiles to its one branch.
#ifndef FOG_MODE
#define FOG_MODE u_Fog.x
#endif
// 1 where there is no fog, 0 inside full fog.
float FogVisibility(vec3 worldPos) {
    if (FOG_MODE < 0.5) return 1.0;
    float d = distance(worldPos, u_CameraPos);
    if (FOG_MODE < 1.5) return clamp((u_Fog.w - d) / max(u_Fog.w - u_Fog.z, 1e-4), 0.0, 1.0);
    if (FOG_MODE < 2.5) return clamp(exp(-u_Fog.y * d), 0.0, 1.0);
    float e = u_Fog.y * d;
    return clamp(exp(-e * e), 0.0, 1.0);
}
vec3 ApplyFog(vec3 color, vec3 worldPos) { return mix(u_FogColor, color, FogVisibility(worldPos)); }
)";

// Attribute locations are fixed so one vertex array layout serves every mesh program.
const char* const MESH_VERTEX_PRELUDE = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_UV;
uniform mat4 u_ViewProj;
uniform vec3 u_CameraPos;
)";

// After the mesh prelude: the instance values as attributes of an instanced call ...
const char* const INSTANCED_VERTEX_PRELUDE = R"(
layout(location = 4) in mat4 a_Model;
layout(location = 8) in vec4 a_InstanceColor;
layout(location = 9) in vec4 a_FlashColor;
layout(location = 10) in vec4 a_Params0;
layout(location = 11) in vec4 a_Params1;
void LoadInstance() {}
int MeshVertexId() { return gl_VertexID; }
)";

// ... or read by a program that pulls its instances: copy k of the mesh is instance
// u_InstanceBase + k of the frame's instance buffer, 8 RGBA32F texels each (MeshInstance).
const char* const PULLED_VERTEX_PRELUDE = R"(
uniform samplerBuffer u_Instances;
uniform int u_InstanceBase;
uniform int u_MeshVertices;
mat4 a_Model;
vec4 a_InstanceColor, a_FlashColor, a_Params0, a_Params1;
void LoadInstance() {
    int t = (u_InstanceBase + gl_VertexID / u_MeshVertices) * 8;
    a_Model = mat4(texelFetch(u_Instances, t), texelFetch(u_Instances, t + 1), texelFetch(u_Instances, t + 2),
                   texelFetch(u_Instances, t + 3));
    a_InstanceColor = texelFetch(u_Instances, t + 4);
    a_FlashColor = texelFetch(u_Instances, t + 5);
    a_Params0 = texelFetch(u_Instances, t + 6);
    a_Params1 = texelFetch(u_Instances, t + 7);
}
int MeshVertexId() { return gl_VertexID % u_MeshVertices; }
)";

const char* const FRAGMENT_PRELUDE = R"(
uniform vec3 u_CameraPos;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
out vec4 o_Color;

vec3 Lighting(vec3 albedo, vec3 worldNormal) {
    float ndl = max(dot(worldNormal, -u_LightDir), 0.0);
    return albedo * (u_Ambient + u_LightColor * ndl);
}
)";

const char* const LIT_VERTEX = R"(
out vec3 v_WorldPos;
out vec4 v_Color;
out vec2 v_UV;
flat out vec4 v_FlashColor;
flat out float v_Flash;
flat out vec2 v_Fade; // x share of pixels dropped, y from which height over the origin
out float v_Height;
#ifdef LIT_VERTEX_LIGHTING
// For meshes whose every face carries one normal and one colour on its three vertices: the
// face is lit once here (the flip towards the camera has the same sign over a flat face).
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
flat out vec3 v_Lit;
#endif
void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Fade = a_Params0.yz;
    v_Height = world.y - a_Model[3].y;
    v_Color = a_Color * a_InstanceColor;
    v_UV = a_UV;
    v_FlashColor = a_FlashColor;
    v_Flash = a_Params0.x;
    gl_Position = u_ViewProj * world;
#ifdef LIT_VERTEX_LIGHTING
    vec3 n = normalize(transpose(inverse(mat3(a_Model))) * a_Normal);
    if (dot(n, u_CameraPos - world.xyz) < 0.0) n = -n;
    vec3 c = v_Color.rgb * (u_Ambient + u_LightColor * max(dot(n, -u_LightDir), 0.0));
    v_Lit = mix(c, a_FlashColor.rgb, clamp(a_Params0.x, 0.0, 1.0));
#endif
}
)";

// Face normals from screen-space derivatives: exact flat shading under any transform.
// LIT_TEXTURED samples _MainTex, LIT_FADE has the screen-door fade; the full program has both,
// the backend picks a lighter one for batches that need neither (a shader that can discard
// pixels also gets its depth written late on the software rasteriser), and LIT_VERTEX_LIGHTING
// (neither texture nor fade) for meshes of flat faces, which the vertex stage lights.
const char* const LIT_FRAGMENT = R"(
in vec3 v_WorldPos;
in vec4 v_Color;
in vec2 v_UV;
flat in vec4 v_FlashColor;
flat in float v_Flash;
flat in vec2 v_Fade;
in float v_Height;
uniform sampler2D _MainTex;
#ifdef LIT_VERTEX_LIGHTING
flat in vec3 v_Lit;
#endif
#ifdef LIT_FADE
// Screen-door fade: an ordered 4x4 pattern of dropped pixels thins a surface without blending.
const float DITHER[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
#endif
void main() {
#ifdef LIT_VERTEX_LIGHTING
    o_Color = vec4(ApplyFog(v_Lit, v_WorldPos), 1.0);
#else
#ifdef LIT_FADE
    if (v_Fade.x > 0.0 && v_Height > v_Fade.y) {
        ivec2 p = ivec2(gl_FragCoord.xy) & 3;
        if ((DITHER[p.x + p.y * 4] + 0.5) / 16.0 < v_Fade.x) discard;
    }
#endif
    vec3 n = normalize(cross(dFdx(v_WorldPos), dFdy(v_WorldPos)));
    if (dot(n, u_CameraPos - v_WorldPos) < 0.0) n = -n;
#ifdef LIT_TEXTURED
    vec4 base = v_Color * texture(_MainTex, v_UV);
#else
    vec4 base = v_Color;
#endif
    vec3 c = Lighting(base.rgb, n);
    c = mix(c, v_FlashColor.rgb, clamp(v_Flash, 0.0, 1.0));
    o_Color = vec4(ApplyFog(c, v_WorldPos), 1.0);
#endif
}
)";

const char* const SHADOW_VERTEX = R"(
layout(location = 0) in vec2 a_Corner;
layout(location = 1) in vec4 a_CenterRadius;
layout(location = 2) in vec4 a_ShadowParams;
uniform mat4 u_ViewProj;
out vec2 v_Local;
out float v_Alpha;
out vec3 v_WorldPos;
void main() {
    vec3 world = a_CenterRadius.xyz + vec3(a_Corner.x, 0.0, a_Corner.y) * a_CenterRadius.w;
    v_Local = a_Corner;
    v_Alpha = a_ShadowParams.x;
    v_WorldPos = world;
    gl_Position = u_ViewProj * vec4(world, 1.0);
}
)";

const char* const SHADOW_FRAGMENT = R"(
in vec2 v_Local;
in float v_Alpha;
in vec3 v_WorldPos;
void main() {
    float a = v_Alpha * (1.0 - smoothstep(0.3, 1.0, length(v_Local)));
    a *= FogVisibility(v_WorldPos);
    if (a <= 0.002) discard;
    o_Color = vec4(0.0, 0.0, 0.0, a);
}
)";

const char* const QUAD_VERTEX = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform mat4 u_ViewProj;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_WorldPos;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    v_WorldPos = a_Position;
    gl_Position = u_ViewProj * vec4(a_Position, 1.0);
}
)";

// Sprites, particles and UI: texture × vertex colour; u_Mode 1 draws the soft particle dot.
const char* const QUAD_FRAGMENT = R"(
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_WorldPos;
uniform sampler2D u_Texture;
uniform int u_Mode;
uniform int u_UseFog;
void main() {
    vec4 t = u_Mode == 1 ? vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.6, 1.0, length(v_UV * 2.0 - 1.0)))
                         : texture(u_Texture, v_UV);
    vec4 c = t * v_Color;
    if (c.a <= 0.002) discard;
    if (u_UseFog != 0) c.rgb = ApplyFog(c.rgb, v_WorldPos);
    o_Color = c;
}
)";

} // namespace Engine::GlShaderSources
