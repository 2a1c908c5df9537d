// Plays a cinematic when a chosen resource object is destroyed: it starts listening 1 s after
// creation, and plays triggerDelay seconds after the death (no completion handler). It fires
// once: a respawned resource's later breaks play nothing, and the saves folder remembers the
// played cinematic by the resource's Id (the preference "ResourceCinematicPlayed.<Id>", beside
// the progress record whose members stay as they are), so it stays played after a restart; a
// progress reset (an unfinished tutorial at start-up) clears it with the record.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <string>
#include <string_view>

namespace Framework {

class Cinematic;
class ResourceBehaviour;

namespace Infrastructure::Services {
class ICinematicsService;
}

class ResourceDeathCinematicsTrigger : public Engine::Component {
public:
    static constexpr float LISTEN_DELAY = 1.0f; // seconds of game time after creation
    static constexpr std::string_view PLAYED_KEY_PREFIX = "ResourceCinematicPlayed.";

    Engine::Ref<ResourceBehaviour> resource;
    float triggerDelay = 0.5f;
    Engine::Ref<Cinematic> cinematic;

    void Construct(Infrastructure::Services::ICinematicsService* cinematicsService);
    bool Fired() const { return fired; }
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnResourceDied();
    void Unsubscribe();
    std::string PlayedKey() const; // empty for a resource without an Id: not remembered

    Infrastructure::Services::ICinematicsService* cinematicsService = nullptr; // the scene container's
    Engine::Ref<ResourceBehaviour> listened;
    Engine::EventHandle dieHandle = 0;
    bool fired = false;
};

} // namespace Framework
