// The render module's CPU side: property blocks and materials, instancing groups, culling by
// layer and frustum, blob shadows and the quality level, sprite and particle ordering, and the
// hand-over of the UI queue.
#include "RenderTestSupport.h"

#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UiDraw.h"

using namespace Engine;

namespace {

// Fixture with two meshes, two materials and one camera. Tests place renderers, call Build() and
// read `view`, usually without stepping a frame. Build() writes the same `view` each time, so
// references taken from it are not kept across calls.
struct Scene : RenderTest::RenderWorld {
    std::unique_ptr<Mesh> box = CreatePrimitiveMesh(PrimitiveShape::Box);
    std::unique_ptr<Mesh> cone = CreatePrimitiveMesh(PrimitiveShape::Cone);
    Material red, blue;
    Camera* camera = nullptr;
    RenderView view;

    Scene() {
        red.SetColor(Color(1, 0, 0, 1));
        blue.SetColor(Color(0, 0, 1, 1));
        // The camera looks down at 45 degrees towards +Z. Objects around the origin are in sight,
        // larger z is further away, and z = -40 lies behind it.
        camera = AddCamera({0, 10, -10}, {0, 0, 0});
    }
    MeshRenderer* AddMesh(Mesh* mesh, Material* mat, const Vector3& at, int layer = 0) {
        GameObject* go = world->CreateGameObject("Mesh");
        go->layer = layer;
        go->transform->SetPosition(at);
        go->AddComponent<MeshFilter>()->sharedMesh = mesh;
        auto* r = go->AddComponent<MeshRenderer>();
        // Sets the shared material, so renderers given the same pointer can land in one batch.
        // Calling material() later is what gives a renderer its own copy.
        r->SetSharedMaterial(mat);
        return r;
    }
    void Build() { Render().BuildView(*camera, view); }
};

TEST_F(Scene, PropertyBlocksRoundTripAndOverrideTheMaterial) {
    MeshRenderer* r = AddMesh(box.get(), &red, {0, 0, 0});
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
    block.SetFloat("_Flash", 0.75f);
    block.SetColor("_FlashColor", Color(1, 1, 0, 1));
    block.SetInt("_MainTexIndex", 3);
    block.SetVector("_Offset", Vector4(1, 2, 3, 4));
    // The block now holds a float, a colour, an int and a vector, so the read-back below covers
    // each kind of value.
    r->SetPropertyBlock(block);

    MaterialPropertyBlock read;
    r->GetPropertyBlock(read);
    EXPECT_EQ(read.GetFloat("_Flash"), 0.75f);
    EXPECT_EQ(read.GetColor("_FlashColor"), Color(1, 1, 0, 1));
    EXPECT_EQ(read.GetInt("_MainTexIndex"), 3);
    EXPECT_EQ(read.GetVector("_Offset"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(read.GetFloat("_Missing"), 0.0f);
    // Reading, changing one value and writing back keeps the others (the hit-flash tween's step).
    read.SetFloat("_Flash", 0.25f);
    r->SetPropertyBlock(read);

    Build();
    ASSERT_EQ(view.instances.size(), 1u);
    // This reference points into `view.instances`, which the next Build() fills again. The later
    // checks therefore index the view afresh.
    const MeshInstance& inst = view.instances[0];
    EXPECT_EQ(inst.color, Color(1, 0, 0, 1)); // the material's colour: the block has no "_Color"
    // "_Flash" travels in params0.x. The value is 0.25 from the second write, not the 0.75 set
    // first.
    EXPECT_EQ(inst.params0.x, 0.25f);
    EXPECT_EQ(inst.flashColor, Color(1, 1, 0, 1));

    // A block colour replaces the material's; the renderer tint multiplies it.
    read.SetColor("_Color", Color(0.5f, 1, 1, 1));
    r->SetPropertyBlock(read);
    // Block colour (0.5, 1, 1) times tint (1, 0.5, 1) gives (0.5, 0.5, 1). The material's red
    // plays no part once the block has "_Color".
    r->color = Color(1, 0.5f, 1, 1);
    Build();
    EXPECT_EQ(view.instances[0].color, Color(0.5f, 0.5f, 1, 1));

    // An empty block removes the overrides.
    r->SetPropertyBlock(MaterialPropertyBlock());
    EXPECT_FALSE(r->HasPropertyBlock());
    Build();
    // Without a block the flash values return to their defaults, 0 for the amount and white for
    // the colour. Nothing of the earlier block may linger in the instance.
    EXPECT_EQ(view.instances[0].params0.x, 0.0f);
    EXPECT_EQ(view.instances[0].flashColor, Colors::White);
}

TEST_F(Scene, RenderersSharingMeshAndMaterialAreInstancedTogether) {
    // Expected groups: 5 red boxes, 3 blue boxes, 2 red cones and 1 box with its own material,
    // which makes 11 instances in 4 batches.
    for (int i = 0; i < 5; ++i) AddMesh(box.get(), &red, {i * 0.5f, 0, 0});
    for (int i = 0; i < 3; ++i) AddMesh(box.get(), &blue, {0, 0, i * 0.5f});
    for (int i = 0; i < 2; ++i) AddMesh(cone.get(), &red, {-1, 0, i * 0.5f});
    MeshRenderer* own = AddMesh(box.get(), &red, {1, 0, 1});
    // material() gives this renderer a private copy, so the green goes there and `red` keeps its
    // colour for the others. The copy is also a different material for batching, hence a batch of
    // one.
    own->material()->SetColor(Color(0, 1, 0, 1)); // its own copy: no longer shared
    EXPECT_EQ(red.color(), Color(1, 0, 0, 1));

    Build();
    ASSERT_EQ(view.batches.size(), 4u);
    int counts[4];
    std::uint32_t next = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Each batch must start where the previous one ended. Together with the total below, this
        // shows that no instance is skipped or drawn twice.
        EXPECT_EQ(view.batches[i].firstInstance, next); // batches cover the instances in order
        next += view.batches[i].instanceCount;
        counts[i] = static_cast<int>(view.batches[i].instanceCount);
    }
    EXPECT_EQ(next, view.instances.size());
    // The test does not fix the order of the batches, so the counts are sorted before they are
    // compared.
    std::sort(counts, counts + 4);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(counts[2], 3);
    EXPECT_EQ(counts[3], 5);
    // Instance colours must match the material of the batch that covers them. Right counts alone
    // would not show an instance placed in the wrong group.
    for (const MeshBatch& b : view.batches)
        for (std::uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
            EXPECT_EQ(view.instances[i].color, b.material->color());
}

TEST_F(Scene, CustomShaderInstanceFloatsAndTexturesSplitBatches) {
    ShaderDefinition def;
    def.name = "Test/Crowd";
    def.vertexSource = "void main() { gl_Position = vec4(0.0); }";
    def.fragmentSource = "void main() { o_Color = vec4(1.0); }";
    // The order of the names decides the slots, counted on from params0.y since "_Flash" holds
    // params0.x: "_DT" is y, "_Length" z, "_MainTexIndex" w, and "_AnimationOffset" continues in
    // params1.x.
    def.instanceFloats = {"_DT", "_Length", "_MainTexIndex", "_AnimationOffset"};
    def.textures = {"_MainTex"};
    // The shader is registered before the material names it. The material's shaderId() must then
    // be the id returned here.
    int id = ShaderLibrary::Instance().Register(def);
    Material crowd;
    crowd.SetShader("Test/Crowd");
    crowd.SetFloat("_Length", 2.0f);
    EXPECT_EQ(crowd.shaderId(), id);

    Texture2D skinA(2, 2), skinB(2, 2);
    // The floats differ per renderer and must not split a batch, while the texture must. Renderers
    // 0 and 2 use skinA, 1 and 3 use skinB, so two batches of two result.
    for (int i = 0; i < 4; ++i) {
        MeshRenderer* r = AddMesh(box.get(), &crowd, {i * 0.5f, 0, 0});
        MaterialPropertyBlock b;
        b.SetFloat("_DT", 0.1f * i);
        b.SetInt("_MainTexIndex", i);
        b.SetFloat("_AnimationOffset", 5.0f);
        b.SetTexture("_MainTex", i % 2 ? &skinB : &skinA);
        r->SetPropertyBlock(b);
    }
    Build();
    ASSERT_EQ(view.batches.size(), 2u); // one per texture
    for (const MeshBatch& b : view.batches) {
        EXPECT_EQ(b.shaderId, id);
        EXPECT_EQ(b.instanceCount, 2u);
        // The batch carries a block so that textures can be bound per batch. All its instances
        // agree on "_MainTex", or they would not share it.
        ASSERT_NE(b.block, nullptr);
        EXPECT_EQ(b.block->GetTexture("_MainTex"), b.texture);
        for (std::uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
            const MeshInstance& inst = view.instances[i];
            // "_MainTexIndex" was set to the loop's i, so it tells which renderer this instance
            // came from, whatever order the batches have.
            int index = static_cast<int>(inst.params0.w);
            EXPECT_NEAR(inst.params0.y, 0.1f * index, 1e-6f); // "_DT" from the block
            EXPECT_EQ(inst.params0.z, 2.0f);                 // "_Length" from the material
            EXPECT_EQ(inst.params1.x, 5.0f);                 // "_AnimationOffset"
            EXPECT_EQ(b.texture, index % 2 ? &skinB : &skinA);
        }
    }
}

TEST_F(Scene, CullingByLayerMaskFrustumAndEnabledState) {
    AddMesh(box.get(), &red, {0, 0, 0}, 0);
    AddMesh(box.get(), &red, {1, 0, 0}, 7);
    MeshRenderer* off = AddMesh(box.get(), &red, {-1, 0, 0}, 0);
    AddMesh(box.get(), &red, {0, 0, -40}, 0); // behind the camera
    // Of the four meshes one is disabled and one is behind the camera, which leaves two.
    off->SetEnabled(false);
    Build();
    EXPECT_EQ(view.instances.size(), 2u);
    // The mask has one bit per layer, so 1 << 7 keeps just the mesh on layer 7.
    camera->cullingMask = 1 << 7;
    Build();
    EXPECT_EQ(view.instances.size(), 1u);
    camera->cullingMask = ~0;
    // Enabled again but on an inactive object, the renderer still must not be drawn. Both states
    // have to allow it.
    off->SetEnabled(true);
    off->gameObject()->SetActive(false);
    Build();
    EXPECT_EQ(view.instances.size(), 2u);
    off->gameObject()->SetActive(true);
    Build();
    EXPECT_EQ(view.instances.size(), 3u);
    Object::Destroy(off->gameObject());
    // Destroy() takes effect at the end of a frame, so a frame must pass before the count drops
    // from 3 to 2.
    Frames(1);
    Build();
    EXPECT_EQ(view.instances.size(), 2u);
}

TEST_F(Scene, BlobShadowsUnderCastersAndOffAtLowQuality) {
    GameObject* settingsObject = world->CreateGameObject("RenderSettings");
    auto* settings = settingsObject->AddComponent<RenderSettings>();
    // Heights are measured from the ground at 0.5, so the third caster below, with its bottom at
    // 8.5, is 8 units up and past the fade height of 4.
    settings->environment.groundHeight = 0.5f;
    settings->environment.shadowFadeHeight = 4.0f;
    MeshRenderer* standing = AddMesh(box.get(), &red, {2, 1.0f, 3}); // bottom at 0.5: on the ground
    standing->castShadows = true;
    MeshRenderer* flying = AddMesh(box.get(), &red, {0, 2.5f, 0}); // bottom 1.5 above the ground
    flying->castShadows = true;
    MeshRenderer* high = AddMesh(box.get(), &red, {0, 9.0f, 0}); // beyond the fade height
    high->castShadows = true;
    AddMesh(box.get(), &red, {1, 1.0f, 0}); // casts none

    Build();
    ASSERT_EQ(view.shadows.size(), 2u);
    const ShadowInstance* onGround = nullptr;
    const ShadowInstance* raised = nullptr;
    // The two shadows are told apart by x, 2 for the standing box and 0 for the flying one. The
    // conditional picks which pointer is assigned, and one that stays null fails the assertion
    // below.
    for (const ShadowInstance& s : view.shadows) (s.centerRadius.x == 2 ? onGround : raised) = &s;
    ASSERT_TRUE(onGround && raised);
    // The shadow lies 0.02 above the ground height of 0.5. In centerRadius, x, y and z are the
    // centre and w is the radius.
    EXPECT_NEAR(onGround->centerRadius.y, 0.52f, 1e-4f);
    EXPECT_EQ(onGround->centerRadius.z, 3.0f);
    EXPECT_GT(onGround->centerRadius.w, 0.5f); // wider than the caster's half size
    EXPECT_GT(onGround->params.x, raised->params.x); // higher casters leave fainter shadows

    // The level is written first and the event raised after it, so listeners that look at the
    // world already find the new level.
    world->qualityLevel = 1;
    world->qualityLevelChanged.Raise(1);
    EXPECT_FALSE(Render().shadowsEnabled());
    Build();
    EXPECT_TRUE(view.shadows.empty());
}

TEST_F(Scene, SpritesAndParticlesSortBackToFrontAfterSortingOrder) {
    Texture2D atlas(4, 4);
    Sprite sprite;
    sprite.texture = &atlas;
    sprite.pixelsPerUnit = 4; // one unit square
    // All sprites share one Sprite and so one texture. This lets the batch checks below depend on
    // drawing order alone.
    auto addSprite = [&](const Vector3& at, int order) {
        auto* s = AddObject<SpriteRenderer>("Sprite", at);
        s->sprite = &sprite;
        s->sortingOrder = order;
        return s;
    };
    SpriteRenderer* nearSprite = addSprite({0, 0, -2}, 0);
    SpriteRenderer* farSprite = addSprite({0, 0, 5}, 0);
    SpriteRenderer* onTop = addSprite({0, 0, 8}, 1);
    SpriteRenderer* invisible = addSprite({1, 0, 0}, 0);
    invisible->color.a = 0; // a faded padlock draws nothing
    auto* fx = AddObject<ParticleSystem>("Fx", {0, 0, 2});
    fx->main.playOnAwake = false;
    // No frame is stepped before Build(), so the three particles have neither moved nor aged when
    // they are sorted.
    fx->Emit(3);

    Build();
    // Three of the four sprites count, as the one with alpha 0 is dropped. With three particles
    // that makes 6 quads of 6 vertices, 36 in all.
    EXPECT_EQ(view.spriteCount, 3);
    EXPECT_EQ(view.particleCount, 3);
    ASSERT_EQ(view.billboardVertices.size(), (3u + 3u) * 6u);
    // Quads in drawing order: far sprite, particles, near sprite, then the higher sorting order.
    auto quadCentreZ = [&](size_t quad) {
        float z = 0;
        // The six vertices form two triangles, so two corners count twice. Those lie opposite each
        // other on the diagonal, and the mean is still the centre.
        for (size_t i = 0; i < 6; ++i) z += view.billboardVertices[quad * 6 + i].position.z;
        return z / 6;
    };
    // Quad 0 is the sprite at z = 5, quads 1 to 3 are particles and quad 4 is the sprite at z =
    // -2. Quad 5 is at z = 8, the furthest away, yet drawn last because sorting order outranks
    // depth.
    EXPECT_NEAR(quadCentreZ(0), farSprite->transform()->position().z, 0.6f);
    EXPECT_NEAR(quadCentreZ(4), nearSprite->transform()->position().z, 0.6f);
    EXPECT_NEAR(quadCentreZ(5), onTop->transform()->position().z, 0.6f);
    // Consecutive quads of one texture share a batch: the near sprite and the one on top.
    ASSERT_EQ(view.billboardBatches.size(), 3u);
    // The particles lie between the far sprite and the other two in drawing order. The far sprite
    // therefore keeps a batch of its own although its texture is the same.
    EXPECT_EQ(view.billboardBatches[1].particleDot, true);
    EXPECT_EQ(view.billboardBatches[1].vertexCount, 18u);
    EXPECT_EQ(view.billboardBatches[2].texture, &atlas);
    EXPECT_EQ(view.billboardBatches[2].vertexCount, 12u);
}

TEST_F(Scene, SpriteQuadsFlipAndFaceTheCamera) {
    Texture2D tex(8, 4);
    Sprite sprite;
    sprite.texture = &tex;
    sprite.pixelsPerUnit = 4; // 2 × 1 units
    // With the pivot in the corner the quad spans 0 to 2 in x and 0 to 1 in y, so c[2], the corner
    // opposite the pivot, shows size and direction at once.
    sprite.pivot = {0, 0};
    auto* s = AddObject<SpriteRenderer>("Sprite", {0, 0, 0});
    s->sprite = &sprite;
    Vector3 c[4];
    s->WorldCorners(Vec3::Right, Vec3::Up, c);
    EXPECT_EQ(c[2], Vector3(2, 1, 0));
    // The flip mirrors the quad about its pivot, which moves the corner from x = 2 to x = -2.
    s->flipX = true;
    s->WorldCorners(Vec3::Right, Vec3::Up, c);
    EXPECT_EQ(c[2], Vector3(-2, 1, 0));
    s->flipX = false;
    s->billboard = true;
    Vector3 right(0, 0, 1), up(0, 1, 0);
    // A billboard is spanned by the axes passed in: 2 times (0, 0, 1) plus 1 times (0, 1, 0) gives
    // (0, 1, 2).
    s->WorldCorners(right, up, c);
    EXPECT_EQ(c[2], Vector3(0, 1, 2));
}

TEST_F(Scene, LightAndEnvironmentReachTheView) {
    // Built before any light or settings object exists: the view then uses default lighting
    // values, with fog on.
    Build();
    EXPECT_TRUE(view.lighting.environment.fog);
    auto* light = AddObject<Light>("Sun");
    light->transform()->SetForward({0, -1, 0});
    light->intensity = 2.0f;
    light->color = Color(1, 0.5f, 0.25f, 1);
    auto* settings = AddObject<RenderSettings>("Settings");
    settings->environment.fogColor = Color(0.1f, 0.2f, 0.3f, 1);
    Build();
    EXPECT_NEAR(view.lighting.lightDirection.y, -1.0f, 1e-5f);
    // The intensity is multiplied into the colour: 2 times (1, 0.5, 0.25) is (2, 1, 0.5). Alpha
    // stays 1.
    EXPECT_EQ(view.lighting.lightColor, Color(2, 1, 0.5f, 1));
    EXPECT_EQ(view.lighting.environment.fogColor, Color(0.1f, 0.2f, 0.3f, 1));
    // A quality level without fog turns it off whatever the scene says.
    QualitySettings q;
    q.levels = {QualityLevel{"NoFog", true, 1.0f, false, 0}};
    // The scene's settings changed the fog colour but not its fog switch, so it is the quality
    // level that turns the fog off here.
    Render().SetQualitySettings(&q);
    Build();
    EXPECT_FALSE(view.lighting.environment.fog);
}

TEST_F(Scene, UiQueueSurvivesItsFrameAndIsEmptiedWhenTheNextStarts) {
    auto& queue = world->Module<UiDrawQueue>();
    // The result is dropped. The call makes sure the world has its render module before the frame
    // is stepped.
    Render();
    const Vector3 corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    queue.AddQuad(corners, uvs, Color32{255, 0, 0, 255}, nullptr, false, 0);
    EXPECT_EQ(queue.commands.size(), 1u);
    Frames(1);
    // Queued quads last until the next frame starts, so whoever draws UI has to queue it again for
    // each frame.
    EXPECT_TRUE(queue.commands.empty());
    EXPECT_TRUE(queue.vertices.empty());
}

TEST(RenderNull, ScreenshotIsUnavailableHeadless) {
    Log::SetConsoleEnabled(false);
    // The capture is declared before the world, so it is destroyed after it and also sees what the
    // world logs on the way out.
    LogCapture log;
    FakeClock clock;
    World world({&clock, &clock});
    auto& render = world.Module<RenderModule>();
    // The headless backend draws nothing, so there is no image to save. Screenshot() must say so
    // by returning false and logging an error.
    EXPECT_FALSE(render.backend().drawsFrames());
    EXPECT_FALSE(render.Screenshot("/tmp/never.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Screenshot /tmp/never.png: not available"));
}

} // namespace
