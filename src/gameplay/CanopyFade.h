// Thins a tree's crown while it stands between the game camera and the player, so the player is
// never hidden under a canopy. The renderer drops a share of the crown's pixels in an ordered
// pattern ("_Fade" above "_FadeHeight" over the tree's origin, read by the lit shader): it needs
// no blending and no sorting, and the trunk below stays solid.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {
class Renderer;
} // namespace Engine

namespace Framework {

class CanopyFade : public Engine::Component {
public:
    float maxFade = 0.7f;    // share of the crown's pixels dropped when fully thinned
    float fromHeight = 1.4f; // over the tree's origin; below it nothing fades
    float fadeSpeed = 4.0f;  // fade change per second

    float Fade() const { return fade; }
    // True when the segment from a to b crosses the box.
    static bool SegmentHitsBounds(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Bounds& box);

    void Update() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<Engine::Renderer> renderer;
    float fade = 0.0f;
    float written = -1.0f; // the value last put into the renderer's block
};

} // namespace Framework
