/*
 * Keeps updatables in registration order, each paired with its engine object's life block so that
 * Tick can pass over dead ones; an updatable that is no engine object counts as alive until
 * removed.
 */
#include "app/UpdateService.h"

#include <algorithm>

namespace Framework::Infrastructure::Services {

void UpdateService::Add(IUpdatable* updatable) {
    if (!updatable) return;
    auto* object = dynamic_cast<Engine::Object*>(updatable);
    updatables.push_back(Entry{updatable, object ? object->Life() : nullptr});
}

void UpdateService::Remove(IUpdatable* updatable) {
    auto it =
        std::find_if(updatables.begin(), updatables.end(), [&](const Entry& e) { return e.updatable == updatable; });
    if (it != updatables.end()) updatables.erase(it);
}

void UpdateService::Tick() {
    if (!active) return;
    // Indexed with the size read anew, because a Tick may add entries and reallocate the vector.
    for (std::size_t i = 0; i < updatables.size(); ++i) {
        if (!updatables[i].Alive()) continue;
        updatables[i].updatable->Tick();
        if (!active) return; // a tick switched the loop off (a cinematic started)
    }
}

} // namespace Framework::Infrastructure::Services
