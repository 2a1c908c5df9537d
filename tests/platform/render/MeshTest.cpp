// Procedural primitives and model merging: counts, bounds, faceted normals facing out, colours,
// transforms (mirrored ones included) and bad content.
#include "platform/core/Core.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Model.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

using namespace Engine;

namespace {

struct ShapeCase {
    const char* name;
    PrimitiveShape shape;
    // Zero leaves the choice to the shape: the sphere given 0 and 0 is expected to have 80
    // triangles, those of 8 segments and 6 rings.
    int segments, rings;
    int triangles;
    Vector3 extents;
    bool closed; // convex and closed around the origin: every face must face away from it
};

class PrimitiveShapes : public ::testing::TestWithParam<ShapeCase> {};

// Each triangle has its own three vertices carrying its face normal, wound so that
// cross(b - a, c - a) points the same way.
void ExpectFlatShaded(const Mesh& m) {
    // Unshared vertices are what let each face keep its own normal. A failed ASSERT leaves just
    // this helper; the calling test carries on with its other checks.
    ASSERT_EQ(m.vertexCount(), m.triangleCount() * 3);
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    for (int t = 0; t < m.triangleCount(); ++t) {
        int a = m.triangles[t * 3], b = m.triangles[t * 3 + 1], c = m.triangles[t * 3 + 2];
        // A triangle without area has a zero cross product, which normalizes to NaN and so fails
        // the comparison below.
        Vector3 face = glm::normalize(glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]));
        for (int i : {a, b, c}) {
            EXPECT_NEAR(glm::dot(m.normals[i], face), 1.0f, 1e-4f) << "triangle " << t;
        }
    }
}

TEST_P(PrimitiveShapes, CountsBoundsAndNormals) {
    const ShapeCase& c = GetParam();
    auto mesh = CreatePrimitiveMesh(c.shape, c.segments, c.rings);
    EXPECT_EQ(mesh->triangleCount(), c.triangles);
    EXPECT_TRUE(mesh->Validate());
    ExpectFlatShaded(*mesh);
    EXPECT_NEAR(mesh->bounds.center.x, 0, 1e-4f);
    EXPECT_NEAR(mesh->bounds.center.y, 0, 1e-4f);
    EXPECT_NEAR(mesh->bounds.center.z, 0, 1e-4f);
    EXPECT_NEAR(mesh->bounds.extents.x, c.extents.x, 1e-4f);
    EXPECT_NEAR(mesh->bounds.extents.y, c.extents.y, 1e-4f);
    EXPECT_NEAR(mesh->bounds.extents.z, c.extents.z, 1e-4f);
    if (c.closed) {
        // In a convex shape around the origin, an outward normal and the face's centre point the
        // same way, so their dot product is positive. Vertices are read at t * 3 directly, which
        // relies on the mesh storing them in triangle order.
        for (int t = 0; t < mesh->triangleCount(); ++t) {
            Vector3 centroid = (mesh->vertices[t * 3] + mesh->vertices[t * 3 + 1] + mesh->vertices[t * 3 + 2]) / 3.0f;
            EXPECT_GT(glm::dot(mesh->normals[t * 3], centroid), 0.0f) << "triangle " << t << " faces inwards";
        }
    }
}

// Sphere 8 × 6: 2·8·(6−1); cylinder: 4 per segment; cone: 2 per segment; capsule 8 × 2: 4·8·2.
// The 6-sided cylinder has vertices every 60°, so it reaches 0.5 on x but 0.5·sin 60° on z.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveShapes,
    ::testing::Values(ShapeCase{"box", PrimitiveShape::Box, 0, 0, 12, {0.5f, 0.5f, 0.5f}, true},
                      ShapeCase{"sphere", PrimitiveShape::Sphere, 0, 0, 80, {0.5f, 0.5f, 0.5f}, true},
                      ShapeCase{"sphere_coarse", PrimitiveShape::Sphere, 4, 2, 8, {0.5f, 0.5f, 0.5f}, true},
                      ShapeCase{"cylinder", PrimitiveShape::Cylinder, 6, 0, 24, {0.5f, 0.5f, 0.4330127f}, true},
                      ShapeCase{"cone", PrimitiveShape::Cone, 8, 0, 16, {0.5f, 0.5f, 0.5f}, true},
                      ShapeCase{"capsule", PrimitiveShape::Capsule, 8, 2, 64, {0.5f, 1.0f, 0.5f}, true},
                      ShapeCase{"plane", PrimitiveShape::Plane, 2, 0, 8, {0.5f, 0.0f, 0.5f}, false},
                      ShapeCase{"quad", PrimitiveShape::Quad, 0, 0, 2, {0.5f, 0.5f, 0.0f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrimitiveFacing, TooFewSegmentsAreRaisedToThree) {
    // One segment is built as three: 4 × 3 = 12 triangles. On the next line the sphere's 2
    // segments become 3 and its single ring becomes 2, which leaves 2 × 3 × 1 = 6.
    EXPECT_EQ(CreatePrimitiveMesh(PrimitiveShape::Cylinder, 1)->triangleCount(), 12);
    EXPECT_EQ(CreatePrimitiveMesh(PrimitiveShape::Sphere, 2, 1)->triangleCount(), 2 * 3 * (2 - 1));
}

TEST(PrimitiveFacing, PlaneUpQuadTowardsTheCamera) {
    auto plane = CreatePrimitiveMesh(PrimitiveShape::Plane);
    for (const Vector3& n : plane->normals) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    auto quad = CreatePrimitiveMesh(PrimitiveShape::Quad);
    // The quad faces -Z, towards a camera that looks along +Z.
    for (const Vector3& n : quad->normals) EXPECT_NEAR(n.z, -1.0f, 1e-5f);
}

TEST(ModelMerge, PartsKeepTheirTransformsAndColours) {
    LogCapture log;
    Model tree;
    tree.SetName("Tree");
    ModelPart trunk;
    trunk.shape = "cylinder";
    trunk.segments = 6;
    trunk.position = {0, 0.5f, 0};
    trunk.scale = {0.4f, 1.0f, 0.4f};
    trunk.color = "#9c6b3c";
    ModelPart crown;
    crown.shape = "cone";
    crown.position = {0, 2.0f, 0};
    crown.scale = {2.0f, 2.0f, 2.0f};
    crown.color = "#7a8f4a";
    // The order of this list is the order of the merged vertices, which the colour check below
    // depends on.
    tree.parts = {trunk, crown};
    ASSERT_TRUE(tree.Rebuild());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // The trunk has 6 × 4 = 24 triangles. The crown sets no segments and gets 8, so it adds 8 × 2
    // = 16 for a total of 40.
    EXPECT_EQ(tree.triangleCount(), 6 * 4 + 8 * 2);
    ExpectFlatShaded(tree);
    // Trunk from y 0 to 1, crown from 1 to 3 and 2 wide.
    EXPECT_NEAR(tree.bounds.min().y, 0.0f, 1e-4f);
    EXPECT_NEAR(tree.bounds.max().y, 3.0f, 1e-4f);
    EXPECT_NEAR(tree.bounds.extents.x, 1.0f, 1e-4f);

    Color brown, green;
    ParseHexColor("#9c6b3c", brown);
    ParseHexColor("#7a8f4a", green);
    // The trunk's vertices come first, then the crown's.
    const int trunkVerts = 6 * 4 * 3;
    // The first 72 vertices, 24 triangles of three, belong to the trunk. ASSERT stops at the first
    // wrong one instead of reporting each vertex after it.
    for (int i = 0; i < tree.vertexCount(); ++i) {
        const Color& expected = i < trunkVerts ? brown : green;
        ASSERT_NEAR(tree.colors[i].r, expected.r, 1e-5f) << i;
        ASSERT_NEAR(tree.colors[i].g, expected.g, 1e-5f) << i;
        ASSERT_NEAR(tree.colors[i].b, expected.b, 1e-5f) << i;
    }
    // The crown starts at y 1, so a trunk vertex above that would mean it was placed with the
    // wrong part's transform.
    for (int i = 0; i < trunkVerts; ++i) EXPECT_LE(tree.vertices[i].y, 1.0f + 1e-4f);
}

TEST(ModelMerge, RotatedAndMirroredPartsStillFaceOutwards) {
    Model m;
    ModelPart a;
    a.shape = "box";
    a.position = {3, 0, 0};
    a.rotation = {0, 45, 30};
    ModelPart mirrored;
    mirrored.shape = "cone";
    mirrored.position = {-3, 0, 0};
    mirrored.scale = {-1, 1, 1}; // a mirroring transform flips the winding unless handled
    m.parts = {a, mirrored};
    ASSERT_TRUE(m.Rebuild());
    // Catches normals that disagree with the winding. It cannot notice both pointing inwards
    // together, which is what the loop below is for.
    ExpectFlatShaded(m);
    for (int t = 0; t < m.triangleCount(); ++t) {
        Vector3 centroid = (m.vertices[t * 3] + m.vertices[t * 3 + 1] + m.vertices[t * 3 + 2]) / 3.0f;
        // The box comes first with 12 triangles, so later ones belong to the cone. Centroids are
        // taken relative to their own part, as neither part surrounds the model's origin.
        Vector3 partCentre = t < 12 ? Vector3(3, 0, 0) : Vector3(-3, 0, 0);
        EXPECT_GT(glm::dot(m.normals[t * 3], centroid - partCentre), 0.0f) << "triangle " << t;
    }
}

TEST(ModelMerge, BadPartsAreReportedAndSkipped) {
    LogCapture log;
    Model m;
    m.SetAssetPath("Models/Broken");
    ModelPart unknown;
    unknown.shape = "dodecahedron";
    ModelPart badColour;
    badColour.shape = "box";
    badColour.color = "brown";
    m.parts = {unknown, badColour};
    // False says that something was wrong, not that the model is empty: the unknown shape adds
    // nothing, but the part with the bad colour is still built.
    EXPECT_FALSE(m.Rebuild());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Model Models/Broken: part 0: unknown shape \"dodecahedron\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Model Models/Broken: part 1: bad colour \"brown\""));
    // The box is still there, in white.
    EXPECT_EQ(m.triangleCount(), 12);
    EXPECT_EQ(m.colors[0], Colors::White);
}

TEST(MeshValidate, OutOfRangeIndicesAreRejected) {
    LogCapture log;
    Mesh m;
    m.SetName("Bad");
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // With three vertices the valid indices are 0 to 2, so 3 is the first one out of range.
    m.triangles = {0, 1, 3};
    EXPECT_FALSE(m.Validate());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh Bad: triangle index 3 out of range"));
    // Both indices are in range here, so the refusal can come just from their number, which does
    // not make a whole triangle.
    m.triangles = {0, 1};
    EXPECT_FALSE(m.Validate());
}

} // namespace
