#include "gameplay/ResourceDeathCinematicsTrigger.h"

#include "app/App.h"
#include "app/Async.h"
#include "cameras/Cinematic.h"
#include "cameras/CinematicsService.h"
#include "gameplay/ResourceBehaviour.h"
#include "platform/core/Fields.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Framework {

// The played flag belongs to the progress: the start-up's reset of an unfinished game clears it.
static_assert(ResourceDeathCinematicsTrigger::PLAYED_KEY_PREFIX == App::PROGRESS_PREFERENCE_PREFIXES[0]);

void ResourceDeathCinematicsTrigger::Construct(Infrastructure::Services::ICinematicsService* service) {
    cinematicsService = service;
}

std::string ResourceDeathCinematicsTrigger::PlayedKey() const {
    const ResourceBehaviour* r = resource.Get();
    return r && !r->Id.empty() ? std::string(PLAYED_KEY_PREFIX) + r->Id : std::string();
}

void ResourceDeathCinematicsTrigger::Start() {
    const std::string key = PlayedKey();
    if (!key.empty() && world()->Module<Engine::PlayerPrefs>().GetInt(key) != 0) {
        fired = true; // played in an earlier session: the resource's later breaks play nothing
        return;
    }
    Engine::Ref<ResourceDeathCinematicsTrigger> self(this);
    Async::Delay(LISTEN_DELAY, [self] {
        if (!self || !self->resource || self->fired) return;
        self->listened = self->resource;
        self->dieHandle = self->resource->OnDie.Add([self] {
            if (self) self->OnResourceDied();
        });
    });
}

void ResourceDeathCinematicsTrigger::OnResourceDied() {
    if (fired) return;
    fired = true; // the resource respawns and may break again: the cinematic is a one-off
    Unsubscribe();
    Engine::Ref<ResourceDeathCinematicsTrigger> self(this);
    Async::Delay(triggerDelay, [self] {
        if (!self || !self->cinematicsService) return;
        // Stored as it starts: a quit during the delay leaves it to play on the next break.
        if (const std::string key = self->PlayedKey(); !key.empty())
            self->world()->Module<Engine::PlayerPrefs>().SetInt(key, 1);
        self->cinematicsService->Play(self->cinematic.Get(), nullptr);
    });
}

void ResourceDeathCinematicsTrigger::Unsubscribe() {
    if (ResourceBehaviour* r = listened.Get(); r && dieHandle) r->OnDie.Remove(dieHandle);
    dieHandle = 0;
    listened = nullptr;
}

void ResourceDeathCinematicsTrigger::OnDestroy() { Unsubscribe(); }

void ResourceDeathCinematicsTrigger::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("resource", resource);
    f("triggerDelay", triggerDelay);
    f.Required("cinematic", cinematic);
}

} // namespace Framework
