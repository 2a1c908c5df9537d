// Projections of the Camera: world ↔ viewport ↔ screen round trips and rays, for perspective
// and orthographic cameras, turned cameras and cameras drawing into part of the screen.
#include "RenderTestSupport.h"

using namespace Engine;

namespace {

struct CameraCase {
    const char* name;
    Vector3 position;
    Vector3 target;
    bool orthographic;
    Rect viewport;
};

class CameraProjection : public RenderTest::RenderWorld, public ::testing::WithParamInterface<CameraCase> {};

void ExpectNear(const Vector3& a, const Vector3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_P(CameraProjection, RoundTripsAndRays) {
    const CameraCase& c = GetParam();
    Camera* cam = AddCamera(c.position, c.target);
    cam->orthographic = c.orthographic;
    cam->orthographicSize = 6;
    cam->viewport = c.viewport;

    const Vector3 points[] = {c.target, c.target + Vector3(2, 1, -1), c.target + Vector3(-3, 0.5f, 4)};
    for (const Vector3& p : points) {
        Vector3 vp = cam->WorldToViewportPoint(p);
        ExpectNear(cam->ViewportToWorldPoint(vp), p, 1e-3f, "viewport round trip");
        Vector3 sp = cam->WorldToScreenPoint(p);
        ExpectNear(cam->ScreenToWorldPoint(sp), p, 1e-3f, "screen round trip");
        // Viewport z is the distance along the view axis.
        EXPECT_NEAR(vp.z, glm::dot(p - c.position, cam->transform()->forward()), 1e-3f);

        Ray ray = cam->ScreenPointToRay(sp);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
        // The point lies on the ray through its own screen position.
        Vector3 toPoint = p - ray.origin;
        float along = glm::dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.0f);
        ExpectNear(ray.GetPoint(along), p, 2e-3f, "ray through the point");
    }

    // The target is in the middle of the camera's rectangle of the screen.
    Vector3 centre = cam->WorldToScreenPoint(c.target);
    EXPECT_NEAR(centre.x, (c.viewport.x + c.viewport.width * 0.5f) * world->screen.width, 0.05f);
    EXPECT_NEAR(centre.y, (c.viewport.y + c.viewport.height * 0.5f) * world->screen.height, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraProjection,
    ::testing::Values(CameraCase{"perspective_down", {0, 14, -10}, {0, 0, 0}, false, {0, 0, 1, 1}},
                      CameraCase{"perspective_turned", {5, 3, 8}, {-2, 0, 1}, false, {0, 0, 1, 1}},
                      CameraCase{"perspective_half_screen", {0, 5, -5}, {0, 0, 0}, false, {0.5f, 0.25f, 0.5f, 0.5f}},
                      CameraCase{"orthographic", {0, 10, -10}, {0, 0, 0}, true, {0, 0, 1, 1}},
                      CameraCase{"orthographic_corner", {3, 8, 2}, {0, 0, 0}, true, {0.1f, 0.1f, 0.4f, 0.3f}}),
    [](const auto& info) { return std::string(info.param.name); });

using CameraAxes = RenderTest::RenderWorld;

TEST_F(CameraAxes, LeftHandedScreenAxes) {
    // Looking along +Z with Y up: +X is to the right of the screen and +Y up.
    Camera* cam = AddCamera({0, 0, -10}, {0, 0, 0});
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, centre.x);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, centre.y);
    // The centre of the view maps to the middle of the viewport.
    Vector3 vp = cam->WorldToViewportPoint({0, 0, 0});
    EXPECT_NEAR(vp.x, 0.5f, 1e-5f);
    EXPECT_NEAR(vp.y, 0.5f, 1e-5f);
    EXPECT_NEAR(vp.z, 10.0f, 1e-4f);
    // A ray through the screen centre runs along the camera's forward from the camera.
    Ray r = cam->ScreenPointToRay({270, 480, 0});
    EXPECT_NEAR(r.direction.z, 1.0f, 1e-4f);
    EXPECT_NEAR(r.origin.z, -10.0f, 1e-4f);
}

} // namespace
