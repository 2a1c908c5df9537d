/*
 * Tests a ground point against a four-cornered area by the signs of dot products.
 */
#include "app/CustomPhysics.h"

namespace Framework {
namespace {
float Dot(Engine::Vector2 a, Engine::Vector2 b) { return a.x * b.x + a.y * b.y; }
Engine::Vector2 Flat(const Engine::Vector3& v) { return {v.x, v.z}; }
} // namespace

bool CustomPhysics::PointIntersectsRotatedRectangle(Engine::Vector3 p1, Engine::Vector3 p2, Engine::Vector3 p3,
                                                    Engine::Vector3 p4, float x, float z) {
    Engine::Vector2 c1 = Flat(p1), c2 = Flat(p2), c3 = Flat(p3), c4 = Flat(p4), p(x, z);
    // For corners (0,0), (0,2), (3,2), (3,0), the point (1,3) gives 6, 3, 3 and -2, so the last
    // test rejects it.
    return Dot(c2 - c1, p - c1) >= 0.0f && Dot(c4 - c1, p - c1) >= 0.0f && Dot(c3 - c2, p - c2) >= 0.0f &&
           Dot(c4 - c3, p - c3) >= 0.0f;
}

} // namespace Framework
