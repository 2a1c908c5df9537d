#include "cameras/CinematicsService.h"

#include "app/Async.h"
#include "app/UpdateService.h"
#include "cameras/CameraBehaviour.h"
#include "cameras/CameraFollowTargetConfig.h"
#include "platform/core/Transform.h"

namespace Framework::Infrastructure::Services {

CinematicsService::CinematicsService(IUpdateService* service) : updateService(service) {}

void CinematicsService::SetShowingCinematic(bool value) {
    if (showing == value) return;
    showing = value;
    if (updateService) updateService->SetIsActive(!value);
    if (value)
        onStart.Raise();
    else
        onEnd.Raise();
}

void CinematicsService::PlayObjectiveCameraPan(CameraBehaviour* rig, Engine::Transform* target, Engine::Action flash,
                                               CameraFollowTargetConfig* config) {
    if (panning || !rig || !target) return;
    panning = true;
    if (updateService) updateService->SetIsActive(false);
    Engine::Vector3 offset = config ? config->positionOffset : rig->PositionOffset();
    Engine::Vector3 rotation = config ? config->targetRotation : Engine::Vector3(0);
    float smoothing = config ? config->positionSmoothing : rig->PositionSmoothing();
    rig->SetFollowTarget(target, offset, rotation, smoothing, false, false);
    Engine::Ref<CameraBehaviour> r(rig);
    std::weak_ptr<int> alive = life;
    Async::Delay(0.5f, [this, r, flash, alive] {
        if (alive.expired()) return;
        if (flash) flash();
        Async::Delay(0.7f, [this, r, alive] {
            if (alive.expired()) return;
            if (r) r->SetFollowTarget(r->CachedFollowTarget(), r->CachedFollowConfig(), false, false, false);
            Async::Delay(0.3f, [this, alive] {
                if (alive.expired()) return;
                panning = false;
                if (updateService && !showing) updateService->SetIsActive(true);
            });
        });
    });
}

} // namespace Framework::Infrastructure::Services
