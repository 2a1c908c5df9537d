// The crowd shaders: figures animated from baked textures (vertex animation textures), drawn
// instanced, with a far level of detail of camera-facing impostors baked from the same data.
//
// "Crowd/BakedAnimation" draws the mesh the animation was baked from. Per vertex it reads the
// pose of vertex gl_VertexID from three half-float RGBA textures, one row per baked frame:
// "_PosTex" (position), "_NormTex" (normal), "_TanTex" (tangent), all in the mesh's space.
// "Crowd/Impostor" draws a quad facing the camera's direction and picks, from "_ImpostorAtlas"
// (cells of (u, v, normal in the view's frame) per view direction and baked frame, with the
// vertex colour there in "_ImpostorColor"), what the mesh would show from the nearest of
// "_ImpostorDirections" directions; both light and colour the same way. "_ImpostorBounds" holds
// each cell's rectangle, which the quad spans: it covers the pose's silhouette and little else.
//
// Time to row ("_DT", per instance):
//  - "_Length" > 0 (a driver of one looping clip, the texture holding only that clip): the
//    phase is fract("_DT" + "_AnimationOffset") over all rows.
//  - otherwise the integer part of "_DT" is the clip's index k in "_ClipTable" (one texel per
//    clip: first row, frame count, 1 when looping, total rows) and the fraction is the phase
//    within it; a looping clip adds "_AnimationOffset" to the phase and wraps, so figures move
//    out of step; a clip that does not loop holds its last frame at phase (F − 1) / F.
//  The phase × F frames lands between two rows, blended (positions) or nearest (the rest).
// "_MainTexIndex" picks the colour variation: texel index of the "_ColorVariations" row, a
// tint applied where the surface texture "_MainTex" has alpha (its skin). "_LodFade" comes
// from the material's level of detail (MaterialLod): the two shaders cover complementary
// pixels of a screen-space dither, so the switch shows no pop.
#pragma once

namespace Engine {

inline constexpr const char* CROWD_SHADER = "Crowd/BakedAnimation";
inline constexpr const char* CROWD_IMPOSTOR_SHADER = "Crowd/Impostor";

// Registers both with the ShaderLibrary (again: replaces them).
void RegisterCrowdShaders();

} // namespace Engine
