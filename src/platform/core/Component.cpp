/*
 * Carries a component through enabling, disabling and destruction, keeping its registration with
 * the World in step. enabledSelf holds what was asked for, enabledState whether the component is
 * registered and running; they differ while the owner is inactive or outside a scene. Awake comes
 * before the first OnEnable, and OnDisable before OnDestroy.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

#include <algorithm>

namespace Engine {

Component::Component() = default;

Component::~Component() {
    // Every destruction path runs OnDisable first, which leaves the lists; this is a last guard.
    if (owner && owner->scene()) {
        bool listed = std::any_of(std::begin(slots), std::end(slots), [](int s) { return s >= 0; });
        if (listed) owner->scene()->world().UnregisterComponent(this);
    }
}

Transform* Component::transform() const { return owner ? owner->transform : nullptr; }

World* Component::world() const { return owner ? owner->world() : nullptr; }

const std::string& Component::GetName() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return owner ? owner->GetName() : none;
}
void Component::SetName(std::string name) {
    if (owner) owner->SetName(std::move(name));
}

bool Component::isActiveAndEnabled() const { return enabledState; }

void Component::SetEnabled(bool value) {
    if (enabledSelf == value) return;
    enabledSelf = value;
    // Without an active owner in a scene only the wish is recorded, and no callback runs.
    if (!owner || !owner->scene() || !owner->activeInHierarchy()) return;
    World& w = owner->scene()->world();
    if (value) {
        if (!awoken) {
            awoken = true;
            Awake();
        }
        // Tested again because Awake may have changed things: if it calls SetEnabled(false), the
        // component is not registered and OnEnable is skipped.
        if (enabledSelf && !enabledState && !IsDestroyRequested()) {
            // Set before the callback, so that a SetEnabled(false) inside OnEnable finds the
            // component running and undoes the registration.
            enabledState = true;
            w.RegisterComponent(this);
            OnEnable();
        }
    } else if (enabledState) {
        enabledState = false;
        w.UnregisterComponent(this);
        OnDisable();
    }
}

// Reached when a class has no override of its own; clearing the bit records that for this object.
void Component::Update() { overrides &= ~UPDATE; }
void Component::FixedUpdate() { overrides &= ~FIXED_UPDATE; }
void Component::LateUpdate() { overrides &= ~LATE_UPDATE; }
void Component::OnApplicationFocus(bool) { overrides &= ~APPLICATION; }
void Component::OnApplicationPause(bool) { overrides &= ~APPLICATION; }
void Component::OnApplicationQuit() { overrides &= ~APPLICATION; }

// Deletes the object unless it is its owner's Transform, so a caller must not touch it afterwards.
void Component::DestroyNow() {
    if (!owner) {
        delete this;
        return;
    }
    if (owner->transform == this) {
        Log::Error("Can't destroy Transform component of " + owner->GetName() +
                       "; destroy the GameObject instead",
                   owner);
        return;
    }
    destroyRequested = true;
    if (enabledState) {
        enabledState = false;
        if (owner->scene()) owner->scene()->world().UnregisterComponent(this);
        OnDisable();
    }
    // OnDestroy pairs with Awake: a component that never awoke gets neither.
    if (awoken) OnDestroy();
    auto& list = owner->components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == this) {
            // Taking ownership first means the destructor runs only after the list has dropped its
            // entry.
            std::unique_ptr<Component> self = std::move(*it);
            list.erase(it);
            return; // self deletes this
        }
}

} // namespace Engine
