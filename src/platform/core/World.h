// World: the running engine. It owns the scene manager, the time, the per-frame component
// lists and the engine modules, and steps one frame at a time:
//
//   input → fixed steps (FixedUpdate, physics) → Start → Update → routines → tweens →
//   LateUpdate → render → end-of-frame routines → deferred destroys → scene activation
//
// Modules (routines, tweens, physics, input, render, ...) hook into the phases. There is no
// global world: objects reach theirs through their scene.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

class FrameStats;
enum class FramePhaseStat;

enum class FramePhase {
    Input,        // before anything else
    FixedStep,    // once per fixed step, after the components' FixedUpdate
    BeforeUpdate, // after Start, before Update
    AfterUpdate,  // routines waiting on time, frames and conditions
    Tweens,
    AfterLateUpdate,
    Render,
    EndOfFrame,   // routines waiting for the end of the frame
    FrameDone,    // after destroys and scene activation
};

// An engine service that lives as long as its world and takes part in the frame.
class WorldModule {
public:
    virtual ~WorldModule() = default;
    virtual void OnPhase(FramePhase phase) {}
};

// Facts about the device and the application the game may ask for.
struct DeviceInfo {
    std::string graphicsDeviceName = "Null Device";
    int systemMemorySize = 8192;   // MB
    int graphicsMemorySize = 1024; // MB; 0 when the driver does not say
    bool softwareRenderer = false; // the GPU is emulated on the CPU (llvmpipe and the like)
    std::string platform = "LinuxPlayer";
    std::string operatingSystem = "Linux";
    std::string deviceModel = "Desktop";
    std::string deviceUniqueIdentifier;
};

struct ApplicationInfo {
    std::string persistentDataPath; // the data folder
    std::string contentPath;
    std::string version = "0.1.0";
    std::string identifier = "com.scrapwood.game";
    std::string productName = "Scrapwood";
    bool isHeadless = true;
};

// The output surface: window size in pixels (or the headless frame size).
struct ScreenInfo {
    int width = 540;
    int height = 960;
    float dpi = 160.0f;
    bool fullScreen = false;
};

struct WorldOptions {
    IRealtimeClock* realtimeClock = nullptr; // null: the world owns a SystemClock
    IWallClock* wallClock = nullptr;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time time;
    SceneManager scenes;
    DeviceInfo device;
    ApplicationInfo application;
    ScreenInfo screen;
    int targetFrameRate = -1;
    int qualityLevel = 0;
    Event<int> qualityLevelChanged;
    // Set by the program under --stats: Frame marks the end of each of its phases there.
    FrameStats* frameStats = nullptr;

    IRealtimeClock& RealtimeClock() { return *realtime; }
    IWallClock& WallClock() { return *wall; }
    void SetClocks(IRealtimeClock* realtime, IWallClock* wall);
    // The machine's own clock, for measuring how fast frames really run: it stays the system's
    // even when the game runs on a fake clock (--fixed-dt); tests set a clock of their own.
    IRealtimeClock& MeasureClock() { return measure ? *measure : *machineClock; }
    void SetMeasureClock(IRealtimeClock* clock) { measure = clock; }

    // One frame. The frame's real duration comes from the real-time clock.
    void Frame();
    // Test helper: advances a FakeClock by dt before each of n frames.
    void StepFrames(int n, double dt, class FakeClock& clock);

    // New empty object as a root of the active scene.
    GameObject* CreateGameObject(std::string name);
    // Adds a detached object to the world: under `parent` or as a root of the active scene.
    GameObject* Attach(std::unique_ptr<GameObject> object, Transform* parent = nullptr, bool worldPositionStays = false);

    // First component of type T on an active object in the loaded scenes (persistent last).
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachRoot([&](GameObject& root) {
            found = root.GetComponentInChildren<T>(includeInactive);
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachRoot([&](GameObject& root) {
            root.AppendComponentsInChildren(out, includeInactive);
            return true;
        });
        return out;
    }
    // Visits the roots of every loaded scene, then the persistent scene; stop by returning false.
    // Reads the lists by index (no copies), so a visit may add roots or scenes.
    template <class F> void ForEachRoot(F&& f) const {
        for (int i = 0; i <= scenes.loadedSceneCount(); ++i) {
            const Scene* s = i < scenes.loadedSceneCount() ? scenes.GetLoadedScene(i) : &scenes.PersistentScene();
            for (int r = 0; r < s->rootCount(); ++r)
                if (!f(*s->GetRoot(r))) return;
        }
    }
    std::vector<Scene*> AllScenes() const;

    // ---- modules
    template <class T> T* GetModule() const {
        auto it = moduleIndex.find(std::type_index(typeid(T)));
        return it == moduleIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The module of type T, created with (World&) on first need.
    template <class T> T& Module() {
        if (T* m = GetModule<T>()) return *m;
        auto owned = std::make_unique<T>(*this);
        T* raw = owned.get();
        AddModule(std::move(owned), typeid(T));
        return *raw;
    }
    void AddModule(std::unique_ptr<WorldModule> module, const std::type_info& asType);
    // Makes an existing module reachable under another type too (an interface it implements).
    void AliasModule(WorldModule* module, const std::type_info& asType);

    // ---- application
    void RaiseApplicationFocus(bool hasFocus);
    void RaiseApplicationPause(bool paused);
    void RaiseApplicationQuit();
    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    // ---- destruction
    void QueueDestroy(Object* object, float delay);
    // Runs queued destroys whose time has come (end of frame).
    void FlushDestroys();
    void Shutdown(); // unloads every scene (OnDisable/OnDestroy), idempotent

    // ---- component lists (used by Component and GameObject)
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    std::size_t UpdateListSize() const; // live entries, for tests and benchmarks

private:
    void RunPhase(FramePhase phase);
    void Mark(FramePhaseStat phase);
    void BroadcastApplication(int kind, bool value);
    void RunStarts();
    void RunList(int list);
    void Compact(int list);
    static void Remove(std::vector<Component*>& list, int& slot, int& holes);

    std::unique_ptr<SystemClock> ownedClock;
    std::unique_ptr<SystemClock> machineClock = std::make_unique<SystemClock>();
    IRealtimeClock* measure = nullptr;
    IRealtimeClock* realtime;
    IWallClock* wall;
    double lastRealtime = -1.0;
    double timeAccum = 0.0;
    double fixedTimeAccum = 0.0;
    double unscaledTimeAccum = 0.0;

    std::vector<std::unique_ptr<WorldModule>> modules;
    std::unordered_map<std::type_index, WorldModule*> moduleIndex;

    std::vector<Component*> lists[5];
    int holes[5] = {0, 0, 0, 0, 0};
    int iterating[5] = {0, 0, 0, 0, 0};

    struct PendingDestroy {
        std::shared_ptr<LifeBlock> life;
        float dueTime;
    };
    std::vector<PendingDestroy> destroyQueue;
    bool quitRequested = false;
    bool shutDown = false;
};

template <class T> T* Component::FindObjectOfType(bool includeInactive) const {
    World* w = world();
    return w ? w->FindObjectOfType<T>(includeInactive) : nullptr;
}

} // namespace Engine
