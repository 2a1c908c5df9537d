#include "gameplay/PlayerBehaviour.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"

namespace Framework {
namespace {
Engine::Ref<PlayerBehaviour> instance;
}

PlayerBehaviour* PlayerBehaviour::Instance() { return instance.Get(); }

void PlayerBehaviour::Awake() {
    if (PlayerBehaviour* existing = instance.Get(); existing && existing != this && Engine::IsAlive(existing)) {
        Engine::Log::Error("PlayerBehaviour already exists, deleting this component", this);
        Engine::Object::Destroy(this);
        return;
    }
    instance = this;
}

void PlayerBehaviour::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("health", health);
    f("attackRange", attackRange);
    f("attackAngle", attackAngle);
    f("rotationToTargetSpeed", rotationToTargetSpeed);
}

} // namespace Framework
