// The real window and GL backend under SDL's offscreen driver: a small scene built in code is
// drawn, captured to PNG and checked by region. Also the window's option parsing and key maps.
#include "RenderTestSupport.h"

#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UiDraw.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/window/SdlKeys.h"
#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>


using namespace Engine;

namespace {

// Pushes the frame's UI like the UI module does: an overlay quad, a textured overlay quad and a
// world-space quad.
class UiPusher : public Component {
public:
    Texture2D* texture = nullptr;
    Vector3 worldCentre{0};

protected:
    // The same four quads are queued again on each update. The scene test counts four UI commands
    // for one frame and samples pixels of all four after the second.
    void Update() override {
        auto& q = world()->Module<UiDrawQueue>();
        // Corners run anticlockwise from the bottom left. Each position array below uses the same
        // order, so a uv belongs to the corner at its own index.
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const Vector3 plain[4] = {{20, 20, 0}, {120, 20, 0}, {120, 120, 0}, {20, 120, 0}};
        q.AddQuad(plain, uv, Color32{10, 200, 30, 255}, nullptr, false, 0);
        const Vector3 textured[4] = {{420, 20, 0}, {520, 20, 0}, {520, 120, 0}, {420, 120, 0}};
        q.AddQuad(textured, uv, Color32{255, 255, 255, 255}, texture, false, 0);
        // Clipped to its left half (a scroll view's mask).
        const Vector3 clipped[4] = {{200, 20, 0}, {300, 20, 0}, {300, 120, 0}, {200, 120, 0}};
        // Covers x 200 to 250 of a quad that spans 200 to 300: a sample at x 220 must show the
        // quad and one at x 280 must not.
        const Rect clip{200, 20, 50, 100};
        q.AddQuad(clipped, uv, Color32{250, 250, 250, 255}, nullptr, false, 0, &clip);
        Vector3 c = worldCentre;
        const Vector3 bar[4] = {c + Vector3(-0.6f, -0.2f, 0), c + Vector3(0.6f, -0.2f, 0), c + Vector3(0.6f, 0.2f, 0),
                                c + Vector3(-0.6f, 0.2f, 0)};
        q.AddQuad(bar, uv, Color32{230, 20, 230, 255}, nullptr, true, 0);
    }
};

// A decoded picture: four bytes per pixel, rows stored from the top down, w * h * 4 bytes in all.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Pixel at screen coordinates (origin bottom-left, like the engine's screen points).
    Color32 At(float sx, float sy) const {
        // A point just off the screen reads the nearest edge pixel. The image must not be empty,
        // since the clamp's upper bound would then fall below its lower one.
        int x = std::clamp(static_cast<int>(sx), 0, w - 1);
        // Turns a height counted from the bottom into a row counted from the top: in an image 960
        // high, y 70 reads row 889.
        int y = std::clamp(h - 1 - static_cast<int>(sy), 0, h - 1);
        const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Asks the decoder for four channels whatever the file holds, because At steps through the bytes
// by four. On failure it returns false and leaves the pixels unset.
bool LoadPng(const std::string& path, Image& out) {
    int n = 0;
    // The flip flag is global state in stb_image, so it is set before the load: At relies on the
    // top row coming first.
    stbi_set_flip_vertically_on_load(0);
    unsigned char* data = stbi_load(path.c_str(), &out.w, &out.h, &n, 4);
    if (!data) return false;
    out.px.assign(data, data + static_cast<size_t>(out.w) * out.h * 4);
    stbi_image_free(data);
    return true;
}

// Brightness in whole numbers, with green weighted most. The weights add up to 10, so white stays
// 255: (765 + 1530 + 255) / 10.
int Luma(Color32 c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

// Runs each test on a real GL context. The window opens before the backend is made, because the
// backend needs the window's context, and TearDown undoes this in reverse.
struct GlScene : RenderTest::RenderWorld {
    Window window;
    void SetUp() override {
        // The last argument keeps a driver already set in the environment, so the tests can also
        // be run on another one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        LogCapture quiet;
        // Skipping leaves SetUp at once and the test body is not run, but TearDown still is, so it
        // has to cope with a window that did not open.
        if (!window.Open(WindowOptions{}, *world)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        auto backend = CreateGlRenderBackend(window.contextAlive());
        ASSERT_NE(backend, nullptr);
        Render().SetBackend(std::move(backend));
    }
    void TearDown() override {
        world->Shutdown();
        world.reset(); // GL objects go while the context is current
        window.Close();
    }
};

TEST_F(GlScene, WindowFillsScreenAndDevice) {
    EXPECT_EQ(world->screen.width, 540);
    EXPECT_EQ(world->screen.height, 960);
    EXPECT_EQ(window.DrawableSize(), Vector2Int(540, 960));
    EXPECT_FALSE(world->device.graphicsDeviceName.empty());
    EXPECT_EQ(world->device.graphicsDeviceName, window.glRenderer());
    EXPECT_GT(world->device.systemMemorySize, 0);
    // Zero is accepted for the graphics memory, unlike for the system memory above; just a
    // negative size fails.
    EXPECT_GE(world->device.graphicsMemorySize, 0);
}

TEST_F(GlScene, ResizeUpdatesTheScreenAndReportsIt) {
    // The native window is found through the current GL context, so the fixture's context must be
    // current on this thread.
    SDL_Window* native = SDL_GL_GetCurrentWindow();
    ASSERT_NE(native, nullptr);
    SDL_SetWindowSize(native, 600, 800);
    std::vector<PlatformEvent> events;
    // SDL reports a size change through its event queue, so the events are polled before the
    // screen size is checked.
    window.PollEvents([&](const PlatformEvent& e) { events.push_back(e); });
    bool resized = false;
    for (const PlatformEvent& e : events)
        if (e.type == PlatformEvent::Type::WindowResized) {
            // The flag is needed because the two checks below do not run at all when no resize
            // event arrives.
            resized = true;
            EXPECT_EQ(e.x, 600);
            EXPECT_EQ(e.y, 800);
        }
    EXPECT_TRUE(resized);
    EXPECT_EQ(world->screen.width, 600);
    EXPECT_EQ(world->screen.height, 800);
    // The next frame draws at the new size.
    AddCamera({0, 0, -10}, {0, 0, 0});
    Frames(1);
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_resized.png").string();
    ASSERT_TRUE(Render().Screenshot(path));
    Image img;
    ASSERT_TRUE(LoadPng(path, img));
    EXPECT_EQ(img.w, 600);
    EXPECT_EQ(img.h, 800);
}

TEST_F(GlScene, DrawsTheSceneAndCapturesIt) {
    // Three different channel values, so that swapped channels would show up in the background
    // check.
    const Color background(0.55f, 0.5f, 0.45f, 1);
    Camera* cam = AddCamera({0, 6, -10}, {0, 0, 0});
    cam->backgroundColor = background;
    auto* env = AddObject<RenderSettings>("RenderSettings");
    // The far corners of the ground are about 18 units from the camera, so linear fog that starts
    // at 30 leaves the sampled colours alone.
    env->environment.fogStartDistance = 30;
    env->environment.fogEndDistance = 80;

    auto plane = CreatePrimitiveMesh(PrimitiveShape::Plane, 4);
    auto box = CreatePrimitiveMesh(PrimitiveShape::Box);
    Material olive, red, grey;
    olive.SetColor(Color(0.478f, 0.561f, 0.290f, 1));
    red.SetColor(Color(1, 0, 0, 1));
    grey.SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    // The mesh and material are handed over as plain pointers to what the test holds, so both must
    // stay in scope while frames are drawn. The renderer is returned for settings such as
    // castShadows.
    auto addMesh = [&](Mesh* mesh, Material* mat, Vector3 at, Vector3 scale) {
        GameObject* go = world->CreateGameObject("Mesh");
        go->transform->SetPosition(at);
        go->transform->SetLocalScale(scale);
        go->AddComponent<MeshFilter>()->sharedMesh = mesh;
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(mat);
        return r;
    };
    addMesh(plane.get(), &olive, {0, 0, 0}, {12, 1, 12});
    // Scaled by 2 around y 1, the box stands on the ground from y 0 to 2 with its front at z -1.
    // The points sampled later rest on these numbers.
    addMesh(box.get(), &red, {0, 1, 0}, {2, 2, 2})->castShadows = true;
    addMesh(box.get(), &grey, {-3, 2, -4}, {1, 1, 1})->castShadows = true; // floats: its shadow is visible

    Texture2D green(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) green.SetPixel(x, y, Color32{0, 255, 0, 255});
    green.filterLinear = false;
    Sprite sprite;
    sprite.texture = &green;
    // Four pixels at 4 pixels per unit make the sprite one unit wide and high.
    sprite.pixelsPerUnit = 4;
    auto* sr = AddObject<SpriteRenderer>("Sprite", {-3, 1, 0});
    sr->sprite = &sprite;
    sr->billboard = true;

    auto* fx = AddObject<ParticleSystem>("Burst", {3, 1, 0});
    fx->main.playOnAwake = false;
    // With no speed and no emission shape, all particles of the burst stay on one point, which the
    // test can then sample. The long lifetime keeps them there for both frames.
    fx->main.startSpeed = 0.0f;
    fx->main.startLifetime = 5.0f;
    fx->main.startSize = 1.0f;
    fx->shape.enabled = false;
    fx->emission.rateOverTime = 0;
    fx->emission.bursts = {ParticleBurst{0, 20, 1, 0.01f}};
    fx->Play();

    Texture2D uiTexture(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) uiTexture.SetPixel(x, y, Color32{0, 0, 255, 255});
    auto* ui = AddObject<UiPusher>("Ui");
    ui->texture = &uiTexture;
    ui->worldCentre = {0, 3.2f, 0};

    Frames(1);
    EXPECT_EQ(fx->particleCount(), 20);
    const RenderStats& stats = Render().stats();
    EXPECT_EQ(stats.cameras, 1);
    // One batch for each pair of mesh and material: plane with olive, box with red, box with grey.
    // The two boxes share a mesh but not a material.
    EXPECT_EQ(stats.batches, 3);
    EXPECT_EQ(stats.shadows, 2);
    EXPECT_EQ(stats.sprites, 1);
    EXPECT_EQ(stats.particles, 20);
    EXPECT_EQ(stats.uiCommands, 4);
    // A lower bound of 10 calls, three of them for the mesh batches and four for the UI commands.
    // Extra draws by the backend do not fail the test.
    EXPECT_GE(stats.drawCalls, 3 + 1 + 2 + 4);

    // A changed texture is uploaded again on its next use.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) uiTexture.SetPixel(x, y, Color32{255, 255, 0, 255});
    // The first frame has already drawn the blue pixels. Without a new upload the textured quad
    // would still be blue in the capture, and the check for yellow below would fail.
    uiTexture.Apply();
    Frames(1);

    // The test does not create the render_smoke folder, so in a fresh temporary directory
    // Screenshot has to.
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_smoke" / "frame.png").string();
    // Removes the capture of an earlier run, which could otherwise be read as this one's. A
    // missing file is no error here.
    std::filesystem::remove(path);
    ASSERT_TRUE(Render().Screenshot(path));
    Image img;
    ASSERT_TRUE(LoadPng(path, img));
    ASSERT_EQ(img.w, 540);
    ASSERT_EQ(img.h, 960);

    // Projects through the drawing camera, so the sampled pixels follow when the camera of this
    // test is moved.
    auto screenOf = [&](Vector3 p) { return cam->WorldToScreenPoint(p); };
    auto near = [](int a, int b, int tol) { return std::abs(a - b) <= tol; };

    // Background above the ground's far edge.
    Color32 bg = img.At(30, 930), expectedBg = ToColor32(background);
    // A tolerance of 1 is needed because 0.5 × 255 is 127.5, which may be rounded either way.
    EXPECT_TRUE(near(bg.r, expectedBg.r, 1) && near(bg.g, expectedBg.g, 1) && near(bg.b, expectedBg.b, 1))
        << int(bg.r) << "," << int(bg.g) << "," << int(bg.b);

    // The red box: lit red, nothing of the other channels (vertex colours white × "_Color" red).
    Vector3 boxFront = screenOf({0, 1, -1});
    Color32 boxPx = img.At(boxFront.x, boxFront.y);
    EXPECT_GT(boxPx.r, 90);
    EXPECT_LT(boxPx.g, 8);
    EXPECT_LT(boxPx.b, 8);
    // Its top faces the light more than its front: flat faces differ.
    Vector3 boxTop = screenOf({0, 2, 0.5f});
    EXPECT_NE(img.At(boxTop.x, boxTop.y).r, boxPx.r);

    // Ground: olive, darker in the flying box's shadow.
    Vector3 groundOpen = screenOf({-3, 0, -1.5f});
    // The ground straight below the floating grey box, whose centre is at (-3, 2, -4). The open
    // sample has the same x but lies 2.5 units further back.
    Vector3 shadowCentre = screenOf({-3, 0, -4});
    Color32 ground = img.At(groundOpen.x, groundOpen.y), shaded = img.At(shadowCentre.x, shadowCentre.y);
    // Just the order of the channels is checked, green over red over blue as in the olive colour,
    // because lighting changes their values.
    EXPECT_GT(ground.g, ground.r);
    EXPECT_GT(ground.r, ground.b);
    // The shadow must take at least about 15% of the brightness. Multiplying before dividing keeps
    // the integer result exact enough: a ground of 100 gives a limit of 85.
    EXPECT_LT(Luma(shaded), Luma(ground) * 85 / 100) << Luma(shaded) << " vs " << Luma(ground);

    // The sprite: its texture's green, unlit.
    Vector3 spriteCentre = screenOf({-3, 1, 0});
    Color32 s = img.At(spriteCentre.x, spriteCentre.y);
    EXPECT_GT(s.g, 240);
    EXPECT_LT(s.r, 10);
    EXPECT_LT(s.b, 10);

    // The particle burst: 20 white dots on one point.
    Vector3 burst = screenOf({3, 1, 0});
    Color32 p = img.At(burst.x, burst.y);
    EXPECT_GT(p.r, 230);
    EXPECT_GT(p.g, 230);
    EXPECT_GT(p.b, 230);

    // Overlay UI: exact colours, the textured quad with its re-uploaded pixels.
    Color32 plain = img.At(70, 70);
    EXPECT_EQ(plain.r, 10);
    EXPECT_EQ(plain.g, 200);
    EXPECT_EQ(plain.b, 30);
    Color32 textured = img.At(470, 70);
    EXPECT_EQ(textured.r, 255);
    EXPECT_EQ(textured.g, 255);
    EXPECT_EQ(textured.b, 0);
    Color32 inside = img.At(220, 70), outside = img.At(280, 70);
    EXPECT_EQ(inside.r, 250);
    EXPECT_NE(outside.r, 250);
    // World-space UI over the box, without fog or lighting.
    Vector3 bar = screenOf({0, 3.2f, 0});
    Color32 b = img.At(bar.x, bar.y);
    EXPECT_EQ(b.r, 230);
    EXPECT_EQ(b.g, 20);
    EXPECT_EQ(b.b, 230);
}

// Lit batches draw with programs built for what they use (the view's fog mode, a texture, the
// screen-door fade): each must look as the full program would. A box seen through each fog
// mode blends to the fog colour by the mode's own curve; a textured box shows its texture; in
// one batch the faded box's pixels go and its untouched neighbour stays.
TEST_F(GlScene, LitProgramsKeepFogTextureAndFade) {
    Camera* cam = AddCamera({0, 0, -10}, {0, 0, 0});
    cam->backgroundColor = Color(0, 0, 0, 1);
    auto* env = AddObject<RenderSettings>("RenderSettings");
    // Blue fog over red boxes on black: the red channel shows how much of the box is left and the
    // blue one how much fog was mixed in.
    env->environment.fogColor = Color(0, 0, 1, 1);
    auto box = CreatePrimitiveMesh(PrimitiveShape::Box);
    Material red, textured, grey;
    red.SetColor(Color(1, 0, 0, 1));
    Texture2D green(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) green.SetPixel(x, y, Color32{0, 255, 0, 255});
    green.filterLinear = false;
    textured.SetMainTexture(&green);
    grey.SetColor(Color(0.6f, 0.6f, 0.6f, 1));
    auto addBox = [&](Material* mat, Vector3 at) {
        GameObject* go = world->CreateGameObject("Box");
        go->transform->SetPosition(at);
        go->transform->SetLocalScale({1.6f, 1.6f, 1.6f});
        go->AddComponent<MeshFilter>()->sharedMesh = box.get();
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(mat);
        return r;
    };
    addBox(&red, {0, 0, 0});
    addBox(&textured, {-2.5f, 0, 0});
    // Normals that are not its faces' own (all "up"): this box must be lit by its pixels.
    auto bent = CreatePrimitiveMesh(PrimitiveShape::Box);
    // The stored normals now disagree with the faces. MarkChanged must follow, as the mesh is
    // edited in place after it was built.
    for (Vector3& n : bent->normals) n = Vector3(0, 1, 0);
    bent->MarkChanged();
    GameObject* bentBox = world->CreateGameObject("Bent");
    bentBox->transform->SetPosition({0, 2.4f, 0});
    bentBox->transform->SetLocalScale({1.6f, 1.6f, 1.6f});
    bentBox->AddComponent<MeshFilter>()->sharedMesh = bent.get();
    bentBox->AddComponent<MeshRenderer>()->SetSharedMaterial(&red);
    MeshRenderer* faded = addBox(&grey, {2.5f, 1.5f, 0});
    // Same mesh and material as the faded box, so the two can share a batch although just one of
    // them carries a property block.
    addBox(&grey, {2.5f, -1.5f, 0});
    MaterialPropertyBlock fade;
    fade.SetFloat("_Fade", 1.0f); // every pixel above the origin's height - 1 dropped
    // The faded box is centred at y 1.5 and spans 0.7 to 2.3. The limit lies at 1.5 - 1 = 0.5,
    // below its lowest pixel, so the whole box has to go.
    fade.SetFloat("_FadeHeight", -1.0f);
    faded->SetPropertyBlock(fade);

    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_lit_programs.png").string();
    // Each call draws a new frame first, so changes made to the environment since the last capture
    // are in the picture.
    auto capture = [&](Vector3 at) {
        Frames(1);
        Image img;
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value. If the screenshot fails, the file of the capture before is not loaded
        // in its place.
        EXPECT_TRUE(Render().Screenshot(path) && LoadPng(path, img));
        Vector3 s = cam->WorldToScreenPoint(at);
        // An unloaded image has no pixels to index, so a default colour is returned instead.
        return img.w ? img.At(s.x, s.y) : Color32{};
    };
    const Vector3 redFront{0, 0, -0.8f}; // 9.2 units from the camera
    env->environment.fog = false;
    // Taken without fog as the reference: the fog cases below expect this red scaled by their
    // visibility.
    const Color32 clear = capture(redFront);
    ASSERT_GT(clear.r, 60);
    EXPECT_LT(clear.b, 8);
    // The front face under the default light: ambient plus the light by the face's angle to it.
    const RenderEnvironment& e = env->environment;
    // The direction points the way the light travels, so it is negated to face the light. For the
    // front face this gives about 0.45.
    const float facing = glm::dot(Vector3(0, 0, -1), -VectorMath::Normalized(Vector3(0.55f, -0.7f, 0.45f)));
    EXPECT_NEAR(clear.r, 255 * std::min(1.0f, e.ambientLight.r + 1.0f * facing), 3);
    // Lit by its stored upward normals, this face would get a light share of about 0.70 instead of
    // 0.45 and come out brighter than the plain box.
    EXPECT_NEAR(capture({0, 2.4f, -0.8f}).r, clear.r, 2) << "the box with bent normals is lit by them";

    Color32 tex = capture({-2.5f, 0, -0.8f});
    EXPECT_GT(tex.g, 60);
    EXPECT_LT(tex.r, 8);
    // The background is black, so dropped pixels leave a sum near zero.
    Color32 gone = capture({2.5f, 1.5f, -0.8f}), kept = capture({2.5f, -1.5f, -0.8f});
    EXPECT_LT(gone.r + gone.g + gone.b, 8) << "the faded box is drawn";
    EXPECT_GT(kept.r, 40) << "its neighbour in the batch went too";

    struct FogCase {
        FogMode mode;
        float density, start, end;
        // The share of the box's own colour that is left. Linear: (14.2 - 9.2) / (14.2 - 4.2) =
        // 0.5. Exponential: 0.05 × 9.2 = 0.46, so e^-0.46, about 0.63. Squared: about 0.81.
        float visibility; // at 9.2 units
    } cases[] = {
        {FogMode::Linear, 0, 4.2f, 14.2f, 0.5f},
        {FogMode::Exponential, 0.05f, 0, 0, std::exp(-0.46f)},
        {FogMode::ExponentialSquared, 0.05f, 0, 0, std::exp(-0.46f * 0.46f)},
    };
    for (const FogCase& c : cases) {
        env->environment.fog = true;
        env->environment.fogMode = c.mode;
        env->environment.fogDensity = c.density;
        env->environment.fogStartDistance = c.start;
        env->environment.fogEndDistance = c.end;
        Color32 fogged = capture(redFront);
        // The colour is a mix of box and fog. At visibility 0.5 half of the clear red stays, and
        // the check below expects about 127 of blue.
        EXPECT_NEAR(fogged.r, clear.r * c.visibility, 4) << EnumNamesOf(c.mode).names[static_cast<int>(c.mode)];
        EXPECT_NEAR(fogged.b, 255 * (1 - c.visibility), 4) << EnumNamesOf(c.mode).names[static_cast<int>(c.mode)];
    }
}

TEST_F(GlScene, CamerasDrawInDepthOrderIntoTheirRectangles) {
    Camera* back = AddCamera({0, 0, -10}, {0, 0, 0}, "MainCamera");
    back->backgroundColor = Color(1, 0, 0, 1);
    Camera* inset = AddCamera({0, 0, -10}, {0, 0, 0}, "Untagged");
    inset->backgroundColor = Color(0, 0, 1, 1);
    // The upper right quarter, pixels 270 to 540 across and 480 to 960 up. Of the two samples
    // below, (400, 800) lies inside it and (100, 100) outside.
    inset->viewport = {0.5f, 0.5f, 0.5f, 0.5f};
    inset->depth = 1;
    // Covers the whole screen and is drawn last, so if it cleared the colour too, both samples
    // would lose what the first two cameras left.
    Camera* overlay = AddCamera({0, 0, -10}, {0, 0, 0}, "Untagged");
    overlay->depth = 2;
    overlay->clearFlags = CameraClearFlags::Depth; // keeps what the others drew
    Frames(1);
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_cameras.png").string();
    ASSERT_TRUE(Render().Screenshot(path));
    Image img;
    ASSERT_TRUE(LoadPng(path, img));
    Color32 left = img.At(100, 100), inner = img.At(400, 800);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(left.b, 0);
    EXPECT_EQ(inner.r, 0);
    EXPECT_EQ(inner.b, 255);
}

// A shader that pulls its instances draws each copy of the mesh with its own instance's values,
// as an instanced one does, also when its batch does not start the frame's instance buffer.
TEST_F(GlScene, PulledInstancesDrawLikeInstancedOnes) {
    // Red and green come from the instance's colour and blue from its _Value, so one pixel of a
    // box shows whether both reached the right instance.
    ShaderDefinition def{"Test/Instanced",
                         "out vec3 v_Color;\n"
                         "void main() {\n"
                         "    LoadInstance();\n"
                         "    v_Color = vec3(a_InstanceColor.rg, a_Params0.y);\n"
                         "    gl_Position = u_ViewProj * a_Model * vec4(a_Position, 1.0);\n"
                         "}\n",
                         "in vec3 v_Color;\nvoid main() { o_Color = vec4(v_Color, 1.0); }\n",
                         {"_Value"},
                         {}};
    ShaderLibrary::Instance().Register(def); // registered first: its batch comes first
    // The second shader keeps the same source and differs in its name and pullsInstances alone, so
    // a difference in the picture comes from how the instances are read.
    def.name = "Test/Pulled";
    def.pullsInstances = true;
    ShaderLibrary::Instance().Register(def);
    Material instanced, pulled;
    instanced.SetShader("Test/Instanced");
    pulled.SetShader("Test/Pulled");

    Camera* cam = AddCamera({0, 2.5f, -12}, {0, 2.5f, 0});
    auto box = CreatePrimitiveMesh(PrimitiveShape::Box);
    struct Case {
        Material* material;
        Vector3 at;
        Color color;
        float value;
    };
    // Two instanced boxes come before the three pulled ones, so the pulled batch begins at
    // instance 2. If it read from 0, it would draw with the values of the instanced boxes.
    const Case cases[] = {
        {&instanced, {-2, 5, 0}, {1, 0, 0, 1}, 0.2f}, {&instanced, {2, 5, 0}, {0, 1, 0, 1}, 0.4f},
        {&pulled, {-3, 0, 0}, {1, 1, 0, 1}, 0.6f},    {&pulled, {0, 0, 0}, {0, 0, 0, 1}, 0.8f},
        {&pulled, {3, 0, 0}, {0, 1, 0, 1}, 1.0f},
    };
    for (const Case& c : cases) {
        GameObject* go = world->CreateGameObject("Box");
        go->transform->SetPosition(c.at);
        go->AddComponent<MeshFilter>()->sharedMesh = box.get();
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(c.material);
        r->color = c.color;
        // Set on the renderer and not on the shared material, so boxes of one material can differ
        // in value and still be drawn together.
        r->SetPropertyBlockFloat(Shader::PropertyToID("_Value"), c.value);
    }
    Frames(1);
    // Five boxes in two calls, one per shader: a box drawn on its own would raise the count.
    EXPECT_EQ(Render().stats().drawCalls, 2);
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_pulled.png").string();
    ASSERT_TRUE(Render().Screenshot(path));
    Image img;
    ASSERT_TRUE(LoadPng(path, img));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box at x " << c.at.x << ", y " << c.at.y);
        const Vector3 centre = cam->WorldToScreenPoint(c.at);
        // The shader has no lighting, so the colour is known exactly: a value of 0.2 must give a
        // blue of 51.
        const Color32 px = img.At(centre.x, centre.y), expected = ToColor32(Color(c.color.r, c.color.g, c.value, 1));
        EXPECT_NEAR(px.r, expected.r, 1);
        EXPECT_NEAR(px.g, expected.g, 1);
        EXPECT_NEAR(px.b, expected.b, 1);
    }
}

// The text must match as a whole, with either case of x. Zero, negative sizes and anything left
// over are refused, and so is 20000, while 1920 still passes.
TEST(WindowOptions, ParseWindowSize) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {{"540x960", true, 540, 960}, {"1920X1080", true, 1920, 1080}, {"x960", false, 0, 0},
                 {"540x", false, 0, 0},       {"0x10", false, 0, 0},          {"540x960x2", false, 0, 0},
                 {"-5x10", false, 0, 0},      {"abc", false, 0, 0},           {"20000x10", false, 0, 0}};
    for (const Case& c : cases) {
        // Starts from a size no case expects, so a parser that returns true without writing both
        // numbers is caught. After a refusal the outputs are not checked.
        int w = -1, h = -1;
        EXPECT_EQ(ParseWindowSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

TEST(WindowOptions, SoftwareRenderersAreRecognisedByTheirGlRendererName) {
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 swrast",
                             "Software Rasterizer", "Google SwiftShader", "Microsoft Basic Render Driver",
                             "LLVMPIPE"})
        EXPECT_TRUE(IsSoftwareRenderer(name)) << name;
    // One hardware name here contains "LLVM", so that word alone must not count as a sign of a
    // software renderer. An empty name does not count either.
    for (const char* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce RTX 3060/PCIe/SSE2",
                             "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", "Mali-G76", ""})
        EXPECT_FALSE(IsSoftwareRenderer(name)) << name;
}

TEST(WindowOptions, KeysAndControllerAxes) {
    EXPECT_EQ(TranslateKey(SDLK_a), KeyCode::A);
    EXPECT_EQ(TranslateKey(SDLK_r), KeyCode::R);
    EXPECT_EQ(TranslateKey(SDLK_7), KeyCode::Alpha7);
    EXPECT_EQ(TranslateKey(SDLK_F12), KeyCode::F12);
    EXPECT_EQ(TranslateKey(SDLK_ESCAPE), KeyCode::Escape);
    EXPECT_EQ(TranslateKey(SDLK_LEFT), KeyCode::LeftArrow);
    EXPECT_EQ(TranslateKey(SDLK_CAPSLOCK), KeyCode::None);
    EXPECT_EQ(TranslateAxis(SDL_CONTROLLER_AXIS_LEFTY), 1);
    EXPECT_EQ(TranslateAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 5);
    // Stick y is up-positive (SDL reports down-positive); full deflection is ±1.
    EXPECT_FLOAT_EQ(AxisValue(SDL_CONTROLLER_AXIS_LEFTY, -32768), 1.0f);
    // SDL's stick range is uneven, -32768 to 32767, yet both ends must give 1. Dividing -32768 by
    // 32767 without a limit would give about 1.00003 and fail the check above.
    EXPECT_FLOAT_EQ(AxisValue(SDL_CONTROLLER_AXIS_LEFTX, 32767), 1.0f);
    // A trigger rests at 0 and has no negative side, so values below it are cut off.
    EXPECT_FLOAT_EQ(AxisValue(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -100), 0.0f);
}

TEST(WindowOpen, FailsWithOneLineWithoutAUsableVideoDriver) {
    // The dummy driver has no GL: Open must say so and return false, not crash.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate the text that getenv returned. Afterwards the old
    // pointer serves just to tell whether the variable was set.
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Log::SetConsoleEnabled(false);
    LogCapture log;
    FakeClock clock;
    // The world is given pointers to the clock and the window is given the world. Declared in this
    // order, they are destroyed in reverse, the window first.
    World world({&clock, &clock});
    Window w;
    EXPECT_FALSE(w.Open(WindowOptions{}, world));
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Window: "));
    // Put back for the tests that follow in this process: GlScene does not overwrite the variable,
    // so a leftover "dummy" would make its tests skip.
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

} // namespace
