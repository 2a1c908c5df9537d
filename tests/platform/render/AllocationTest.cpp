// A steady scene must not allocate per frame: renderers, sprites, particles and the UI queue
// are drawn from storage reused since the warm-up. Counts global allocations over frames (the
// engine's counting operator new; sanitizer builds keep their own allocator and skip).
#include "RenderTestSupport.h"

#include "platform/heapcount/HeapCount.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UiDraw.h"

using namespace Engine;

namespace {

// Takes the views like a real backend would, so the module builds them every frame.
class DiscardingBackend final : public IRenderBackend {
public:
    int views = 0;
    const char* name() const override { return "discard"; }
    bool drawsFrames() const override { return true; }
    void BeginFrame(const FrameSettings&) override {}
    void DrawView(const RenderView& v, const UiPass*) override { views += v.instances.empty() ? 0 : 1; }
    void DrawOverlay(const UiPass&) override {}
    void EndFrame(RenderStats&) override {}
    bool Screenshot(const std::string&) override { return false; }
};

class UiEveryFrame : public Component {
protected:
    void Update() override {
        const Vector3 c[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        world()->Module<UiDrawQueue>().AddQuad(c, uv, Color32{}, nullptr, false, 0);
    }
};

using SteadyScene = RenderTest::RenderWorld;

TEST_F(SteadyScene, FramesAfterWarmUpDoNotAllocate) {
    if (!HeapAllocationsCounted()) GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    auto backend = std::make_unique<DiscardingBackend>();
    DiscardingBackend* seen = backend.get();
    Render().SetBackend(std::move(backend));
    AddCamera({0, 10, -10}, {0, 0, 0});
    auto box = CreatePrimitiveMesh(PrimitiveShape::Box);
    for (int i = 0; i < 50; ++i) {
        GameObject* go = world->CreateGameObject("Box");
        go->transform->SetPosition({(i % 10) - 5.0f, 0, (i / 10) - 2.0f});
        go->AddComponent<MeshFilter>()->sharedMesh = box.get();
        auto* r = go->AddComponent<MeshRenderer>();
        r->castShadows = true;
        MaterialPropertyBlock b;
        b.SetFloat("_Flash", 0.5f);
        r->SetPropertyBlock(b);
    }
    Texture2D tex(2, 2);
    Sprite sprite;
    sprite.texture = &tex;
    AddObject<SpriteRenderer>("Sprite", {1, 1, 1})->sprite = &sprite;
    auto* fx = AddObject<ParticleSystem>("Fx", {0, 1, 0});
    fx->main.startLifetime = 0.5f;
    fx->emission.rateOverTime = 200;
    fx->emission.bursts = {ParticleBurst{0.1f, 30, 2, 0.2f}};
    fx->main.duration = 1.0f;
    AddObject<UiEveryFrame>("Ui");

    Frames(120, 0.02); // warm-up: capacities reached
    std::uint64_t before = HeapAllocationCount();
    Frames(60, 0.02);
    EXPECT_EQ(HeapAllocationCount() - before, 0u);
    EXPECT_GT(seen->views, 0);
    EXPECT_GT(fx->particleCount(), 0);
}

} // namespace
