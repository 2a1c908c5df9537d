/*
 * Keeps shader definitions in a list whose positions are the shader ids, with the property ids of
 * their instance floats in a second list at the same positions. Both lists must grow and change
 * together. Entries are replaced but not removed, so an id stays valid once given out. The
 * constructor adds "Lit" first, which gives it id 0 and makes it the fallback for unknown ids.
 */
#include "platform/render/ShaderLibrary.h"

#include "platform/core/Log.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace Engine {

ShaderLibrary& ShaderLibrary::Instance() {
    static ShaderLibrary library;
    return library;
}

ShaderLibrary::ShaderLibrary() {
    // "_Fade" (0..1, share of pixels dropped) applies above "_FadeHeight" over the object's origin.
    defs.push_back(ShaderDefinition{"Lit", "", "", {"_Fade", "_FadeHeight"}, {"_MainTex"}});
    floatIds.push_back({Shader::PropertyToID("_Fade"), Shader::PropertyToID("_FadeHeight")});
}

int ShaderLibrary::Register(ShaderDefinition definition) {
    if (definition.instanceFloats.size() > static_cast<size_t>(MAX_INSTANCE_FLOATS)) {
        Log::Error("Shader " + definition.name + ": at most 7 instance floats, the rest are ignored");
        definition.instanceFloats.resize(MAX_INSTANCE_FLOATS);
    }
    std::vector<int> ids;
    for (auto& n : definition.instanceFloats) ids.push_back(Shader::PropertyToID(n));
    ++gen;
    int existing = Find(definition.name);
    // A known name keeps its id: the first custom shader gets 1, and registering that name again
    // replaces entry 1 and returns 1.
    if (existing >= 0) {
        defs[static_cast<size_t>(existing)] = std::move(definition);
        floatIds[static_cast<size_t>(existing)] = std::move(ids);
        return existing;
    }
    defs.push_back(std::move(definition));
    floatIds.push_back(std::move(ids));
    return static_cast<int>(defs.size()) - 1;
}

int ShaderLibrary::Find(std::string_view name) const {
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].name == name) return static_cast<int>(i);
    return -1;
}

// The reference points into the list, so a later Register that adds a shader may invalidate it.
const ShaderDefinition& ShaderLibrary::Get(int id) const {
    if (id < 0 || id >= static_cast<int>(defs.size())) return defs[0];
    return defs[static_cast<size_t>(id)];
}

const std::vector<int>& ShaderLibrary::InstanceFloatIds(int id) const {
    if (id < 0 || id >= static_cast<int>(floatIds.size())) return floatIds[0];
    return floatIds[static_cast<size_t>(id)];
}

} // namespace Engine
