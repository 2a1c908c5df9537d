// The shaders materials can name. "Lit" (the flat-shaded, vertex-coloured, fogged default) is
// built in; a module that needs its own look (the zombie crowd) registers a definition with
// GLSL 3.30 sources and the names of its per-instance floats and textures.
//
// Extension contract for custom shaders (GL backend):
//  - The backend prepends "#version 330 core" and a prelude to both sources. The vertex prelude
//    declares the mesh attributes  a_Position (vec3), a_Normal (vec3), a_Color (vec4), a_UV (vec2),
//    the instance attributes  a_Model (mat4), a_InstanceColor (vec4: material × renderer ×
//    "_Color"), a_FlashColor (vec4), a_Params0 (vec4: x = "_Flash", yzw = instance floats 0..2),
//    a_Params1 (vec4: instance floats 3..6), the uniforms u_ViewProj (mat4), u_CameraPos (vec3),
//    and the fog's (below), for a shader that takes it per vertex.
//  - The fragment prelude declares the lighting and fog uniforms and two helpers:
//      vec3 Lighting(vec3 albedo, vec3 worldNormal)  directional light + ambient
//      vec3 ApplyFog(vec3 color, vec3 worldPos)      distance fog of the scene
//    (FogVisibility(worldPos), 1 clear .. 0 fogged, and ApplyFog are in the vertex prelude too).
//  - instanceFloats lists up to 7 property names ("_DT", "_AnimationOffset", ...) read per renderer
//    from its property block (else its material) into a_Params0.yzw / a_Params1 in that order;
//    ints are passed as floats.
//  - textures lists sampler names bound per batch from the block of the batch (the block's
//    textures split batches), else the material, else a white texture. Declare them in the source
//    as `uniform sampler2D <name>;`.
//  - pullsInstances: the batch is drawn as one plain (not instanced) call over as many copies of
//    the mesh as it has instances, and the shader reads its instance itself. A software
//    rasteriser runs its whole vertex pipeline once per instance of an instanced call, which for
//    a mesh of a few vertices costs far more than the vertices. The prelude then declares the
//    instance values (a_Model ... a_Params1) as plain globals that `LoadInstance()` fills, and
//    `MeshVertexId()` gives the vertex's index within its mesh. Call LoadInstance() first in
//    main(); both exist in instanced programs too (there LoadInstance does nothing), so one
//    source serves either way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct ShaderDefinition {
    std::string name;
    std::string vertexSource;   // body after the prelude; empty for built-ins
    std::string fragmentSource;
    std::vector<std::string> instanceFloats;
    std::vector<std::string> textures;
    bool pullsInstances = false;
};

class ShaderLibrary {
public:
    static constexpr int LIT = 0;             // id of the built-in "Lit" shader
    static constexpr int MAX_INSTANCE_FLOATS = 7;

    static ShaderLibrary& Instance();

    // Adds or replaces a definition; returns its id. Extra instance floats are dropped with a log line.
    int Register(ShaderDefinition definition);
    // Id of a shader by name, or -1 when unknown.
    int Find(std::string_view name) const;
    // Definition by id; the built-in "Lit" for unknown ids.
    const ShaderDefinition& Get(int id) const;
    // Grows whenever a definition is added or replaced (backends rebuild their programs).
    unsigned generation() const { return gen; }
    // Property ids of a definition's instanceFloats, in order.
    const std::vector<int>& InstanceFloatIds(int id) const;

private:
    ShaderLibrary();
    std::vector<ShaderDefinition> defs;
    std::vector<std::vector<int>> floatIds;
    unsigned gen = 1;
};

} // namespace Engine
