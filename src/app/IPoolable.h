// A pooled item: a component whose object is taken by activating it and freed by deactivating
// it. (The item's object is its component's gameObject(); PooledObject reaches it from the
// interface.)
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace Framework {

class IPoolable {
public:
    virtual ~IPoolable() = default;
};

inline Engine::GameObject* PooledObject(const IPoolable* item) {
    const auto* component = dynamic_cast<const Engine::Component*>(item);
    return component ? component->gameObject() : nullptr;
}

} // namespace Framework
