// The asset service of a scene's container: loads templates by name and copies them through
// the container, so the copies receive their services like the scene's own objects.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

#include <string>

namespace Engine {
class IInstantiator;
}

namespace Framework::Infrastructure::Services {

class IAssets {
public:
    virtual ~IAssets() = default;

    // A copy of the template's object under `parent`, named like the template (without
    // "(Clone)"), at world position `at` with no rotation; its T component, or null.
    template <class T> T* Instantiate(const T* prefab, Engine::Vector3 at, Engine::Transform* parent) {
        const auto* component = dynamic_cast<const Engine::Component*>(prefab);
        if (!component || !component->gameObject()) return nullptr;
        Engine::GameObject* copy = InstantiateObject(*component->gameObject(), at, parent);
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    // The asset named `path` as a T; null and an error line when there is none.
    template <class T> T* GetPrefab(const std::string& path) {
        Engine::Object* found = LoadPrefab(path);
        T* fit = found ? dynamic_cast<T*>(found) : nullptr;
        if (!fit) {
            if (auto* go = dynamic_cast<Engine::GameObject*>(found)) fit = go->GetComponent<T>();
        }
        if (!fit) ReportMissingPrefab(path);
        return fit;
    }

    virtual Engine::GameObject* InstantiateObject(const Engine::GameObject& prefab, Engine::Vector3 at,
                                                  Engine::Transform* parent) = 0;
    // The asset or prefab root of that name; null when there is none (nothing logged).
    virtual Engine::Object* LoadPrefab(const std::string& path) = 0;

    static void ReportMissingPrefab(const std::string& path);
};

class Assets final : public IAssets {
public:
    explicit Assets(Engine::IInstantiator* instantiator);

    Engine::GameObject* InstantiateObject(const Engine::GameObject& prefab, Engine::Vector3 at,
                                          Engine::Transform* parent) override;
    Engine::Object* LoadPrefab(const std::string& path) override;

private:
    Engine::IInstantiator* const instantiator; // the scene's container; outlives this service
};

// The name without any "(Clone)" in it.
std::string WithoutCloneSuffix(std::string name);

} // namespace Framework::Infrastructure::Services
