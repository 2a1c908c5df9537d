/*
 * Remembers the updatables found at enable and removes exactly that list at disable, so children
 * added or deactivated in between do not unbalance the service's registrations.
 */
#include "app/UpdatableGameObject.h"

#include "app/UpdateService.h"
#include "platform/core/GameObject.h"

namespace Framework {

void UpdatableGameObject::Construct(Infrastructure::Services::IUpdateService* service) { updateService = service; }

void UpdatableGameObject::OnEnable() {
    if (!updateService) return;
    registered = GetComponentsInChildren<IUpdatable>(false);
    for (IUpdatable* u : registered)
        updateService->Add(u);
}

void UpdatableGameObject::OnDisable() {
    if (!updateService) return;
    for (IUpdatable* u : registered)
        updateService->Remove(u);
    registered.clear();
}

} // namespace Framework
