// CanvasGroup: fades and gates a whole subtree. Alpha multiplies through nested groups;
// interactable and blocksRaycasts are and-ed through them; a group with ignoreParentGroups
// starts afresh.
#pragma once

#include "platform/core/Component.h"

namespace Engine {

class GameObject;

class CanvasGroup : public Component {
public:
    bool interactable = true;   // controls below take no input while false
    bool blocksRaycasts = true; // false lets pointers through to what lies beneath
    bool ignoreParentGroups = false;

    float alpha() const { return alphaValue; }
    void SetAlpha(float a);

    // The groups above an object (and on it) combined.
    static float AlphaInHierarchy(const GameObject* object);
    static bool InteractableInHierarchy(const GameObject* object);
    static bool BlocksRaycastsInHierarchy(const GameObject* object);

    void Fields(FieldVisitor& f) override;

private:
    float alphaValue = 1.0f;
};

} // namespace Engine
