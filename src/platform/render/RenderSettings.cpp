/*
 * Hands the environment values to a field visitor and ties the component's place in the world's
 * render module to its enabled state.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/World.h"
#include "platform/render/RenderModule.h"

namespace Engine {

void RenderEnvironment::Fields(FieldVisitor& f) {
    f("ambientLight", ambientLight);
    f("fog", fog);
    f("fogMode", fogMode);
    f("fogColor", fogColor);
    f("fogDensity", fogDensity);
    f("fogStartDistance", fogStartDistance);
    f("fogEndDistance", fogEndDistance);
    f("groundHeight", groundHeight);
    f("shadowStrength", shadowStrength);
    f("shadowSize", shadowSize);
    f("shadowFadeHeight", shadowFadeHeight);
}

// The environment's fields are visited directly after the component's own, at the same level
// rather than nested under an "environment" entry.
void RenderSettings::Fields(FieldVisitor& f) {
    Component::Fields(f);
    environment.Fields(f);
}

void RenderSettings::OnEnable() {
    if (World* w = world()) w->Module<RenderModule>().Add(this);
}

void RenderSettings::OnDisable() {
    if (World* w = world())
        if (auto* m = w->GetModule<RenderModule>()) m->Remove(this);
}

} // namespace Engine
