// NavCrowd: the crowd that moves the navmesh agents (internal to the navigation module).
//
// It steers as Detour's crowd does (path corridors, corners, separation, velocity-sampling
// obstacle avoidance, collision resolution, moves along the mesh) but is made for hordes of
// hundreds: neighbours come from a uniform grid rebuilt each step in flat arrays (each agent in
// the one cell of its centre, no duplicates to weed out), the hot data is kept in flat arrays,
// agents that may not move skip velocity sampling, and the costly per-step refinements run for
// a share of the agents per step. Nothing is allocated after Init.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathQueue.h>

#include <memory>
#include <vector>

namespace Engine {

class NavCrowd {
public:
    static constexpr int AVOIDANCE_LEVELS = 4;

    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // False when Detour could not allocate its queries.
    bool Init(int capacity, float maxAgentRadius, dtNavMesh* mesh);
    int capacity() const { return maxAgents; }

    void SetAvoidanceParams(int level, const dtObstacleAvoidanceParams& params);
    const dtObstacleAvoidanceParams& avoidanceParams(int level) const { return avoidance[level]; }
    const float* queryHalfExtents() const { return placementExtents; }

    // Index of the new agent at the mesh point `pos` on polygon `ref`, or -1 when full.
    int AddAgent(const float* pos, dtPolyRef ref, const dtCrowdAgentParams& params);
    void RemoveAgent(int index);
    // refinePeriod n > 1: the agent looks for its neighbours, samples its velocity among
    // obstacles, looks for path shortcuts and finds its corners every n-th step only (spread over
    // the agents), keeping its last findings between (corners sooner when the path changed).
    void SetParams(int index, const dtCrowdAgentParams& params, int refinePeriod = 1);
    bool RequestMoveTarget(int index, dtPolyRef ref, const float* pos);
    void ResetMoveTarget(int index);
    const dtCrowdAgent& agent(int index) const { return agents[index]; }
    dtCrowdAgent& editableAgent(int index) { return agents[index]; }

    void Update(float dt);

private:
    void CheckPathValidity(float dt);
    void UpdateMoveRequests();
    void ApplyQueuedPath(dtCrowdAgent& ag);
    void OptimizeTopology(float dt);
    void BuildGrid();
    int FindNeighbours(int self, dtCrowdNeighbour* out) const;
    void Steer(dtCrowdAgent& ag);
    void Avoid(dtCrowdAgent& ag, bool refine);
    bool Refines(int index) const;
    bool Audits(int index) const;
    void ResolveCollisions();

    int maxAgents = 0;
    std::unique_ptr<dtCrowdAgent[]> agents;
    std::vector<int> active; // indices of the active agents, this step
    std::vector<int> refinePeriods;
    // The corridor the corners were found on.
    struct CornerKey {
        dtPolyRef first = 0, last = 0;
        int count = 0;
        float target[3] = {0, 0, 0};
        bool operator==(const CornerKey& o) const {
            return first == o.first && last == o.last && count == o.count && target[0] == o.target[0] &&
                   target[1] == o.target[1] && target[2] == o.target[2];
        }
    };
    std::vector<CornerKey> cornerKeys;
    dtNavMeshQuery* query = nullptr;
    dtObstacleAvoidanceQuery* obstacles = nullptr;
    dtPathQueue pathQueue;
    dtQueryFilter filter;
    dtObstacleAvoidanceParams avoidance[AVOIDANCE_LEVELS];
    float placementExtents[3] = {0, 0, 0};
    std::vector<dtPolyRef> pathResult;
    unsigned step = 0;

    // The neighbour grid: the active agents sorted by cell, with what the search reads of them.
    float cellSize = 1.0f; // the smallest cell; gridCell is this step's
    float gridCell = 1.0f, gridMinX = 0.0f, gridMinZ = 0.0f;
    int gridW = 0, gridH = 0;
    std::vector<int> cellStart; // gridW * gridH + 1 offsets into the sorted arrays
    std::vector<int> cellOf;    // per active slot
    struct GridItem {
        float x, z, y, halfHeight;
        int agent;
    };
    std::vector<GridItem> sorted;
};

} // namespace Engine
