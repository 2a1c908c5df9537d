/*
 * Drives one road zombie through standing, running and dying. SetState chooses the animation, and
 * Update moves the body only while it is running. After a hit, the sink runs as a routine on this
 * component, with its handle guarding against a second one. Awake records the starting height and
 * state, and Restore returns to them, so Awake must have run before Restore is called.
 */
#include "driving/SmashableAnimator.h"

#include "audio/SoundEffect.h"
#include "driving/CarBehaviour.h"
#include "driving/ZombieFigure.h"
#include "enemies/DeathSplashVfx.h"
#include "enemies/DeathSplashVfxPool.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace Framework {

void SmashableAnimator::Construct(IDeathSplashVfxPool* pool) { deathSplashVfxPool = pool; }

void SmashableAnimator::Awake() {
    defaultPositionY = transform()->position().y;
    // Taken before play changes currentZombieState, so Restore knows whether this zombie stood or
    // ran at the start.
    defaultZombieState = currentZombieState;
    SetState(currentZombieState);
    // One random factor serves all three axes, so zombies differ in size but keep their
    // proportions.
    float scale = Engine::Random::Range(minScaleOffset, maxScaleOffset);
    transform()->SetLocalScale({scale, scale, scale});
}

void SmashableAnimator::SetState(ZombieState state) {
    currentZombieState = state;
    switch (state) {
    case ZombieState::Standing:
        SetIdleAnimation();
        break;
    case ZombieState::Running:
        speed = Engine::Random::Range(minMoveSpeed, maxMoveSpeed);
        // Faster runners get slightly faster animation: a speed of 5 gives an offset of 0.05,
        // which StandInZombieFigure plays at a rate of 1.05.
        SetRunAnimation(speed * 0.01f);
        break;
    case ZombieState::Dying:
        SetRandomDeathAnimation();
        break;
    }
}

void SmashableAnimator::Play(const std::string& animation, float speedOffset) {
    if (ZombieFigure* figure = materialController.Get()) figure->PlayAnimation(animation, speedOffset);
}

void SmashableAnimator::SetIdleAnimation() { Play(idleAnimation, 0.0f); }
void SmashableAnimator::SetRunAnimation(float animationSpeedOffset) { Play(runAnimation, animationSpeedOffset); }

void SmashableAnimator::SetRandomDeathAnimation() {
    if (deathAnimations.empty()) return;
    // Indexing with the size as upper limit relies on the integer Range leaving that limit out. An
    // empty list has already returned, and the current animation goes on.
    Play(deathAnimations[Engine::Random::Range(0, static_cast<int>(deathAnimations.size()))], 0.0f);
}

void SmashableAnimator::Update() {
    if (currentZombieState != ZombieState::Running) return;
    Engine::Transform* t = transform();
    float dt = world()->time.deltaTime;
    // Moves along the heading from the previous frame; the turn below takes effect on the next
    // step.
    t->SetPosition(t->position() + t->forward() * (speed * dt));
    CarBehaviour* car = CarBehaviour::Instance();
    if (!car) return;
    Engine::Vector3 carPosition = car->transform()->position();
    Engine::Vector3 position = t->position();
    // With the car at X 100, a runner at 119 turns towards it and one at 120 does not yet. Runners
    // the car has already passed also meet this test and turn back to it.
    if (position.x < carPosition.x + RotateToTargetDistance) {
        Engine::Vector3 look = carPosition - position;
        // Height is dropped so the zombie turns about the vertical axis only and does not tilt
        // towards the car.
        look.y = 0.0f;
        Engine::Quaternion target = Engine::Rotation::LookRotation(look);
        // Turns by a share of the remaining angle: 0.06 of it in a 0.02 s frame.
        t->SetRotation(Engine::Rotation::Slerp(t->rotation(), target, dt * 3.0f));
    } else {
        // Farther ahead, the yaw is set to -90 every frame, replacing whatever yaw the runner had
        // before.
        t->SetEulerAngles({0.0f, -90.0f, 0.0f});
    }
}

void SmashableAnimator::PlayDeathSplashEffect() {
    DeathSplashVfx* splash = deathSplashVfxPool ? deathSplashVfxPool->Take() : nullptr;
    if (!splash) return;
    Engine::Vector3 position = transform()->position();
    splash->transform()->SetPosition(position + vfxOffset);
    splash->Play();
    // The sounds play at the zombie's own position, without vfxOffset.
    for (const auto& sound : {smashSound, truckHit, zombieGrunt})
        if (OrrinAudio::SoundEffect* s = sound.Get()) s->Play3D(position, 1.0f);
}

void SmashableAnimator::StartMovingBodyUnderGround(Engine::Vector3 from) {
    // A body no longer shown (its chunk freed behind the car) has nothing to sink.
    if (moveToUnderGroundRoutine.IsRunning() || !gameObject()->activeInHierarchy()) return;
    // The target is measured from the given point and not from the body's current position: from Y
    // 0 it is Y -1.
    moveToUnderGroundRoutine = Engine::StartRoutine(*this, MoveToUnderGround(this, from + moveUnderGroundDirection));
}

// Eases down by a share of the remaining depth each frame and stops within 0.1 of the target. At
// speed 1 a one unit sink takes about 2.3 s.
Engine::Routine SmashableAnimator::MoveToUnderGround(Engine::Ref<SmashableAnimator> self, Engine::Vector3 target) {
    while (self) {
        Engine::Transform* t = self->transform();
        Engine::Vector3 position = t->position();
        if (Engine::VectorMath::Distance(position, target) < 0.1f) break;
        float k = Engine::Mathf::Clamp01(self->moveToUnderGroundSpeed * self->world()->time.deltaTime);
        t->SetPosition(position + (target - position) * k);
        co_await Engine::EndOfFrame{};
    }
    // Clears the handle that IsSinking and the guard in StartMovingBodyUnderGround read.
    if (self) self->moveToUnderGroundRoutine.Reset();
}

// The routine has to stop first, or it would go on pulling the body down after the reset. Only the
// height is restored; X and Z are left for the chunk to set. A zombie that starts out running also
// draws a new random speed through SetState.
void SmashableAnimator::Restore() {
    Engine::StopRoutine(moveToUnderGroundRoutine);
    Engine::Transform* t = transform();
    Engine::Vector3 position = t->position();
    t->SetPosition({position.x, defaultPositionY, position.z});
    SetState(defaultZombieState);
}

// The default state, the default height and the speed are not listed, because Awake and SetState
// derive them.
void SmashableAnimator::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("idleAnimation", idleAnimation);
    f("runAnimation", runAnimation);
    f("deathAnimations", deathAnimations);
    f("materialController", materialController);
    f("smashSound", smashSound);
    f("truckHit", truckHit);
    f("zombieGrunt", zombieGrunt);
    f("moveToUnderGroundSpeed", moveToUnderGroundSpeed);
    f("vfxOffset", vfxOffset);
    f("currentZombieState", currentZombieState);
    f("minMoveSpeed", minMoveSpeed);
    f("maxMoveSpeed", maxMoveSpeed);
    f("minScaleOffset", minScaleOffset);
    f("maxScaleOffset", maxScaleOffset);
}

} // namespace Framework
