/*
 * Listens to one resource and schedules its return. The resource calls Init on its plugins before
 * it raises OnInit, so the subscription made there catches that same event. Both a death and an
 * inactive start lead through ScheduleRespawn to Respawn.
 */
#include "gameplay/ResourceRespawner.h"

#include "app/Async.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace Framework {

void ResourceRespawner::Init(ResourceBehaviour* target) {
    // Must run before targetResource changes, because it removes the handlers from the old target;
    // a repeated Init would otherwise subscribe twice.
    Unsubscribe();
    targetResource = target;
    if (!target) return;
    Engine::Ref<ResourceRespawner> self(this);
    dieHandle = target->OnDie.Add([self] {
        if (self) self->OnResourceDie();
    });
    initHandle = target->OnInit.Add([self] {
        if (self) self->OnResourceInit();
    });
}

void ResourceRespawner::Unsubscribe() {
    if (ResourceBehaviour* target = targetResource.Get()) {
        if (dieHandle) target->OnDie.Remove(dieHandle);
        if (initHandle) target->OnInit.Remove(initHandle);
    }
    // Zero marks no subscription, so calling this again is harmless.
    dieHandle = initHandle = 0;
}

void ResourceRespawner::OnDestroy() { Unsubscribe(); }

void ResourceRespawner::OnResourceInit() {
    // Inactive here means the save restored the resource as destroyed.
    if (!gameObject()->activeInHierarchy()) ScheduleRespawn();
}

void ResourceRespawner::OnResourceDie() { ScheduleRespawn(); }

void ResourceRespawner::ScheduleRespawn() {
    Engine::Ref<ResourceRespawner> self(this);
    Async::Delay(respawnTime, [self] {
        if (self) self->Respawn();
    });
}

void ResourceRespawner::Respawn() {
    ResourceBehaviour* target = targetResource.Get();
    if (!target) return;
    target->Respawn();
    // Played after the target's Respawn, which has reactivated the object by then.
    if (Engine::AnimationPlayer* player = target->AnimationPlayer(); player && respawnClip.clip)
        player->Play(respawnClip.clip.Get(), respawnClip.fadeDuration, 0.0f);
}

void ResourceRespawner::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("respawnTime", respawnTime);
    f("respawnClip", respawnClip);
    f("targetResource", targetResource);
}

} // namespace Framework
