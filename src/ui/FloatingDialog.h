// A dialog that follows a building on screen: every frame its anchored position is the
// building's world position projected onto the enclosing canvas (relative to its centre).
// The building dialogs (weapon upgrade, vehicle, fix-motorcycle) derive from it.
#pragma once

#include "ui/Dialog.h"
#include "ui/ScreenMargins.h"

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

    ScreenMargins screenMargins;

protected:
    void OnInit() override;
    void LateUpdate() override;

    Engine::Ref<BuildingBehaviour> target;

private:
    Engine::Ref<Engine::RectTransform> canvasRectTransform;
    Engine::Ref<Engine::RectTransform> rectTransform;
};

} // namespace Framework
