// The crowd at run time: the two animation drivers, the horde's random look, group culling by
// camera distance, and crowd renderers drawn as one instanced batch whatever their number.
#include "platform/render/RenderTestSupport.h"

#include "enemies/BakedAnimationInfo.h"
#include "enemies/HordeAnimationManager.h"
#include "enemies/ZombieMaterialController.h"
#include "enemies/ZombieMaterialControllerV2.h"
#include "enemies/ZombieRenderManager.h"
#include "platform/render/CrowdShaders.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Texture2D.h"

#include <set>

using namespace Engine;
using namespace Framework;

namespace {

// Reads a value back from the renderer's property block, which is where the drivers and the horde
// leave what the shader is to use.
float BlockFloat(const Renderer* r, const char* name) {
    MaterialPropertyBlock b;
    r->GetPropertyBlock(b);
    return b.GetFloat(name);
}

// All figures share one mesh and one material, and differ only in their property blocks. The batch
// test at the end relies on this. The crowd shaders are registered first, as the material asks for
// its shader by name.
struct Crowd : RenderTest::RenderWorld {
    std::unique_ptr<Mesh> figure = CreatePrimitiveMesh(PrimitiveShape::Box);
    Material material;
    Crowd() {
        RegisterCrowdShaders();
        material.SetShader(CROWD_SHADER);
    }
    MeshRenderer* Figure(Vector3 at, GameObject* parent = nullptr) {
        GameObject* go = world->CreateGameObject("Zombie");
        if (parent) go->transform->SetParent(parent->transform, false);
        go->transform->SetPosition(at);
        go->AddComponent<MeshFilter>()->sharedMesh = figure.get();
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(&material);
        return r;
    }
};

// Follows the second driver through a clip that ends: it must hold the last frame, report that it
// finished, and start over only when told to.
TEST_F(Crowd, NonLoopingV2ClipStopsExactlyAtEndTimeUntilRestarted) {
    BakedAnimationInfo death;
    death.SetFromLayout(2, 16, 0.8f, false); // [2, 2 + 15/16], 1.25 per second
    MeshRenderer* r = Figure({0, 0, 0});
    auto* driver = r->gameObject()->AddComponent<ZombieMaterialControllerV2>();
    driver->colorsCount = 4;
    driver->SetAnimation(&death, 0.0f);
    // A frame of zero length lets the driver write its first values without moving the clip on.
    Frames(1, 0.0);
    const float index = BlockFloat(r, "_MainTexIndex");
    EXPECT_TRUE(index >= 0 && index < 4 && index == std::floor(index));
    Frames(60, 0.05); // 3 s: far past the clip's 0.75 s
    EXPECT_TRUE(driver->isFinished);
    // Compared exactly, because the time is clamped to the end and not merely stopped once past
    // it.
    EXPECT_EQ(BlockFloat(r, "_DT"), death.EndTime);
    Frames(5, 0.05);
    EXPECT_EQ(BlockFloat(r, "_DT"), death.EndTime);
    driver->RestartAnimation();
    EXPECT_FALSE(driver->isFinished);
    Frames(1, 0.1);
    // From the start, 0.1 s at 1.25 per second is 0.125.
    EXPECT_NEAR(BlockFloat(r, "_DT"), death.StartTime + 0.125f, 1e-5f);
    EXPECT_EQ(BlockFloat(r, "_MainTexIndex"), index); // the colour is picked once
}

TEST_F(Crowd, LoopingV2ClipWrapsToStartWithItsSpeedOffset) {
    BakedAnimationInfo run;
    run.SetFromLayout(1, 16, 0.5f, true); // 2 per second over [1, 1.9999]
    MeshRenderer* r = Figure({0, 0, 0});
    auto* driver = r->gameObject()->AddComponent<ZombieMaterialControllerV2>();
    driver->SetAnimation(&run, 0.5f); // 2.5 per second
    Frames(1, 0.0);
    // 0.2 s at 2.5 per second adds 0.5, so the time goes from 1 to 1.5.
    Frames(1, 0.2);
    EXPECT_NEAR(BlockFloat(r, "_DT"), 1.5f, 1e-5f);
    // The frame that reaches the end shows the end itself. The wrap comes one frame later and
    // begins at the start, so what went past the end is dropped.
    Frames(1, 0.2); // 2.0 clamps to the end
    EXPECT_NEAR(BlockFloat(r, "_DT"), run.EndTime, 1e-5f);
    Frames(1, 0.2); // wraps to the start, then runs on
    EXPECT_NEAR(BlockFloat(r, "_DT"), 1.5f, 1e-5f);
    EXPECT_FALSE(driver->isFinished);
}

// The horde's values are put in the block before the driver runs. The driver must therefore read
// the block, change its own entries and write it back; setting a new block would lose the skin and
// the offset.
TEST_F(Crowd, FirstDriverRunsFromItsOffsetScaledByLengthAndKeepsTheHordeValues) {
    Texture2D skin(2, 2);
    MeshRenderer* r = Figure({0, 0, 0});
    MaterialPropertyBlock horde;
    horde.SetFloat("_AnimationOffset", 7.0f);
    horde.SetTexture("_MainTex", &skin);
    r->SetPropertyBlock(horde);
    auto* driver = r->gameObject()->AddComponent<ZombieMaterialController>();
    driver->isLoop = false;
    driver->animationLength = 2.0f;
    driver->animationOffset = 0.5f;
    driver->colorIndex = 3;
    driver->RestartAnimation();
    Frames(1, 0.0);
    Frames(1, 0.2);
    EXPECT_NEAR(BlockFloat(r, "_DT"), 0.6f, 1e-5f); // 0.5 + 0.2 / 2
    EXPECT_EQ(BlockFloat(r, "_Length"), 2.0f);
    EXPECT_EQ(BlockFloat(r, "_MainTexIndex"), 3.0f);
    // 4 s at half speed is far more than is left. The stop is at 2.0 - 0.5 = 1.5.
    Frames(20, 0.2); // stops at L − O
    EXPECT_TRUE(driver->isFinished);
    EXPECT_EQ(BlockFloat(r, "_DT"), 1.5f);
    MaterialPropertyBlock b;
    r->GetPropertyBlock(b);
    // The driver's own offset of 0.5 only moves its clock and is not written under this name, so
    // the horde's 7 stays.
    EXPECT_EQ(b.GetFloat("_AnimationOffset"), 7.0f);
    EXPECT_EQ(b.GetTexture("_MainTex"), &skin);

    // Switching to looping after the stop sets the clip going without a restart: back to 0.5, then
    // 0.1 on.
    driver->isLoop = true; // looping: wraps to the offset instead
    Frames(1, 0.2);
    EXPECT_NEAR(BlockFloat(r, "_DT"), 0.6f, 1e-5f);
}

TEST_F(Crowd, HordeGivesEveryRendererItsOwnOffsetAndOneOfItsVariationsTextures) {
    Texture2D a(2, 2), b(2, 2), c(2, 2);
    GameObject* holder = world->CreateGameObject("Horde");
    holder->SetActive(false); // filled before it wakes, as content would be
    auto* horde = holder->AddComponent<HordeAnimationManager>();
    ZombieVariation green{"Green", {&a, &b}, {}}, grey{"Grey", {&c}, {}};
    for (int i = 0; i < 40; ++i) green.meshRenderers.emplace_back(Figure({float(i), 0, 0}));
    grey.meshRenderers.emplace_back(Figure({0, 0, 5}));
    grey.meshRenderers.emplace_back(nullptr); // an unset slot is skipped
    horde->zombieVariations = {green, grey};
    // The horde does its work on waking, so the variations have to be in place by this line. The
    // local lists still point to the same renderers and can be read afterwards.
    holder->SetActive(true);

    std::set<float> offsets;
    std::set<Texture2D*> textures;
    for (const auto& r : green.meshRenderers) {
        MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        const float o = block.GetFloat("_AnimationOffset");
        EXPECT_TRUE(o >= 0.0f && o <= 10.0f) << o;
        offsets.insert(o);
        textures.insert(block.GetTexture("_MainTex"));
    }
    // The offsets are random, so the test asks for a wide spread and not for 40 different values.
    EXPECT_GT(offsets.size(), 30u); // not in step
    // Both textures must turn up and no other. With 40 draws between two, missing one by chance is
    // next to impossible.
    EXPECT_EQ(textures, (std::set<Texture2D*>{&a, &b}));
    MaterialPropertyBlock block;
    grey.meshRenderers[0]->GetPropertyBlock(block);
    EXPECT_EQ(block.GetTexture("_MainTex"), &c);
}

// The limit itself counts as far: a group at exactly 35 is off. The manager sits on an object of
// its own, so switching groups off doesn't stop it from switching them on again.
TEST_F(Crowd, GroupsAreActiveOnlyNearerThan35UnitsToTheCamera) {
    auto* manager = world->CreateGameObject("Groups")->AddComponent<ZombieRenderManager>();
    struct Case {
        float distance;
        bool active;
    };
    const Case cases[] = {{0.0f, true}, {34.9f, true}, {35.0f, false}, {80.0f, false}};
    for (const Case& c : cases) {
        GameObject* group = world->CreateGameObject("Group");
        group->transform->SetPosition({0, 0, c.distance});
        manager->zombieGroups.emplace_back(group);
    }
    // An empty slot must be passed over by the updates that follow.
    manager->zombieGroups.emplace_back(nullptr);
    AddCamera({0, 0, 0}, {0, 0, 1});
    Frames(3); // physics steps
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(manager->zombieGroups[i]->activeSelf(), cases[i].active) << cases[i].distance;
    // From z = 60 the first group is 60 away and goes off, while the one at 80 is only 20 away and
    // comes on.
    manager->UpdateGroups({0, 0, 60}); // the camera moved along: the far ones come on
    EXPECT_FALSE(manager->zombieGroups[0]->activeSelf());
    EXPECT_TRUE(manager->zombieGroups[3]->activeSelf());
}

// Draws 10 and then 200 figures and expects a single batch both times, with each figure's own
// values kept in its instance.
TEST_F(Crowd, RenderersSharingMeshAndMaterialDrawAsOneBatchWithTheirValuesPerInstance) {
    Camera* camera = AddCamera({0, 20, -30}, {0, 0, 20});
    camera->farClipPlane = 200;
    RenderView view;
    for (int count : {10, 200}) {
        // The second pass adds to the figures of the first, so 190 more are made, not 200.
        while (static_cast<int>(Render().renderers().size()) < count) {
            const int i = static_cast<int>(Render().renderers().size());
            MeshRenderer* r = Figure({float(i % 20) - 10.0f, 0, float(i / 20) * 2.0f});
            // The time is the figure's number and so is unique. A lost or doubled instance would
            // make the set of times smaller than the count.
            r->SetPropertyBlockFloat(Shader::PropertyToID("_DT"), float(i));
            r->SetPropertyBlockFloat(Shader::PropertyToID("_MainTexIndex"), float(i % 4));
        }
        Render().BuildView(*camera, view);
        ASSERT_EQ(view.batches.size(), 1u) << count;
        ASSERT_EQ(view.batches[0].instanceCount, static_cast<std::uint32_t>(count));
        std::set<float> times;
        for (const MeshInstance& inst : view.instances) {
            times.insert(inst.params0.y); // "_DT", the shader's first instance float
            // The two values must stay together in one instance: figure 7 has time 7 and texture
            // 3.
            EXPECT_EQ(inst.params1.x, std::fmod(inst.params0.y, 4.0f)); // "_MainTexIndex"
        }
        EXPECT_EQ(times.size(), static_cast<size_t>(count));
    }
}

} // namespace
