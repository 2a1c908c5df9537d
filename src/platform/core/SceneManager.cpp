/*
 * Keeps the loaded scenes and swaps them. LoadScene builds and activates within one call, while
 * LoadSceneAsync only queues an entry that AdvanceLoads later builds and ActivatePending
 * activates. Both paths meet in Activate, which in Single mode first clears the old scenes through
 * Unload, then hands the built roots to a new Scene and raises the events. Object callbacks and
 * event handlers run in the middle of these steps, so the code works on moved-out batches and
 * copied pointer lists instead of the live vectors.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace Engine {

SceneManager::SceneManager(World& w) : world(w) {
    // Handles count up from 1 because 0 means "no scene" in SceneInfo: the persistent scene gets
    // 1, the untitled one 2 and the first loaded scene 3.
    persistent = std::make_unique<Scene>(world, nextHandle++, "DontDestroyOnLoad", -1);
    // Objects created before the first load live in an untitled scene, as on the original engine.
    scenes.push_back(std::make_unique<Scene>(world, nextHandle++, "Untitled", -1));
    active = scenes.back().get();
}

// Defaulted here rather than in the header, where GameObject is only forward-declared and the
// owned roots could not be deleted.
SceneManager::~SceneManager() = default;

void SceneManager::SetBuildList(std::vector<std::string> names) { buildList = std::move(names); }
void SceneManager::SetBuilder(Builder b) { builder = std::move(b); }

const std::string& SceneManager::GetSceneNameByBuildIndex(int index) const {
    // Static because the function returns a reference, which must outlive the call when the index
    // is out of range.
    static const std::string none;
    return index >= 0 && index < static_cast<int>(buildList.size()) ? buildList[index] : none;
}
int SceneManager::GetBuildIndexByName(const std::string& name) const {
    for (size_t i = 0; i < buildList.size(); ++i)
        if (buildList[i] == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::Build(PendingLoad& load) {
    load.name = GetSceneNameByBuildIndex(load.buildIndex);
    if (!builder) {
        Log::Error("No scene builder is set; can't load scene " + std::to_string(load.buildIndex));
        return false;
    }
    // The name goes in as the build list entry and is passed by reference, so the builder may
    // replace it before the Scene is created.
    return builder(load.buildIndex, load.name, load.roots);
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return false;
    }
    PendingLoad load;
    load.op = std::make_shared<AsyncOperation>();
    load.buildIndex = buildIndex;
    load.mode = mode;
    if (!Build(load)) return false;
    Activate(load);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    // Nothing is built yet. The entry stays queued, and loading() stays true, until AdvanceLoads
    // drops it as failed or ActivatePending takes it out.
    PendingLoad& load = pending.emplace_back();
    load.op = std::make_shared<AsyncOperation>();
    load.buildIndex = buildIndex;
    load.mode = mode;
    return pending.back().op;
}

void SceneManager::AdvanceLoads() {
    for (auto& load : pending) {
        if (load.built || load.failed) continue;
        // Progress is reported over two frames so a loading screen can show it move.
        if (++load.frames == 1) {
            load.op->progress = 0.3f;
            continue;
        }
        // The second call for an entry builds the whole scene in one go: frames 1 gives 0.3,
        // frames 2 gives 0.9 or a failure.
        if (Build(load)) {
            load.built = true;
            load.op->progress = 0.9f;
        } else {
            load.failed = true;
        }
    }
    // Failed entries go in a second pass, since erasing inside the range-for above would
    // invalidate its iterators. Setting isDone releases a caller that polls the operation.
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->failed) {
            it->op->progress = 1.0f;
            it->op->isDone = true;
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneManager::ActivatePending() {
    // A load becomes active at the end of the frame once it is allowed to.
    for (size_t i = 0; i < pending.size(); ++i) {
        // A load that is held back doesn't block the ones queued behind it.
        if (!pending[i].built || !pending[i].op->allowSceneActivation) continue;
        // The entry leaves the queue before Activate runs, because callbacks may queue another
        // load and reallocate the vector under a reference into it.
        PendingLoad load = std::move(pending[i]);
        pending.erase(pending.begin() + static_cast<long>(i));
        Activate(load);
        return; // one activation per frame
    }
}

void SceneManager::Unload(Scene* scene) {
    SceneInfo info = scene->Info();
    scene->loaded = false;
    // Objects created by OnDisable/OnDestroy handlers of this scene go down with it too.
    while (!scene->roots.empty()) {
        // Callbacks may add roots while the batch is being walked, so the live list is emptied
        // first; new arrivals are picked up by the next pass of the loop.
        auto batch = std::move(scene->roots);
        scene->roots.clear();
        for (auto& root : batch)
            root->RunDestroyCallbacks();
        batch.clear();
    }
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& s) { return s.get() == scene; });
    if (active == scene) active = nullptr;
    // Holds the Scene until this function returns, so it is destroyed only after the sceneUnloaded
    // handlers have run.
    std::unique_ptr<Scene> owned;
    if (it != scenes.end()) {
        owned = std::move(*it);
        scenes.erase(it);
    }
    sceneUnloaded.Raise(info);
}

void SceneManager::Activate(PendingLoad& load) {
    // Copied now, because Unload may destroy the scene that this describes before
    // activeSceneChanged is raised.
    SceneInfo oldInfo = active ? active->Info() : SceneInfo{};
    if (load.mode == LoadSceneMode::Single) {
        // Unload erases from scenes, so the loop needs its own list of pointers.
        std::vector<Scene*> old;
        for (auto& s : scenes)
            old.push_back(s.get());
        for (Scene* s : old)
            Unload(s);
    }
    scenes.push_back(std::make_unique<Scene>(world, nextHandle++, load.name, load.buildIndex));
    Scene* scene = scenes.back().get();
    // An additive load takes over only when no scene is active.
    bool becomesActive = load.mode == LoadSceneMode::Single || !active;
    if (becomesActive) active = scene;
    for (auto& root : load.roots)
        scene->InsertRoot(std::move(root), false);
    load.roots.clear();
    sceneActivating.Raise(*scene);
    // Awake and OnEnable handlers may destroy or move other roots, so each one is held by a Ref
    // and checked again just before its turn.
    std::vector<Ref<GameObject>> roots;
    for (auto& r : scene->roots)
        roots.emplace_back(r.get());
    for (auto& ref : roots)
        if (GameObject* r = ref.Get(); r && r->scene() == scene && r->activeSelf()) r->CascadeActivate();
    load.op->progress = 1.0f;
    load.op->isDone = true;
    if (becomesActive) activeSceneChanged.Raise(oldInfo, scene->Info());
    sceneLoaded.Raise(*scene);
    load.op->completed.Raise(*load.op);
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded() || scene == persistent.get()) return false;
    if (scene == active) return true;
    SceneInfo oldInfo = active ? active->Info() : SceneInfo{};
    active = scene;
    activeSceneChanged.Raise(oldInfo, scene->Info());
    return true;
}

std::vector<Scene*> SceneManager::GetLoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes)
        out.push_back(s.get());
    return out;
}

Scene* SceneManager::GetSceneByHandle(int handle) const {
    if (persistent->handle() == handle) return persistent.get();
    for (auto& s : scenes)
        if (s->handle() == handle) return s.get();
    return nullptr;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object->transform->root()->gameObject();
    if (root != object)
        Log::Warning("DontDestroyOnLoad only works for root GameObjects; keeping the root of " + object->GetName(),
                     object);
    Scene* from = root->scene();
    if (!from || from == persistent.get()) return;
    // The object is only moved between owners; passing false to InsertRoot keeps its lifecycle
    // callbacks from being run for the move.
    std::unique_ptr<GameObject> owned = from->Release(root);
    if (owned) persistent->InsertRoot(std::move(owned), false);
}

void SceneManager::UnloadAll() {
    pending.clear();
    std::vector<Scene*> all;
    for (auto& s : scenes)
        all.push_back(s.get());
    for (Scene* s : all)
        Unload(s);
    // The persistent scene is emptied last, after the other scenes' callbacks have run, but its
    // Scene object stays.
    while (!persistent->roots.empty()) {
        auto batch = std::move(persistent->roots);
        persistent->roots.clear();
        for (auto& root : batch)
            root->RunDestroyCallbacks();
        batch.clear();
    }
}

} // namespace Engine
