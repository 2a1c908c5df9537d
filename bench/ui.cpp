// One UI frame with 200 widgets (100 images, 100 texts, a layout column and a canvas group)
// on a 540×960 overlay canvas, with the mouse hovering: the layout, draw-list and event pass
// cost, and the heap allocations per steady frame, counted by the engine's counting operator
// new (the "allocs/frame" counter must stay 0).
#include "platform/core/Core.h"
#include "platform/heapcount/HeapCount.h"
#include "platform/input/Input.h"
#include "platform/render/UiDraw.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ProceduralSprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace Engine;

struct UiScene {
    FakeClock clock;
    World world{{&clock, &clock}};
    ProceduralSprite panel, icon;
    std::vector<Text*> counters;

    UiScene() {
        Log::SetConsoleEnabled(false);
        panel.shape = ProceduralSprite::Shape::RoundedRect;
        panel.width = panel.height = 48;
        panel.radius = 12;
        panel.Generate();
        icon.shape = ProceduralSprite::Shape::Log;
        icon.Generate();

        GameObject* root = world.Attach(GameObject::CreateDetachedWith("Canvas", std::make_unique<RectTransform>()));
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        EventSystem::Of(world);
        Transform* canvas = root->transform;

        // A 10 × 8 grid of panels with an icon and a number each: 80 images, 80 texts.
        for (int i = 0; i < 80; ++i) {
            RectTransform* cell = Rect(canvas, "Cell", {30.0f + (i % 8) * 64, 40.0f + (i / 8) * 70}, {60, 60});
            Image* bg = cell->gameObject()->AddComponent<Image>();
            bg->sprite = i % 2 ? &panel : &icon;
            bg->type = i % 2 ? Image::Type::Sliced : Image::Type::Simple;
            RectTransform* label = Rect(cell, "Label", {30, 12}, {60, 24});
            Text* t = label->gameObject()->AddComponent<Text>();
            t->text = std::to_string(i * 37);
            t->fontSize = 18;
            t->alignment = TextAnchor::MiddleCenter;
            t->outline = i % 4 == 0;
            counters.push_back(t);
        }
        // A faded column laid out by a group: 20 rows of an image and a text.
        RectTransform* column = Rect(canvas, "Column", {270, 830}, {500, 240});
        column->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.8f);
        auto* v = column->gameObject()->AddComponent<VerticalLayoutGroup>();
        v->childControlHeight = v->childControlWidth = true;
        for (int i = 0; i < 20; ++i) {
            RectTransform* row = Rect(column, "Row", {0, 0}, {0, 0});
            Image* img = row->gameObject()->AddComponent<Image>();
            img->color = {0.2f, 0.2f, 0.2f, 0.7f};
            RectTransform* label = Rect(row, "Text", {100, 6}, {200, 12});
            Text* t = label->gameObject()->AddComponent<Text>();
            t->text = "Row " + std::to_string(i);
            t->fontSize = 10;
        }
        PlatformEvent move;
        move.type = PlatformEvent::Type::MouseMove;
        move.x = 200;
        move.y = 300;
        Input::Of(world).HandleEvent(move);
        for (int i = 0; i < 3; ++i)
            Step(); // first frames build meshes and glyphs
    }

    static RectTransform* Rect(Transform* parent, const char* name, Vector2 pos, Vector2 size) {
        auto* rt = AsRect(CreateUiChild(parent, name)->transform);
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    void Step() {
        clock.Advance(1.0 / 60.0);
        world.Frame();
    }
};

void BM_UiFrame(benchmark::State& state) {
    UiScene scene;
    long long frames = 0, before = static_cast<long long>(HeapAllocationCount());
    for (auto _ : state) {
        scene.Step();
        ++frames;
    }
    long long allocs = static_cast<long long>(HeapAllocationCount()) - before;
    const UiSystem::Stats& s = UiSystem::Of(scene.world).lastStats();
    state.counters["graphics"] = s.graphics;
    state.counters["quads"] = s.quads;
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocs) / frames : 0;
}

// Ten counters change every frame (short numbers): their quads are rebuilt, still without
// allocating once the glyphs are in the atlas.
void BM_UiFrameWithChangingCounters(benchmark::State& state) {
    UiScene scene;
    int n = 0;
    for (int warm = 0; warm < 20; ++warm) {
        for (int i = 0; i < 10; ++i)
            scene.counters[i]->text = std::to_string((n++ * 7919) % 100000);
        scene.Step();
    }
    long long frames = 0, before = static_cast<long long>(HeapAllocationCount());
    char buf[16];
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            std::snprintf(buf, sizeof buf, "%d", (n++ * 7919) % 100000);
            scene.counters[i]->text.assign(buf);
        }
        scene.Step();
        ++frames;
    }
    long long allocs = static_cast<long long>(HeapAllocationCount()) - before;
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocs) / frames : 0;
}

} // namespace

BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiFrameWithChangingCounters)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
