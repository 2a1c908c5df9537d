// Internal: the tween objects behind the Tween handles (not for game code).
//
// A tween is played by Goto(position), position being seconds into its play (0 .. Total(),
// loops included, delay excluded); the value tweens are stateless in it, sequences remember
// where they were to fire callbacks and complete their parts in order.
//
// Sections: TweenCore · ValueTween · SequenceCore
#pragma once

#include "platform/core/BlockPool.h"
#include "platform/core/InlineFunction.h"
#include "platform/core/Object.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class TweenManager;

// Shared so that a callback that replaces itself does not destroy the function it runs in.
using TweenCallback = std::shared_ptr<const InlineAction>;
void InvokeTweenCallback(const TweenCallback& callback);
TweenCallback MakeTweenCallback(InlineAction action);

// A tween object in a pooled block (with its shared count).
template <class Core> std::shared_ptr<Core> NewTweenCore() { return std::allocate_shared<Core>(PoolAllocator<Core>()); }

// ---- TweenCore ---------------------------------------------------------------------------
class TweenCore {
public:
    static constexpr std::size_t NO_SLOT = static_cast<std::size_t>(-1);
    virtual ~TweenCore() = default;

    TweenManager* manager = nullptr;
    // settings
    double duration = 0.0; // of one loop
    double delay = 0.0;
    int loops = 1; // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = DEFAULT_EASE;
    std::shared_ptr<const AnimationCurve> curve; // replaces ease when set; shared, never changed
    bool ignoreTimeScale = false;
    Ref<Object> target;
    bool hasTarget = false;
    std::string id;
    TweenCallback onStart, onUpdate, onComplete, onKill;

    // state
    TweenCore* owner = nullptr; // the sequence this tween belongs to
    std::size_t slot = NO_SLOT; // index in the manager's list while it updates it
    int createdFrame = 0;
    double delayElapsed = 0.0;
    double position = 0.0;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool paused = false;
    bool completing = false;

    double Total() const {
        return loops < 0 ? std::numeric_limits<double>::infinity() : duration * static_cast<double>(loops);
    }
    bool TargetDead() const { return hasTarget && !target; }
    // Eased progress at normalised time t.
    float Progress(float t) const;
    // Reads the start values (once) and runs OnStart.
    void Startup();
    virtual void Goto(double position);
    // Marks this tween (and what it owns) as ended, without callbacks.
    virtual void MarkKilled() { killed = true; }
    // A sequence that rewinds its parts forgets which of them it completed.
    virtual void Rewound() {}
    // Value at normalised time 0..1 of one loop; loop counts completed loops (Incremental).
    virtual void Apply(float t, int loop) {}

protected:
    virtual void OnStartup() {}
};

// ---- ValueTween --------------------------------------------------------------------------
template <class T> class ValueTween : public TweenCore {
public:
    InlineFunction<T()> getter;
    InlineFunction<void(T)> setter;
    T startValue{};
    T endValue{};

    void Apply(float t, int loop) override {
        float p = Progress(t);
        T delta = endValue - startValue;
        // Exact ends: the end value itself, not start + (end - start).
        T v = p == 1.0f ? endValue : p == 0.0f ? startValue : startValue + delta * p;
        if (loop > 0) v += delta * static_cast<float>(loop);
        if (setter) setter(v);
    }

protected:
    void OnStartup() override {
        if (getter) startValue = getter();
    }
};

// ---- SequenceCore ------------------------------------------------------------------------
class SequenceCore : public TweenCore {
public:
    struct Item {
        double start = 0.0; // seconds into the timeline (a tween's own delay included)
        double span = 0.0;  // a tween's play time; 0 for callbacks
        std::shared_ptr<TweenCore> tween;
        TweenCallback callback;
        bool done = false; // completed (tween) or fired (callback) in the current pass
    };
    std::vector<Item, PoolAllocator<Item>> items; // ordered by start; equal starts keep insertion order
    double lastInsert = 0.0;

    void Insert(Item item);
    void Shift(double seconds);
    void Goto(double position) override;
    void MarkKilled() override;
    void Rewound() override;

private:
    // Plays the timeline from one point to another inside one loop.
    void Play(double from, double to, bool silent);
    int prevLoop = -1;
    double prevLocal = -1.0; // -1: before the start, so parts at time 0 run on the first update
};

} // namespace Engine
