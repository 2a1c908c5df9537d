// Sections: setup · agents · update · paths · neighbours · steering
#include "platform/navigation/NavCrowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {
constexpr int MAX_PATH_RESULT = 256;
constexpr int QUERY_NODES = 512;
constexpr int PATH_QUEUE_NODES = 4096;
constexpr int PATH_QUEUE_ITERS = 100; // search iterations per step for the long plans
constexpr int PATH_QUEUE_AGENTS = 8;  // long plans handed to the queue per step
constexpr int QUICK_PLAN_ITERS = 20;  // a new target is searched this far at once
constexpr int QUICK_PLAN_POLYS = 32;
constexpr int CHECK_LOOKAHEAD = 10; // polygons of the corridor checked for validity
// The mesh lives as long as the crowd, so its polygons rarely go: each agent checks that its
// path, walls and target still stand on valid polygons every AUDIT_PERIOD steps, spread out.
constexpr unsigned AUDIT_PERIOD = 8;
constexpr float TARGET_REPLAN_DELAY = 1.0f;
constexpr float TOPOLOGY_PERIOD = 0.5f;
constexpr float COLLISION_RESOLVE_FACTOR = 0.7f;
constexpr int COLLISION_ITERATIONS = 4;
constexpr float CORNER_REFRESH_DISTANCE = 1.0f; // a nearer corner is looked up every step
// The grid's cells never exceed this count: a wider crowd gets larger cells.
constexpr int MAX_GRID_CELLS = 1 << 16;

bool Following(const dtCrowdAgent& ag) {
    return ag.targetState != DT_CROWDAGENT_TARGET_NONE && ag.targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

// Keeps `out` sorted by distance, at most DT_CROWDAGENT_MAX_NEIGHBOURS long.
int AddNeighbour(int idx, float dist, dtCrowdNeighbour* out, int n) {
    int i = n;
    if (n == DT_CROWDAGENT_MAX_NEIGHBOURS) {
        if (dist >= out[n - 1].dist) return n;
        i = n - 1;
    } else {
        ++n;
    }
    while (i > 0 && out[i - 1].dist > dist) {
        out[i] = out[i - 1];
        --i;
    }
    out[i].idx = idx;
    out[i].dist = dist;
    return n;
}
} // namespace

// ---- setup ---------------------------------------------------------------------------------
NavCrowd::NavCrowd() = default;

NavCrowd::~NavCrowd() {
    dtFreeObstacleAvoidanceQuery(obstacles);
    dtFreeNavMeshQuery(query);
}

bool NavCrowd::Init(int capacity, float maxAgentRadius, dtNavMesh* mesh) {
    maxAgents = std::max(1, capacity);
    dtVset(placementExtents, maxAgentRadius * 2.0f, maxAgentRadius * 1.5f, maxAgentRadius * 2.0f);
    cellSize = std::max(0.3f, maxAgentRadius * 1.2f);
    filter.setIncludeFlags(1);
    filter.setExcludeFlags(0);
    query = dtAllocNavMeshQuery();
    obstacles = dtAllocObstacleAvoidanceQuery();
    if (!query || dtStatusFailed(query->init(mesh, QUERY_NODES))) return false;
    if (!obstacles || !obstacles->init(DT_CROWDAGENT_MAX_NEIGHBOURS, 8)) return false;
    if (!pathQueue.init(MAX_PATH_RESULT, PATH_QUEUE_NODES, mesh)) return false;
    for (dtObstacleAvoidanceParams& p : avoidance)
        p = dtObstacleAvoidanceParams{0.4f, 2.0f, 0.75f, 0.75f, 2.5f, 2.5f, 33, 7, 2, 5};
    agents = std::make_unique<dtCrowdAgent[]>(maxAgents);
    for (int i = 0; i < maxAgents; ++i) {
        agents[i].active = false;
        if (!agents[i].corridor.init(MAX_PATH_RESULT)) return false;
    }
    pathResult.resize(MAX_PATH_RESULT);
    refinePeriods.assign(maxAgents, 1);
    cornerKeys.assign(maxAgents, CornerKey{});
    active.reserve(maxAgents);
    cellOf.reserve(maxAgents);
    sorted.reserve(maxAgents);
    cellStart.reserve(MAX_GRID_CELLS + 1);
    return true;
}

void NavCrowd::SetAvoidanceParams(int level, const dtObstacleAvoidanceParams& params) {
    if (level >= 0 && level < AVOIDANCE_LEVELS) avoidance[level] = params;
}

// ---- agents --------------------------------------------------------------------------------
int NavCrowd::AddAgent(const float* pos, dtPolyRef ref, const dtCrowdAgentParams& params) {
    int idx = -1;
    for (int i = 0; i < maxAgents && idx < 0; ++i)
        if (!agents[i].active) idx = i;
    if (idx < 0) return -1;
    dtCrowdAgent& ag = agents[idx];
    SetParams(idx, params);
    ag.corridor.reset(ref, pos);
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0.0f;
    ag.targetReplanTime = 0.0f;
    ag.nneis = 0;
    ag.ncorners = 0;
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.disp, 0, 0, 0);
    dtVcopy(ag.npos, pos);
    ag.desiredSpeed = 0.0f;
    ag.state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    ag.targetRef = 0;
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.active = true;
    return idx;
}

void NavCrowd::RemoveAgent(int index) {
    if (index >= 0 && index < maxAgents) agents[index].active = false;
}

void NavCrowd::SetParams(int index, const dtCrowdAgentParams& params, int refinePeriod) {
    if (index < 0 || index >= maxAgents) return;
    agents[index].params = params;
    refinePeriods[index] = std::max(1, refinePeriod);
}

bool NavCrowd::Audits(int index) const { return (step + static_cast<unsigned>(index)) % AUDIT_PERIOD == 0; }

bool NavCrowd::Refines(int index) const {
    const int period = refinePeriods[index];
    return period == 1 || (step + static_cast<unsigned>(index)) % static_cast<unsigned>(period) == 0;
}

bool NavCrowd::RequestMoveTarget(int index, dtPolyRef ref, const float* pos) {
    if (index < 0 || index >= maxAgents || !ref) return false;
    dtCrowdAgent& ag = agents[index];
    ag.targetRef = ref;
    dtVcopy(ag.targetPos, pos);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    return true;
}

void NavCrowd::ResetMoveTarget(int index) {
    if (index < 0 || index >= maxAgents) return;
    dtCrowdAgent& ag = agents[index];
    ag.targetRef = 0;
    dtVset(ag.targetPos, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
}

// ---- update --------------------------------------------------------------------------------
void NavCrowd::Update(float dt) {
    ++step;
    active.clear();
    for (int i = 0; i < maxAgents; ++i)
        if (agents[i].active) active.push_back(i);

    CheckPathValidity(dt);
    UpdateMoveRequests();
    OptimizeTopology(dt);
    BuildGrid();

    for (size_t slot = 0; slot < active.size(); ++slot) {
        dtCrowdAgent& ag = agents[active[slot]];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        const int idx = active[slot];
        // The walls nearby, again once the agent has walked a quarter of its query range.
        const float updateThr = ag.params.collisionQueryRange * 0.25f;
        if (dtVdist2DSqr(ag.npos, ag.boundary.getCenter()) > dtSqr(updateThr) ||
            (Audits(idx) && !ag.boundary.isValid(query, &filter)))
            ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, ag.params.collisionQueryRange, query, &filter);
        if (Refines(idx)) {
            ag.nneis = FindNeighbours(static_cast<int>(slot), ag.neis);
        } else { // the last step's neighbours, less those that left
            int kept = 0;
            for (int j = 0; j < ag.nneis; ++j)
                if (agents[ag.neis[j].idx].active) ag.neis[kept++] = ag.neis[j];
            ag.nneis = kept;
        }
    }

    for (int idx : active) {
        dtCrowdAgent& ag = agents[idx];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING || !Following(ag)) continue;
        const bool refine = Refines(idx);
        // Between refinements the corners stay while the corridor does and the next one is not close.
        CornerKey key{ag.corridor.getFirstPoly(),
                      ag.corridor.getLastPoly(),
                      ag.corridor.getPathCount(),
                      {ag.corridor.getTarget()[0], ag.corridor.getTarget()[1], ag.corridor.getTarget()[2]}};
        if (refine || ag.ncorners == 0 || !(key == cornerKeys[idx]) ||
            dtVdist2DSqr(ag.npos, ag.cornerVerts) < dtSqr(CORNER_REFRESH_DISTANCE)) {
            ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys,
                                                  DT_CROWDAGENT_MAX_CORNERS, query, &filter);
            cornerKeys[idx] = key;
        }
        // Shortcut to the corner after next when it is in sight.
        if ((ag.params.updateFlags & DT_CROWD_OPTIMIZE_VIS) && ag.ncorners > 0 && refine) {
            const float* target = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
            ag.corridor.optimizePathVisibility(target, ag.params.pathOptimizationRange, query, &filter);
        }
    }

    for (int idx : active) {
        dtCrowdAgent& ag = agents[idx];
        if (ag.state == DT_CROWDAGENT_STATE_WALKING && ag.targetState != DT_CROWDAGENT_TARGET_NONE) Steer(ag);
    }

    // Every agent chooses among the others' velocities of this step before any of them moves.
    for (int idx : active)
        if (agents[idx].state == DT_CROWDAGENT_STATE_WALKING) Avoid(agents[idx], Refines(idx));
    for (int idx : active) {
        dtCrowdAgent& ag = agents[idx];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        // Towards the new velocity as fast as the acceleration allows, then move.
        const float maxDelta = ag.params.maxAcceleration * dt;
        float dv[3];
        dtVsub(dv, ag.nvel, ag.vel);
        const float ds = dtVlen(dv);
        if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
        dtVadd(ag.vel, ag.vel, dv);
        if (dtVlen(ag.vel) > 0.0001f)
            dtVmad(ag.npos, ag.npos, ag.vel, dt);
        else
            dtVset(ag.vel, 0, 0, 0);
    }

    ResolveCollisions();

    for (int idx : active) {
        dtCrowdAgent& ag = agents[idx];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        ag.corridor.movePosition(ag.npos, query, &filter);
        dtVcopy(ag.npos, ag.corridor.getPos());
        if (!Following(ag)) { // without a path the corridor is the polygon the agent stands on
            ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
            ag.partial = false;
        }
    }
}

// ---- paths ---------------------------------------------------------------------------------
void NavCrowd::CheckPathValidity(float dt) {
    for (int idx : active) {
        dtCrowdAgent& ag = agents[idx];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        ag.targetReplanTime += dt;
        bool replan = false;
        const bool audit = Audits(idx);
        dtPolyRef agentRef = ag.corridor.getFirstPoly();
        float agentPos[3];
        dtVcopy(agentPos, ag.npos);
        if (!agentRef || (audit && !query->isValidPolyRef(agentRef, &filter))) {
            // The polygon under the agent is gone: find it again nearby.
            float nearest[3];
            dtVcopy(nearest, agentPos);
            agentRef = 0;
            query->findNearestPoly(ag.npos, placementExtents, &filter, &agentRef, nearest);
            dtVcopy(agentPos, nearest);
            if (!agentRef) {
                ag.corridor.reset(0, agentPos);
                ag.partial = false;
                ag.boundary.reset();
                ag.state = DT_CROWDAGENT_STATE_INVALID;
                continue;
            }
            ag.corridor.fixPathStart(agentRef, agentPos);
            ag.boundary.reset();
            dtVcopy(ag.npos, agentPos);
            replan = true;
        }
        if (!Following(ag)) continue;
        if (ag.targetState != DT_CROWDAGENT_TARGET_FAILED) {
            if (!ag.targetRef || (audit && !query->isValidPolyRef(ag.targetRef, &filter))) {
                float nearest[3];
                dtVcopy(nearest, ag.targetPos);
                ag.targetRef = 0;
                query->findNearestPoly(ag.targetPos, placementExtents, &filter, &ag.targetRef, nearest);
                dtVcopy(ag.targetPos, nearest);
                replan = true;
            }
            if (!ag.targetRef) {
                ag.corridor.reset(agentRef, agentPos);
                ag.partial = false;
                ag.targetState = DT_CROWDAGENT_TARGET_NONE;
            }
        }
        if (audit && !ag.corridor.isValid(CHECK_LOOKAHEAD, query, &filter)) replan = true;
        // A path that ends short of the target is tried again now and then.
        if (ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.targetReplanTime > TARGET_REPLAN_DELAY &&
            ag.corridor.getPathCount() < CHECK_LOOKAHEAD && ag.corridor.getLastPoly() != ag.targetRef)
            replan = true;
        if (replan && ag.targetState != DT_CROWDAGENT_TARGET_NONE) {
            ag.targetPathqRef = DT_PATHQ_INVALID;
            ag.targetReplan = true;
            ag.targetState = ag.targetRef ? DT_CROWDAGENT_TARGET_REQUESTING : DT_CROWDAGENT_TARGET_FAILED;
        }
    }
}

void NavCrowd::UpdateMoveRequests() {
    // New targets: a short search at once so the agent starts that way; a target beyond it goes to
    // the path queue, which finishes the long plans a few iterations per step, oldest first.
    dtCrowdAgent* queue[PATH_QUEUE_AGENTS];
    int nqueue = 0;
    for (int idx : active) {
        dtCrowdAgent& ag = agents[idx];
        if (ag.state == DT_CROWDAGENT_STATE_INVALID || !Following(ag)) continue;
        if (ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING) {
            const dtPolyRef* path = ag.corridor.getPath();
            const int npath = ag.corridor.getPathCount();
            dtPolyRef reqPath[QUICK_PLAN_POLYS];
            int reqCount = 0;
            float reqPos[3];
            query->initSlicedFindPath(path[0], ag.targetRef, ag.npos, ag.targetPos, &filter);
            query->updateSlicedFindPath(QUICK_PLAN_ITERS, nullptr);
            dtStatus status =
                ag.targetReplan // keep to the current path where the search left off
                    ? query->finalizeSlicedFindPathPartial(path, npath, reqPath, &reqCount, QUICK_PLAN_POLYS)
                    : query->finalizeSlicedFindPath(reqPath, &reqCount, QUICK_PLAN_POLYS);
            if (!dtStatusFailed(status) && reqCount > 0) {
                if (reqPath[reqCount - 1] != ag.targetRef) {
                    if (dtStatusFailed(query->closestPointOnPoly(reqPath[reqCount - 1], ag.targetPos, reqPos, nullptr)))
                        reqCount = 0;
                } else {
                    dtVcopy(reqPos, ag.targetPos);
                }
            } else {
                reqCount = 0;
            }
            if (!reqCount) { // no way found yet: start from where the agent stands
                dtVcopy(reqPos, ag.npos);
                reqPath[0] = path[0];
                reqCount = 1;
            }
            ag.corridor.setCorridor(reqPos, reqPath, reqCount);
            ag.boundary.reset();
            ag.partial = false;
            if (reqPath[reqCount - 1] == ag.targetRef) {
                ag.targetState = DT_CROWDAGENT_TARGET_VALID;
                ag.targetReplanTime = 0.0f;
            } else {
                ag.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
            }
        }
        if (ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE) {
            // Keep the PATH_QUEUE_AGENTS that waited longest.
            int slot = nqueue;
            if (nqueue == PATH_QUEUE_AGENTS) {
                if (ag.targetReplanTime <= queue[nqueue - 1]->targetReplanTime) continue;
                slot = nqueue - 1;
            } else {
                ++nqueue;
            }
            while (slot > 0 && queue[slot - 1]->targetReplanTime < ag.targetReplanTime) {
                queue[slot] = queue[slot - 1];
                --slot;
            }
            queue[slot] = &ag;
        }
    }
    for (int i = 0; i < nqueue; ++i) {
        dtCrowdAgent& ag = *queue[i];
        ag.targetPathqRef =
            pathQueue.request(ag.corridor.getLastPoly(), ag.targetRef, ag.corridor.getTarget(), ag.targetPos, &filter);
        if (ag.targetPathqRef != DT_PATHQ_INVALID) ag.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }
    pathQueue.update(PATH_QUEUE_ITERS);
    for (int idx : active) {
        dtCrowdAgent& ag = agents[idx];
        if (ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) ApplyQueuedPath(ag);
    }
}

void NavCrowd::ApplyQueuedPath(dtCrowdAgent& ag) {
    dtStatus status = pathQueue.getRequestStatus(ag.targetPathqRef);
    if (dtStatusFailed(status)) { // try again while the target is on the mesh
        ag.targetPathqRef = DT_PATHQ_INVALID;
        ag.targetState = ag.targetRef ? DT_CROWDAGENT_TARGET_REQUESTING : DT_CROWDAGENT_TARGET_FAILED;
        ag.targetReplanTime = 0.0f;
        return;
    }
    if (!dtStatusSucceed(status)) return;
    const dtPolyRef* path = ag.corridor.getPath();
    const int npath = ag.corridor.getPathCount();
    float targetPos[3];
    dtVcopy(targetPos, ag.targetPos);
    dtPolyRef* res = pathResult.data();
    int nres = 0;
    status = pathQueue.getPathResult(ag.targetPathqRef, res, &nres, MAX_PATH_RESULT);
    bool valid = !dtStatusFailed(status) && nres > 0;
    ag.partial = dtStatusDetail(status, DT_PARTIAL_RESULT);
    // The plan started where the quick path ended; the agent walked on meanwhile, so the quick
    // path (less its end) goes in front, without the back-and-forth where they meet.
    if (valid && path[npath - 1] != res[0]) valid = false;
    if (valid) {
        if (npath > 1) {
            if ((npath - 1) + nres > MAX_PATH_RESULT) nres = MAX_PATH_RESULT - (npath - 1);
            std::memmove(res + npath - 1, res, sizeof(dtPolyRef) * nres);
            std::memcpy(res, path, sizeof(dtPolyRef) * (npath - 1));
            nres += npath - 1;
            for (int j = 1; j + 1 < nres; ++j)
                if (res[j - 1] == res[j + 1]) {
                    std::memmove(res + (j - 1), res + (j + 1), sizeof(dtPolyRef) * (nres - (j + 1)));
                    nres -= 2;
                    j = std::max(0, j - 2);
                }
        }
        if (res[nres - 1] != ag.targetRef) { // partial: end inside the last polygon reached
            float nearest[3];
            if (dtStatusSucceed(query->closestPointOnPoly(res[nres - 1], targetPos, nearest, nullptr)))
                dtVcopy(targetPos, nearest);
            else
                valid = false;
        }
    }
    if (valid) {
        ag.corridor.setCorridor(targetPos, res, nres);
        ag.boundary.reset();
        ag.targetState = DT_CROWDAGENT_TARGET_VALID;
    } else {
        ag.targetState = DT_CROWDAGENT_TARGET_FAILED;
    }
    ag.targetReplanTime = 0.0f;
}

void NavCrowd::OptimizeTopology(float dt) {
    // One agent per step, the one that waited longest past the period, looks for a shorter corridor.
    dtCrowdAgent* best = nullptr;
    for (int idx : active) {
        dtCrowdAgent& ag = agents[idx];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING || !Following(ag)) continue;
        if (!(ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO)) continue;
        ag.topologyOptTime += dt;
        if (ag.topologyOptTime >= TOPOLOGY_PERIOD && (!best || ag.topologyOptTime > best->topologyOptTime)) best = &ag;
    }
    if (best) {
        best->corridor.optimizePathTopology(query, &filter);
        best->topologyOptTime = 0.0f;
    }
}

// ---- neighbours ----------------------------------------------------------------------------
void NavCrowd::BuildGrid() {
    const int n = static_cast<int>(active.size());
    cellOf.resize(n);
    sorted.resize(n);
    if (n == 0) {
        gridW = gridH = 0;
        cellStart.assign(1, 0);
        return;
    }
    float minX = agents[active[0]].npos[0], maxX = minX, minZ = agents[active[0]].npos[2], maxZ = minZ;
    for (int idx : active) {
        const float* p = agents[idx].npos;
        minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
        minZ = std::min(minZ, p[2]), maxZ = std::max(maxZ, p[2]);
    }
    // Cells grow until the crowd's span fits in MAX_GRID_CELLS; a position gone wrong (not
    // finite) leaves one cell for all.
    const float spanX = maxX - minX, spanZ = maxZ - minZ;
    const bool finite = std::isfinite(spanX) && std::isfinite(spanZ);
    float cs = cellSize;
    while (finite && (spanX / cs + 1.0f) * (spanZ / cs + 1.0f) > static_cast<float>(MAX_GRID_CELLS))
        cs *= 2.0f;
    gridCell = cs;
    gridMinX = minX;
    gridMinZ = minZ;
    gridW = finite ? static_cast<int>(spanX / cs) + 1 : 1;
    gridH = finite ? static_cast<int>(spanZ / cs) + 1 : 1;
    auto cellAlong = [cs](float offset, int cells) {
        const float f = offset / cs;
        return f >= 0.0f && f < static_cast<float>(cells) ? static_cast<int>(f) : (f >= 0.0f ? cells - 1 : 0);
    };
    // Counting sort of the agents by cell.
    cellStart.assign(static_cast<size_t>(gridW) * gridH + 1, 0);
    for (int slot = 0; slot < n; ++slot) {
        const float* p = agents[active[slot]].npos;
        const int cx = cellAlong(p[0] - minX, gridW), cz = cellAlong(p[2] - minZ, gridH);
        cellOf[slot] = cz * gridW + cx;
        ++cellStart[cellOf[slot] + 1];
    }
    for (size_t c = 1; c < cellStart.size(); ++c)
        cellStart[c] += cellStart[c - 1];
    for (int slot = 0; slot < n; ++slot) {
        int at = cellStart[cellOf[slot]]++;
        const dtCrowdAgent& ag = agents[active[slot]];
        sorted[at] = GridItem{ag.npos[0], ag.npos[2], ag.npos[1], ag.params.height * 0.5f, active[slot]};
    }
    // The fill moved every start to the next cell's: shift them back.
    for (size_t c = cellStart.size() - 1; c > 0; --c)
        cellStart[c] = cellStart[c - 1];
    cellStart[0] = 0;
}

int NavCrowd::FindNeighbours(int slot, dtCrowdNeighbour* out) const {
    // The nearest agents within the query range that overlap in height, searched ring by ring of
    // cells round the agent's own: once the farthest kept is nearer than any cell not yet
    // searched, the rest cannot do better.
    const dtCrowdAgent& self = agents[active[slot]];
    const int selfIdx = active[slot];
    const float range = self.params.collisionQueryRange;
    const float rangeSqr = range * range;
    const float* p = self.npos;
    const float px = p[0], py = p[1], pz = p[2], halfHeight = self.params.height * 0.5f;
    const int cx = cellOf[slot] % gridW, cz = cellOf[slot] / gridW;
    const int maxRing = static_cast<int>(std::min(std::ceil(range / gridCell), static_cast<float>(gridW + gridH)));
    const float inX = p[0] - (gridMinX + cx * gridCell), inZ = p[2] - (gridMinZ + cz * gridCell);
    const float edge = std::min(std::min(inX, gridCell - inX), std::min(inZ, gridCell - inZ));
    int n = 0;
    // Items of the cells [x0, x1] in row z: the sort keeps a row's cells side by side.
    auto scan = [&](int z, int x0, int x1) {
        for (int k = cellStart[z * gridW + x0], end = cellStart[z * gridW + x1 + 1]; k < end; ++k) {
            const GridItem& q = sorted[k];
            const float dx = px - q.x, dz = pz - q.z;
            const float d = dx * dx + dz * dz;
            if (d > rangeSqr || q.agent == selfIdx || std::fabs(py - q.y) >= halfHeight + q.halfHeight) continue;
            if (n < DT_CROWDAGENT_MAX_NEIGHBOURS || d < out[n - 1].dist) n = AddNeighbour(q.agent, d, out, n);
        }
    };
    for (int ring = 0; ring <= maxRing; ++ring) {
        const int x0 = std::max(0, cx - ring), x1 = std::min(gridW - 1, cx + ring);
        if (cz - ring >= 0) scan(cz - ring, x0, x1);
        if (ring > 0 && cz + ring < gridH) scan(cz + ring, x0, x1);
        for (int z = std::max(0, cz - ring + 1), z1 = std::min(gridH - 1, cz + ring - 1); z <= z1; ++z) {
            if (cx - ring >= 0) scan(z, cx - ring, cx - ring);
            if (cx + ring < gridW) scan(z, cx + ring, cx + ring);
        }
        const float reach = edge + ring * gridCell; // nearest a cell of the next ring can be
        if (reach >= range || (n == DT_CROWDAGENT_MAX_NEIGHBOURS && out[n - 1].dist <= reach * reach)) break;
    }
    return n;
}

// ---- steering ------------------------------------------------------------------------------
void NavCrowd::Steer(dtCrowdAgent& ag) {
    float dvel[3] = {0, 0, 0};
    if (ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
        dtVcopy(dvel, ag.targetPos);
        ag.desiredSpeed = dtVlen(ag.targetPos);
    } else if (ag.ncorners > 0) {
        // Towards the next corner; anticipating turns blends in the one after it.
        float dir0[3], dir1[3];
        const float* c0 = &ag.cornerVerts[0];
        const float* c1 = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
        dtVsub(dir0, c0, ag.npos);
        dir0[1] = 0;
        if (ag.params.updateFlags & DT_CROWD_ANTICIPATE_TURNS) {
            dtVsub(dir1, c1, ag.npos);
            dir1[1] = 0;
            const float len0 = dtVlen(dir0), len1 = dtVlen(dir1);
            if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
            dvel[0] = dir0[0] - dir1[0] * len0 * 0.5f;
            dvel[2] = dir0[2] - dir1[2] * len0 * 0.5f;
        } else {
            dtVcopy(dvel, dir0);
        }
        dtVnormalize(dvel);
        // Slowing down over the last two radii of the path.
        const float slowDown = ag.params.radius * 2.0f;
        float toGoal = slowDown;
        if (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)
            toGoal = std::min(dtVdist2D(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]), slowDown);
        ag.desiredSpeed = ag.params.maxSpeed;
        dtVscale(dvel, dvel, ag.desiredSpeed * toGoal / slowDown);
    } else {
        ag.desiredSpeed = ag.params.maxSpeed;
    }
    if (ag.params.updateFlags & DT_CROWD_SEPARATION) {
        const float separationDist = ag.params.collisionQueryRange;
        const float invSeparationDist = 1.0f / separationDist;
        float w = 0.0f, disp[3] = {0, 0, 0};
        for (int j = 0; j < ag.nneis; ++j) {
            const dtCrowdAgent& nei = agents[ag.neis[j].idx];
            float diff[3];
            dtVsub(diff, ag.npos, nei.npos);
            diff[1] = 0;
            const float distSqr = dtVlenSqr(diff);
            if (distSqr < 0.00001f || distSqr > dtSqr(separationDist)) continue;
            const float dist = std::sqrt(distSqr);
            const float weight = ag.params.separationWeight * (1.0f - dtSqr(dist * invSeparationDist));
            dtVmad(disp, disp, diff, weight / dist);
            w += 1.0f;
        }
        if (w > 0.0001f) {
            dtVmad(dvel, dvel, disp, 1.0f / w);
            const float speedSqr = dtVlenSqr(dvel), desiredSqr = dtSqr(ag.desiredSpeed);
            if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
        }
    }
    dtVcopy(ag.dvel, dvel);
}

void NavCrowd::Avoid(dtCrowdAgent& ag, bool refine) {
    // An agent that may not move has no velocity to choose.
    if (!(ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) || !(ag.desiredSpeed > 0.0f)) {
        dtVcopy(ag.nvel, ag.dvel);
        return;
    }
    if (!refine) { // the last choice, within this step's speed
        const float speedSqr = dtVlenSqr(ag.nvel);
        if (speedSqr > dtSqr(ag.desiredSpeed)) dtVscale(ag.nvel, ag.nvel, ag.desiredSpeed / std::sqrt(speedSqr));
        return;
    }
    obstacles->reset();
    for (int j = 0; j < ag.nneis; ++j) {
        const dtCrowdAgent& nei = agents[ag.neis[j].idx];
        obstacles->addCircle(nei.npos, nei.params.radius, nei.vel, nei.dvel);
    }
    for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
        const float* s = ag.boundary.getSegment(j);
        if (dtTriArea2D(ag.npos, s, s + 3) < 0.0f) continue; // walls facing away
        obstacles->addSegment(s, s + 3);
    }
    // Nothing in the way: the wanted velocity itself, not the nearest sample to it.
    if (obstacles->getObstacleCircleCount() == 0 && obstacles->getObstacleSegmentCount() == 0) {
        dtVcopy(ag.nvel, ag.dvel);
        return;
    }
    const int level = std::min<int>(ag.params.obstacleAvoidanceType, AVOIDANCE_LEVELS - 1);
    obstacles->sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel, ag.nvel,
                                      &avoidance[level], nullptr);
}

void NavCrowd::ResolveCollisions() {
    // Agents that overlap push each other apart, a share of the overlap per iteration.
    for (int iter = 0; iter < COLLISION_ITERATIONS; ++iter) {
        for (int idx : active) {
            dtCrowdAgent& ag = agents[idx];
            if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
            dtVset(ag.disp, 0, 0, 0);
            float w = 0.0f;
            for (int j = 0; j < ag.nneis; ++j) {
                const int other = ag.neis[j].idx;
                const dtCrowdAgent& nei = agents[other];
                float diff[3];
                dtVsub(diff, ag.npos, nei.npos);
                diff[1] = 0;
                const float reach = ag.params.radius + nei.params.radius;
                float dist = dtVlenSqr(diff);
                if (dist > dtSqr(reach)) continue;
                dist = std::sqrt(dist);
                float pen;
                if (dist < 0.0001f) { // on top of each other: part sideways, each its own way
                    if (idx > other)
                        dtVset(diff, -ag.dvel[2], 0, ag.dvel[0]);
                    else
                        dtVset(diff, ag.dvel[2], 0, -ag.dvel[0]);
                    pen = 0.01f;
                } else {
                    pen = (1.0f / dist) * ((reach - dist) * 0.5f) * COLLISION_RESOLVE_FACTOR;
                }
                dtVmad(ag.disp, ag.disp, diff, pen);
                w += 1.0f;
            }
            if (w > 0.0001f) dtVscale(ag.disp, ag.disp, 1.0f / w);
        }
        for (int idx : active) {
            dtCrowdAgent& ag = agents[idx];
            if (ag.state == DT_CROWDAGENT_STATE_WALKING) dtVadd(ag.npos, ag.npos, ag.disp);
        }
    }
}

} // namespace Engine
