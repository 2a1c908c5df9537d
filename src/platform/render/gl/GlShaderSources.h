// GLSL sources of the GL backend (internal to gl/).
#pragma once

namespace Engine::GlShaderSources {
extern const char* const VERSION;
extern const char* const MESH_VERTEX_PRELUDE;
extern const char* const INSTANCED_VERTEX_PRELUDE; // follows the mesh prelude
extern const char* const PULLED_VERTEX_PRELUDE;    // or this one
extern const char* const FRAGMENT_PRELUDE;
extern const char* const FOG; // follows either prelude
extern const char* const LIT_VERTEX;
extern const char* const LIT_FULL; // the defines of the lit program with every feature
extern const char* const LIT_FRAGMENT;
extern const char* const SHADOW_VERTEX;
extern const char* const SHADOW_FRAGMENT;
extern const char* const QUAD_VERTEX;
extern const char* const QUAD_FRAGMENT;
} // namespace Engine::GlShaderSources
