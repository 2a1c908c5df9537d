// The notice over an object the weapon is too weak for: "You need level N", shown 1.2 s, faded
// out in 0.15 s; then it lets go of the object (which may show a new one) and frees itself.
// It stays whole on the screen, under the HUD strip and clear of the badge, as near the
// object as that allows, and drawn in front of the object (a tree's canopy would hide it):
// it stands part of the way towards the camera, shrunk to keep its size on the screen.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "ui/ScreenMargins.h"

namespace Engine {
class CanvasGroup;
class Text;
} // namespace Engine

namespace Framework {

class Destructable;

class TooLowLevelFloatingInfo : public Engine::Component, public IPoolable {
public:
    static constexpr float SHOW_TIME = 1.2f; // seconds at full opacity
    static constexpr float FADE_TIME = 0.15f;

    Engine::Ref<Engine::Text> infoText;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;

    void Setup(int requiredLevel, Destructable* attachParent);

    void Fields(Engine::FieldVisitor& f) override;

    ScreenMargins screenMargins;
    float towardsCamera = 0.5f; // share of the camera distance the notice is brought nearer

protected:
    void LateUpdate() override;

private:
    Engine::Vector3 origin{0}; // over the object, where the notice would stand unmoved
    Engine::Vector3 authoredScale{0}; // its scale at the object's distance (read on first use)
    void Finish(Destructable* parent);
};

} // namespace Framework
