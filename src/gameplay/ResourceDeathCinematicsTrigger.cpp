#include "gameplay/ResourceDeathCinematicsTrigger.h"

#include "app/Async.h"
#include "cameras/Cinematic.h"
#include "cameras/CinematicsService.h"
#include "gameplay/ResourceBehaviour.h"
#include "platform/core/Fields.h"

namespace Framework {

void ResourceDeathCinematicsTrigger::Construct(Infrastructure::Services::ICinematicsService* service) {
    cinematicsService = service;
}

void ResourceDeathCinematicsTrigger::Start() {
    Engine::Ref<ResourceDeathCinematicsTrigger> self(this);
    Async::Delay(LISTEN_DELAY, [self] {
        if (!self || !self->resource) return;
        self->listened = self->resource;
        self->dieHandle = self->resource->OnDie.Add([self] {
            if (!self) return;
            Async::Delay(self->triggerDelay, [self] {
                if (self && self->cinematicsService) self->cinematicsService->Play(self->cinematic.Get(), nullptr);
            });
        });
    });
}

void ResourceDeathCinematicsTrigger::OnDestroy() {
    if (ResourceBehaviour* r = listened.Get(); r && dieHandle) r->OnDie.Remove(dieHandle);
}

void ResourceDeathCinematicsTrigger::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("resource", resource);
    f("triggerDelay", triggerDelay);
    f.Required("cinematic", cinematic);
}

} // namespace Framework
