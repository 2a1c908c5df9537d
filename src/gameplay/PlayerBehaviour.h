// The player character on foot (one per scene). Made by the character factory when the
// level's SpawnPoint receives it; the scene controller calls Init once the world is set up.
#pragma once

#include "app/IUpdatable.h"
#include "platform/core/Component.h"

namespace Framework {

class PlayerBehaviour : public Engine::Component, public IUpdatable {
public:
    int health = 100;
    float attackRange = 3.0f;
    float attackAngle = 60.0f;
    float rotationToTargetSpeed = 2000.0f;

    static PlayerBehaviour* Instance();

    virtual void Init() {}
    void Tick() override {}

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
};

} // namespace Framework
