// A road zombie the car can smash: the flag that it has been hit (until its chunk is laid out
// again) and its animator.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace Framework {

class SmashableAnimator;

enum class ZombieState { Standing = 0, Running = 1, Dying = 2 };
inline Engine::EnumNames EnumNamesOf(ZombieState) {
    static const char* n[] = {"Standing", "Running", "Dying"};
    return {n, 3};
}

class Smashable : public Engine::Component {
public:
    bool isSmashed = false;

    // The animator on this object (looked up again when not set).
    SmashableAnimator* Animator();

protected:
    void Awake() override;

private:
    Engine::Ref<SmashableAnimator> smashableAnimator;
};

} // namespace Framework
