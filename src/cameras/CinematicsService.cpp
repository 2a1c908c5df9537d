#include "cameras/CinematicsService.h"

#include "app/UpdateService.h"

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

} // namespace Framework::Infrastructure::Services
