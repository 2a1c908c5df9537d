/*
 * Registers a light with its world's RenderModule while it is enabled.
 */
#include "platform/render/Light.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderModule.h"

namespace Engine {

Vector3 Light::direction() const { return transform()->forward(); }

void Light::OnEnable() {
    if (World* w = world()) w->Module<RenderModule>().Add(this);
}

// Looks the module up with a null check, so disabling does nothing when the world has none.
void Light::OnDisable() {
    if (World* w = world())
        if (auto* m = w->GetModule<RenderModule>()) m->Remove(this);
}

void Light::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("type", type);
    f("color", color);
    f("intensity", intensity);
}

} // namespace Engine
