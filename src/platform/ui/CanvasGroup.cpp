/*
 * Combines the settings of the CanvasGroups on an object and its ancestors into one alpha or flag.
 * The three InHierarchy queries fold over the same upward walk, ForGroups, and give 1 or true when
 * no enabled group is met.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace Engine {

void CanvasGroup::SetAlpha(float a) { alphaValue = std::clamp(a, 0.0f, 1.0f); }

namespace {
// Visits the enabled groups from `object` upwards until one ignores its parents.
template <class F> void ForGroups(const GameObject* object, F&& f) {
    for (const GameObject* g = object; g; g = g->ParentObject()) {
        bool stop = false;
        for (auto& c : g->Components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (!group || !group->enabled() || group->IsDestroyRequested()) continue;
            f(*group);
            // The flag ends the walk only after this object's other components are visited, so
            // groups sharing the object all count.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}
} // namespace

float CanvasGroup::AlphaInHierarchy(const GameObject* object) {
    float a = 1;
    // Two nested groups at 0.5 give 0.25.
    ForGroups(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}
bool CanvasGroup::InteractableInHierarchy(const GameObject* object) {
    bool v = true;
    ForGroups(object, [&](const CanvasGroup& g) { v = v && g.interactable; });
    return v;
}
bool CanvasGroup::BlocksRaycastsInHierarchy(const GameObject* object) {
    bool v = true;
    ForGroups(object, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts; });
    return v;
}

void CanvasGroup::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("alpha", alphaValue);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
    f("ignoreParentGroups", ignoreParentGroups);
    // Loading writes the field directly, so the range 0 to 1 is restored here.
    if (f.IsLoading()) SetAlpha(alphaValue);
}

} // namespace Engine
