// A loaded scene: the root objects of one level file, in order. Scenes come from the build
// list (content) and are created and unloaded by the SceneManager.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class World;

// Value identity of a scene that stays valid after the scene is unloaded.
struct SceneInfo {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return handle != 0; }
    bool operator==(const SceneInfo& o) const { return handle == o.handle; }
};

class Scene {
public:
    Scene(World& world, int handle, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return info.name; }
    int buildIndex() const { return info.buildIndex; }
    int handle() const { return info.handle; }
    const SceneInfo& Info() const { return info; }
    bool isLoaded() const { return loaded; }
    World& world() const { return owner; }

    int rootCount() const { return static_cast<int>(roots.size()); }
    GameObject* GetRoot(int index) const { return roots[index].get(); }
    std::vector<GameObject*> GetRootGameObjects() const;

    // Takes ownership of a detached object as the last root and runs its lifecycle
    // (Awake/OnEnable when active). Returns the object.
    GameObject* AddRoot(std::unique_ptr<GameObject> object);
    // Creates an empty active object as the last root.
    GameObject* CreateGameObject(std::string name);

private:
    friend class SceneManager;
    friend class Transform;
    friend class GameObject;
    friend class World;
    std::unique_ptr<GameObject> Release(GameObject* root);
    GameObject* InsertRoot(std::unique_ptr<GameObject> object, bool runLifecycle);

    World& owner;
    SceneInfo info;
    bool loaded = true;
    std::vector<std::unique_ptr<GameObject>> roots;
};

} // namespace Engine
