/*
 * Holds the GLSL for figures animated from baked textures and for their distant impostors, and
 * registers both with the ShaderLibrary. Both vertex stages turn the instance's time into two
 * neighbouring rows and a blend through BakedRows, so with equal instance values a figure shows
 * the same moment in either form. BakedRows has two modes: with _Length above zero all rows are
 * one loop, otherwise _DT carries a clip index and a phase. The bodies also use names they don't
 * declare, such as a_Model, u_ViewProj and Lighting, which have to be declared ahead of them.
 */
#include "platform/render/CrowdShaders.h"

#include "platform/render/ShaderLibrary.h"

namespace Engine {
namespace {

// Instance floats, in order: a_Params0.yzw then a_Params1.xyzw.
//   y _DT, z _Length, w _AnimationOffset | x _MainTexIndex, y _LodFade, z _ImpostorDirections
const char* const COMMON_VERTEX = R"(
uniform sampler2D _ClipTable;
uniform sampler2D _ColorVariations;
const float TAU = 6.28318530718;

// The two baked rows around the instance's time and the blend between them.
void BakedRows(int totalRows, out int row0, out int row1, out float blend) {
    float dt = a_Params0.y, len = a_Params0.z, offset = a_Params0.w;
    int first = 0, frames = max(totalRows, 1);
    bool looping = true;
    float phase;
    if (len > 0.0) {
        phase = fract(dt + offset);
    } else {
        int k = max(int(floor(dt)), 0);
        vec4 clip = texelFetch(_ClipTable, ivec2(k, 0), 0);
        first = int(clip.x + 0.5);
        frames = max(int(clip.y + 0.5), 1);
        looping = clip.z > 0.5;
        phase = dt - float(k);
        if (looping) phase = fract(phase + offset);
    }
    float f = clamp(phase, 0.0, 1.0) * float(frames);
    int j0 = int(floor(f));
    blend = f - float(j0);
    int j1;
    if (looping) {
        j0 = j0 % frames;
        j1 = (j0 + 1) % frames;
    } else {
        j0 = min(j0, frames - 1);
        j1 = min(j0 + 1, frames - 1);
        if (j0 == frames - 1) blend = 0.0;
    }
    row0 = first + j0;
    row1 = first + j1;
}

vec3 VariationTint() {
    int count = max(textureSize(_ColorVariations, 0).x, 1);
    int index = int(a_Params1.x + 0.5);
    index = ((index % count) + count) % count;
    return texelFetch(_ColorVariations, ivec2(index, 0), 0).rgb;
}
)";

// Dither gives the 16 pixels of a 4 by 4 block distinct thresholds from 0.03125 to 0.96875; pixel
// (1, 0) has a = 1, m = 8 and so 0.53125. The baked shader drops a pixel when the fade is above
// its threshold, the impostor when the fade is at or below it, so at 0.5 each keeps the eight
// pixels the other drops. Changing one comparison without the other opens holes or draws pixels
// twice. Finish mixes the flash in after lighting and before fog, so a full flash hides the
// shading but is still fogged.
const char* const COMMON_FRAGMENT = R"(
uniform sampler2D _MainTex;
// 4 × 4 ordered (Bayer) dither in (0, 1): the level-of-detail cross-fade pattern. Built from the
// pixel's bits: a table indexed per pixel costs the software rasteriser a gather.
float Dither(vec2 pixel) {
    ivec2 p = ivec2(pixel) & 3;
    int a = p.x ^ p.y;
    int m = ((a & 1) << 3) | ((p.y & 1) << 2) | (a & 2) | ((p.y >> 1) & 1);
    return (float(m) + 0.5) / 16.0;
}
// Colour of the surface: vertex × instance colour × texture, the skin (texture alpha) tinted.
vec3 Albedo(vec4 vertexColor, vec4 surface, vec3 tint) {
    return vertexColor.rgb * surface.rgb * mix(vec3(1.0), tint, surface.a);
}
vec3 Finish(vec3 albedo, vec3 normal, vec3 worldPos, vec4 flashColor, float flash) {
    vec3 c = Lighting(albedo, normal);
    c = mix(c, flashColor.rgb, clamp(flash, 0.0, 1.0));
    return ApplyFog(c, worldPos);
}
)";

// Column gl_VertexID of the computed row holds the pose, so the drawn mesh must keep the vertex
// order of the bake. In a looping clip of 20 frames whose first row is 40, a phase of 0.99 gives f
// = 19.8, so rows 59 and 40 blend with weight 0.8 and the loop closes smoothly. If the clip
// doesn't loop, both rows are 59 and the blend is 0. Normal and tangent come from the nearer row,
// row 40 in the looping case. The tangent's w is forced to 1 or -1 for the bitangent, zero
// counting as 1.
const char* const BAKED_VERTEX = R"(
uniform sampler2D _PosTex;
uniform sampler2D _NormTex;
uniform sampler2D _TanTex;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec4 v_Tangent;
out vec4 v_Color;
out vec2 v_UV;
flat out vec4 v_FlashColor;
flat out float v_Flash;
flat out vec3 v_Tint;
flat out float v_Fade;
void main() {
    int row0, row1;
    float blend;
    BakedRows(textureSize(_PosTex, 0).y, row0, row1, blend);
    int nearest = blend < 0.5 ? row0 : row1;
    vec3 p = mix(texelFetch(_PosTex, ivec2(gl_VertexID, row0), 0).xyz,
                 texelFetch(_PosTex, ivec2(gl_VertexID, row1), 0).xyz, blend);
    vec3 n = texelFetch(_NormTex, ivec2(gl_VertexID, nearest), 0).xyz;
    vec4 t = texelFetch(_TanTex, ivec2(gl_VertexID, nearest), 0);
    vec4 world = a_Model * vec4(p, 1.0);
    mat3 m = mat3(a_Model);
    v_WorldPos = world.xyz;
    v_Normal = m * n;
    v_Tangent = vec4(m * t.xyz, t.w >= 0.0 ? 1.0 : -1.0);
    v_Color = a_Color * a_InstanceColor;
    v_UV = a_UV;
    v_FlashColor = a_FlashColor;
    v_Flash = a_Params0.x;
    v_Tint = VariationTint();
    v_Fade = a_Params1.y;
    gl_Position = u_ViewProj * world;
}
)";

// Cloth and skin get a little relief from the surface texture's brightness along the baked
// tangent frame.
const char* const BAKED_FRAGMENT = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec4 v_Tangent;
in vec4 v_Color;
in vec2 v_UV;
flat in vec4 v_FlashColor;
flat in float v_Flash;
flat in vec3 v_Tint;
flat in float v_Fade;
const float RELIEF = 0.6;
float Luma(vec2 uv) { return dot(texture(_MainTex, uv).rgb, vec3(0.299, 0.587, 0.114)); }
void main() {
    if (v_Fade > 0.0 && v_Fade > Dither(gl_FragCoord.xy)) discard;
    vec4 surface = texture(_MainTex, v_UV);
    vec3 n = normalize(v_Normal);
    vec3 t = normalize(v_Tangent.xyz - n * dot(n, v_Tangent.xyz));
    vec3 b = cross(n, t) * v_Tangent.w;
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    float h = Luma(v_UV);
    float du = Luma(v_UV + vec2(texel.x, 0.0)) - h, dv = Luma(v_UV + vec2(0.0, texel.y)) - h;
    n = normalize(n - (t * du + b * dv) * RELIEF);
    if (dot(n, u_CameraPos - v_WorldPos) < 0.0) n = -n;
    o_Color = vec4(Finish(Albedo(v_Color, surface, v_Tint), n, v_WorldPos, v_FlashColor, v_Flash), 1.0);
}
)";

// The quad turns about the figure's up axis to face the camera and spans the bounds of the atlas
// cell of the nearest baked direction (the pose's silhouette from there), which it shows. What
// does not change over the quad is worked out here once per corner: the light turned into the
// cell's frame, where the atlas holds the normals, and the fog. It pulls its instances: the
// software rasteriser would otherwise run its vertex pipeline once per four-vertex figure.
const char* const IMPOSTOR_VERTEX = R"(
uniform sampler2D _ImpostorBounds;
uniform sampler2D _ImpostorAtlas;
uniform vec3 u_LightDir;
out vec2 v_AtlasTexel;
out float v_Fog;
flat out vec3 v_Light;
flat out vec3 v_Color;
flat out vec4 v_FlashColor;
flat out float v_Flash;
flat out vec3 v_Tint;
flat out float v_Fade;
void main() {
    LoadInstance();
    int totalRows = max(int(texelFetch(_ClipTable, ivec2(0, 0), 0).w + 0.5), 1);
    int row0, row1;
    float blend;
    BakedRows(totalRows, row0, row1, blend);
    int row = blend < 0.5 ? row0 : row1;
    mat3 m = mat3(a_Model);
    mat3 toModel = transpose(m);
    vec3 toCamera = toModel * (u_CameraPos - a_Model[3].xyz);
    float yaw = atan(toCamera.x, toCamera.z);
    float directions = max(a_Params1.z, 1.0);
    float cell = mod(floor(yaw / TAU * directions + 0.5), directions);
    vec4 bounds = texelFetch(_ImpostorBounds, ivec2(int(cell), row), 0);
    vec2 q = vec2(mix(bounds.z, bounds.x, a_UV.x), mix(bounds.y, bounds.w, a_UV.y));
    vec4 world = a_Model * vec4(cos(yaw) * q.x, q.y, -sin(yaw) * q.x, 1.0);
    float cellYaw = cell / directions * TAU;
    float c = cos(cellYaw), s = sin(cellYaw);
    vec3 l = normalize(toModel * -u_LightDir);
    v_Light = vec3(c * l.x - s * l.z, l.y, s * l.x + c * l.z);
    vec2 cellSize = vec2(textureSize(_ImpostorAtlas, 0)) / vec2(directions, float(totalRows));
    v_AtlasTexel = (vec2(cell, float(row)) + a_UV) * cellSize;
    v_Fog = FogVisibility(world.xyz);
    v_Color = (a_Color * a_InstanceColor).rgb;
    v_FlashColor = a_FlashColor;
    v_Flash = clamp(a_Params0.x, 0.0, 1.0);
    v_Tint = VariationTint();
    v_Fade = a_Params1.y;
    gl_Position = u_ViewProj * world;
}
)";

// Three texel fetches, no filtering or level of detail to work out: the atlases and the surface
// (nearest: a surface texel is about an atlas texel at this distance); the normal's part
// towards the viewer is implied by the other two.
const char* const IMPOSTOR_FRAGMENT = R"(
uniform sampler2D _ImpostorAtlas;
uniform sampler2D _ImpostorColor;
in vec2 v_AtlasTexel;
in float v_Fog;
flat in vec3 v_Light;
flat in vec3 v_Color;
flat in vec4 v_FlashColor;
flat in float v_Flash;
flat in vec3 v_Tint;
flat in float v_Fade;
void main() {
    ivec2 texel = ivec2(v_AtlasTexel);
    vec4 cell = texelFetch(_ImpostorAtlas, texel, 0);
    if (cell.x < 0.0) discard; // outside the figure
    if (v_Fade < 1.0 && v_Fade <= Dither(gl_FragCoord.xy)) discard;
    vec3 n = vec3(cell.zw, sqrt(max(1.0 - dot(cell.zw, cell.zw), 0.0)));
    ivec2 surfaceSize = textureSize(_MainTex, 0);
    vec4 surface = texelFetch(_MainTex, min(ivec2(cell.xy * vec2(surfaceSize)), surfaceSize - 1), 0);
    vec3 albedo = v_Color * texelFetch(_ImpostorColor, texel, 0).rgb * surface.rgb * mix(vec3(1.0), v_Tint, surface.a);
    vec3 c = albedo * (u_Ambient + u_LightColor * max(dot(n, v_Light), 0.0));
    c = mix(c, v_FlashColor.rgb, v_Flash);
    o_Color = vec4(mix(u_FogColor, c, v_Fog), 1.0);
}
)";

} // namespace

// Each stage's source is the common block followed by its body, since GLSL needs BakedRows,
// VariationTint and Dither declared before main calls them. The first pointer is wrapped in
// std::string because two C string pointers can't be added.
void RegisterCrowdShaders() {
    ShaderLibrary& lib = ShaderLibrary::Instance();
    // The order of the float names matters: they fill a_Params0.yzw and then a_Params1, so _DT
    // must stay first and _LodFade fifth, where v_Fade reads a_Params1.y. The flash strength comes
    // from a_Params0.x and isn't in the list.
    lib.Register(ShaderDefinition{CROWD_SHADER,
                                  std::string(COMMON_VERTEX) + BAKED_VERTEX,
                                  std::string(COMMON_FRAGMENT) + BAKED_FRAGMENT,
                                  {"_DT", "_Length", "_AnimationOffset", "_MainTexIndex", "_LodFade"},
                                  {"_PosTex", "_NormTex", "_TanTex", "_ClipTable", "_MainTex", "_ColorVariations"}});
    // _ImpostorDirections is sixth so that it arrives in a_Params1.z. With 8 directions a yaw of
    // 1.6 radians gives 2.04, rounded to cell 2; a yaw of -0.8 gives -1.02, rounded to -1 and
    // wrapped by mod to cell 7. The atlas's row count comes from the w of the first _ClipTable
    // texel, so that table is needed even when _Length drives the time. pullsInstances goes with
    // the LoadInstance call that opens the vertex main, ahead of any use of the instance values.
    lib.Register(ShaderDefinition{CROWD_IMPOSTOR_SHADER,
                                  std::string(COMMON_VERTEX) + IMPOSTOR_VERTEX,
                                  std::string(COMMON_FRAGMENT) + IMPOSTOR_FRAGMENT,
                                  {"_DT", "_Length", "_AnimationOffset", "_MainTexIndex", "_LodFade",
                                   "_ImpostorDirections"},
                                  {"_ImpostorAtlas", "_ImpostorColor", "_ImpostorBounds", "_ClipTable", "_MainTex",
                                   "_ColorVariations"},
                                  /*pullsInstances=*/true});
}

} // namespace Engine
