/*
 * Holds a scene's root objects and owns them through unique_ptr. AddRoot and CreateGameObject go
 * through InsertRoot with the lifecycle on, while Release hands a root's ownership back to the
 * caller.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Engine {

Scene::Scene(World& world, int handle, std::string name, int buildIndex)
    : owner(world), info{handle, std::move(name), buildIndex} {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (auto& r : roots) out.push_back(r.get());
    return out;
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> object) { return InsertRoot(std::move(object), true); }

GameObject* Scene::CreateGameObject(std::string name) { return AddRoot(GameObject::CreateDetached(std::move(name))); }

GameObject* Scene::InsertRoot(std::unique_ptr<GameObject> object, bool runLifecycle) {
    GameObject* go = object.get();
    if (runLifecycle && (go->transform->parent() || go->scene())) {
        Log::Error("AddRoot expects a detached object: " + go->GetName(), go);
        return nullptr;
    }
    // Ownership and the scene link are set before activation, so callbacks run by CascadeActivate
    // find the object already in its scene.
    roots.push_back(std::move(object));
    go->SetSceneRecursive(this);
    if (runLifecycle && go->activeInHierarchy()) go->CascadeActivate();
    return go;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* root) {
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == root) {
            // Moved out before the erase, which would otherwise destroy the object. Its own scene
            // link is left unchanged.
            std::unique_ptr<GameObject> owned = std::move(*it);
            roots.erase(it);
            return owned;
        }
    return nullptr;
}

} // namespace Engine
