/*
 * Keeps one DiContainer per scene, filled from the scene manager's activation event and dropped on
 * its unload event. Lookups go by scene handle through a short list, and the frame phase ticks
 * that same list, so unloading has to cope with a tick in progress.
 */
#include "platform/inject/SceneContainers.h"

#include "platform/core/Scene.h"
#include "platform/inject/Installer.h"

namespace Engine {

SceneContainers::SceneContainers(World& w) : world(w) {
    activatingHandle = world.scenes.sceneActivating.Add([this](Scene& scene) { SetUpScene(scene); });
    unloadedHandle = world.scenes.sceneUnloaded.Add([this](const SceneInfo& info) { Drop(info.handle); });
}

// The handlers capture this, so they are removed before the containers go.
SceneContainers::~SceneContainers() {
    world.scenes.sceneActivating.Remove(activatingHandle);
    world.scenes.sceneUnloaded.Remove(unloadedHandle);
    // Newest scene first, each container destroying its services in reverse creation order.
    while (!containers.empty()) containers.pop_back();
}

DiContainer* SceneContainers::For(const Scene& scene) const {
    for (auto& e : containers)
        if (e.sceneHandle == scene.handle()) return e.container.get();
    return nullptr;
}

DiContainer& SceneContainers::GetOrCreate(Scene& scene) {
    if (DiContainer* c = For(scene)) return *c;
    // The container lives on the heap, so references to it survive growth of the list.
    containers.push_back(Entry{scene.handle(), std::make_unique<DiContainer>(&scene)});
    return *containers.back().container;
}

DiContainer& SceneContainers::SetUpScene(Scene& scene) {
    DiContainer& container = GetOrCreate(scene);
    // The roots are listed before the installers run, so roots created by installers or NonLazy
    // services are not injected here.
    std::vector<GameObject*> roots = scene.GetRootGameObjects();
    for (GameObject* root : roots)
        for (MonoInstaller* installer : root->GetComponentsInChildren<MonoInstaller>(true))
            installer->InstallBindings(container);
    container.CreateNonLazy();
    // An installer or a new service may have destroyed a root by now.
    for (GameObject* root : roots)
        if (IsAlive(root)) container.InjectGameObject(*root);
    return container;
}

void SceneContainers::Drop(int sceneHandle) {
    for (auto it = containers.begin(); it != containers.end(); ++it)
        if (it->sceneHandle == sceneHandle) {
            // Moved out first, so its services are destroyed after the entry has left the list.
            std::unique_ptr<DiContainer> gone = std::move(it->container);
            containers.erase(it);
            if (ticking) retired.push_back(std::move(gone)); // its Tick may still be on the stack
            return;
        }
}

void SceneContainers::OnPhase(FramePhase phase) {
    if (phase != FramePhase::BeforeUpdate) return;
    ticking++;
    // Handles, not pointers: a tick may load or unload scenes.
    for (std::size_t i = 0; i < containers.size(); ++i) {
        DiContainer* c = containers[i].container.get();
        if (c) c->Tick();
    }
    ticking--;
    // Only the outermost tick frees retired containers; a nested one leaves the count above zero.
    if (!ticking) retired.clear();
}

SceneContainers& InstallInjection(World& world) { return world.Module<SceneContainers>(); }

DiContainer* ContainerFor(const Scene& scene) {
    auto* module = scene.world().GetModule<SceneContainers>();
    // Null when the world has no such module.
    return module ? module->For(scene) : nullptr;
}

DiContainer* ContainerFor(const Component& component) {
    GameObject* go = component.gameObject();
    Scene* scene = go ? go->scene() : nullptr;
    return scene ? ContainerFor(*scene) : nullptr;
}

} // namespace Engine
