// The engine's pieces for baked crowds: half floats and half-float textures, KTX files (and
// what a broken one gives), skinned models (bones per part, texture rectangles, rigid skinning
// and its bind pose), CPU compute dispatch, and the material's level of detail in the view.
#include "RenderTestSupport.h"

#include "platform/core/Half.h"
#include "platform/render/ComputeShader.h"
#include "platform/render/KtxFile.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Model.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Texture2D.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Scratch directory that lives as long as the object. The process id keeps test processes running
// at the same time apart, and the object's address does the same for two instances alive at once
// in one process.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("scrapwood-baked-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() {
        // The overload taking an error_code reports failure through ec instead of throwing, so a
        // failed removal can't throw out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Only joins the name to the directory; nothing is created, so a test can also ask for the
    // path of a file that must not exist.
    std::string File(const char* name) const { return (path / name).string(); }
};

// ---- half floats -----------------------------------------------------------------------------
TEST(Half, ConvertsWithRoundingToNearestEven) {
    struct Case {
        float in;
        std::uint16_t bits;
    };
    // Bit patterns are compared rather than values, which also tells -0 from +0. 65504 is the
    // largest finite half and 65520 lies exactly midway to the next step, 65536, so the tie goes
    // up to infinity. 1e-8 is below half of the smallest subnormal (about 2.98e-8) and becomes
    // zero.
    const Case cases[] = {
        {0.0f, 0x0000},          {-0.0f, 0x8000},           {1.0f, 0x3c00},
        {-2.5f, 0xc100},         {65504.0f, 0x7bff},        {65520.0f, 0x7c00},     // rounds up to infinity
        {1e-8f, 0x0000},         {5.9604645e-8f, 0x0001},   {6.1035156e-5f, 0x0400}, // smallest subnormal, normal
        {1.0f + 1.0f / 2048, 0x3c00},                                                // tie to even: down
        {1.0f + 3.0f / 2048, 0x3c02},                                                // tie to even: up
        {std::numeric_limits<float>::infinity(), 0x7c00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToHalf(c.in), c.bits) << c.in;
        // Infinity is left out because 65520 doesn't come back as itself, and values up to 1e-7
        // because the subnormal steps there are too coarse for a relative tolerance. For normal
        // halves the rounding error is at most 1/2048, about 0.0005, which fits inside the 0.001
        // allowed.
        if (c.bits != 0x7c00 && std::fabs(c.in) > 1e-7f) {
            EXPECT_NEAR(HalfToFloat(c.bits), c.in, std::fabs(c.in) * 1e-3f);
        }
    }
    // NaN has many bit patterns and compares unequal to itself, so only its being NaN is checked.
    EXPECT_TRUE(std::isnan(HalfToFloat(FloatToHalf(std::nanf("")))));
    // Patterns below 0x7c00 are the non-negative finite halves, subnormals included. A float holds
    // each of them exactly, so the trip must return the same bits. The step of 7 samples the
    // range.
    for (std::uint32_t h = 0; h < 0x7c00; h += 7) EXPECT_EQ(FloatToHalf(HalfToFloat(static_cast<std::uint16_t>(h))), h);
}

// ---- textures and files ----------------------------------------------------------------------
TEST(HalfTexture, KeepsValuesOutsideZeroToOneAndRoundTripsThroughKtx) {
    Texture2D t(4, 3, TextureFormat::RGBAHalf);
    // Four channels of two bytes make 8 bytes a pixel, 96 in all.
    EXPECT_EQ(t.DataSize(), 4u * 3u * 8u);
    EXPECT_EQ(t.GetPixelValue(2, 1), Vector4(0)); // cleared to transparent black
    // These four values are exact in half precision, so the read below can compare for equality
    // without a tolerance.
    t.SetPixelValue(3, 2, {1.5f, -3.25f, 100.0f, 1.0f});
    t.SetPixelValue(9, 9, {1, 1, 1, 1}); // outside: ignored
    EXPECT_EQ(t.GetPixelValue(3, 2), Vector4(1.5f, -3.25f, 100.0f, 1.0f));
    EXPECT_EQ(t.GetPixel(3, 2).r, 255); // the colour form clamps

    TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteKtx(dir.File("a.ktx"), t, error)) << error;
    EXPECT_FALSE(fs::exists(dir.File("a.ktx.tmp")));
    // Starts as a default texture, so the format and size checked below must come from the file.
    Texture2D back;
    ASSERT_TRUE(ReadKtx(dir.File("a.ktx"), back, error)) << error;
    EXPECT_EQ(back.format(), TextureFormat::RGBAHalf);
    EXPECT_EQ(back.width(), 4);
    EXPECT_EQ(back.height(), 3);
    // Comparing the raw storage shows that the halves are stored as they are, with no conversion
    // on the way.
    EXPECT_EQ(std::memcmp(back.Data(), t.Data(), t.DataSize()), 0);

    Texture2D bytes(2, 2);
    bytes.SetPixel(1, 0, Color32{10, 20, 30, 40});
    ASSERT_TRUE(WriteKtx(dir.File("b.ktx"), bytes, error)) << error;
    // The same object still holds the 4 by 3 half-float image, so loading must replace its format
    // as well as its pixels. The file name is relative to the directory given to LoadFile.
    back.file = "b.ktx";
    ASSERT_TRUE(back.LoadFile(dir.path.string()));
    EXPECT_EQ(back.format(), TextureFormat::RGBA32);
    EXPECT_EQ(back.GetPixel(1, 0).b, 30);
}

// Each case damages one good file in a single place, so the message can be tied to one check in
// the reader. The message must hold the path followed by a colon and then the reason.
TEST(HalfTexture, BrokenKtxFilesGiveOneLineNamingTheFile) {
    TempDir dir;
    Texture2D good(8, 8, TextureFormat::RGBAHalf);
    std::string error;
    ASSERT_TRUE(WriteKtx(dir.File("good.ktx"), good, error));
    std::ifstream in(dir.File("good.ktx"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 64-byte header, a 4-byte image size and 8 by 8 pixels of 8 bytes: 580 bytes with no
    // key/value data. The offsets patched below rely on this layout, so it is asserted first.
    ASSERT_EQ(bytes.size(), 64u + 4u + 8u * 8u * 8u);
    // Returns a damaged copy with four bytes overwritten in the host's byte order; the good bytes
    // stay untouched for the next case. Header fields start after the 12-byte identifier, hence
    // offsets of the form 12 + 4 * n.
    auto with = [&](size_t offset, std::uint32_t value) {
        std::string b = bytes;
        std::memcpy(&b[offset], &value, 4);
        return b;
    };
    struct Case {
        const char* name;
        std::string content;
        const char* expected;
    };
    // The 20-byte file ends inside the header, while the truncated one keeps 570 of 580 bytes and
    // fails only at the pixels. The last case writes 12 into the image size at offset 64, where
    // 512 is expected.
    const Case cases[] = {
        {"short", bytes.substr(0, 20), "too short"},
        {"identifier", "X" + bytes.substr(1), "bad identifier"},
        {"format", with(12 + 4 * 1, 0x1406), "unsupported pixel format"},         // GL_FLOAT
        {"huge", with(12 + 4 * 6, 1u << 30), "outside"},                           // width
        {"keyvalue", with(12 + 4 * 12, 0x7fffffffu), "key/value data runs past"}, // bytesOfKeyValueData
        {"truncated", bytes.substr(0, bytes.size() - 10), "image data runs past"},
        {"size", with(64, 12), "does not match"},
    };
    for (const Case& c : cases) {
        std::string path = dir.File(c.name);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before ReadKtx opens it.
        std::ofstream(path, std::ios::binary) << c.content;
        Texture2D t;
        std::string why;
        EXPECT_FALSE(ReadKtx(path, t, why)) << c.name;
        EXPECT_NE(why.find(path + ": "), std::string::npos) << why;
        EXPECT_NE(why.find(c.expected), std::string::npos) << c.name << ": " << why;
    }
    Texture2D t;
    EXPECT_FALSE(ReadKtx(dir.File("missing.ktx"), t, error));
}

// ---- models and skinning ---------------------------------------------------------------------
ModelPart Part(const char* shape, Vector3 at, Vector3 scale, const char* bone, Vector4 uvRect = Vector4(0)) {
    ModelPart p;
    p.shape = shape;
    p.position = at;
    p.scale = scale;
    p.bone = bone;
    p.uvRect = uvRect;
    return p;
}

TEST(SkinnedModel, PartsNameTheirBonesAndMapIntoTheirTextureRectangles) {
    Model m;
    m.parts = {Part("box", {0, 1, 0}, {1, 1, 1}, "Body", {0, 0, 0.5f, 0.5f}),
               Part("box", {0.8f, 1.2f, 0}, {0.3f, 0.3f, 0.3f}, "Arm", {0.5f, 0.5f, 0.5f, 0.5f}),
               Part("box", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, "")};
    ASSERT_TRUE(m.Rebuild());
    // Bones are numbered in the order in which the parts first name them, so Body is 0 and Arm is
    // 1.
    EXPECT_EQ(m.boneNames, (std::vector<std::string>{"Body", "Arm"}));
    ASSERT_EQ(m.boneIndices.size(), m.vertices.size());
    EXPECT_TRUE(m.Validate());
    // Six faces of two triangles with three unshared vertices each. Vertices follow the order of
    // the parts, so part p starts at p * 36.
    const int perBox = 36;
    EXPECT_EQ(m.boneIndices[0], 0);
    EXPECT_EQ(m.boneIndices[perBox], 1);
    EXPECT_EQ(m.boneIndices[2 * perBox], 0); // no bone: the first one
    // A rectangle is x, y, width, height: the first part stays within 0 to 0.5 and the second
    // within 0.5 to 1. The arm box is 0.3 wide around x = 0.8, so it begins at 0.65; a vertex at
    // 0.95 gives u = 0.5 + 1 * 0.5 = 1.
    for (int v = 0; v < perBox; ++v) {
        EXPECT_GE(m.uv[v].x, 0.0f);
        EXPECT_LE(m.uv[v].x, 0.5f);
        EXPECT_GE(m.uv[perBox + v].y, 0.5f);
        EXPECT_LE(m.uv[perBox + v].y, 1.0f);
        // Projected from the front: x and y of the part decide u and v.
        EXPECT_NEAR(m.uv[perBox + v].x, 0.5f + (m.vertices[perBox + v].x - 0.65f) / 0.3f * 0.5f, 1e-4f);
    }
    m.RecalculateTangents();
    ASSERT_EQ(m.tangents.size(), m.vertices.size());
    for (size_t v = 0; v < m.vertices.size(); ++v) {
        EXPECT_NEAR(glm::length(Vector3(m.tangents[v])), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(Vector3(m.tangents[v]), m.normals[v]), 0.0f, 1e-4f);
    }
    // The front face (normal -Z) grows u along +x.
    for (size_t v = 0; v < static_cast<size_t>(perBox); ++v)
        if (m.normals[v].z < -0.9f) {
            EXPECT_GT(m.tangents[v].x, 0.9f);
        }
}

// A two-bone figure whose hierarchy at construction matches the model's rest pose. The root stands
// at x = 5 while the model is built around the origin, so mixing up world space and the renderer's
// space would show as an offset of 5.
struct Rig : RenderTest::RenderWorld {
    Model model;
    SkinnedMeshRenderer* renderer = nullptr;
    Transform* body = nullptr;
    Transform* arm = nullptr;
    Rig() {
        // The arm box is 1 long around x = 1, so it spans 0.5 to 1.5 and its inner end lies on the
        // shoulder.
        model.parts = {Part("box", {0, 1, 0}, {1, 1, 1}, "Body"), Part("box", {1, 1, 0}, {1, 0.2f, 0.2f}, "Arm")};
        model.Rebuild();
        GameObject* root = world->CreateGameObject("Zombie");
        root->transform->SetPosition({5, 0, 0});
        // Object names matter here: bones are matched to the model's boneNames by name, as the
        // test that renames the arm shows.
        GameObject* b = world->CreateGameObject("Body");
        b->transform->SetParent(root->transform);
        b->transform->SetLocalPosition({0, 1, 0});
        GameObject* a = world->CreateGameObject("Arm");
        a->transform->SetParent(b->transform);
        // Relative to Body at (0, 1, 0), which puts the arm bone at (0.5, 1, 0) in the model's
        // space.
        a->transform->SetLocalPosition({0.5f, 0, 0}); // the shoulder
        body = b->transform;
        arm = a->transform;
        renderer = root->AddComponent<SkinnedMeshRenderer>();
        renderer->sharedMesh = &model;
        renderer->rootBone = body;
    }
};

TEST_F(Rig, VerticesFollowTheirBonesFromTheBindPose) {
    // Rebind must run before any bone moves, since the pose at this moment is the one in which
    // baking has to give back the model's own vertices.
    ASSERT_TRUE(renderer->Rebind());
    Mesh baked;
    renderer->BakeMesh(baked);
    ASSERT_EQ(baked.vertexCount(), model.vertexCount());
    for (int v = 0; v < model.vertexCount(); ++v) EXPECT_NEAR(glm::distance(baked.vertices[v], model.vertices[v]), 0, 1e-5f);

    // Raise the arm 90° about the shoulder (about +Z): the hand end at x = 1.5 goes up to y = 2.
    arm->SetLocalRotation(Rotation::Euler(0, 0, 90));
    body->SetLocalPosition({0, 1.5f, 0}); // and the whole body up by half a unit
    renderer->BakeMesh(baked);
    for (int v = 0; v < model.vertexCount(); ++v) {
        const Vector3 rest = model.vertices[v];
        Vector3 expected = rest + Vector3(0, 0.5f, 0);
        if (model.boneIndices[v] == 1) {
            // The arm bone's rest position in the model's space. The arm turns about this point
            // and then rises with its parent: a rest vertex at (1.5, 1, 0) has d = (1, 0, 0),
            // which turns to (0, 1, 0) and ends at (0.5, 2.5, 0).
            Vector3 shoulder(0.5f, 1.0f, 0);
            Vector3 d = rest - shoulder;
            expected = shoulder + Vector3(0, 0.5f, 0) + Rotation::Euler(0, 0, 90) * d;
        }
        EXPECT_NEAR(glm::distance(baked.vertices[v], expected), 0, 1e-4f) << v;
        EXPECT_NEAR(glm::length(baked.normals[v]), 1.0f, 1e-4f);
    }
    // The body's top reaches only 1.5 + 0.5 = 2, so the arm decides the maximum.
    EXPECT_NEAR(baked.bounds.max().y, 2.5f, 1e-4f); // the raised arm's end
    // Drawing skins the same pose, in the renderer's space.
    const Mesh* drawn = renderer->DrawnMesh();
    // The posed vertices go into another mesh, leaving the shared model at rest.
    ASSERT_NE(drawn, &model);
    // Vertex 40 lies past the body's 36, so it belongs to the arm and has been both turned and
    // lifted.
    EXPECT_NEAR(glm::distance(drawn->vertices[40], baked.vertices[40]), 0, 1e-6f);
    // The renderer's bounds are in world space: the baked ones shifted by the root's x of 5.
    EXPECT_NEAR(renderer->bounds().center.x, 5.0f + baked.bounds.center.x, 1e-4f);
}

TEST_F(Rig, MissingBonesAreReportedOnceAndTheRestPoseIsDrawn) {
    // The skeleton no longer has an object with the name that the model asks for.
    arm->gameObject()->SetName("Elbow");
    LogCapture log;
    EXPECT_FALSE(renderer->Rebind());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no bone Arm"));
    // Drops the error from Rebind, so the count below covers the two draws alone.
    log.Clear();
    EXPECT_EQ(renderer->DrawnMesh(), &model);
    EXPECT_EQ(renderer->DrawnMesh(), &model);
    EXPECT_EQ(log.Count(LogLevel::Error), 0); // already reported
}

// ---- compute ---------------------------------------------------------------------------------
TEST(Compute, DispatchRunsEveryThreadOfEveryGroupAndKernelsCheckTheirBounds) {
    // The kernel copies a tightly packed array of floats, Width to a row, into a texture. Its
    // groups are 4 by 2 by 1 threads.
    ComputeShader::RegisterProgram(
        "Test/Fill", {ComputeKernel{"CSMain", 4, 2, 1, [](const ComputeBindings& b, unsigned x, unsigned y, unsigned) {
                          Texture2D* out = b.GetTexture("Out");
                          const ComputeBuffer* in = b.GetBuffer("In");
                          const int width = b.GetInt("Width");
                          // Whole groups overshoot the data, so surplus threads must leave here.
                          // With a width of 5, x = 5 in row 0 would read the first value of row 1,
                          // and y = 3 would read past the 15 elements.
                          if (static_cast<int>(x) >= width || static_cast<int>(y) >= out->height()) return;
                          float v;
                          std::memcpy(&v, in->Data() + (y * width + x) * 4, 4);
                          out->SetPixelValue(static_cast<int>(x), static_cast<int>(y), Vector4(v));
                      }}});
    ComputeShader cs;
    cs.program = "Test/Fill";
    int k = cs.FindKernel("CSMain");
    ASSERT_EQ(k, 0);
    unsigned gx, gy, gz;
    cs.GetKernelThreadGroupSizes(k, gx, gy, gz);
    EXPECT_EQ(gx, 4u);
    EXPECT_EQ(gy, 2u);
    std::vector<float> data(5 * 3);
    // Each element holds its own index, so a pixel shows where it was read from: (4, 2) gives 2 *
    // 5 + 4 = 14.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i);
    ComputeBuffer buffer(static_cast<int>(data.size()), 4);
    buffer.SetData(data.data(), data.size() * 4);
    // Wider than the data, so columns 5 to 7 show whether threads beyond Width wrote anything.
    Texture2D out(8, 3, TextureFormat::RGBAHalf);
    const auto version = out.Version();
    cs.SetInt("Width", 5);
    cs.SetBuffer(k, "In", &buffer);
    cs.SetTexture(k, "Out", &out);
    // 5 / 4 + 1 and 3 / 2 + 1 give 2 by 2 groups, that is 8 by 4 threads over 5 by 3 values. The
    // formula covers any remainder, but adds a spare group when the size divides evenly.
    ASSERT_TRUE(cs.Dispatch(k, 5 / gx + 1, 3 / gy + 1, 1));
    EXPECT_NE(out.Version(), version);
    EXPECT_EQ(out.GetPixelValue(4, 2).x, 14.0f);
    EXPECT_EQ(out.GetPixelValue(0, 1).x, 5.0f);
    EXPECT_EQ(out.GetPixelValue(5, 0), Vector4(0)); // beyond the width: left black

    LogCapture log;
    EXPECT_EQ(cs.FindKernel("Other"), -1);
    EXPECT_FALSE(cs.Dispatch(3, 1, 1, 1));
    ComputeShader unknown;
    unknown.program = "Nope";
    EXPECT_EQ(unknown.FindKernel("CSMain"), -1);
    // The three failing calls above, an unknown kernel name, a kernel index out of range and an
    // unregistered program, log three errors between them.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

// ---- level of detail in the view -------------------------------------------------------------
struct LodScene : RenderTest::RenderWorld {
    std::unique_ptr<Mesh> figure = CreatePrimitiveMesh(PrimitiveShape::Box);
    std::unique_ptr<Mesh> quad = CreatePrimitiveMesh(PrimitiveShape::Quad);
    Material nearMat, farMat;
    Camera* camera = nullptr;
    RenderView view;
    LodScene() {
        ShaderDefinition def{"Test/LodNear", "void main() { gl_Position = vec4(0.0); }",
                             "void main() { o_Color = vec4(1.0); }", {"_DT", "_LodFade"}, {}};
        ShaderLibrary::Instance().Register(def);
        def.name = "Test/LodFar";
        // The same two floats in the opposite order, so values copied across by slot rather than
        // by name would land in the wrong place.
        def.instanceFloats = {"_LodFade", "_DT"};
        ShaderLibrary::Instance().Register(def);
        nearMat.SetShader("Test/LodNear");
        farMat.SetShader("Test/LodFar");
        nearMat.lod.mesh = quad.get();
        nearMat.lod.material = &farMat;
        nearMat.lod.distance = 10;
        nearMat.lod.fadeWidth = 4;
        camera = AddCamera({0, 0, 0}, {0, 0, 1});
        camera->farClipPlane = 100;
    }
    // Puts a figure on the camera's axis, where its distance equals z, and stores z in "_DT" so
    // that a test can tell from an instance which figure it came from.
    MeshRenderer* At(float z) {
        GameObject* go = world->CreateGameObject("Figure");
        go->transform->SetPosition({0, 0, z});
        go->AddComponent<MeshFilter>()->sharedMesh = figure.get();
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(&nearMat);
        r->SetPropertyBlockFloat(Shader::PropertyToID("_DT"), z);
        return r;
    }
};

TEST_F(LodScene, NearFiguresDrawTheMeshFarOnesTheStandInAndTheBandBothWithTheirFade) {
    for (float z : {5.0f, 9.0f, 11.0f, 13.0f, 20.0f, 40.0f}) At(z);
    Render().BuildView(*camera, view);
    // Six renderers, but one batch for each pair of mesh and material.
    ASSERT_EQ(view.batches.size(), 2u);
    int nearCount = 0, farCount = 0;
    for (const MeshBatch& b : view.batches) {
        const bool isNear = b.mesh == figure.get();
        EXPECT_EQ(b.material, isNear ? &nearMat : &farMat);
        for (std::uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
            const MeshInstance& inst = view.instances[i];
            const float z = isNear ? inst.params0.y : inst.params0.z; // "_DT" in each shader's slot
            const float fade = isNear ? inst.params0.z : inst.params0.y;
            // Both copies of a figure in the band carry the same fade, not complementary ones: z =
            // 11 gives 0.25 and z = 13 gives 0.75 in either batch. Outside the band it clamps to 0
            // or 1.
            EXPECT_NEAR(fade, std::clamp((z - 10.0f) / 4.0f, 0.0f, 1.0f), 1e-5f) << z;
            (isNear ? nearCount : farCount)++;
        }
    }
    // Figures at 11 and 13 are counted on both sides, so six figures make eight instances.
    EXPECT_EQ(nearCount, 4); // 5, 9, 11, 13
    EXPECT_EQ(farCount, 4);  // 11, 13, 20, 40
}

TEST(PropertyBlockInPlace, SetsOneFloatAndKeepsTheRest) {
    FakeClock clock;
    World world({&clock, &clock});
    auto* r = world.CreateGameObject("R")->AddComponent<MeshRenderer>();
    EXPECT_FALSE(r->HasPropertyBlock());
    MaterialPropertyBlock b;
    b.SetInt("_MainTexIndex", 3);
    r->SetPropertyBlock(b);
    r->SetPropertyBlockFloat(Shader::PropertyToID("_DT"), 0.25f);
    // Setting the same property again must overwrite its entry; a second one would make the size
    // below 3.
    r->SetPropertyBlockFloat(Shader::PropertyToID("_DT"), 0.5f);
    // The local block never had "_DT" set, so the value read next must come from the renderer.
    r->GetPropertyBlock(b);
    EXPECT_EQ(b.GetFloat("_DT"), 0.5f);
    EXPECT_EQ(b.GetInt("_MainTexIndex"), 3);
    EXPECT_EQ(b.Entries().size(), 2u);
}

} // namespace
