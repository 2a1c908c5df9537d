// The crowd bakers: the texture layout (rows per clip, width per vertex count, stacking and
// names), baked texels against the engine's own sampling and skinning of the content zombie,
// the tools' errors, and the command-line front's files.
#include "platform/render/RenderTestSupport.h"

#include "bake/CrowdBake.h"
#include "enemies/AnimationClipTextureBaker.h"
#include "enemies/BakedAnimationInfo.h"
#include "enemies/Enemy.h"
#include "enemies/FakeZombieRunner.h"
#include "enemies/MultipleAnimationClipTextureBaker.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentModule.h"
#include "platform/content/Instantiate.h"
#include "platform/render/ComputeShader.h"
#include "platform/render/KtxFile.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Model.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "program/EngineTypes.h"
#include "scenes/GameTypes.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace Engine;
using namespace Framework;
namespace fs = std::filesystem;

namespace {

// The environment variable wins when it is set; without it the relative path "content" is used, so
// the tests then depend on the working directory they are run from.
std::string ContentDir() {
    const char* dir = std::getenv("SCRAPWOOD_CONTENT_DIR");
    return dir ? dir : "content";
}

// Rows come from the clip length in steps of 0.05 s, raised to a power of two: 1.0 s gives 20
// steps and so 32 rows, 2.0 s gives 40 and so 64, while 0.8 s gives 16, which is already a power
// of two and stays. A clip of no length still gets one row.
TEST(BakeLayout, RowsPerClipAndWidthPerVertexCount) {
    struct Case {
        float length;
        int frames;
    };
    // int(T / 0.05) truncates, then the next power of two.
    for (const Case& c : {Case{1.0f, 32}, Case{0.8f, 16}, Case{0.05f, 1}, Case{0.0f, 1}, Case{1.6f, 32}, Case{2.0f, 64}})
        EXPECT_EQ(AnimationBaking::FramesFor(c.length), c.frames) << c.length;
    EXPECT_EQ(AnimationBaking::TextureWidthFor(600), 1024);
    EXPECT_EQ(AnimationBaking::TextureWidthFor(512), 512);
    EXPECT_EQ(AnimationBaking::TextureWidthFor(1), 1);
    AnimationClip a, b;
    a.length = 1.0f;
    b.length = 0.8f;
    // The stacked height is the sum of the clips' rows, 32 + 16, and an empty slot adds nothing.
    EXPECT_EQ(MultipleAnimationClipTextureBaker::CalculateFrames({&a, &b, nullptr}), 48);
}

// A 600-vertex one-bone figure whose bone a clip moves up by its time: row j of a clip must hold
// the pose at T / F × j.
struct SmallRig : RenderTest::RenderWorld {
    Mesh mesh;
    AnimationClip rise, sink;
    ComputeShader kernel;
    GameObject* root = nullptr;
    SmallRig() {
        AnimationBaking::RegisterInfoTexGen();
        kernel.program = AnimationBaking::KERNEL_PROGRAM;
        // The vertices form a grid of 30 columns with 0.01 between neighbours. Vertex 31 is thus
        // column 1 of the second line and rests at y = 0.01, the constant the tests below add to
        // the bone's movement. 600 vertices also need a 1024 wide texture, which leaves unused
        // texels to check.
        for (int i = 0; i < 600; ++i) {
            mesh.vertices.push_back({float(i % 30) * 0.01f, float(i / 30) * 0.01f, 0});
            mesh.normals.push_back({0, 0, 1});
            mesh.tangents.push_back({1, 0, 0, 1});
            mesh.uv.push_back({0, 0});
            mesh.boneIndices.push_back(0);
        }
        mesh.boneNames = {"Body"};
        // Each triangle takes three neighbours on one grid line and so has no area. That is enough
        // here, because the bake tests read texels by vertex and draw no faces; the impostor test
        // puts in real triangles.
        for (int i = 0; i + 2 < 600; i += 3) mesh.triangles.insert(mesh.triangles.end(), {i, i + 1, i + 2});
        mesh.RecalculateBounds();
        rise.SetName("Rise");
        rise.length = 1.0f;
        rise.loop = true;
        // The curve's key, the bone name in the mesh and the child object's name must all be
        // "Body" for the clip to move the vertices. Both clips move one unit per second, so the
        // height reached equals the time sampled: row 5 of 32 is 0.156 s and 0.156 units up.
        rise.Curve("Body").position = {{0.0f, {0, 0, 0}}, {1.0f, {0, 1, 0}}};
        sink.SetName("Sink");
        sink.length = 0.8f;
        sink.Curve("Body").position = {{0.0f, {0, 0, 0}}, {0.8f, {0, -0.8f, 0}}};
        root = world->CreateGameObject("Rig");
        GameObject* body = world->CreateGameObject("Body");
        body->transform->SetParent(root->transform, false);
        auto* skinned = root->AddComponent<SkinnedMeshRenderer>();
        skinned->sharedMesh = &mesh;
        skinned->rootBone = body->transform;
        // Rebind comes last because it needs the mesh, with its bone names, and the root bone to
        // be in place.
        skinned->Rebind();
    }
};

// Bakes a rising and a sinking clip into one texture set, so that a clip stored in the wrong order
// or at the wrong row shows at once as a height of the wrong sign.
TEST_F(SmallRig, MultiClipBakeStacksClipsInOrderOneRowPerFrame) {
    auto* baker = root->AddComponent<MultipleAnimationClipTextureBaker>();
    baker->nameToSave = "Both";
    baker->infoTexGen = &kernel;
    baker->clips = {&rise, &sink};
    ASSERT_TRUE(baker->Bake());
    const auto& set = baker->result;
    ASSERT_TRUE(set.positions && set.normals && set.tangents);
    EXPECT_EQ(set.positions->width(), 1024);
    EXPECT_EQ(set.positions->height(), 48);
    EXPECT_EQ(set.positions->format(), TextureFormat::RGBAHalf);
    EXPECT_EQ(set.positions->GetName(), "Rig.Both.posTex");
    EXPECT_EQ(set.normals->GetName(), "Rig.Both.normTex");
    EXPECT_EQ(set.tangents->GetName(), "Rig.Both.tanTex");
    // Row 5 holds 0.01 + 5/32 = 0.166. The last row is 31/32 of the way, not the clip's end,
    // because the step is the length divided by the row count.
    for (int j : {0, 5, 31}) // rise: y = j / 32
        EXPECT_NEAR(set.positions->GetPixelValue(31, j).y, 0.01f + float(j) / 32.0f, 2e-3f) << j;
    // Row 39 is the sinking clip's row 7, at 0.35 s: 0.01 - 0.35 = -0.34.
    for (int j : {0, 7, 15}) // sink, from row 32: y = −0.8 × j / 16
        EXPECT_NEAR(set.positions->GetPixelValue(31, 32 + j).y, 0.01f - 0.8f * float(j) / 16.0f, 2e-3f) << j;
    // Row 40 lies in the sinking clip. The bone only shifts, so the normal must come out as it was
    // in the mesh.
    EXPECT_EQ(set.normals->GetPixelValue(10, 40), Vector4(0, 0, 1, 1));
    EXPECT_EQ(set.positions->GetPixelValue(600, 3), Vector4(0)); // beyond the vertices: black
    EXPECT_EQ(set.positions->GetPixelValue(1023, 47), Vector4(0));
    // Every clip starts from the rest pose, not where the last one ended.
    EXPECT_NEAR(set.positions->GetPixelValue(31, 32).y, 0.01f, 1e-3f);
}

// Here the texture names carry each clip's own name and the heights are per clip, 32 and 16,
// instead of one stack of 48. The second half breaks one setting at a time and looks for the
// message that names it.
TEST_F(SmallRig, SingleClipBakeMakesOneSetPerClipAndToolsReportWhatIsMissing) {
    auto* single = root->AddComponent<AnimationClipTextureBaker>();
    single->infoTexGen = &kernel;
    single->clips = {&rise, &sink};
    ASSERT_TRUE(single->Bake());
    ASSERT_EQ(single->results.size(), 2u);
    EXPECT_EQ(single->results[0].positions->GetName(), "Rig.Rise.posTex");
    EXPECT_EQ(single->results[0].positions->height(), 32);
    EXPECT_EQ(single->results[1].positions->GetName(), "Rig.Sink.posTex");
    EXPECT_EQ(single->results[1].positions->height(), 16);

    LogCapture log;
    single->infoTexGen = nullptr;
    EXPECT_FALSE(single->Bake());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "infoTexGen"));
    // The kernel is put back before the clips are emptied, so the next failure can only be about
    // the clips.
    single->infoTexGen = &kernel;
    single->clips.clear();
    EXPECT_FALSE(single->Bake());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no clips"));
    GameObject* bare = world->CreateGameObject("Bare");
    auto* lost = bare->AddComponent<MultipleAnimationClipTextureBaker>();
    // Kernel and clip are both set on this object, which leaves the absent skinned mesh as the
    // only reason to fail.
    lost->infoTexGen = &kernel;
    lost->clips = {&rise};
    EXPECT_FALSE(lost->Bake());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no skinned mesh below Bare"));

    // Reset takes the clips of the legacy animation on the object.
    auto* legacy = root->AddComponent<Animation>();
    // The sinking clip is both the default clip and an entry of the list. Reset puts the default
    // first and must not add it twice, so the result is sink, rise. The baker's own list was
    // emptied above, so both entries come from Reset.
    legacy->clip = &sink;
    legacy->clips = {&rise, &sink};
    single->Reset();
    ASSERT_EQ(single->clips.size(), 2u);
    EXPECT_EQ(single->clips[0].Get(), &sink);
    EXPECT_EQ(single->clips[1].Get(), &rise);
}

// The content zombie, baked as the build bakes it, against the pose the engine's animation and
// skinning give for the same clip and time.
struct ContentZombie : RenderTest::RenderWorld {
    std::unique_ptr<AssetDatabase> db;
    GameObject* prefab = nullptr;
    ContentZombie() {
        // The types are registered before the database loads the prefab, since its components are
        // created from them.
        Program::RegisterEngineTypes();
        RegisterGameTypes();
        AnimationBaking::RegisterInfoTexGen();
        db = std::make_unique<AssetDatabase>(ContentDir());
        InstallContent(*world, *db);
        prefab = db->Load<GameObject>("Prefabs/Characters/ZombieBake");
    }
    ~ContentZombie() override {
        // The world goes first, while the database still holds the assets its objects refer to.
        // The database itself dies only after this body, as a member, so the main pointer is
        // cleared here to keep later tests from reaching a dead one.
        world->Shutdown();
        world.reset();
        AssetDatabase::SetMain(nullptr);
    }
    // Each call gives a separate copy and leaves the loaded prefab untouched. The name is set
    // again because the baker builds its set name from the object's name: "Zombie" gives
    // "Zombie.Crowd".
    GameObject* Spawn() {
        GameObject* g = world->Attach(CloneDetached(*prefab));
        g->SetName(prefab->GetName());
        return g;
    }
};

// Computes each expected texel a second way, by sampling the clip on a fresh zombie and skinning
// its mesh on the spot, so an error in the baker's row, time or vertex order shows up as a
// difference.
TEST_F(ContentZombie, BakedTexelsAreTheSkinnedPoseAtTheirClipAndTime) {
    ASSERT_NE(prefab, nullptr);
    GameObject* zombie = Spawn();
    auto* baker = zombie->GetComponent<MultipleAnimationClipTextureBaker>();
    ASSERT_NE(baker, nullptr);
    ASSERT_TRUE(baker->Bake());
    const auto& set = baker->result;
    ASSERT_EQ(set.clips.size(), 3u);
    EXPECT_EQ(set.name, "Zombie.Crowd");
    const int v = set.vertexCount;
    // The fixed vertex 40 in the samples below also relies on the mesh being at least this large.
    EXPECT_GT(v, 300);
    EXPECT_EQ(set.positions->width(), AnimationBaking::TextureWidthFor(v));
    EXPECT_EQ(set.positions->height(), 32 + 16 + 32); // idle 1.0 s, run 0.8 s, death 1.2 s

    struct Triple {
        int clip, frame, vertex;
    };
    // The samples touch all three clips, the first and last vertex, and the first and last row of
    // the whole texture: clip 2, frame 31 is row 48 + 31 = 79.
    const Triple triples[] = {{0, 0, 0}, {0, 17, v / 3}, {1, 5, v - 1}, {1, 11, v / 2}, {2, 20, 40}, {2, 31, v / 5}};
    float moved = 0.0f;
    for (const Triple& t : triples) {
        const AnimationBaking::BakedClip& clip = set.clips[static_cast<size_t>(t.clip)];
        AnimationClip* source = baker->clips[static_cast<size_t>(t.clip)].Get();
        // A new copy for each sample keeps the pose of one from leaking into the next.
        GameObject* fresh = Spawn();
        // Frame 5 of the run is 0.8 / 16 × 5 = 0.25 s, and is read back from row 32 + 5 = 37. The
        // divisor is the row count, so it must match the baker's step exactly.
        ClipSampler(*source, *fresh).Sample(clip.length / float(clip.frames) * float(t.frame));
        Mesh pose;
        fresh->GetComponent<SkinnedMeshRenderer>()->BakeMesh(pose);
        const int row = clip.firstRow + t.frame;
        const Vector4 p = set.positions->GetPixelValue(t.vertex, row);
        const Vector4 n = set.normals->GetPixelValue(t.vertex, row);
        const Vector4 tan = set.tangents->GetPixelValue(t.vertex, row);
        const size_t k = static_cast<size_t>(t.vertex);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(p[c], pose.vertices[k][c], 2e-3f) << clip.name << " " << t.frame << " " << t.vertex;
            EXPECT_NEAR(n[c], pose.normals[k][c], 2e-3f);
            EXPECT_NEAR(tan[c], pose.tangents[k][c], 2e-3f);
        }
        EXPECT_EQ(p.w, 1.0f);
        // Keeps the largest distance of a sampled vertex from its rest position. If the clips
        // moved nothing, both sides would hold the rest pose and every comparison above would
        // still pass.
        moved = std::max(moved, glm::distance(Vector3(p), fresh->GetComponent<SkinnedMeshRenderer>()->sharedMesh->vertices[k]));
        Object::Destroy(fresh);
    }
    EXPECT_GT(moved, 0.05f); // the clips really moved the bones
}

// Runs the whole bake on a copy of the content, since it writes its output into the content
// directory. The process id in the path keeps runs at the same time apart, and leftovers under
// that path are removed first.
TEST(BakeFront, WritesTexturesAndClipAssetsTheGameLoads) {
    Program::RegisterEngineTypes();
    RegisterGameTypes();
    const fs::path content = fs::temp_directory_path() / ("scrapwood-bake-" + std::to_string(::getpid()));
    fs::remove_all(content);
    for (const char* part : {"Art", "Animations", "Prefabs/Characters"}) {
        // Only the parent is made here: the recursive copy creates the last directory itself but
        // not those above it, such as "Prefabs" for "Prefabs/Characters".
        fs::create_directories((content / part).parent_path());
        fs::copy(fs::path(ContentDir()) / part, content / part, fs::copy_options::recursive);
    }
    std::string error;
    ASSERT_TRUE(BakeTool::BakePrefab({content.string(), "Prefabs/Characters/ZombieBake", "Baked/Crowd"}, error)) << error;
    {
        // The scope ends the database before the second bake runs and the directory is deleted.
        AssetDatabase db(content.string());
        auto* run = db.Load<BakedAnimationInfo>("Baked/Crowd/Run");
        ASSERT_NE(run, nullptr);
        // A clip's time range starts at its place in the bake order, and Run is clip 1. Its speed
        // is 1 / 0.8 s = 1.25, so one unit of this time is one pass through the clip.
        EXPECT_EQ(run->StartTime, 1.0f);
        EXPECT_TRUE(run->IsLooped);
        EXPECT_NEAR(run->AnimationSpeed, 1.25f, 1e-5f);
        auto* death = db.Load<BakedAnimationInfo>("Baked/Crowd/Death");
        ASSERT_NE(death, nullptr);
        EXPECT_FALSE(death->IsLooped);
        // Death is clip 2 with 32 rows, so its last row lies at 2 + 31/32 = 2.96875. Ending there
        // holds the final pose and stays short of 3.
        EXPECT_FLOAT_EQ(death->EndTime, 2.0f + 31.0f / 32.0f);
        Texture2D pos;
        ASSERT_TRUE(ReadKtx((content / "Baked/CrowdTextures/Zombie.Crowd.posTex.ktx").string(), pos, error)) << error;
        EXPECT_EQ(pos.height(), 80);
        EXPECT_EQ(pos.format(), TextureFormat::RGBAHalf);
        AssetDatabase::SetMain(nullptr);
    }
    // A prefab that can't be found makes the bake return false, with the prefab's name in the
    // error.
    EXPECT_FALSE(BakeTool::BakePrefab({content.string(), "Prefabs/Characters/Nobody", "Baked/Crowd"}, error));
    EXPECT_NE(error.find("Nobody"), std::string::npos) << error;
    fs::remove_all(content);
}

} // namespace

namespace {

// Checks the references that are set in content, not in code. The search includes inactive
// objects, so a zombie that is switched off in the prefab is checked as well.
TEST_F(ContentZombie, PlacedZombiesAreCompleteAndCalmNearTheStart) {
    GameObject* placed = db->Load<GameObject>("Prefabs/Level/Zombies");
    ASSERT_NE(placed, nullptr);
    GameObject* level = world->Attach(CloneDetached(*placed));
    const auto enemies = level->GetComponentsInChildren<Enemy>(true);
    const auto runners = level->GetComponentsInChildren<FakeZombieRunner>(true);
    EXPECT_EQ(enemies.size(), 6u);
    EXPECT_EQ(runners.size(), 3u);
    for (Enemy* e : enemies) {
        EXPECT_TRUE(e->path && e->animationPlayer && e->animationRelay && e->attackAnimation.clip) << e->GetName();
        EXPECT_EQ(e->baseMovementAnimation.children.size(), 2u);
        auto* skin = e->GetComponentInChildren<SkinnedMeshRenderer>(true);
        ASSERT_NE(skin, nullptr);
        EXPECT_TRUE(skin->IsSkinned());
        EXPECT_NE(skin->DrawnMesh(), nullptr);
        const Vector3 at = e->transform()->position();
        // The distance is taken on the ground from (0, -3), ignoring height. A zombie at x = 12, z
        // = 13 is exactly 20 away and would fail.
        EXPECT_GT(std::hypot(at.x, at.z + 3.0f), 20.0f) << e->GetName(); // far from the spawn point
    }
    for (FakeZombieRunner* r : runners) EXPECT_GE(r->path.size(), 2u) << r->GetName();
}

} // namespace

#include "enemies/ImpostorBaking.h"

namespace {

TEST_F(SmallRig, ImpostorCellsHoldTheFigureSeenFromEachDirectionAndNothingAroundIt) {
    // A box on the small rig's mesh instead: front face towards +Z, 1 × 1 × 0.2, coloured.
    {
        // The mesh is changed in place because the renderer already points to it. Every per-vertex
        // array must end up with the box's vertex count, which is why colours, bone indices and
        // tangents are all made anew below.
        const std::unique_ptr<Mesh> box = CreatePrimitiveMesh(PrimitiveShape::Box);
        mesh.vertices = box->vertices;
        mesh.normals = box->normals;
        mesh.uv = box->uv;
        mesh.triangles = box->triangles;
    }
    // Moves the box to x and y from 0 to 1 and z from -0.1 to 0.1, so the bounds expected below
    // are easy to work out.
    for (Vector3& p : mesh.vertices) p = p * Vector3(1.0f, 1.0f, 0.2f) + Vector3(0.5f, 0.5f, 0);
    mesh.colors.assign(mesh.vertices.size(), Color(0.2f, 0.6f, 0.3f, 1.0f));
    mesh.boneIndices.assign(mesh.vertices.size(), 0);
    mesh.RecalculateBounds();
    mesh.RecalculateTangents();
    root->GetComponent<SkinnedMeshRenderer>()->Rebind();
    auto* baker = root->AddComponent<MultipleAnimationClipTextureBaker>();
    baker->infoTexGen = &kernel;
    baker->clips = {&sink};
    ASSERT_TRUE(baker->Bake());
    ImpostorBaking::Settings s;
    s.directions = 4;
    s.cellWidth = 20;
    s.cellHeight = 20;
    ImpostorBaking::Atlas atlas;
    std::string error;
    ASSERT_TRUE(ImpostorBaking::Bake(baker->result, mesh, s, atlas, error)) << error;
    // Directions run across and the clip's rows run down: 4 cells of 20 texels make 80, and 16
    // rows of 20 make 320. The bounds texture has the same order with a single texel per cell.
    EXPECT_EQ(atlas.cells->width(), 80);
    EXPECT_EQ(atlas.cells->height(), 16 * 20);
    ASSERT_EQ(atlas.bounds->width(), 4);
    ASSERT_EQ(atlas.bounds->height(), 16);
    // Each cell spans the silhouette from its view and a texel more (1/18 of it on each side):
    // view 0 sees the box's 1 × 1 front, view 1 its 0.2 wide side (right is −Z there).
    const float m = 1.0f / 18.0f;
    // A bounds texel holds left, bottom, right and top. Of a cell's 20 texels, 18 carry the
    // figure, so the margin is 1/18 of its size: view 0 spans -0.056 to 1.056 both ways.
    EXPECT_NEAR(glm::distance(atlas.bounds->GetPixelValue(0, 0), Vector4(-m, -m, 1 + m, 1 + m)), 0.0f, 2e-3f);
    // The margin is scaled per axis: the 0.2 wide side gets 0.011 on each side, giving ±0.111,
    // while the height keeps its 0.056.
    EXPECT_NEAR(glm::distance(atlas.bounds->GetPixelValue(1, 0), Vector4(-0.1f - 0.2f * m, -m, 0.1f + 0.2f * m, 1 + m)),
                0.0f, 2e-3f);
    // View 0, row 0: the figure fills the cell but for its margin texels; the normal faces the
    // viewer (nothing along right or up).
    const Vector4 inside = atlas.cells->GetPixelValue(4, 4);
    // A covered texel has x of 0 or more and an empty one has -1. The last two components are the
    // normal's parts along the view's right and up.
    EXPECT_GE(inside.x, 0.0f);
    EXPECT_NEAR(glm::length(Vector2(inside.z, inside.w)), 0.0f, 1e-2f);
    EXPECT_EQ(atlas.cells->GetPixelValue(0, 4).x, -1.0f);  // the margin beside the figure
    EXPECT_EQ(atlas.cells->GetPixelValue(4, 19).x, -1.0f); // and above it
    const Vector4 c = atlas.colors->GetPixelValue(4, 4);
    EXPECT_NEAR(c.y, 0.6f, 0.01f);
    // View 2 looks from behind at the back face, which faces that viewer too.
    const Vector4 behind = atlas.cells->GetPixelValue(2 * 20 + 14, 4);
    // View 2 starts at column 40, so the texel read is column 54, well inside the figure.
    EXPECT_GE(behind.x, 0.0f);
    EXPECT_NEAR(glm::length(Vector2(behind.z, behind.w)), 0.0f, 1e-2f);
    // Row 15 of the sinking clip: the box has gone down 0.75 and the cell has gone with it, so
    // nothing of it is cut off.
    EXPECT_NEAR(atlas.bounds->GetPixelValue(0, 15).y, -0.75f - m, 0.02f);
    // The cells of row 15 start at texel 300. The same place within the cell as in row 0 still
    // hits the box, because the bounds moved down with it.
    EXPECT_GE(atlas.cells->GetPixelValue(4, 15 * 20 + 4).x, 0.0f);
    // A mesh that is not the baked one is refused.
    const std::unique_ptr<Mesh> other = CreatePrimitiveMesh(PrimitiveShape::Quad);
    EXPECT_FALSE(ImpostorBaking::Bake(baker->result, *other, s, atlas, error));
    EXPECT_NE(error.find("does not match"), std::string::npos);
}

} // namespace

namespace {

TEST_F(ContentZombie, CrowdMaterialFadesToImpostorsBakedWithItsDirections) {
    auto* near = db->Load<Material>("Art/ZombieCrowd/Material");
    auto* far = db->Load<Material>("Art/ZombieCrowd/ImpostorMaterial");
    ASSERT_TRUE(near && far);
    EXPECT_TRUE(near->lod.Active());
    EXPECT_EQ(near->lod.material.Get(), far);
    EXPECT_GT(near->lod.fadeWidth, 0.0f); // a cross-fade, no pop
    // The shader's direction count must equal the number of columns the atlas was baked with, or
    // it would look up the wrong cells. The test compares with the default settings, so changing
    // that default means changing the material too.
    EXPECT_EQ(far->GetFloat("_ImpostorDirections"), static_cast<float>(ImpostorBaking::Settings{}.directions));
}

} // namespace
