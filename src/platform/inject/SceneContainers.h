// The world module that gives every loaded scene its container.
//
// When a scene activates (SceneManager::sceneActivating: its objects are in the scene and no
// Awake has run yet): a container is made for the scene, the scene's MonoInstallers run in
// hierarchy order (inactive ones included), NonLazy services are created, then every component
// of the scene, inactive ones included, is injected in hierarchy order. So Construct runs before
// any Awake of the scene. Every frame, in FramePhase::BeforeUpdate, each container ticks its
// tickable services (scenes in load order). A scene's container and its services are destroyed
// when the scene is unloaded.
#pragma once

#include "platform/core/World.h"
#include "platform/inject/DiContainer.h"

#include <memory>
#include <vector>

namespace Engine {

class SceneContainers : public WorldModule {
public:
    explicit SceneContainers(World& world);
    ~SceneContainers() override;

    DiContainer* For(const Scene& scene) const;
    // The scene's container, made empty when it has none (scenes built by code).
    DiContainer& GetOrCreate(Scene& scene);
    // What scene activation does: installers, NonLazy services, injection of every component.
    DiContainer& SetUpScene(Scene& scene);

    void OnPhase(FramePhase phase) override;

private:
    void Drop(int sceneHandle);

    World& world;
    EventHandle activatingHandle = 0;
    EventHandle unloadedHandle = 0;
    struct Entry {
        int sceneHandle;
        std::unique_ptr<DiContainer> container;
    };
    std::vector<Entry> containers; // scene load order
    std::vector<std::unique_ptr<DiContainer>> retired; // unloaded while ticking; freed after
    int ticking = 0;
};

// Makes sure the world has the module (call before the first scene loads).
SceneContainers& InstallInjection(World& world);

} // namespace Engine
