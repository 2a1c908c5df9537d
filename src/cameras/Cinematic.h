// A short pre-animated sequence: the clip-playing animations that make it up. Their objects
// stay switched off except while the cinematic plays.
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace Engine {
class Animation;
}

namespace Framework {

class Cinematic : public Engine::Component {
public:
    const std::vector<Engine::Ref<Engine::Animation>>& AnimationsToPlay() const { return animationsToPlay; }

    // The animation whose default clip is longest; ties keep the earlier one. Null (with the
    // error "No animations in cinematic") when the list is empty.
    Engine::Animation* LongestAnimation() const;
    // Seconds of the longest default clip (0 when there is none).
    static float ClipLength(const Engine::Animation* animation);
    // Switches every animation's object on or off.
    void SetAnimationsActive(bool active) const;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;

private:
    std::vector<Engine::Ref<Engine::Animation>> animationsToPlay;
};

} // namespace Framework
