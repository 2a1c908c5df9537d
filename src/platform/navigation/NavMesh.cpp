// Sections: module and settings · building · queries · agents · types
#include "platform/navigation/NavMesh.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>

namespace Engine {

namespace {
// Builds a single-tile navigation mesh from the world's colliders, answers point and path queries
// on it, and moves the registered agents over it with a crowd. A tile comes from the cache, from a
// build on the calling thread or from a worker, and Adopt then replaces mesh, query and crowd
// together and places the agents again. Changes only set a dirty flag; the next EnsureBuilt does
// the work, so a query can trigger a whole build. UpdateAgents sends speeds and destinations to
// the crowd, steps it once, then copies positions and velocities back. An agent's crowdIndex ties
// it to its crowd slot and must return to -1 whenever that slot or crowd goes away.
std::string meshCacheFolder;
// Shared by every NavMesh in the process, like the cache folder; read when a scene has loaded.
bool buildOnWorker = false;
// Tests hold worker builds back to see the agents wait.
std::mutex holdMutex;
std::condition_variable holdChanged;
bool workersHeld = false;
// Bounds both stack buffers in CalculatePath. A longer route is cut off there and reported as
// Partial.
constexpr int MAX_PATH_POLYS = 512;
// Search nodes of the path query. When a search uses them up, Detour returns the best path found
// so far, marked partial.
constexpr int QUERY_NODES = 4096;
// A new destination this close to the current one slides the path's end instead of planning again.
constexpr float RETARGET_SLIDE = 1.5f;
// Slack on the stopping distance, so a rounding remainder does not keep an agent creeping towards
// its goal.
constexpr float ARRIVE_EPSILON = 0.01f;
constexpr float FACING_COS = 0.99999f; // within a quarter degree of the way it walks

// Relies on x, y and z lying next to each other as floats. The pointer leads into `v`, so it must
// not outlive it.
const float* F(const Vector3& v) { return &v.x; }
Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }
} // namespace

// A Recast build running on a worker thread. The worker writes only `tile`, `error` and `ok`,
// read here once `done` is ready.
struct WorkerBuild {
    NavMeshSource source;
    NavMeshSettings settings;
    // Key of the source and settings the build began with: StartBuild compares it to spot a build
    // already under way, FinishBuild to spot changes made meanwhile.
    std::uint64_t key = 0;
    std::vector<std::uint8_t> tile;
    std::string error;
    bool ok = false;
    std::future<void> done; // last: destroyed first, it waits for the worker

    // Waiting zero seconds polls without blocking. Needs `done` to hold a started task, as
    // StartBuild ensures before it stores the job.
    bool Ready() const { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};

// Used for the module's own settings and for the worker's private copy; a value missed here keeps
// its default in that copy. The layer lists stay out because CollectSource has already applied
// them.
void CopyBuildSettings(const NavMeshSettings& from, NavMeshSettings& to) {
    to.agentRadius = from.agentRadius;
    to.agentHeight = from.agentHeight;
    to.agentMaxClimb = from.agentMaxClimb;
    to.agentMaxSlope = from.agentMaxSlope;
    to.cellSize = from.cellSize;
    to.cellHeight = from.cellHeight;
    to.minRegionSize = from.minRegionSize;
}

struct NavMesh::Impl {
    NavMeshSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::unique_ptr<NavCrowd> crowd;
    dtQueryFilter filter;
    int crowdCapacity = 0;
    // Plans made since UpdateAgents last reset it. Waiting plans and the SetDestination calls that
    // follow draw on the same budget.
    int replansThisStep = 0;
    size_t replanCursor = 0; // where the next step's waiting plans start
    bool dirty = true;
    bool fromCache = false;
    // Not owned: an agent has to unregister before it is destroyed, or the loops over this list
    // reach a dead object.
    std::vector<NavMeshAgent*> agents;
    // Scratch list that CollectSource refills; its pointers are not to be used after that call.
    std::vector<Collider*> colliders;
    std::unique_ptr<WorkerBuild> worker;

    ~Impl() {
        // The future comes from std::async, so dropping it blocks until the worker has ended.
        worker.reset();
        Free();
    }
    void Free() {
        // The crowd and the query both work on the mesh, so they go before it.
        crowd.reset();
        // Polygon refs mean something only in the mesh they came from; a kept answer would point
        // into the freed one.
        lastNearest = Nearest{};
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        crowdCapacity = 0;
    }
    // A horde asks for the point it chases many times a step: the last answer is kept.
    struct Nearest {
        // The half extents of -1 match no real search box, so the first question always reaches
        // Detour.
        Vector3 point{0}, halfExtents{-1}, found{0};
        dtPolyRef ref = 0;
    };
    mutable Nearest lastNearest;

    // Keeps one answer, misses included, so repeating a failed question is cheap too. A miss gives
    // ref 0 and a zero point; without a query `ref` and `out` stay untouched. Although const it
    // writes the kept answer, so two threads must not call it at once.
    bool FindNearest(const Vector3& p, const Vector3& halfExtents, dtPolyRef& ref, Vector3& out) const {
        if (!query) return false;
        if (p != lastNearest.point || halfExtents != lastNearest.halfExtents) {
            float nearest[3];
            dtPolyRef found = 0;
            if (dtStatusFailed(query->findNearestPoly(F(p), F(halfExtents), &filter, &found, nearest))) found = 0;
            // Detour can succeed with ref 0 when no polygon lies in the box, leaving `nearest`
            // unset, so the point is read only along with a ref.
            lastNearest = Nearest{p, halfExtents, found ? V(nearest) : Vector3(0), found};
        }
        ref = lastNearest.ref;
        out = lastNearest.found;
        return ref != 0;
    }
    // Needs the mesh, and replaces any crowd there was: callers set every crowdIndex to -1 first
    // and place the agents afterwards. The radius given to the crowd is the largest among the
    // settings and the registered agents: 0.5 in the settings with agents of 0.4 and 0.8 gives
    // 0.8. On failure no crowd is left and the capacity is 0.
    bool MakeCrowd(int capacity) {
        crowd = std::make_unique<NavCrowd>();
        float maxRadius = settings.agentRadius;
        for (NavMeshAgent* a : agents)
            maxRadius = std::max(maxRadius, a->radius);
        if (!crowd->Init(capacity, std::max(maxRadius, 0.1f), mesh)) {
            Log::Error("NavMesh: could not create the crowd");
            crowd.reset();
            crowdCapacity = 0;
            return false;
        }
        crowdCapacity = capacity;
        // Avoidance qualities, from few velocity samples to many.
        const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
        // Every level starts from level 0, which the first pass has already changed; that does no
        // harm because each pass overwrites the same four fields. Detour's adaptive pattern has 1
        // + divs * rings samples per depth pass, so level 0 tries up to 11 velocities and level 3
        // up to 22 * 3 = 66.
        for (int i = 0; i < 4; ++i) {
            dtObstacleAvoidanceParams p = crowd->avoidanceParams(0);
            p.velBias = 0.5f;
            p.adaptiveDivs = divs[i];
            p.adaptiveRings = rings[i];
            p.adaptiveDepth = depth[i];
            crowd->SetAvoidanceParams(i, p);
        }
        return true;
    }
};

// ---- module and settings -------------------------------------------------------------------
NavMesh::NavMesh(World& w) : world(w), impl(std::make_unique<Impl>()) {
    // A polygon passes only when bit 0 of its flags is set, so the mesh builder has to set that
    // bit on walkable ground.
    impl->filter.setIncludeFlags(1);
    impl->filter.setExcludeFlags(0);
    // The handler captures `this`, so the destructor has to remove it. Without worker builds a
    // loaded scene only marks the mesh dirty, and the first use builds it.
    sceneLoadedHandle = world.scenes.sceneLoaded.Add([this](Scene&) {
        MarkDirty();
        if (buildOnWorker) StartBuild();
    });
}

NavMesh::~NavMesh() {
    world.scenes.sceneLoaded.Remove(sceneLoadedHandle);
    // Agents may outlive the module and must not keep an index into a crowd that goes with it.
    for (NavMeshAgent* a : impl->agents)
        a->crowdIndex = -1;
}

NavMesh* NavMesh::Of(const Component* component) {
    World* w = component ? component->world() : nullptr;
    return w ? &w->Module<NavMesh>() : nullptr;
}

// Negative values are raised to 0, which switches the feature off: no limit on plans per step, no
// cheaper steering by distance, no minimum move before planning again. The mesh is marked dirty
// even if nothing changed.
void NavMesh::ApplySettings(const NavMeshSettings& s) {
    CopyBuildSettings(s, impl->settings);
    impl->settings.walkableLayers = s.walkableLayers;
    impl->settings.obstacleLayers = s.obstacleLayers;
    impl->settings.maxAgents = std::max(1, s.maxAgents);
    impl->settings.retargetDistance = std::max(0.0f, s.retargetDistance);
    impl->settings.retargetShare = std::max(0.0f, s.retargetShare);
    impl->settings.replansPerStep = std::max(0, s.replansPerStep);
    impl->settings.nearAgentDistance = std::max(0.0f, s.nearAgentDistance);
    impl->settings.farAgentDistance = std::max(0.0f, s.farAgentDistance);
    impl->settings.SetAssetPath(s.AssetPath());
    MarkDirty();
}

const NavMeshSettings& NavMesh::settings() const { return impl->settings; }

// The old mesh stays in place, and IsBuilt stays true, until EnsureBuilt next runs.
void NavMesh::MarkDirty() { impl->dirty = true; }
bool NavMesh::IsBuilt() const { return impl->mesh != nullptr; }
bool NavMesh::loadedFromCache() const { return impl->mesh && impl->fromCache; }
void NavMesh::SetCacheFolder(std::string folder) { meshCacheFolder = std::move(folder); }
void NavMesh::SetBuildOnWorker(bool on) { buildOnWorker = on; }
// Stays true after the worker has ended, until FinishBuild collects the result.
bool NavMesh::IsBuilding() const { return impl->worker != nullptr; }

// The flag changes under the mutex so that a worker about to wait cannot miss the wake-up. While
// builds are held, whatever waits for a worker blocks as well, such as Build or the module's
// destruction.
void NavMesh::HoldWorkerBuilds(bool held) {
    {
        std::lock_guard<std::mutex> lock(holdMutex);
        workersHeld = held;
    }
    holdChanged.notify_all();
}

int NavMesh::polygonCount() const {
    if (!impl->mesh) return 0;
    const dtNavMesh* m = impl->mesh;
    int n = 0;
    // Counts over all tile slots; an unused slot has no header.
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

// ---- building ------------------------------------------------------------------------------
namespace {
// Mask of the named layers; empty names give `fallback`.
std::uint32_t MaskOf(const std::vector<std::string>& names, const Physics& physics, std::uint32_t fallback,
                     const std::string& what) {
    if (names.empty()) return fallback;
    // An unknown name adds no bit, so a list of nothing but unknown names gives 0 and not the
    // fallback. Layers 3 and 5 give 8 + 32 = 40.
    std::uint32_t mask = 0;
    for (const std::string& n : names) {
        int l = physics.NameToLayer(n);
        if (l < 0)
            Log::Error("NavMeshSettings: unknown layer \"" + n + "\" in " + what);
        else
            mask |= 1u << l;
    }
    return mask;
}
} // namespace

void NavMesh::CollectSource(NavMeshSource& source) {
    Impl& s = *impl;
    Physics& physics = world.Module<Physics>();
    // Brings the physics side up to date with moved transforms before shapes are read from the
    // colliders.
    physics.SyncTransforms();
    std::uint32_t walkable = MaskOf(s.settings.walkableLayers, physics, LayerMask::ALL, "walkableLayers");
    // A layer in both lists counts as ground. With only layer 0 walkable and no obstacle names,
    // every other layer is an obstacle; with both lists empty, everything is ground.
    std::uint32_t obstacles = MaskOf(s.settings.obstacleLayers, physics, ~walkable, "obstacleLayers") & ~walkable;
    physics.GetColliders(s.colliders);
    for (Collider* c : s.colliders) {
        if (c->isTrigger || dynamic_cast<CharacterController*>(c)) continue;
        // Bodies moved by the simulation would leave their shape in the mesh after moving away.
        // Kinematic bodies and inactive ones count as fixed.
        if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->isActiveAndEnabled() && !rb->isKinematic) continue;
        // An agent's own collider would otherwise shape the mesh right where it stands.
        if (c->GetComponent<NavMeshAgent>()) continue;
        int layer = c->gameObject()->layer;
        if (LayerMask::Contains(walkable, layer))
            source.ground.push_back(c->GetWorldShape());
        else if (LayerMask::Contains(obstacles, layer))
            source.obstacles.push_back(c->GetWorldShape());
    }
}

bool NavMesh::Build() {
    Impl& s = *impl;
    s.worker.reset(); // this build replaces a worker's (waiting for it to end)
    // Cleared before the result is known, so a failed build is not repeated at every query. It
    // also has to precede Adopt, whose agent placing calls EnsureBuilt and would start another
    // build.
    s.dirty = false;
    NavMeshSource source;
    CollectSource(source);
    // Recast takes tens of milliseconds on a level: a mesh built once for these colliders and
    // settings is read back instead.
    std::vector<std::uint8_t> tile;
    // Without a cache folder the key is never used, so the work of computing it is skipped.
    const std::uint64_t key = meshCacheFolder.empty() ? 0 : NavMeshBuildKey(source, s.settings);
    const bool cached = !meshCacheFolder.empty() && ReadNavMeshCache(meshCacheFolder, key, tile);
    std::string error;
    if (!cached && !BuildRecastTile(source, s.settings, tile, error)) {
        Log::Error("NavMesh: " + error);
        // An empty tile makes Adopt drop the old mesh and return false; it is not written to the
        // cache either.
        tile.clear();
    }
    if (!cached && !tile.empty() && !meshCacheFolder.empty()) WriteNavMeshCache(meshCacheFolder, key, tile);
    return Adopt(tile, cached);
}

void NavMesh::StartBuild() {
    Impl& s = *impl;
    auto job = std::make_unique<WorkerBuild>();
    CollectSource(job->source);
    job->key = NavMeshBuildKey(job->source, s.settings);
    // The new job is simply dropped here: no thread has been started for it yet.
    if (s.worker && s.worker->key == job->key) return; // already under way (a scene added nothing)
    s.worker.reset(); // another level's build: waits for it to end
    if (!meshCacheFolder.empty() && ReadNavMeshCache(meshCacheFolder, job->key, job->tile)) {
        Adopt(job->tile, true);
        s.dirty = false;
        return;
    }
    // The worker reads its own copy, so ApplySettings may run during the build.
    CopyBuildSettings(s.settings, job->settings);
    // Moving the unique_ptr into `s.worker` does not move the job itself, so this pointer stays
    // good until the job is destroyed, which first waits for the worker.
    WorkerBuild* j = job.get();
    job->done = std::async(std::launch::async, [j] {
        {
            // The lock ends with this block, before the build, so HoldWorkerBuilds never has to
            // wait for a whole build.
            std::unique_lock<std::mutex> lock(holdMutex);
            holdChanged.wait(lock, [] { return !workersHeld; });
        }
        j->ok = BuildRecastTile(j->source, j->settings, j->tile, j->error);
    });
    s.worker = std::move(job);
}

// Needs a worker. False means it is still running; true means it has been collected, not that
// there is a mesh.
bool NavMesh::FinishBuild(bool wait) {
    Impl& s = *impl;
    if (!wait && !s.worker->Ready()) return false;
    // Taken out of `s.worker` before Adopt, because placing agents calls EnsureBuilt, which would
    // otherwise come back here for the same job.
    std::unique_ptr<WorkerBuild> job = std::move(s.worker);
    job->done.wait();
    // Colliders or settings changed while it ran: the mesh is built again from what is there now.
    NavMeshSource now;
    CollectSource(now);
    // On a mismatch the tile is discarded, and EnsureBuilt, seeing the dirty flag, builds at once
    // on the calling thread.
    if (NavMeshBuildKey(now, s.settings) != job->key) {
        s.dirty = true;
        return true;
    }
    s.dirty = false;
    if (!job->ok) {
        Log::Error("NavMesh: " + job->error);
        job->tile.clear();
    } else if (!meshCacheFolder.empty()) {
        WriteNavMeshCache(meshCacheFolder, job->key, job->tile);
    }
    Adopt(job->tile, false);
    return true;
}

// An empty tile means no mesh. Agents keep their destination, so EnsurePlaced can send them on
// across the new mesh, and a failed placing is warned about afresh. True means the mesh is usable,
// even if some agents found no place on it.
bool NavMesh::Adopt(const std::vector<std::uint8_t>& tile, bool cached) {
    Impl& s = *impl;
    for (NavMeshAgent* a : s.agents)
        a->crowdIndex = -1, a->placementFailed = false;
    s.Free();
    s.fromCache = cached;
    if (tile.empty()) return false;
    s.mesh = MakeDetourNavMesh(tile);
    if (!s.mesh) return false;
    s.query = dtAllocNavMeshQuery();
    if (!s.query || dtStatusFailed(s.query->init(s.mesh, QUERY_NODES))) {
        Log::Error("NavMesh: could not create the path query");
        s.Free();
        return false;
    }
    // Room for every registered agent, so the placing below never has to grow the crowd.
    int capacity = std::max(s.settings.maxAgents, static_cast<int>(s.agents.size()));
    if (!s.MakeCrowd(capacity)) {
        s.Free();
        return false;
    }
    for (NavMeshAgent* a : s.agents)
        EnsurePlaced(*a);
    return true;
}

// The worker comes first, since its result may clear or set the dirty flag. With `wait` false this
// returns false while a worker runs, even if an older mesh exists.
bool NavMesh::EnsureBuilt(bool wait) {
    if (impl->worker && !FinishBuild(wait)) return false;
    if (impl->dirty) Build();
    return impl->mesh != nullptr;
}

// ---- queries -------------------------------------------------------------------------------
bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance) {
    hit = NavMeshHit{};
    // Written as a negated comparison so that NaN is refused too.
    if (!(maxDistance > 0.0f) || !EnsureBuilt()) return false;
    dtPolyRef ref;
    Vector3 p;
    if (!impl->FindNearest(source, Vector3(maxDistance), ref, p)) return false;
    float d = VectorMath::Distance(source, p);
    // The search box reaches further at its corners than maxDistance: with 1, a point 0.9 off in
    // both x and z lies in the box but is 1.27 away.
    if (d > maxDistance) return false;
    hit = NavMeshHit{p, d, true};
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
    path.corners.clear();
    // Set before the early returns, so a failed call never leaves an old path behind.
    path.status = NavMeshPathStatus::Invalid;
    if (!EnsureBuilt()) return false;
    const Vector3 ext(2.0f);
    dtPolyRef a, b;
    Vector3 pa, pb;
    if (!impl->FindNearest(from, ext, a, pa) || !impl->FindNearest(to, ext, b, pb)) return false;
    dtPolyRef polys[MAX_PATH_POLYS];
    int count = 0;
    dtStatus st = impl->query->findPath(a, b, F(pa), F(pb), &impl->filter, polys, &count, MAX_PATH_POLYS);
    if (dtStatusFailed(st) || count == 0) return false;
    Vector3 end = pb;
    if (polys[count - 1] != b) // partial: end at the nearest reachable point
        impl->query->closestPointOnPoly(polys[count - 1], F(pb), &end.x, nullptr);
    float straight[MAX_PATH_POLYS * 3];
    int n = 0;
    // The points include the start and the end, so an unobstructed route gives two corners.
    impl->query->findStraightPath(F(pa), F(end), polys, count, straight, nullptr, nullptr, &n, MAX_PATH_POLYS);
    for (int i = 0; i < n; ++i)
        path.corners.push_back(V(&straight[i * 3]));
    path.status = polys[count - 1] == b && !dtStatusDetail(st, DT_PARTIAL_RESULT) ? NavMeshPathStatus::Complete
                                                                                  : NavMeshPathStatus::Partial;
    return true;
}

// ---- agents --------------------------------------------------------------------------------
void NavMesh::Register(NavMeshAgent* agent) {
    // A second entry would have the step loops handle the agent twice. Placing is left to
    // EnsurePlaced.
    if (std::find(impl->agents.begin(), impl->agents.end(), agent) == impl->agents.end()) impl->agents.push_back(agent);
}

void NavMesh::Unregister(NavMeshAgent* agent) {
    auto& list = impl->agents;
    auto it = std::find(list.begin(), list.end(), agent);
    if (it == list.end()) return;
    // The slot goes back to the crowd while its index is still known.
    if (agent->crowdIndex >= 0 && impl->crowd) impl->crowd->RemoveAgent(agent->crowdIndex);
    agent->crowdIndex = -1;
    list.erase(it);
}

namespace {
// Steering by distance to the destination: Full as the agent asks; Reduced (the lowest avoidance
// quality, half the neighbour range) further out; Light, far out, keeps separation but skips
// obstacle avoidance, the visibility shortcuts and most of the neighbour search, the costly parts
// of a crowd step.
enum Steering { FULL_STEERING, REDUCED_STEERING, LIGHT_STEERING };
// Steps between the neighbour searches, velocity sampling, path shortcuts and corner look-ups
// of each tier (NavCrowd::SetParams).
constexpr int REFINE_PERIODS[3] = {1, 3, 4};

// Ranges grow with the radius: at 0.5 an agent looks 6 units around for neighbours with full
// steering, 3 when reduced and 2 when light. Radius and height are kept above zero.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, float maxSpeed, int steering = FULL_STEERING) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, maxSpeed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (steering == LIGHT_STEERING) {
        p.collisionQueryRange = p.radius * 4.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
        return p;
    }
    // An agent without obstacle avoidance falls through to the full ranges; in the reduced tier
    // only its refine period then differs.
    if (steering == REDUCED_STEERING && a.obstacleAvoidanceType != ObstacleAvoidanceType::None) {
        p.collisionQueryRange = p.radius * 6.0f;
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = 0;
        return p;
    }
    if (a.obstacleAvoidanceType != ObstacleAvoidanceType::None) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // Type value 1 selects level 0 and value 4 level 3, matching the four levels MakeCrowd
        // fills.
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.obstacleAvoidanceType) - 1);
    }
    return p;
}
} // namespace

// Gives the agent a crowd slot at the mesh point nearest its feet; returns at once if it has one.
// A failed agent is tried again each step by UpdateAgents but warned about only once.
bool NavMesh::EnsurePlaced(NavMeshAgent& a) {
    if (a.crowdIndex >= 0) return true;
    if (!EnsureBuilt() || !impl->crowd) return false;
    Impl& s = *impl;
    if (static_cast<int>(s.agents.size()) > s.crowdCapacity) {
        // The crowd is full: a bigger one takes every agent again.
        for (NavMeshAgent* other : s.agents)
            other->crowdIndex = -1;
        // Doubling keeps this rare: 101 agents in a crowd of 100 get one of 200. The nested
        // EnsurePlaced calls then find enough room and do not grow it again.
        if (!s.MakeCrowd(std::max(s.crowdCapacity * 2, static_cast<int>(s.agents.size())))) return false;
        for (NavMeshAgent* other : s.agents)
            if (other != &a) EnsurePlaced(*other);
    }
    Vector3 feet = a.transform()->position() - Vec3::Up * a.baseOffset;
    dtPolyRef ref;
    Vector3 onMesh;
    const float* ext = s.crowd->queryHalfExtents();
    if (!s.FindNearest(feet, V(ext), ref, onMesh)) {
        if (!a.placementFailed)
            Log::Warning("NavMeshAgent " + a.GetName() + ": not close enough to the NavMesh to be placed",
                         a.gameObject());
        a.placementFailed = true;
        return false;
    }
    a.appliedSpeed = a.speed;
    dtCrowdAgentParams p = ParamsOf(a, a.speed);
    a.crowdIndex = s.crowd->AddAgent(F(onMesh), ref, p);
    if (a.crowdIndex < 0) return false;
    a.placementFailed = false;
    // Recorded with the move, so UpdateAgents does not take it for a change from outside.
    a.lastWritten = onMesh + Vec3::Up * a.baseOffset;
    a.transform()->SetPosition(a.lastWritten);
    if (a.pathSet) {
        Vector3 goal = a.target;
        // Cleared so that SetDestination plans now instead of returning early because the goal has
        // not moved. The index is already set, so its own EnsurePlaced call returns at once.
        a.pathSet = false;
        SetDestination(a, goal);
    }
    return true;
}

// True can also mean that the point was only remembered, for a mesh still being built or a plan
// put off to a later step.
bool NavMesh::SetDestination(NavMeshAgent& a, const Vector3& point) {
    if (impl->worker && !EnsureBuilt(false)) {
        // The mesh is still being built: the agent stands and sets off once it is there.
        a.target = a.requested = point;
        a.pathSet = true;
        return true;
    }
    if (!EnsurePlaced(a)) {
        Log::Error("NavMeshAgent " + a.GetName() + ": SetDestination needs an agent placed on the NavMesh",
                   a.gameObject());
        return false;
    }
    Impl& s = *impl;
    const NavMeshSettings& cfg = s.settings;
    if (a.pathSet) {
        // A chased target that barely moved keeps the path that leads to it.
        Vector3 feet = a.transform()->position() - Vec3::Up * a.baseOffset;
        // Far agents tolerate more: with a distance of 0.5 and a share of 0.1, an agent 20 away
        // plans again only once the target has moved 2.
        float enough = std::max(cfg.retargetDistance, cfg.retargetShare * VectorMath::Distance(feet, point));
        // Measured from the last requested point, not the last one offered, so many small moves
        // add up until one triggers a plan.
        if (VectorMath::Distance(point, a.requested) < enough) return true;
        // Over this step's budget: planned in a later step, the agent follows its path till then.
        if (cfg.replansPerStep > 0 && s.replansThisStep >= cfg.replansPerStep) {
            // Stores the newest point, so several requests while waiting cost one plan. An agent
            // without a path never waits here.
            a.requested = point;
            a.replanPending = true;
            return true;
        }
    }
    return Plan(a, point);
}

// Needs a placed agent. Even a failed try uses up budget and clears the pending mark, so it is not
// repeated by itself.
bool NavMesh::Plan(NavMeshAgent& a, const Vector3& point) {
    Impl& s = *impl;
    ++s.replansThisStep;
    a.replanPending = false;
    dtPolyRef ref;
    Vector3 goal;
    // Larger agents search wider: radius 0.5 and height 2 give 2, 4, 2, while radius 1 and height
    // 3 give 4, 6, 4.
    Vector3 ext(std::max(2.0f, a.radius * 4.0f), std::max(4.0f, a.height * 2.0f), std::max(2.0f, a.radius * 4.0f));
    if (!s.FindNearest(point, ext, ref, goal)) return false;
    dtCrowdAgent* ag = &s.crowd->editableAgent(a.crowdIndex);
    bool near = a.pathSet && VectorMath::Distance(goal, V(ag->targetPos)) < RETARGET_SLIDE;
    bool done = false;
    if (near && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0) {
        // Chasing a target that moved a little: slide the end of the path along the mesh.
        if (ag->corridor.moveTargetPosition(F(goal), s.query, &s.filter) &&
            dtVdist(ag->corridor.getTarget(), F(goal)) < 0.05f) {
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
            ag->targetRef = ag->corridor.getLastPoly();
            done = true;
        }
    } else if (near && ag->targetState != DT_CROWDAGENT_TARGET_NONE && ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
               ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        done = true; // a plan to nearly the same point is under way
    }
    if (!done && !s.crowd->RequestMoveTarget(a.crowdIndex, ref, F(goal))) return false;
    // UpdateAgents reads this before the crowd has found corners; left at 0 it would look like
    // arrival and hold the agent still.
    if (!a.pathSet) a.remaining = VectorMath::Distance(V(ag->npos), goal);
    a.target = goal;
    a.requested = point;
    a.pathSet = true;
    return true;
}

void NavMesh::ResetPath(NavMeshAgent& a) {
    a.pathSet = false;
    a.replanPending = false;
    a.remaining = 0.0f;
    a.partial = false;
    if (a.crowdIndex >= 0 && impl->crowd) impl->crowd->ResetMoveTarget(a.crowdIndex);
}

bool NavMesh::Warp(NavMeshAgent& a, const Vector3& point) {
    if (!EnsureBuilt() || !impl->crowd) return false;
    Impl& s = *impl;
    dtPolyRef ref;
    Vector3 onMesh;
    // Looked up before anything is changed, so a failed warp leaves the agent and its path as they
    // were.
    if (!s.FindNearest(point, V(s.crowd->queryHalfExtents()), ref, onMesh)) return false;
    ResetPath(a);
    if (a.crowdIndex >= 0) s.crowd->RemoveAgent(a.crowdIndex);
    a.crowdIndex = -1;
    // Has to come before EnsurePlaced, which starts from the transform's position.
    a.transform()->SetPosition(onMesh + Vec3::Up * a.baseOffset);
    a.currentVelocity = a.wantedVelocity = Vec3::Zero;
    return EnsurePlaced(a);
}

void NavMesh::UpdateAgents(float dt) {
    Impl& s = *impl;
    // The order counts: without agents nothing is built from here, while a zero dt still lets a
    // finished worker mesh be adopted but moves nobody.
    if (s.agents.empty() || !EnsureBuilt(false) || !s.crowd || !(dt > 0.0f)) return; // stand while it builds
    for (size_t i = 0; i < s.agents.size(); ++i) {
        NavMeshAgent& a = *s.agents[i];
        if (!EnsurePlaced(a)) continue;
        // Moved from outside (a spawn, a teleport): take the agent there, keeping its goal.
        if (VectorMath::Distance(a.transform()->position(), a.lastWritten) > 1e-3f) {
            bool had = a.pathSet;
            Vector3 goal = a.target;
            s.crowd->RemoveAgent(a.crowdIndex);
            a.crowdIndex = -1;
            a.pathSet = false;
            if (!EnsurePlaced(a)) continue;
            // With pathSet cleared this plans at once, past both the minimum move and the budget.
            if (had) SetDestination(a, goal);
        }
        // Brake so as to stop at the stopping distance; stand while stopped.
        float allowed = a.speed;
        // Braking caps speed at sqrt(2 * acceleration * distance left), the fastest from which the
        // agent can still stop in time. With acceleration 8, 1.25 remaining and a stopping
        // distance of 1, that is sqrt(4) = 2.
        if (a.stopped || !a.pathSet)
            allowed = 0.0f;
        else if (a.autoBraking)
            allowed = std::min(a.speed, std::sqrt(2.0f * std::max(0.0f, a.acceleration) *
                                                  std::max(0.0f, a.remaining - a.stoppingDistance)));
        // Applies without autoBraking too; such an agent keeps full speed up to this point.
        if (a.remaining <= a.stoppingDistance + ARRIVE_EPSILON) allowed = 0.0f;
        const NavMeshSettings& cfg = s.settings;
        int steering = FULL_STEERING;
        // The far limit is tested first. With limits of 20 and 50, a path of 60 steers light, 30
        // reduced and 10 full.
        if (a.pathSet && cfg.farAgentDistance > 0.0f && a.remaining > cfg.farAgentDistance)
            steering = LIGHT_STEERING;
        else if (a.pathSet && cfg.nearAgentDistance > 0.0f && a.remaining > cfg.nearAgentDistance)
            steering = REDUCED_STEERING;
        // Other fields, such as the radius, travel along only when the speed or the tier changes.
        if (std::fabs(allowed - a.appliedSpeed) > 1e-4f || steering != a.steering) {
            dtCrowdAgentParams p = ParamsOf(a, allowed, steering);
            s.crowd->SetParams(a.crowdIndex, p, REFINE_PERIODS[steering]);
            a.appliedSpeed = allowed;
            a.steering = steering;
        }
    }
    // Plans that waited for a budget, oldest first in agent order; the budget starts afresh.
    s.replansThisStep = 0;
    for (size_t i = 0; i < s.agents.size(); ++i) {
        // Starts at the cursor and wraps round: with 5 agents and cursor 3 the order is 3, 4, 0,
        // 1, 2. The modulo also covers a list that has shrunk since.
        NavMeshAgent& a = *s.agents[(s.replanCursor + i) % s.agents.size()];
        if (!a.replanPending || a.crowdIndex < 0) continue;
        if (s.settings.replansPerStep > 0 && s.replansThisStep >= s.settings.replansPerStep) {
            // The first agent left out goes first next step, so agents at the front of the list
            // cannot use up the budget every time.
            s.replanCursor = (s.replanCursor + i) % s.agents.size();
            break;
        }
        Plan(a, a.requested);
    }
    // Runs once, after all speeds and targets are set, so every agent steers on this step's
    // values.
    s.crowd->Update(dt);
    for (size_t i = 0; i < s.agents.size(); ++i) {
        NavMeshAgent& a = *s.agents[i];
        if (a.crowdIndex < 0) continue;
        const dtCrowdAgent* ag = &s.crowd->agent(a.crowdIndex);
        a.currentVelocity = V(ag->vel);
        a.wantedVelocity = V(ag->dvel);
        a.partial = ag->partial;
        if (a.pathSet) {
            // Adds up the legs through the known corners. If the last of them is not the path's
            // end, a straight line to the target stands for the rest: legs of 3 and 4 with 5 left
            // give 12, which is a lower bound.
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
                float d = 0.0f;
                Vector3 p = V(ag->npos);
                for (int c = 0; c < ag->ncorners; ++c) {
                    Vector3 corner = V(&ag->cornerVerts[c * 3]);
                    d += VectorMath::Distance(p, corner);
                    p = corner;
                }
                if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
                    d += VectorMath::Distance(p, V(ag->targetPos));
                a.remaining = d;
            } else {
                // No corners to go by yet, so the straight line serves until the plan is ready.
                a.remaining = VectorMath::Distance(V(ag->npos), a.target);
            }
        }
        // Turned before it is moved, while its world values are still up to date. Walking straight
        // on, an agent already faces its way: nothing to turn.
        Transform* t = a.transform();
        // Height is dropped so that agents stay upright on slopes.
        Vector3 flat(ag->vel[0], 0.0f, ag->vel[2]);
        // Below a speed of 0.001 the direction is mostly noise. Scaling the cosine by the speed
        // avoids normalising the velocity.
        if (a.updateRotation && glm::dot(flat, flat) > 1e-6f &&
            glm::dot(t->forward(), flat) < FACING_COS * std::sqrt(glm::dot(flat, flat)))
            t->SetRotation(Rotation::RotateTowards(t->rotation(), Rotation::LookRotation(flat), a.angularSpeed * dt));
        // The next step compares the transform with this value to notice moves made from outside.
        a.lastWritten = V(ag->npos) + Vec3::Up * a.baseOffset;
        t->SetPosition(a.lastWritten);
    }
}

void NavMesh::OnPhase(FramePhase phase) {
    if (phase == FramePhase::BeforeUpdate) UpdateAgents(world.time.deltaTime);
}

// ---- types ---------------------------------------------------------------------------------
void RegisterNavigationTypes() {
    auto& r = TypeRegistry::Instance();
    r.Register<NavMeshAgent>("Engine::NavMeshAgent");
    r.Register<NavMeshSettings>("Engine::NavMeshSettings");
}

} // namespace Engine
