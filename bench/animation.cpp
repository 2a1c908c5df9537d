// Animation frame cost: many animated characters (a two-layer animator with a 1-D locomotion
// blend, or a clip player fading between clips) evaluated by the world's frame. Also counts the
// heap allocations of a steady frame (the engine's counting operator new), which should be zero.
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Core.h"
#include "platform/heapcount/HeapCount.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace Engine;

// Curve paths relative to the animated character. Scene::Character must build children whose names
// spell these same paths.
constexpr const char* PARTS[] = {"Body", "Body/Head", "Body/ArmL", "Body/ArmR", "Legs/LegL", "Legs/LegR"};

// Gives every part five evenly spaced keys, so a length of 2 puts them at 0, 0.5, 1, 1.5 and 2.
// The phase shifts only the x swing, which keeps poses different between clips being blended.
std::unique_ptr<AnimationClip> MakeClip(float length, float phase) {
    auto clip = std::make_unique<AnimationClip>();
    clip->length = length;
    clip->loop = true;
    for (const char* part : PARTS) {
        auto& c = clip->Curve(part);
        for (int k = 0; k <= 4; ++k) {
            float t = length * k / 4.0f;
            c.euler.push_back({t, {30.0f * std::sin(phase + k), 0, 10.0f * k}});
            c.position.push_back({t, {0, 0.05f * k, 0}});
        }
    }
    // Fires halfway through, at 0.35 s for the 0.7 s run clip, so event dispatch is part of the
    // measured frames.
    clip->AddEvent(length * 0.5f, "Step");
    return clip;
}

// The clock is declared before the world because the world is given its address, and members are
// destroyed in reverse order.
struct Scene {
    FakeClock clock;
    std::unique_ptr<World> world;
    // Owns the clips and the controller; the raw pointers below only borrow from it.
    std::vector<std::unique_ptr<Object>> assets;
    AnimationClip* idle;
    AnimationClip* run;
    AnimationClip* block;
    AnimatorController* controller;

    Scene() {
        Log::SetConsoleEnabled(false);
        world = std::make_unique<World>(WorldOptions{&clock, &clock});
        idle = Keep(MakeClip(2.0f, 0.0f));
        run = Keep(MakeClip(0.7f, 1.0f));
        block = Keep(MakeClip(0.5f, 2.0f));
        // MakeClip turns looping on, so the one-shot clip has to turn it off again.
        block->loop = false;
        auto c = std::make_unique<AnimatorController>();
        c->AddParameter("MoveSpeed", AnimatorParameterType::Float);
        c->AddLayer("Base");
        auto& move = c->AddState(0, "Move");
        move.blendTree.parameter = "MoveSpeed";
        move.blendTree.children = {{idle, 0.0f}, {run, 1.0f}};
        c->AddLayer("Arms", 0.5f);
        // Layers are addressed by the order they were added: 0 is Base, 1 is Arms.
        c->AddState(1, "Block", block);
        controller = Keep(std::move(c));
    }
    // Takes the raw pointer before the move empties the argument. It stays valid as the vector
    // grows, since only the owning pointers move.
    template <class T> T* Keep(std::unique_ptr<T> a) {
        T* raw = a.get();
        assets.push_back(std::move(a));
        return raw;
    }
    GameObject* Character(int i) {
        GameObject* root = world->CreateGameObject("Character");
        Transform* body = GameObject::CreateChild(root->transform, "Body")->transform;
        Transform* legs = GameObject::CreateChild(root->transform, "Legs")->transform;
        for (const char* n : {"Head", "ArmL", "ArmR"}) GameObject::CreateChild(body, n);
        for (const char* n : {"LegL", "LegR"}) GameObject::CreateChild(legs, n);
        root->transform->SetPosition({float(i), 0, 0});
        return root;
    }
    // Steps simulated time, not real time: 240 frames are 4 s, two passes of the 2 s idle clip.
    void Frames(int n) { world->StepFrames(n, 1.0 / 60.0, clock); }
};

// Receives the "Step" events so they do not report as unreceived.
class Steps : public Component, public IAnimationEventReceiver {
public:
    bool OnAnimationEvent(const AnimationEvent&, const AnimationClip&) override { return true; }
};

void BM_AnimatorFrame(benchmark::State& state) {
    Scene scene;
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = scene.Character(i);
        go->AddComponent<Steps>();
        auto* a = go->AddComponent<Animator>();
        a->controller = scene.controller;
        // Speeds repeat every ten characters, from 0 to 0.9, so character 13 gets 0.3, between the
        // idle and run thresholds.
        a->SetFloat("MoveSpeed", (i % 10) / 10.0f);
        animators.push_back(a);
    }
    scene.Frames(240); // every clip has looped and fired its events: buffers are at size
    // Taken after set-up and warm-up, so their allocations stay out of the result.
    long long before = static_cast<long long>(HeapAllocationCount());
    long long frames = 0;
    for (auto _ : state) {
        scene.Frames(1);
        ++frames;
    }
    // An average, so 3 allocations over 300 frames show as 0.01. The conditional avoids dividing
    // by zero when no frame ran.
    state.counters["allocs/frame"] = double(static_cast<long long>(HeapAllocationCount()) - before) / double(frames ? frames : 1);
    // One item is one character for one frame, which makes rates comparable across crowd sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(1)->Arg(50)->Arg(200);

void BM_PlayerCrossFadeFrame(benchmark::State& state) {
    Scene scene;
    std::vector<AnimationPlayer*> players;
    LinearMixer mixer;
    mixer.children = {{scene.idle, 0.0f}, {scene.run, 1.0f}};
    mixer.parameter = 0.5f;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = scene.Character(i);
        go->AddComponent<Steps>();
        auto* p = go->AddComponent<AnimationPlayer>();
        // Both the mixer and the block clip are played before the warm-up, so their first use
        // falls outside the count.
        p->Play(mixer, 0.0f);
        p->Play(scene.block, 0.2f);
        p->Play(mixer, 0.2f);
        players.push_back(p);
    }
    scene.Frames(240);
    long long before = static_cast<long long>(HeapAllocationCount());
    long long frames = 0;
    for (auto _ : state) {
        // Keep fades running: every character alternates between the mixer and the block clip.
        if (frames % 30 == 0)
            for (auto* p : players) {
                // Every player already has a current state from the set-up. A switch comes every
                // 30 frames and its 0.2 s fade lasts 12 of them.
                if (p->CurrentState()->IsMixer())
                    p->Play(scene.block, 0.2f, 0.0f);
                else
                    p->Play(mixer, 0.2f);
            }
        scene.Frames(1);
        ++frames;
    }
    state.counters["allocs/frame"] = double(static_cast<long long>(HeapAllocationCount()) - before) / double(frames ? frames : 1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlayerCrossFadeFrame)->Arg(50)->Arg(200);

// Resource objects shaken on every hit: the shake restarts with a fade while still visible.
void BM_HitShakeFrame(benchmark::State& state) {
    Scene scene;
    ClipTransition shake;
    shake.clip = scene.block;
    shake.fadeDuration = 0.1f;
    shake.normalizedStartTime = 0.0f;
    std::vector<AnimationPlayer*> players;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = scene.Character(i);
        go->AddComponent<Steps>();
        players.push_back(go->AddComponent<AnimationPlayer>());
    }
    long long frames = 0, before = 0;
    auto step = [&] {
        // Six frames are 0.1 s, as long as the fade and well short of the 0.5 s clip, so each hit
        // interrupts the one before.
        if (frames % 6 == 0)
            for (auto* p : players) p->Play(shake);
        scene.Frames(1);
        ++frames;
    };
    // Warming up through the same step keeps the hit rhythm unbroken: 240 is a multiple of 6, so
    // the first measured frame is a hit.
    for (int i = 0; i < 240; ++i) step();
    before = static_cast<long long>(HeapAllocationCount());
    // Counted apart from frames, which already includes the 240 warm-up steps and would make the
    // average too low.
    long long measured = 0;
    for (auto _ : state) {
        step();
        ++measured;
    }
    state.counters["allocs/frame"] = double(static_cast<long long>(HeapAllocationCount()) - before) / double(measured ? measured : 1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HitShakeFrame)->Arg(50);

} // namespace

BENCHMARK_MAIN();
