/*
 * Ties a hide and a show callback to the start and end of the intro cinematic, keeping the service
 * and both handles so that they can be removed later.
 */
#include "objectives/CinematicVisibility.h"

#include "cameras/CinematicsService.h"

namespace Framework {

void CinematicVisibility::Subscribe(Infrastructure::Services::ICinematicsService* s, Engine::Action hide,
                                    Engine::Action show) {
    // A repeated call while subscribed is ignored and the first pair of callbacks stays.
    if (!s || startHandle) return;
    service = s;
    startHandle = s->OnIntroCinematicStart().Add(std::move(hide));
    endHandle = s->OnIntroCinematicEnd().Add(std::move(show));
}

void CinematicVisibility::Unsubscribe() {
    if (!service) return;
    if (startHandle) service->OnIntroCinematicStart().Remove(startHandle);
    if (endHandle) service->OnIntroCinematicEnd().Remove(endHandle);
    startHandle = endHandle = 0;
    service = nullptr;
}

} // namespace Framework
