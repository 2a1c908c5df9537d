// Navmesh building from colliders, paths round obstacles, and agents that chase and arrive.
#include "platform/physics/PhysicsTestSupport.h"

#include "platform/heapcount/HeapCount.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSettings.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace Engine;
using namespace PhysicsTest;

namespace {

// Exercises the navigation module on a small physics world: a 40 by 40 ground whose top is at y 0,
// with a wall in the middle. Path and sampling tests question the mesh directly, while agent tests
// set destinations and step the world so that agents plan, steer and avoid each other. The cache
// tests extend the fixture with a private folder and compare the answers of built, loaded and
// worker-built meshes. Cache folder and worker hold are static settings of NavMesh shared by all
// tests, so the cache fixture puts them back when it ends.
struct NavigationTest : PhysicsFixture {
    NavMesh* nav = nullptr;
    BoxCollider* wall = nullptr;

    NavigationTest() {
        nav = &world->Module<NavMesh>();
        NavMeshSettings s;
        s.walkableLayers = {"7"};
        s.agentRadius = 0.5f;
        nav->ApplySettings(s);
        Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, GROUND);
        wall = Box("Wall", {0, 1, 0}, {1, 2, 10}); // across the way from -x to +x, z in -5..5
    }
    NavMeshAgent* Agent(const Vector3& pos, float stopping) {
        GameObject* go = Object("Zombie", pos);
        // The object is inactive while the component is added, so the stopping distance is already
        // set when the agent becomes active.
        go->SetActive(false);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->stoppingDistance = stopping;
        go->SetActive(true);
        return a;
    }
    // Tests the wall's footprint only and ignores height. The half sizes 0.5 and 5 match the box
    // made in the constructor; change them together.
    bool InsideWall(const Vector3& p, float margin) {
        return std::abs(p.x) < 0.5f + margin && std::abs(p.z) < 5.0f + margin;
    }
};

TEST_F(NavigationTest, PathGoesRoundTheObstacle) {
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    // A start, an end and at least one turn between them.
    ASSERT_GE(path.corners.size(), 3u);
    float length = 0.0f;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        Vector3 a = path.corners[i - 1], b = path.corners[i];
        length += VectorMath::Distance(a, b);
        // Samples 21 points on each segment, both ends included. The margin of 0.3 is below the
        // agent radius of 0.5, which leaves 0.2 for the mesh's coarseness.
        for (int k = 0; k <= 20; ++k)
            EXPECT_FALSE(InsideWall(a + (b - a) * (k / 20.0f), 0.3f)) << "segment " << i << " crosses the wall";
    }
    // Each half of the way from (-5, 0) to a wall end at (0, 5) is about 7.07 long, so the limit
    // is about 13.64, while a straight line through the wall would be 10.
    EXPECT_GT(length, 2.0f * std::sqrt(25.0f + 25.0f) - 0.5f) << "round an end of the wall, not through it";
    EXPECT_NEAR(path.corners.back().x, 5.0f, 0.2f);

    // Without the wall the way is straight.
    wall->gameObject()->SetActive(false);
    // The wall's change is announced here and no Build is called; the next path query has to work
    // on the new mesh by itself.
    nav->MarkDirty();
    ASSERT_TRUE(nav->CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_EQ(path.corners.size(), 2u);
}

TEST_F(NavigationTest, SamplePositionFindsTheMeshNearby) {
    NavMeshHit hit;
    // The point is 1.5 above the ground, within the reach of 2; the next one, 10 above, is not.
    EXPECT_TRUE(nav->SamplePosition({3, 1.5f, 3}, hit, 2.0f));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
    EXPECT_FALSE(nav->SamplePosition({3, 10, 3}, hit, 2.0f));
    // The wall reaches 0.5 to either side of its centre, so a reach of 0.4 can't get out of its
    // footprint.
    EXPECT_FALSE(nav->SamplePosition({0, 1, 0}, hit, 0.4f)) << "the wall's ground is cut out";
    EXPECT_GT(nav->polygonCount(), 0);
}

TEST_F(NavigationTest, AgentWalksRoundTheWallAndStopsAtTheStoppingDistance) {
    auto* agent = Agent({-5, 0, 0}, 1.0f);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    bool crossed = false;
    float topSpeed = 0.0f;
    for (int i = 0; i < 500; ++i) {
        Steps(1);
        // Checked after every step, since the end position alone would not show a walk through the
        // wall. The zero margin tests the agent's centre only.
        crossed |= InsideWall(agent->transform()->position(), 0.0f);
        topSpeed = std::max(topSpeed, glm::length(agent->velocity()));
    }
    Vector3 p = agent->transform()->position();
    float d = VectorMath::Distance(p, {5, 0, 0});
    EXPECT_FALSE(crossed);
    EXPECT_LE(d, 1.0f + 0.1f);
    EXPECT_GE(d, 1.0f - 0.3f) << "it stops at the stopping distance, not on the point";
    EXPECT_LE(agent->remainingDistance(), 1.0f + 0.1f);
    EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
    EXPECT_NEAR(topSpeed, agent->speed, 0.2f);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
    // A dot product above 0.5 means the agent faces within 60 degrees of the destination.
    EXPECT_GT(glm::dot(agent->transform()->forward(), VectorMath::Normalized(Vector3(5, 0, 0) - p)), 0.5f)
        << "it turned towards where it went";
}

TEST_F(NavigationTest, ChasingAMovingTargetEveryStep) {
    auto* agent = Agent({-8, 0, 8}, 0.5f);
    Vector3 target{-8, 0, -8};
    for (int i = 0; i < 400; ++i) {
        // 200 steps of 0.05 carry the target 10 units along x; the other 200 steps give the agent
        // time to close in on a standing target.
        if (i < 200) target.x += 0.05f; // walks to (2, 0, -8) at 2.5 units/s
        ASSERT_TRUE(agent->SetDestination(target));
        Steps(1);
    }
    // A target that moved less than the re-target distance keeps the path it has: the agent
    // stops by the destination it has, at most that far from the target.
    const float slack = nav->settings().retargetDistance;
    // The allowance adds the stopping distance of 0.5, the re-target slack and 0.1 of tolerance.
    EXPECT_LE(VectorMath::Distance(agent->transform()->position(), target), 0.5f + slack + 0.1f);
    EXPECT_NEAR(agent->destination().x, target.x, slack + 0.05f);
}

TEST_F(NavigationTest, ReplansBeyondTheStepsBudgetWaitForLaterStepsAndAllArrive) {
    NavMeshSettings s;
    s.walkableLayers = {"7"};
    s.agentRadius = 0.5f;
    s.replansPerStep = 4;
    nav->ApplySettings(s);
    std::vector<NavMeshAgent*> horde;
    for (int i = 0; i < 10; ++i) horde.push_back(Agent({-8.0f + i * 0.9f, 0, 8}, 0.5f));
    for (auto* a : horde) ASSERT_TRUE(a->SetDestination({-6, 0, 8})); // first plans: at once
    Steps(1);
    const Vector3 goal{6, 0, -8};
    for (auto* a : horde) ASSERT_TRUE(a->SetDestination(goal));
    int moved = 0;
    // All ten calls return true, yet destination() shows the new goal only for agents whose plan
    // is already made. Each comparison adds 0 or 1 to the count.
    for (auto* a : horde) moved += VectorMath::Distance(a->destination(), goal) < 0.3f;
    EXPECT_EQ(moved, 4) << "this step's budget";
    // Four plans are made already and three steps allow twelve more, enough for the remaining six.
    Steps(3); // four more plans every step
    for (auto* a : horde) EXPECT_LT(VectorMath::Distance(a->destination(), goal), 0.3f);
    Steps(600);
    for (auto* a : horde) // the ten crowd round the goal, each kept apart by its radius
        EXPECT_LT(VectorMath::Distance(a->transform()->position(), goal), 4.0f);
}

TEST_F(NavigationTest, SteadyChaseStepsDoNotAllocate) {
    if (!HeapAllocationsCounted()) GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    NavMeshSettings s;
    s.walkableLayers = {"7"};
    s.agentRadius = 0.5f;
    s.replansPerStep = 8; // some plans wait for later steps
    nav->ApplySettings(s);
    std::vector<NavMeshAgent*> horde;
    // Twelve columns from x -18 to 15 and five rows from z -15 to 15; i / 12 is an integer
    // division that picks the row.
    for (int i = 0; i < 60; ++i) // near, middle and far from the target, on both sides of the wall
        horde.push_back(Agent({-18.0f + (i % 12) * 3.0f, 0, -15.0f + (i / 12) * 7.5f}, 0.5f));
    float t = 0.0f;
    // t is captured by reference, so a second call carries on along the circle where the first
    // stopped. Each step turns the target by 0.006 radians, about 0.05 units at radius 8, which
    // clears the wall's ends at z 5 and -5.
    auto chase = [&](int steps) { // the target circles the wall
        for (int i = 0; i < steps; ++i, t += 0.02f) {
            const Vector3 target{8.0f * std::cos(0.3f * t), 0, 8.0f * std::sin(0.3f * t)};
            for (auto* a : horde)
                a->SetDestination(target);
            Steps(1);
        }
    };
    chase(100); // placed, planned and pressing in
    // Read only after the first 100 steps, so whatever is allocated while the crowd settles stays
    // out of the count.
    const std::uint64_t before = HeapAllocationCount();
    chase(200);
    EXPECT_EQ(HeapAllocationCount() - before, 0u);
}

// In a crush every agent must see the agents that actually touch it: a neighbour search that
// stops at the first few agents it meets, not the nearest, lets hundreds of pairs sink into each
// other here.
TEST_F(NavigationTest, AHordePressingRoundItsTargetKeepsApart) {
    std::vector<NavMeshAgent*> horde;
    for (int i = 0; i < 150; ++i) { // a disc of zombies on the far side of the wall
        // Steps of the golden angle with a square-root radius spread the agents evenly without a
        // random source. The radius runs from about 1.4 to just under 8, which keeps the disc
        // round (-10, 10) on the ground and clear of the wall.
        const float a = i * 2.399963f, r = 1.0f + 7.0f * std::sqrt((i + 0.5f) / 150.0f);
        horde.push_back(Agent({-10.0f + r * std::cos(a), 0, 10.0f + r * std::sin(a)}, 0.5f));
    }
    const Vector3 goal{8, 0, -8};
    for (int i = 0; i < 500; ++i) {
        for (auto* a : horde)
            a->SetDestination(goal);
        Steps(1);
    }
    int arrived = 0, sunk = 0;
    for (size_t i = 0; i < horde.size(); ++i) {
        const Vector3 p = horde[i]->transform()->position();
        // The disc's centre starts about 25.5 from the goal and its nearest edge about 17.5, so no
        // agent counts as arrived without walking.
        arrived += VectorMath::Distance(p, goal) < 12.0f;
        // Starting at i + 1 counts each pair once and never compares an agent with itself.
        for (size_t j = i + 1; j < horde.size(); ++j)
            sunk += VectorMath::Distance(p, horde[j]->transform()->position()) < horde[i]->radius;
    }
    EXPECT_GT(arrived, 140);
    EXPECT_LT(sunk, 5) << "pairs of agents (radius 0.5) whose centres are closer than one radius";
}

TEST_F(NavigationTest, NoPathWithoutMeshNearby) {
    LogCapture log;
    auto* agent = Agent({-5, 0, 0}, 0.0f);
    // The ground ends at 20 on both axes, so this destination has no mesh near it.
    EXPECT_FALSE(agent->SetDestination({200, 0, 200}));
    EXPECT_FALSE(agent->hasPath());

    // This agent starts 30 above the ground, so here the agent itself is off the mesh while its
    // destination is fine.
    auto* stranded = Agent({0, 30, 0}, 0.0f);
    EXPECT_FALSE(stranded->SetDestination({5, 0, 0}));
    EXPECT_FALSE(stranded->isOnNavMesh());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "NavMeshAgent Zombie: not close enough to the NavMesh"));

    // Warp puts the stranded agent onto the mesh; the same destination that was refused above is
    // then accepted.
    EXPECT_TRUE(stranded->Warp({-3, 0, 3}));
    EXPECT_TRUE(stranded->isOnNavMesh());
    EXPECT_TRUE(stranded->SetDestination({5, 0, 0}));
    stranded->ResetPath();
    EXPECT_FALSE(stranded->hasPath());
    Steps(20);
    EXPECT_NEAR(stranded->transform()->position().x, -3.0f, 0.05f) << "without a path it stands";
}

TEST_F(NavigationTest, NothingWalkableLogsAndBuildsNothing) {
    LogCapture log;
    NavMeshSettings s;
    s.walkableLayers = {"Nowhere"};
    nav->ApplySettings(s);
    EXPECT_FALSE(nav->Build());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown layer \"Nowhere\" in walkableLayers"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NavMesh: no walkable collider"));
    NavMeshHit hit;
    // A failed build must leave queries failing too, even at a point on the ground.
    EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, hit, 5.0f));
}

// ---- built meshes kept between starts

namespace fs = std::filesystem;

// What a mesh answers: paths round and past the wall, and the nearest points to a few places.
struct MeshAnswers {
    std::vector<std::vector<Vector3>> paths;
    std::vector<NavMeshPathStatus> statuses;
    std::vector<Vector3> nearest;
    int polygons = 0;
    // Coordinates are compared exactly, with no tolerance, so two meshes are equal only if they
    // give the very same numbers.
    bool operator==(const MeshAnswers&) const = default;
};

struct NavMeshCacheTest : NavigationTest {
    // The process id keeps test processes that run side by side out of each other's folders.
    fs::path folder = fs::path(::testing::TempDir()) / ("navmesh_cache_" + std::to_string(::getpid()));

    NavMeshCacheTest() {
        // Clears what an earlier run with the same process id may have left, so each test starts
        // with no kept mesh.
        fs::remove_all(folder);
        NavMesh::SetCacheFolder(folder.string());
    }
    ~NavMeshCacheTest() override {
        NavMesh::HoldWorkerBuilds(false); // a held worker would keep the world from closing
        NavMesh::SetCacheFolder("");
        fs::remove_all(folder);
    }
    void Apply(float agentRadius, float cellSize = 0.2f) { // the fixture's settings but these
        NavMeshSettings s;
        s.walkableLayers = {"7"};
        s.agentRadius = agentRadius;
        s.cellSize = cellSize;
        nav->ApplySettings(s);
    }
    // A missing folder counts as empty, since iterating over it would throw. The order of the
    // files is unspecified.
    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        if (fs::is_directory(folder))
            for (const auto& e : fs::directory_iterator(folder))
                files.push_back(e.path());
        return files;
    }
    // The third path runs from one end of the wall to the other. Of the sampled places one is
    // above open ground, one inside the wall and one near the ground's corner, beyond the rim that
    // the agent radius cuts off. A failed sample isn't reported here; its hit position is compared
    // like the others.
    MeshAnswers Ask() {
        MeshAnswers a;
        const Vector3 ends[][2] = {{{-5, 0, 0}, {5, 0, 0}}, {{-15, 0, -15}, {12, 0, 3}}, {{0, 0, 8}, {0, 0, -8}}};
        for (const auto& e : ends) {
            NavMeshPath path;
            EXPECT_TRUE(nav->CalculatePath(e[0], e[1], path));
            a.paths.push_back(path.corners);
            a.statuses.push_back(path.status);
        }
        for (Vector3 p : {Vector3{3, 1.5f, 3}, Vector3{0.2f, 1, 0}, Vector3{19.9f, 0, -19.9f}}) {
            NavMeshHit hit;
            nav->SamplePosition(p, hit, 2.0f);
            a.nearest.push_back(hit.position);
        }
        a.polygons = nav->polygonCount();
        return a;
    }
};

TEST_F(NavMeshCacheTest, ACachedMeshAnswersExactlyLikeAFreshlyBuiltOne) {
    // With no folder set, this build can neither load nor keep a file, which makes its answers the
    // reference for the rest.
    NavMesh::SetCacheFolder("");
    ASSERT_TRUE(nav->Build());
    EXPECT_FALSE(nav->loadedFromCache());
    const MeshAnswers fresh = Ask();
    EXPECT_TRUE(Files().empty()) << "no folder, no file";

    NavMesh::SetCacheFolder(folder.string());
    ASSERT_TRUE(nav->Build());
    EXPECT_FALSE(nav->loadedFromCache()) << "nothing kept yet";
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(Ask(), fresh);

    ASSERT_TRUE(nav->Build());
    EXPECT_TRUE(nav->loadedFromCache());
    EXPECT_EQ(Ask(), fresh);
    // Agents placed on the loaded mesh walk round the wall as on a built one.
    auto* agent = Agent({-5, 0, 0}, 0.5f);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Steps(400);
    EXPECT_LT(VectorMath::Distance(agent->transform()->position(), {5, 0, 0}), 0.6f);
}

TEST_F(NavMeshCacheTest, ADamagedFileIsBuiltAgainAndMadeWhole) {
    ASSERT_TRUE(nav->Build());
    const MeshAnswers fresh = Ask();
    ASSERT_EQ(Files().size(), 1u);
    const fs::path file = Files()[0];
    const auto size = fs::file_size(file);
    // Another build's whole file under this build's name.
    Apply(0.8f);
    ASSERT_TRUE(nav->Build());
    // The folder now holds two files in no particular order, so the new one is found as the one
    // that isn't the first.
    fs::path other;
    for (const fs::path& f : Files())
        if (f != file) other = f;
    ASSERT_FALSE(other.empty());
    // Back to the first radius, so that the builds below look for the first file again.
    Apply(0.5f);

    struct Case {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"torn", [&] { fs::resize_file(file, size / 2); }},
        {"empty", [&] { fs::resize_file(file, 0); }},
        {"a byte scribbled", [&] {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekg(static_cast<std::streamoff>(size / 2));
             const char byte = static_cast<char>(f.get());
             // A file stream needs a seek between reading and writing, and the read has moved the
             // position on by one. Inverting all bits guarantees that the byte differs from what
             // it was.
             f.seekp(static_cast<std::streamoff>(size / 2));
             f.put(static_cast<char>(~byte));
         }},
        {"another build's file", [&] { fs::copy_file(other, file, fs::copy_options::overwrite_existing); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        // The first build after the damage must refuse the file and write it anew; the second must
        // load it, which shows that the rewritten file is whole.
        ASSERT_TRUE(nav->Build());
        EXPECT_FALSE(nav->loadedFromCache());
        EXPECT_EQ(Ask(), fresh);
        EXPECT_EQ(fs::file_size(file), size) << "written again";
        ASSERT_TRUE(nav->Build());
        EXPECT_TRUE(nav->loadedFromCache());
        EXPECT_EQ(Ask(), fresh);
    }
}

TEST_F(NavMeshCacheTest, ChangedGeometryOrSettingsMissTheCache) {
    ASSERT_TRUE(nav->Build());
    const MeshAnswers before = Ask();
    BoxCollider* crate = nullptr;
    struct Case {
        const char* name;
        std::function<void(bool)> change; // true: change, false: undo
        // False only for the finer grid, where the test requires a cache miss but claims nothing
        // about the answers.
        bool changesAnswers;
    } cases[] = {
        {"the wall moved",
         [&](bool on) { wall->transform()->SetPosition({on ? 3.0f : 0.0f, 1, 0}); }, true},
        {"the wall turned",
         [&](bool on) { wall->transform()->SetRotation(Rotation::Euler({0, on ? 30.0f : 0.0f, 0})); }, true},
        {"a crate added",
         [&](bool on) {
             // The crate is made on the first call with true and only switched off afterwards.
             // Calling with false first would use a null pointer.
             if (on) crate = Box("Crate", {3, 0.5f, 3}, {1, 1, 1});
             crate->gameObject()->SetActive(on);
         },
         true},
        {"a wider agent",
         [&](bool on) { Apply(on ? 0.7f : 0.5f); },
         true},
        {"a finer grid",
         [&](bool on) { Apply(0.5f, on ? 0.15f : 0.2f); },
         false},
    };
    size_t files = Files().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(true);
        ASSERT_TRUE(nav->Build());
        EXPECT_FALSE(nav->loadedFromCache());
        // The count rises by one for each case, since undoing a change loads the first file and
        // adds none.
        EXPECT_EQ(Files().size(), ++files) << "kept beside the other builds";
        if (c.changesAnswers) {
            EXPECT_NE(Ask(), before) << "not the old level's mesh";
        }
        c.change(false);
        ASSERT_TRUE(nav->Build());
        EXPECT_TRUE(nav->loadedFromCache()) << "back to the first level";
        EXPECT_EQ(Ask(), before);
    }
}

// ---- builds on a worker thread

TEST_F(NavMeshCacheTest, AgentsStandWhileAWorkerBuildsTheMeshThenSetOff) {
    LogCapture log;
    auto* agent = Agent({-5, 0, 0}, 0.5f);
    // Held before the build starts, so the worker can't finish before the checks on waiting agents
    // have run.
    NavMesh::HoldWorkerBuilds(true);
    nav->StartBuild();
    ASSERT_TRUE(nav->IsBuilding());
    nav->StartBuild(); // a scene that added no collider keeps the build under way, without waiting for it
    EXPECT_TRUE(agent->SetDestination({5, 0, 0})) << "kept for when the mesh is there";
    Steps(20);
    EXPECT_TRUE(nav->IsBuilding());
    EXPECT_EQ(agent->transform()->position(), Vector3(-5, 0, 0));
    EXPECT_FALSE(agent->isOnNavMesh());
    // The hold must end before the next query, because that query waits for the worker.
    NavMesh::HoldWorkerBuilds(false);
    NavMeshPath path;
    EXPECT_TRUE(nav->CalculatePath({-5, 0, 0}, {5, 0, 0}, path)) << "a query waits for the build";
    EXPECT_FALSE(nav->IsBuilding());
    Steps(400);
    EXPECT_LT(VectorMath::Distance(agent->transform()->position(), {5, 0, 0}), 0.6f);
    // Anything above Info would mean that the waiting agent or the worker complained.
    for (const LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;
    // It was kept like a build on this thread, and answers the same.
    const MeshAnswers worker = Ask();
    // The first build loads the file the worker left. The one after it, with no folder set, is
    // made from scratch, so all three ways are compared.
    ASSERT_TRUE(nav->Build());
    EXPECT_TRUE(nav->loadedFromCache());
    EXPECT_EQ(Ask(), worker);
    NavMesh::SetCacheFolder("");
    ASSERT_TRUE(nav->Build());
    EXPECT_EQ(Ask(), worker);
}

TEST_F(NavMeshCacheTest, AWorkerBuildOfCollidersThatChangedMeanwhileIsDoneAgain) {
    // Without a folder no kept file can stand in for the rebuild this test looks for.
    NavMesh::SetCacheFolder("");
    wall->transform()->SetPosition({3, 1, 0});
    ASSERT_TRUE(nav->Build());
    const MeshAnswers moved = Ask();
    wall->transform()->SetPosition({0, 1, 0});
    NavMesh::HoldWorkerBuilds(true);
    nav->StartBuild();
    // The worker was started with the wall at x 0, so its result is out of date by the time it is
    // released. The answers must match the mesh built earlier with the wall at x 3.
    wall->transform()->SetPosition({3, 1, 0}); // the level changed before the worker is done
    NavMesh::HoldWorkerBuilds(false);
    EXPECT_EQ(Ask(), moved);

    LogCapture log; // a worker's failure is told on this thread, once
    NavMeshSettings none;
    none.walkableLayers = {"5"}; // nothing stands on it
    nav->ApplySettings(none);
    nav->StartBuild();
    NavMeshHit hit;
    EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, hit, 5.0f));
    // Asked twice on purpose: the second query must fail as well, but without logging the error
    // again.
    EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, hit, 5.0f));
    int errors = 0;
    for (const LogEntry& e : log.Entries())
        errors += e.level == LogLevel::Error && e.message.find("NavMesh: no walkable collider") == 0;
    EXPECT_EQ(errors, 1);
}

} // namespace

namespace {

TEST(NavigationContentTypes, RegisteredWithTheirFields) {
    // The types must be registered before the registry can create them by name.
    RegisterNavigationTypes();
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"Engine.NavMeshAgent",
         {"speed", "angularSpeed", "acceleration", "stoppingDistance", "radius", "height", "obstacleAvoidanceType"}},
        {"Engine.NavMeshSettings",
         {"agentRadius", "agentHeight", "agentMaxClimb", "agentMaxSlope", "cellSize", "walkableLayers"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Object> o = TypeRegistry::Instance().Create(c.type);
        ASSERT_TRUE(o) << c.type;
        FieldNames names;
        o->Fields(names);
        // Only the listed names are required; a type may show further fields without failing.
        for (const std::string& f : c.fields)
            EXPECT_TRUE(names.Has(f)) << c.type << "." << f;
    }
}

} // namespace
