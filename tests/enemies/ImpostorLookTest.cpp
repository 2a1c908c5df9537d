// The crowd's far level of detail looks like its near one: the content zombie drawn by the GL
// backend as its baked mesh and as an impostor, turned to baked directions, covers about the same
// pixels with about the same colour (the impostor's normals and light live in the view's own
// frame; a slip there shows as a darker or brighter figure from some sides).
#include "platform/render/RenderTestSupport.h"

#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentModule.h"
#include "platform/render/CrowdShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/window/Window.h"
#include "program/EngineTypes.h"
#include "scenes/GameTypes.h"

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>

using namespace Engine;

namespace {

struct Look {
    int pixels = 0;
    Vector3 mean{0};
};

struct ImpostorLook : RenderTest::RenderWorld {
    std::unique_ptr<AssetDatabase> db;
    Window window;
    Camera* camera = nullptr;
    Material* material = nullptr;
    GameObject* zombie = nullptr;
    const Color background{1, 0, 1, 1};

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Program::RegisterEngineTypes();
        Framework::RegisterGameTypes();
        RegisterCrowdShaders();
        const char* dir = std::getenv("SCRAPWOOD_CONTENT_DIR");
        const std::string content = dir ? dir : "content";
        db = std::make_unique<AssetDatabase>(content);
        db->assetLoaded.Add([content](Asset& asset) {
            if (auto* texture = dynamic_cast<Texture2D*>(&asset)) texture->LoadFile(content);
        });
        InstallContent(*world, *db);
        LogCapture quiet;
        if (!window.Open(WindowOptions{}, *world)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        Render().SetBackend(CreateGlRenderBackend(window.contextAlive()));
        // No multisampling: the mesh's smoothed edges would mix the background into its colour.
        world->qualityLevel = 1;
        world->qualityLevelChanged.Raise(1);
        camera = AddCamera({0, 1.0f, -14}, {0, 1.0f, 0});
        camera->backgroundColor = background;
        material = db->Load<Material>("Art/ZombieCrowd/Material");
        ASSERT_NE(material, nullptr);
        ASSERT_TRUE(material->lod.Active());
        zombie = world->CreateGameObject("Zombie");
        zombie->AddComponent<MeshFilter>()->sharedMesh = db->Load<Mesh>("Art/Zombie/Model");
        zombie->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    void TearDown() override {
        world->Shutdown();
        world.reset();
        window.Close();
        AssetDatabase::SetMain(nullptr);
    }

    // The figure's pixels (all but the background) and their mean colour, with the level of
    // detail switching at `lodDistance`.
    Look Draw(float yaw, float lodDistance, const char* name) {
        material->lod.distance = lodDistance;
        material->lod.fadeWidth = 0.0f;
        zombie->transform->SetEulerAngles({0, yaw, 0});
        Frames(1);
        const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
        Look look;
        if (!Render().Screenshot(path)) return look;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!px) return look;
        const Color32 bg = ToColor32(background);
        for (int i = 0; i < w * h; ++i) {
            const unsigned char* p = px + static_cast<size_t>(i) * 4;
            if (std::abs(p[0] - bg.r) + std::abs(p[1] - bg.g) + std::abs(p[2] - bg.b) < 6) continue;
            look.pixels++;
            look.mean += Vector3(p[0], p[1], p[2]);
        }
        stbi_image_free(px);
        if (look.pixels) look.mean /= static_cast<float>(look.pixels);
        return look;
    }
};

TEST_F(ImpostorLook, ImpostorCoversAndColoursLikeTheMeshFromEverySide) {
    // Baked directions (every 45°), where the impostor shows the view the mesh shows.
    for (float yaw : {0.0f, 45.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(testing::Message() << "yaw " << yaw);
        const std::string tag = std::to_string(static_cast<int>(yaw));
        const Look mesh = Draw(yaw, 1000.0f, ("impostor_look_mesh" + tag + ".png").c_str());
        const Look impostor = Draw(yaw, 1.0f, ("impostor_look_far" + tag + ".png").c_str());

        ASSERT_GT(mesh.pixels, 1000);
        EXPECT_NEAR(impostor.pixels, mesh.pixels, mesh.pixels * 0.15f);
        EXPECT_LT(glm::distance(impostor.mean, mesh.mean), 14.0f)
            << "mesh " << mesh.mean.x << "," << mesh.mean.y << "," << mesh.mean.z << "  impostor " << impostor.mean.x
            << "," << impostor.mean.y << "," << impostor.mean.z;
    }
}

} // namespace
