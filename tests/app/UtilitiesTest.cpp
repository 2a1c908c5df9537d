// The shared utilities: Poisson-disc sampling, the rotated-rectangle test, the world-to-canvas
// projection and the small extensions.
#include "AppTestSupport.h"

#include "app/CustomPhysics.h"
#include "app/Extensions.h"
#include "app/Helper.h"
#include "app/PoissonDiscSampling.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include <set>

using namespace Framework;

namespace {

// Tests sampling and geometry helpers with no shared fixture; each test builds the little it
// needs. Where the outcome depends on chance, the engine's generator is seeded first, so a failure
// repeats on the next run. The geometry is checked against numbers worked out by hand. The canvas
// helper is passed no camera, so its test first sets up a world with a tagged one.
TEST(Poisson, PointsStayInsideAndApartForManySeeds) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Engine::Random::InitState(seed);
        // From 1.05 for seed 1 to 2.0 for seed 20, each well below the region's shorter side of 7.
        float radius = 1.0f + seed * 0.05f;
        Engine::Vector2 region(12.0f, 7.0f);
        auto points = PoissonDiscSampling::GeneratePoints(radius, region, 4);
        ASSERT_FALSE(points.empty());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_GE(points[i].x, 0.0f);
            // The far edges are excluded: x lies in [0, 12) and y in [0, 7).
            EXPECT_LT(points[i].x, region.x);
            EXPECT_GE(points[i].y, 0.0f);
            EXPECT_LT(points[i].y, region.y);
            // Starting at i + 1 compares each pair once and no point with itself.
            for (std::size_t j = i + 1; j < points.size(); ++j)
                EXPECT_GE(Engine::VectorMath::Distance(points[i], points[j]), radius) << "seed " << seed;
        }
    }
}

TEST(Poisson, ARegionSmallerThanTheRadiusHasNoPoints) {
    Engine::Random::InitState(7);
    EXPECT_TRUE(PoissonDiscSampling::GeneratePoints(2.0f, {1.5f, 1.5f}, 30).empty());
    // A radius of 0 sets no spacing at all; the answer is an empty list.
    EXPECT_TRUE(PoissonDiscSampling::GeneratePoints(0.0f, {10.0f, 10.0f}, 4).empty());
}

TEST(RotatedRectangle, EdgesCountAsInsideAndTheFarSideIsOpen) {
    // A 2 × 4 rectangle turned 90°: C1 (0,0), C2 (0,2), C3 (4,2), C4 (4,0) in x/z.
    Engine::Vector3 c1(0, 5, 0), c2(0, -1, 2), c3(4, 0, 2), c4(4, 0, 0);
    struct Case {
        float x, z;
        bool inside;
    } cases[] = {
        {2, 1, true},      {0, 1, true}, // on the C1–C2 edge
        {2, 0, true},      {2, 2, true}, // on the long edges
        {100, 1, true},                  // far beyond the untested C3–C4 side
        {-0.1f, 1, false}, {2, -0.1f, false}, {2, 2.1f, false},
    };
    // The corners have different heights (5, -1, 0, 0) because the test looks at x and z alone.
    // Three sides are checked, so (100, 1) passes while (-0.1, 1), just outside C1–C2, doesn't.
    for (const Case& c : cases)
        EXPECT_EQ(CustomPhysics::PointIntersectsRotatedRectangle(c1, c2, c3, c4, c.x, c.z), c.inside)
            << c.x << ", " << c.z;
}

TEST(Extensions, RandomResultTransformsAndNumbers) {
    std::vector<int> one{7};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Extensions::RandomResult(one), 7);
    std::array<int, 3> three{1, 2, 3};
    std::set<int> seen;
    Engine::Random::InitState(3);
    // With 200 draws from three values, a missing one means that an index can't be reached, such
    // as the last.
    for (int i = 0; i < 200; ++i)
        seen.insert(Extensions::RandomResult(three));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Extensions::ToFloat(3), 3.0f);

    auto go = Engine::GameObject::CreateDetached("Axe");
    go->transform->SetLocalPosition({1, 2, 3});
    go->transform->SetLocalEulerAngles({0, 90, 0});
    go->transform->SetLocalScale({2, 2, 2});
    // The offset is added axis by axis: (1 + 0, 2 + 1.5, 3 - 1) = (1, 3.5, 2). The turn of 90° and
    // the scale of 2 play no part.
    EXPECT_EQ(Extensions::GetPositionOffset(*go->transform, 0, 1.5f, -1), Engine::Vector3(1, 3.5f, 2));
    Extensions::ResetLocal(*go->transform);
    EXPECT_EQ(go->transform->localPosition(), Engine::Vec3::Zero);
    EXPECT_EQ(go->transform->localScale(), Engine::Vec3::One);
    // A quaternion with w = 1 is no rotation.
    EXPECT_FLOAT_EQ(go->transform->localRotation().w, 1.0f);
}

TEST(CanvasHelper, TheViewCentreIsTheCanvasCentre) {
    Engine::FakeClock clock;
    Engine::World world({&clock, &clock});
    Engine::GameObject* cam = world.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform->SetPosition({0, 10, -10});
    // Aimed at the origin, so that point lies on the view axis and must land in the middle of the
    // canvas.
    cam->transform->LookAt(Engine::Vec3::Zero);
    cam->AddComponent<Engine::Camera>();
    auto canvasObject = Engine::GameObject::CreateDetachedWith<Engine::RectTransform>("Canvas");
    // The cast holds because the object was created with a RectTransform as its transform.
    auto* rect = static_cast<Engine::RectTransform*>(canvasObject->transform);
    rect->SetSizeDelta({540, 960});
    world.Attach(std::move(canvasObject));

    Engine::Vector2 centre = Helper::ConvertWorldPositionToCanvasPosition(rect, Engine::Vec3::Zero);
    // The result is measured from the canvas centre, not from a corner: the middle is (0, 0), not
    // (270, 480).
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
    Engine::Vector2 right = Helper::ConvertWorldPositionToCanvasPosition(rect, {3, 0, 0});
    EXPECT_GT(right.x, 0.0f);
}

} // namespace
