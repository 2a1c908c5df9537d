// What happens to the player's health between and after fights. The floating health bar shows
// while hurt (every Destructable does that); out of combat — regenDelay seconds without damage —
// health comes back at regenPerSecond. At zero the player falls over, the screen fades, and the
// player wakes up at the level's spawn point (the camp) with full health. Dying changes nothing
// of the save: resources, levels and progress stay as they were.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/routines/RoutineScheduler.h"

namespace Framework {

class PlayerBehaviour;

class PlayerRecovery : public Engine::Component {
public:
    float regenDelay = 5.0f;       // seconds without damage before health comes back
    float regenPerSecond = 8.0f;   // health points per second while out of combat
    float fallDuration = 0.6f;     // the fall on the back
    float downedDuration = 1.2f;   // lying there before the screen fades
    float fadeDuration = 0.5f;     // the cover fading in; the wake-up happens behind it
    Engine::Ref<Engine::Transform> model; // what falls over

    bool IsDowned() const { return downed; }
    Engine::Event<> OnWokeUp;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Downed();
    void WakeUp();
    static Engine::Routine DownedRoutine(Engine::Ref<PlayerRecovery> self);

    Engine::Ref<PlayerBehaviour> player;
    Engine::EventHandle damageHandle = 0, dieHandle = 0;
    Engine::RoutineHandle routine;
    float sinceDamage = 0.0f;
    float regenCarry = 0.0f;
    bool downed = false;
    bool canAttackBefore = false; // the player's attacking is off while downed
};

} // namespace Framework
