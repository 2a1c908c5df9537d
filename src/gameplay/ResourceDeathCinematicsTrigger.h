// Plays a cinematic when a chosen resource object is destroyed: it starts listening 1 s after
// creation, and plays triggerDelay seconds after the death (no completion handler).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Framework {

class Cinematic;
class ResourceBehaviour;

namespace Infrastructure::Services {
class ICinematicsService;
}

class ResourceDeathCinematicsTrigger : public Engine::Component {
public:
    static constexpr float LISTEN_DELAY = 1.0f; // seconds of game time after creation

    Engine::Ref<ResourceBehaviour> resource;
    float triggerDelay = 0.5f;
    Engine::Ref<Cinematic> cinematic;

    void Construct(Infrastructure::Services::ICinematicsService* cinematicsService);
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Infrastructure::Services::ICinematicsService* cinematicsService = nullptr; // the scene container's
    Engine::Ref<ResourceBehaviour> listened;
    Engine::EventHandle dieHandle = 0;
};

} // namespace Framework
