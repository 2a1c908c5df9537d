/*
 * Turns the crowd shader's property names into ids, each held in a function-local static: the
 * lookup runs on the first call, not during static initialisation, and later calls return the
 * stored value.
 */
#include "enemies/CrowdShaderIds.h"

#include "platform/render/MaterialPropertyBlock.h"

namespace Framework::CrowdShaderIds {

int DT() {
    static const int id = Engine::Shader::PropertyToID("_DT");
    return id;
}
int Length() {
    static const int id = Engine::Shader::PropertyToID("_Length");
    return id;
}
int MainTexIndex() {
    static const int id = Engine::Shader::PropertyToID("_MainTexIndex");
    return id;
}
int AnimationOffset() {
    static const int id = Engine::Shader::PropertyToID("_AnimationOffset");
    return id;
}

} // namespace Framework::CrowdShaderIds
