// Overlap and ray queries: touching, masks, triggers, result order, and the grid against a
// brute-force answer.
#include "PhysicsTestSupport.h"

#include "platform/physics/PhysicsSettings.h"

#include <algorithm>
#include <random>

using namespace Engine;
using namespace PhysicsTest;

namespace {

struct QueryTest : PhysicsFixture {};

TEST_F(QueryTest, SphereTouchingEachShapeCountsAndJustOutsideDoesNot) {
    // Each collider's nearest surface point lies exactly 1 unit from the query centre at x = 0.
    Sphere("sphere", {3, 0, 0}, 2.0f);                // surface at x = 1
    Box("box", {0, 0, 3}, {4, 4, 4});                 // face at z = 1
    Capsule("capsule", {-3, 0, 0}, 0.5f, 4.0f, 2);    // along z, surface at x = -2.5
    auto* scaled = Sphere("scaled", {0, 5, 0}, 1.0f); // radius 1 scaled by 2 → bottom at y = 3
    // The y scale of 2 doubles the radius, which puts the bottom at 5 - 2 = 3, one unit above the
    // query centre at y = 2.
    scaled->transform()->SetLocalScale({1, 2, 1});
    auto* turned = Box("turned", {0, -3, 0}, {2, 2, 2}); // rotated 45° about x: edge at y = -3 + √2
    // Half the diagonal of a 2 × 2 face is √2 ≈ 1.4142, so the top edge is at about -1.5858, one
    // unit below the query centre at y = -0.5858.
    turned->transform()->SetRotation(Rotation::Euler(45, 0, 0));
    // No frame runs in this test, so the scale and rotation set after the colliders joined must be
    // synced by hand.
    physics->SyncTransforms();

    struct Case {
        Vector3 center;
        float touching;
        const char* name;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1.0f, "sphere"},           {{0, 0, 0}, 1.0f, "box"},
        {{-1.5f, 0, 0}, 1.0f, "capsule"},      {{0, 2, 0}, 1.0f, "scaled"},
        {{0, -0.5857864f, 0}, 1.0f, "turned"},
    };
    for (const Case& c : cases) {
        // Other shapes may be in the result too, so the check searches for one name and does not
        // compare the whole list.
        auto at = Names(physics->OverlapSphere(c.center, c.touching));
        EXPECT_NE(std::find(at.begin(), at.end(), c.name), at.end()) << c.name << " touching";
        // 0.002 less than touching is small enough to catch a loose bound and large enough to
        // stand clear of float rounding.
        auto out = Names(physics->OverlapSphere(c.center, c.touching - 0.002f));
        EXPECT_EQ(std::find(out.begin(), out.end(), c.name), out.end()) << c.name << " just outside";
    }
}

TEST_F(QueryTest, MasksAndTriggersFilterTheResult) {
    // The three spheres lie within the query radius of 2 and differ only in layer and trigger
    // flag, so each missing name below comes from one filter.
    Sphere("default", {0, 0, 0}, 0.5f, 0);
    Sphere("loot", {1, 0, 0}, 0.5f, LOOT);
    Sphere("zone", {-1, 0, 0}, 0.5f, 0, true);

    EXPECT_EQ(Names(physics->OverlapSphere({0, 0, 0}, 2.0f)), (std::vector<std::string>{"default", "loot", "zone"}));
    EXPECT_EQ(Names(physics->OverlapSphere({0, 0, 0}, 2.0f, ~LayerMask::Of(LOOT))),
              (std::vector<std::string>{"default", "zone"}));
    // The last argument set to false leaves triggers out, so "zone" goes even though its layer is
    // in the mask.
    EXPECT_EQ(Names(physics->OverlapSphere({0, 0, 0}, 2.0f, LayerMask::ALL, false)),
              (std::vector<std::string>{"default", "loot"}));
    // The default sphere ends at x = 0.5 and this query begins at x = 0.9, so only "loot" can
    // answer.
    EXPECT_TRUE(physics->CheckSphere({1, 0, 0}, 0.1f, LayerMask::Of(LOOT)));
    EXPECT_FALSE(physics->CheckSphere({1, 0, 0}, 0.1f, LayerMask::Of(GROUND)));
}

TEST_F(QueryTest, ResultsKeepCreationOrderWhateverTheRegistrationOrder) {
    auto* a = Sphere("a", {9, 0, 9}, 0.5f); // far corner of a different cell
    Sphere("b", {0, 0, 0}, 0.5f);
    Sphere("c", {-9, 0, -9}, 0.5f);
    a->SetEnabled(false);
    a->SetEnabled(true); // registered last now
    EXPECT_EQ(Names(physics->OverlapSphere({0, 0, 0}, 20.0f)), (std::vector<std::string>{"a", "b", "c"}));

    // Room for two of the three matches: the call returns how many it wrote, and those are the
    // first two in creation order.
    Collider* buffer[2] = {};
    EXPECT_EQ(physics->OverlapSphereNonAlloc({0, 0, 0}, 20.0f, buffer), 2);
    EXPECT_EQ(buffer[0]->GetName(), "a");
    EXPECT_EQ(buffer[1]->GetName(), "b");
}

TEST_F(QueryTest, DisabledAndMovedCollidersFollowTheWorld) {
    auto* s = Sphere("s", {0, 0, 0}, 0.5f);
    s->gameObject()->SetActive(false);
    // Deactivating takes effect in queries at once, with neither a sync nor a frame in between.
    EXPECT_TRUE(physics->OverlapSphere({0, 0, 0}, 1.0f).empty());
    s->gameObject()->SetActive(true);
    s->transform()->SetPosition({30, 0, 0});
    // A move of the transform reaches the queries through this call, so the old place is empty and
    // the new one is found.
    physics->SyncTransforms();
    EXPECT_TRUE(physics->OverlapSphere({0, 0, 0}, 1.0f).empty());
    EXPECT_EQ(physics->OverlapSphere({30, 0, 0}, 1.0f).size(), 1u);
    s->transform()->SetPosition({-30, 0, 0});
    Steps(1); // a frame syncs by itself
    EXPECT_EQ(physics->OverlapSphere({-30, 0, 0}, 1.0f).size(), 1u);
}

// The grid must never lose a collider: many random shapes, queries compared with a brute-force pass.
TEST_F(QueryTest, GridAnswersMatchBruteForce) {
    // A fixed seed repeats the same sequence on every run. The standard leaves the distributions
    // to the library, so another standard library may give other shapes.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-60, 60), size(0.2f, 3.0f), big(0.2f, 30.0f), angle(0, 360);
    std::vector<Collider*> all;
    for (int i = 0; i < 600; ++i) {
        // Heights are squeezed to ±6 while x and z span ±60, so shapes and queries share a flat
        // layer and meet often.
        Vector3 p{pos(rng), pos(rng) * 0.1f, pos(rng)};
        Collider* c;
        // The kinds take turns, 200 each. Boxes 1, 151, 301 and 451 may be up to 30 wide, to cover
        // colliders far larger than the rest. Capsules get direction 2, as i % 3 is 2 in their
        // branch, and the random rotation then turns them.
        if (i % 3 == 0)
            c = Sphere("s" + std::to_string(i), p, size(rng));
        else if (i % 3 == 1)
            c = Box("b" + std::to_string(i), p, {i % 50 == 1 ? big(rng) : size(rng), size(rng), size(rng)});
        else
            c = Capsule("c" + std::to_string(i), p, size(rng) * 0.5f, size(rng) * 2.0f, i % 3);
        c->transform()->SetRotation(Rotation::Euler(angle(rng), angle(rng), angle(rng)));
        all.push_back(c);
    }
    // The rotations were set after the colliders joined, and the queries below run without a
    // frame.
    physics->SyncTransforms();
    for (int q = 0; q < 200; ++q) {
        Vector3 center{pos(rng), pos(rng) * 0.1f, pos(rng)};
        float radius = size(rng) * 2.0f;
        std::vector<Collider*> expected;
        for (Collider* c : all) {
            Vector3 closest = c->ClosestPoint(center);
            // The small margin is for contacts right at the radius, where the two calculations may
            // round differently.
            if (VectorMath::Distance(closest, center) <= radius + 1e-4f) expected.push_back(c);
        }
        auto got = physics->OverlapSphere(center, radius);
        // The brute-force list follows creation order, which the grid must reproduce too. A
        // mismatch ends the test at the first bad query.
        ASSERT_EQ(Names(got), Names(expected)) << "query " << q;

        // The direction is normalised so that distances are in world units, and its y part is kept
        // small so the ray stays among the shapes.
        Ray ray{center, VectorMath::Normalized({pos(rng), pos(rng) * 0.05f, pos(rng)})};
        float best = Physics::INFINITE_DISTANCE;
        Collider* nearest = nullptr;
        for (Collider* c : all) {
            RaycastHit h;
            // The strict comparison keeps the earlier collider when two are equally far away.
            if (c->Raycast(ray, h, 200.0f) && h.distance < best) best = h.distance, nearest = c;
        }
        RaycastHit hit;
        bool found = physics->Raycast(ray, hit, 200.0f);
        ASSERT_EQ(found, nearest != nullptr) << "ray " << q;
        if (found) {
            EXPECT_EQ(hit.collider, nearest) << "ray " << q;
            EXPECT_NEAR(hit.distance, best, 1e-4f);
        }
    }
}

TEST_F(QueryTest, RayHitsEachShapeWithPointNormalAndDistance) {
    auto* box = Box("box", {0, 0, 10}, {2, 2, 2});
    auto* sphere = Sphere("sphere", {10, 0, 0}, 1.0f);
    auto* capsule = Capsule("capsule", {-10, 0, 0}, 0.5f, 3.0f); // upright, side at x = -9.5
    struct Case {
        Ray ray;
        Collider* expected;
        Vector3 point, normal;
        float distance;
    };
    // The third ray runs at y = 1, where the straight side of the capsule meets its cap (1.5 -
    // 0.5), and must still report a level normal. The fourth falls from y = 10 onto the cap at
    // 1.5, a distance of 8.5.
    const Case cases[] = {
        {{{0, 0, 0}, {0, 0, 1}}, box, {0, 0, 9}, {0, 0, -1}, 9.0f},
        {{{0, 0, 0}, {1, 0, 0}}, sphere, {9, 0, 0}, {-1, 0, 0}, 9.0f},
        {{{0, 1, 0}, {-1, 0, 0}}, capsule, {-9.5f, 1, 0}, {1, 0, 0}, 9.5f},
        {{{-10, 10, 0}, {0, -1, 0}}, capsule, {-10, 1.5f, 0}, {0, 1, 0}, 8.5f}, // the top cap
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(physics->Raycast(c.ray, hit)) << c.expected->GetName();
        EXPECT_EQ(hit.collider, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.expected->GetName();
        // The length of the difference checks all three components against one tolerance.
        EXPECT_NEAR(glm::length(hit.point - c.point), 0.0f, 1e-4f) << c.expected->GetName();
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-4f) << c.expected->GetName();
    }
}

TEST_F(QueryTest, NearestHitWinsAndLimitsApply) {
    // Created from farthest to nearest, so creation order cannot pass for distance order in the
    // checks below.
    Box("far", {0, 0, 20}, {2, 2, 2});
    Box("near", {0, 0, 10}, {2, 2, 2}, LOOT);
    Sphere("zone", {0, 0, 5}, 1.0f, 0, true);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider->GetName(), "zone");
    ASSERT_TRUE(physics->Raycast({{0, 0, 0}, {0, 0, 1}}, hit, Physics::INFINITE_DISTANCE, LayerMask::ALL, false));
    EXPECT_EQ(hit.collider->GetName(), "near");
    // Masking out the loot layer removes "near", and false removes the trigger, which leaves only
    // the farthest box.
    ASSERT_TRUE(physics->Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 100.0f, ~LayerMask::Of(LOOT), false));
    EXPECT_EQ(hit.collider->GetName(), "far");
    // The face of "near" is at z = 9, so a limit of 8.9 ends just in front of it.
    EXPECT_FALSE(physics->Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 8.9f, LayerMask::ALL, false));
    // The ray starts at the centre of "near". The next face, that of "far" at z = 19, is 9 units
    // away and beyond the limit of 5.
    EXPECT_FALSE(physics->Raycast({{0, 0, 10}, {0, 0, 1}}, hit, 5.0f)) << "a ray starting inside misses";

    // Results are sorted by distance, triggers included.
    auto all = physics->RaycastAll({{0, 0, 0}, {0, 0, 1}});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->GetName(), "zone");
    EXPECT_EQ(all[1].collider->GetName(), "near");
    EXPECT_EQ(all[2].collider->GetName(), "far");
}

TEST_F(QueryTest, SettingsNameLayersAndIgnorePairs) {
    PhysicsSettings settings;
    settings.SetAssetPath("PhysicsSettings");
    // The entry with index 40 is reported as an error, and the valid entries still take effect.
    settings.layers = {{6, "Loot"}, {7, "Ground"}, {8, "Player"}, {40, "Bad"}};
    // A pair may name a layer or give its number: "9" has no name here and stands for layer 9. A
    // pair with an unknown name is reported and skipped.
    settings.ignoredPairs = {{"Loot", "Player"}, {"Ground", "9"}, {"Nowhere", "Ground"}};
    // Must exist before ApplySettings, whose errors it collects.
    LogCapture log;
    physics->ApplySettings(settings);
    EXPECT_EQ(physics->NameToLayer("Ground"), 7);
    // Layer 0 has this name without being listed in the settings.
    EXPECT_EQ(physics->NameToLayer("Default"), 0);
    EXPECT_EQ(physics->NameToLayer("Nowhere"), -1);
    EXPECT_EQ(physics->GetMask({"Loot", "Player"}), LayerMask::Of(6) | LayerMask::Of(8));
    EXPECT_TRUE(physics->GetIgnoreLayerCollision(6, 8));
    // Ignoring a pair holds for both orders of its layers.
    EXPECT_TRUE(physics->GetIgnoreLayerCollision(8, 6));
    EXPECT_TRUE(physics->GetIgnoreLayerCollision(7, 9));
    EXPECT_FALSE(physics->GetIgnoreLayerCollision(6, 7));
    // The positions in these messages count from zero, so layers[3] is the fourth entry.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PhysicsSettings PhysicsSettings: layers[3] has index 40"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ignoredPairs[2] names unknown layer \"Nowhere\""));
}

} // namespace
