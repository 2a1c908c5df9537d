// A dialog that follows a building on screen: every frame its anchored position is the
// building's world position projected onto the enclosing canvas (relative to its centre).
// The building dialogs (weapon upgrade, vehicle, fix-motorcycle) derive from it. With
// keepOnScreen its rectangle is held inside the screen less the margins (the HUD strip and the
// banner), so a building near the screen's edge never pushes its buttons under them or off it.
#pragma once

#include "ui/Dialog.h"

namespace Engine {
class RectTransform;
}

namespace Framework {

class BuildingBehaviour;

class FloatingDialog : public Dialog {
public:
    virtual void SetTarget(BuildingBehaviour* target);
    BuildingBehaviour* Target() const { return target.Get(); }

    void Fields(Engine::FieldVisitor& f) override;

    bool keepOnScreen = false;
    float screenMarginTop = 0;    // canvas units kept free at the top
    float screenMarginBottom = 0; // and at the bottom
    float screenMarginSide = 0;   // and on the left and right

protected:
    void OnInit() override;
    void LateUpdate() override;

    Engine::Ref<BuildingBehaviour> target;

private:
    Engine::Ref<Engine::RectTransform> canvasRectTransform;
    Engine::Ref<Engine::RectTransform> rectTransform;
};

} // namespace Framework
