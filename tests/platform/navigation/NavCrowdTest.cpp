// The crowd's neighbour grid: each agent gets the nearest agents within its own query range,
// however dense, sparse or wide the crowd (checked against a search of every pair).
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshSettings.h"

#include <DetourNavMesh.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Engine;

namespace {

// Checks the neighbour lists an NavCrowd fills during Update against a plain search over all
// pairs. For each crowd shape the test builds a flat mesh, drops agents on it at repeatable
// pseudo-random points, records their positions, runs a single Update and compares each list in
// order. The mesh has to outlive the query and the crowd that use it, so its owner is declared
// before them in the loop and destroyed after them.
struct MeshOwner {
    dtNavMesh* mesh = nullptr;
    ~MeshOwner() { dtFreeNavMesh(mesh); }
};

// The box is centred at y -0.5 with a half height of 0.5, so its top lies at y 0, where the agents
// are placed. Returns null if the tile can't be built; otherwise the caller owns the mesh.
dtNavMesh* FlatGround(float halfSize) {
    NavMeshSource source;
    ColliderShape ground;
    ground.kind = ColliderShape::Kind::Box;
    ground.p0 = ground.p1 = {0, -0.5f, 0};
    ground.halfExtents = {halfSize, 0.5f, halfSize};
    source.ground.push_back(ground);
    NavMeshSettings settings;
    // With a half size of 200, cells of 1.0 give 400 to a side, where 0.3 would give about 1333.
    settings.cellSize = halfSize > 50.0f ? 1.0f : 0.3f; // the wide case needs no fine mesh
    settings.cellHeight = 0.2f;
    std::vector<std::uint8_t> tile;
    std::string error;
    return BuildRecastTile(source, settings, tile, error) ? MakeDetourNavMesh(tile) : nullptr;
}

struct Case {
    const char* name;
    int count;
    float spread;   // agents stand in [-spread, spread] on x and z
    float meshHalf; // the ground's half size
};

TEST(NavCrowdNeighbours, NearestWithinEachAgentsRangeAsAllPairsFindThem) {
    const Case cases[] = {
        {"dense: many more than the kept neighbours within every range", 300, 4.0f, 10.0f},
        {"sparse: most agents have fewer neighbours than are kept", 200, 35.0f, 40.0f},
        {"wide: the grid's cells grow to keep their count bounded", 150, 190.0f, 200.0f},
    };
    const float ranges[] = {1.6f, 2.4f, 4.8f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshOwner owner{FlatGround(c.meshHalf)};
        ASSERT_TRUE(owner.mesh);
        dtNavMeshQuery* query = dtAllocNavMeshQuery();
        ASSERT_TRUE(query && dtStatusSucceed(query->init(owner.mesh, 256)));
        dtQueryFilter filter;
        NavCrowd crowd;
        ASSERT_TRUE(crowd.Init(c.count, 0.4f, owner.mesh));

        std::uint32_t seed = 12345;
        auto random = [&seed](float lo, float hi) {
            // The multiplication wraps modulo 2^32, which is well defined for unsigned values. The
            // shift leaves 24 bits, which a float holds exactly, so the fraction stays below 1.
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        std::vector<int> ids;
        for (int i = 0; i < c.count; ++i) {
            const float p[3] = {random(-c.spread, c.spread), 0.0f, random(-c.spread, c.spread)};
            const float ext[3] = {1, 2, 1};
            dtPolyRef ref = 0;
            float onMesh[3];
            ASSERT_TRUE(dtStatusSucceed(query->findNearestPoly(p, ext, &filter, &ref, onMesh)) && ref);
            dtCrowdAgentParams params{};
            params.radius = 0.4f;
            params.height = 2.0f;
            params.maxAcceleration = 8.0f;
            params.collisionQueryRange = ranges[i % 3];
            params.separationWeight = 2.0f;
            ids.push_back(crowd.AddAgent(onMesh, ref, params));
            ASSERT_GE(ids.back(), 0);
        }
        std::vector<float> before; // the positions the search saw
        for (int id : ids)
            before.insert(before.end(), crowd.agent(id).npos, crowd.agent(id).npos + 3);
        crowd.Update(0.02f);

        int withFull = 0;
        for (int i = 0; i < c.count; ++i) {
            const dtCrowdAgent& ag = crowd.agent(ids[i]);
            std::vector<std::pair<float, int>> expected;
            for (int j = 0; j < c.count; ++j) {
                const float dx = before[i * 3] - before[j * 3], dz = before[i * 3 + 2] - before[j * 3 + 2];
                const float d = dx * dx + dz * dz;
                // Squared distances avoid a root: a range of 1.6 admits d up to 2.56, the limit
                // included.
                if (j != i && d <= ag.params.collisionQueryRange * ag.params.collisionQueryRange)
                    expected.push_back({d, ids[j]});
            }
            // Pairs sort by distance first and by agent id on a tie, which fixes the order
            // compared below.
            std::sort(expected.begin(), expected.end());
            expected.resize(std::min<size_t>(expected.size(), DT_CROWDAGENT_MAX_NEIGHBOURS));
            withFull += expected.size() == DT_CROWDAGENT_MAX_NEIGHBOURS;
            ASSERT_EQ(ag.nneis, static_cast<int>(expected.size())) << "agent " << i;
            for (int k = 0; k < ag.nneis; ++k)
                EXPECT_EQ(ag.neis[k].idx, expected[k].second) << "agent " << i << ", neighbour " << k;
        }
        // The cases reach what they name.
        if (c.spread < 5.0f) {
            // Even a corner agent with the 1.6 range covers a quarter circle of about 2 square
            // units; at 300 agents on 64 square units that is about 9 agents.
            EXPECT_EQ(withFull, c.count);
        } else {
            EXPECT_LT(withFull, c.count / 2);
        }
        dtFreeNavMeshQuery(query);
    }
}

} // namespace
