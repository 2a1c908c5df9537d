// NavMesh: the world module that builds one navmesh from the physics world's colliders and
// moves the NavMeshAgents on a crowd (NavCrowd, made for hordes of hundreds).
//
// Building. The mesh is made of the static colliders (no trigger, no character controller, no
// dynamic body, no agent on the object): colliders on the walkable layers are ground, the
// others on the obstacle layers are cut out, widened by the agent radius (settings). A
// sphere or capsule counts as its bounding box. Every loaded scene marks the mesh for a
// rebuild, which happens on the first need (an agent, a query); game code that changes the
// level's colliders (an area unlocked) calls MarkDirty or Build. With a cache folder set, a
// build whose colliders and settings were built before reads that mesh back instead.
//
// Agents move in the frame phase before Update, with the frame's deltaTime.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class NavMeshAgent;
class NavMeshSettings;
struct NavMeshSource;

struct NavMeshHit {
    Vector3 position{0}; // nearest point on the mesh
    float distance = 0.0f;
    bool hit = false;
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
    std::vector<Vector3> corners; // start, turning points, end
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
};

class NavMesh final : public WorldModule {
public:
    explicit NavMesh(World& world);
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The navigation module of the component's world; null while the component is in no scene.
    static NavMesh* Of(const Component* component);

    void ApplySettings(const NavMeshSettings& settings); // marks the mesh for a rebuild
    const NavMeshSettings& settings() const;

    // Builds now from the registered colliders; false (after logging why) when nothing walkable
    // was found or Recast failed. Agents are placed again on the new mesh.
    bool Build();
    void MarkDirty();
    bool IsBuilt() const;
    bool loadedFromCache() const; // the current mesh was read from the cache folder, not built
    int polygonCount() const;

    // Nearest point of the mesh within maxDistance of source.
    bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance);
    // Path between two points (each snapped to the mesh within 2 units); false when either has
    // no mesh nearby. A path that cannot reach `to` ends as near as it gets, status Partial.
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);

    void OnPhase(FramePhase phase) override;

    // Folder where built meshes are kept between starts ("" turns the cache off: every build
    // runs Recast). A file is used only for the same colliders and settings.
    static void SetCacheFolder(std::string folder);
    // On: a build that misses the cache starts on a worker thread when a scene has loaded. Its
    // agents stand until the mesh is there (destinations given meanwhile are kept); a query
    // waits for it. Off: the mesh is built on this thread at the first need.
    static void SetBuildOnWorker(bool on);
    // Starts that build now (or reads the mesh from the cache); the level's colliders are set.
    void StartBuild();
    bool IsBuilding() const; // a worker build has not been taken up yet
    // Worker builds started while held wait to run until released (tests).
    static void HoldWorkerBuilds(bool held);

    // ---- agents (called by NavMeshAgent)
    void Register(NavMeshAgent* agent);
    void Unregister(NavMeshAgent* agent);

    struct Impl;

private:
    friend class NavMeshAgent;
    bool EnsureBuilt(bool wait = true); // wait false: false while a worker still builds
    void CollectSource(NavMeshSource& source);
    bool FinishBuild(bool wait); // takes up the worker's mesh; false while it runs and !wait
    bool Adopt(const std::vector<std::uint8_t>& tile, bool cached);
    bool EnsurePlaced(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, const Vector3& point);
    bool Plan(NavMeshAgent& agent, const Vector3& point); // finds the path now
    void ResetPath(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, const Vector3& point);
    void UpdateAgents(float dt);

    World& world;
    std::unique_ptr<Impl> impl;
    EventHandle sceneLoadedHandle = 0;
};

// Registers the navigation component and asset types with the TypeRegistry.
void RegisterNavigationTypes();

} // namespace Engine
