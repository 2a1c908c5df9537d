// A road zombie's animation and motion: idle, run (walking along its forward, turning to face
// the car once the car is near) and a random death, the splash with its sounds on a hit, and
// the body's slow sink into the ground. Restore puts it back as it started for a chunk reused.
#pragma once

#include "driving/Smashable.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/routines/RoutineScheduler.h"

#include <string>
#include <vector>

namespace OrrinAudio {
class SoundEffect;
}

namespace Framework {

class IDeathSplashVfxPool;
class ZombieFigure;

class SmashableAnimator : public Engine::Component {
public:
    static constexpr float RotateToTargetDistance = 20.0f;

    std::string idleAnimation = "Idle";
    std::string runAnimation = "Run";
    std::vector<std::string> deathAnimations; // one is picked at random on death
    Engine::Ref<ZombieFigure> materialController;
    Engine::Ref<OrrinAudio::SoundEffect> smashSound, truckHit, zombieGrunt; // each optional
    float moveToUnderGroundSpeed = 1.0f;
    Engine::Vector3 vfxOffset{0};
    ZombieState currentZombieState = ZombieState::Standing; // content: the starting state
    float minMoveSpeed = 0.5f, maxMoveSpeed = 5.0f;
    float minScaleOffset = 0.9f, maxScaleOffset = 1.1f;

    void Construct(IDeathSplashVfxPool* deathSplashVfxPool);

    ZombieState DefaultZombieState() const { return defaultZombieState; }
    float Speed() const { return speed; }
    bool IsSinking() const { return moveToUnderGroundRoutine.IsRunning(); }

    void SetState(ZombieState state);
    void SetIdleAnimation();
    void SetRunAnimation(float animationSpeedOffset);
    void SetRandomDeathAnimation();
    // A splash from the pool at the zombie (+ vfxOffset) with the hit sounds; nothing at all
    // when the pool has none left.
    void PlayDeathSplashEffect();
    // Sinks the body one unit below `from` (unless it is already sinking).
    void StartMovingBodyUnderGround(Engine::Vector3 from);
    // Stops the sinking, back to the starting height and state.
    void Restore();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Play(const std::string& animation, float speedOffset);
    static Engine::Routine MoveToUnderGround(Engine::Ref<SmashableAnimator> self, Engine::Vector3 target);

    ZombieState defaultZombieState = ZombieState::Standing;
    Engine::Vector3 moveUnderGroundDirection{0, -1, 0};
    float defaultPositionY = 0.0f;
    Engine::RoutineHandle moveToUnderGroundRoutine;
    IDeathSplashVfxPool* deathSplashVfxPool = nullptr; // the scene container's
    float speed = 0.0f;
};

} // namespace Framework
