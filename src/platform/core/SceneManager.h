// Scene loading by build index. The build list and the builder that turns a scene file into
// objects come from the content module. LoadSceneAsync builds the scene, reports progress up
// to 0.9 and waits for allowSceneActivation before it swaps scenes at the end of the frame.
//
// Activation order: (Single mode) unload the other scenes → the new scene becomes active →
// its roots join it without callbacks → `sceneActivating` (injection) → Awake/OnEnable of its
// objects → `activeSceneChanged(old, new)` → `sceneLoaded`.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class World;

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    float progress = 0.0f; // 0.9 while activation is held back, 1 when done
    bool isDone = false;
    bool allowSceneActivation = true;
    Event<AsyncOperation&> completed;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Builds the roots of a scene; false (after logging why) when it cannot.
    using Builder =
        std::function<bool(int buildIndex, std::string& sceneName, std::vector<std::unique_ptr<GameObject>>& roots)>;
    void SetBuildList(std::vector<std::string> sceneNames);
    void SetBuilder(Builder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList.size()); }
    const std::string& GetSceneNameByBuildIndex(int index) const;
    int GetBuildIndexByName(const std::string& name) const;

    // Loads at once (used at start-up). False when the index is unknown or the build failed.
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

    Scene* GetActiveScene() const { return active; }
    // True while an asynchronous load waits to be built or activated.
    bool loading() const { return !pending.empty(); }
    bool SetActiveScene(Scene* scene);
    // Loaded scenes in load order (without the persistent scene).
    std::vector<Scene*> GetLoadedScenes() const;
    int loadedSceneCount() const { return static_cast<int>(scenes.size()); }
    Scene* GetLoadedScene(int index) const { return scenes[index].get(); }
    Scene* GetSceneByHandle(int handle) const;
    // Scene that keeps objects across loads ("DontDestroyOnLoad").
    Scene& PersistentScene() const { return *persistent; }
    void DontDestroyOnLoad(GameObject* object);

    Event<const SceneInfo&, const SceneInfo&> activeSceneChanged; // (old, new)
    Event<Scene&> sceneActivating;                                // objects are in the scene, no callbacks ran yet
    Event<Scene&> sceneLoaded;
    Event<const SceneInfo&> sceneUnloaded;

    // Frame hooks (called by World).
    void AdvanceLoads();    // progress of pending loads
    void ActivatePending(); // end of frame: activation of finished loads
    void UnloadAll();       // shutdown

private:
    struct PendingLoad {
        std::shared_ptr<AsyncOperation> op;
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        int frames = 0;
        bool built = false;
        bool failed = false;
        std::string name;
        std::vector<std::unique_ptr<GameObject>> roots;
    };
    bool Build(PendingLoad& load);
    void Activate(PendingLoad& load);
    void Unload(Scene* scene);

    World& world;
    std::vector<std::string> buildList;
    Builder builder;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::vector<PendingLoad> pending;
    int nextHandle = 1;
};

} // namespace Engine
