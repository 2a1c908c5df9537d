// A dialog that follows an object of the world on screen: every frame its anchored position is
// the target's world position projected onto the enclosing canvas (relative to its centre).
// The building dialogs (weapon upgrade, vehicle, fix-motorcycle) derive from it and know their
// building's kind; the framework only follows it.
#pragma once

#include "ui/Dialog.h"
#include "ui/ScreenMargins.h"

namespace Engine {
class RectTransform;
}

namespace Framework {

class FloatingDialog : public Dialog {
public:
    virtual void SetTarget(Engine::Component* target);
    Engine::Component* Target() const { return target.Get(); }

    void Fields(Engine::FieldVisitor& f) override;

    ScreenMargins screenMargins;

protected:
    void OnInit() override;
    void LateUpdate() override;

    Engine::Ref<Engine::Component> target;

private:
    Engine::Ref<Engine::RectTransform> canvasRectTransform;
    Engine::Ref<Engine::RectTransform> rectTransform;
};

} // namespace Framework
