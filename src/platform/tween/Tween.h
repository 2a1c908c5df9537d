// Tweens: values animated over time by the TweenManager (FramePhase::Tweens, after Update).
//
//     Engine::Tween::To([g = Ref(group)] { return g ? g->alpha : 0.0f; },
//                       [g = Ref(group)](float a) { if (g) g->alpha = a; }, 1.0f, 0.25f)
//         .SetEase(Engine::Ease::InSine).SetUpdate(true).SetTarget(group)
//         .OnComplete([] { ... });
//     Engine::Tween::Scale(*transform, 1.2f, 0.15f);
//
// A Tween is a weak handle: copy it freely and keep it after the tween ended; every call on
// an ended (or empty) handle does nothing. A tween starts at its first update after its
// delay: only then does it read its start value (so a value set right after creating the
// tween is the one it starts from). Time spent before a tween existed never counts: a tween
// created during a frame takes its first step (at its start value) in that frame's update.
//
// Callbacks run on the main thread during the tween update, or at once inside Kill and
// Complete. They may start or kill tweens, this one included. A tween whose target (SetTarget; the transform for the
// Transform shortcuts) has died is killed at its next update without any callback, since its callbacks usually belong
// to the dead object's owner.
//
// Tweens and their callbacks live in pooled blocks, and the getters, setters and callbacks keep
// what they capture (up to InlineFunction::INLINE_BYTES) inside themselves: a tween made at a
// routine event allocates nothing once the pools have warmed up.
//
// Sections: Tween · transform shortcuts · Sequence
#pragma once

#include "platform/core/Event.h"
#include "platform/core/InlineFunction.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AnimationCurve;
class Object;
class Transform;
class TweenManager;
class TweenCore;

enum class LoopType {
    Restart,     // every loop runs from the start value to the end value
    Yoyo,        // loops alternate forward and backward
    Incremental, // every loop continues from where the last one ended (value tweens only)
};
EnumNames EnumNamesOf(LoopType);

enum class RotateMode {
    Fast,          // shortest way to the end rotation
    FastBeyond360, // Euler angles tweened as numbers, so 360 makes a full turn
};

class Tween {
public:
    Tween() = default;

    // ---- getter/setter tweens, on the default manager (TweenManager::Default())
    static Tween To(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float endValue, float duration);
    static Tween To(InlineFunction<Vector2()> getter, InlineFunction<void(Vector2)> setter, Vector2 endValue,
                    float duration);
    static Tween To(InlineFunction<Vector3()> getter, InlineFunction<void(Vector3)> setter, Vector3 endValue,
                    float duration);
    // Colours are Vector4 (r, g, b, a).
    static Tween To(InlineFunction<Vector4()> getter, InlineFunction<void(Vector4)> setter, Vector4 endValue,
                    float duration);
    // A value from `from` to `to`, handed to onValue at every step.
    static Tween Value(float from, float to, float duration, InlineFunction<void(float)> onValue);
    static Tween Value(Vector3 from, Vector3 to, float duration, InlineFunction<void(Vector3)> onValue);
    static Tween Value(Vector4 from, Vector4 to, float duration, InlineFunction<void(Vector4)> onValue);

    // ---- transform shortcuts (target: the transform; manager: the transform's world's)
    static Tween Move(Transform& t, Vector3 endValue, float duration); // world position
    static Tween LocalMove(Transform& t, Vector3 endValue, float duration);
    static Tween MoveX(Transform& t, float endValue, float duration);
    static Tween MoveY(Transform& t, float endValue, float duration);
    static Tween MoveZ(Transform& t, float endValue, float duration);
    static Tween LocalMoveX(Transform& t, float endValue, float duration);
    static Tween LocalMoveY(Transform& t, float endValue, float duration);
    static Tween LocalMoveZ(Transform& t, float endValue, float duration);
    static Tween Scale(Transform& t, Vector3 endValue, float duration); // local scale
    static Tween Scale(Transform& t, float endValue, float duration);
    static Tween Rotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    // Swings the local scale by up to `punch` and back with a decaying oscillation; ends at
    // the scale it started from. vibrato: swings per second (at least 2 in all);
    // elasticity 0..1: how far each swing goes back past the start (0: never).
    static Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    static Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f); // local position
    // Moves the world position along a Catmull-Rom curve from the position at the start
    // through every point in order, at constant speed along the curve (before easing).
    // resolution: samples per segment for measuring the curve's length.
    static Tween Path(Transform& t, std::vector<Vector3> points, float duration, int resolution = 10);

    // ---- settings (take effect before the tween starts, except ease and callbacks)
    Tween& SetEase(Ease ease);
    // Progress = curve(normalised time × the curve's last key time).
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    // true: real time, unaffected by the time scale (runs while the game is paused).
    Tween& SetUpdate(bool ignoreTimeScale);
    // loops -1: forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetTarget(Object* target);
    Tween& SetId(std::string id);
    Tween& OnStart(InlineAction callback);
    Tween& OnUpdate(InlineAction callback);
    Tween& OnComplete(InlineAction callback);
    Tween& OnKill(InlineAction callback);

    // ---- control
    // Ends the tween. complete: first jump to the end value and run OnComplete. OnKill runs
    // either way. Nothing happens for an ended tween.
    void Kill(bool complete = false);
    // Jumps to the end value, runs OnComplete and ends the tween.
    void Complete();
    void Pause();
    void Play();

    // ---- state
    bool IsActive() const;  // exists and has not been killed or completed
    bool IsPlaying() const; // active and not paused (also while waiting for its delay)
    float Elapsed() const;  // seconds played, loops included, delay excluded
    float Duration() const; // of one loop
    // Forgets the tween (the handle becomes empty); the tween itself goes on.
    void Reset() { core.reset(); }
    bool operator==(const Tween& other) const;

protected:
    friend class TweenManager;
    friend class Sequence;
    explicit Tween(std::weak_ptr<TweenCore> c) : core(std::move(c)) {}
    std::shared_ptr<TweenCore> Lock() const { return core.lock(); }
    std::weak_ptr<TweenCore> core;
};

// A timeline of tweens and callbacks played as one tween. Tweens added to a sequence belong
// to it: the sequence's update mode, ease (Linear by default), delay and loops apply, and
// their own handles can no longer be controlled. A sequence can only be built before its
// first update.
class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    // At the end of the timeline.
    Sequence& Append(Tween tween);
    // At the same start time as the tween appended or inserted last.
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSeconds, Tween tween);
    // At the start, pushing everything else later.
    Sequence& Prepend(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(InlineAction callback);
    Sequence& InsertCallback(float atSeconds, InlineAction callback);

    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    Sequence& SetEase(const AnimationCurve& curve) { return Self(Tween::SetEase(curve)); }
    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetUpdate(bool ignoreTimeScale) { return Self(Tween::SetUpdate(ignoreTimeScale)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { return Self(Tween::SetLoops(loops, type)); }
    Sequence& SetTarget(Object* target) { return Self(Tween::SetTarget(target)); }
    Sequence& SetId(std::string id) { return Self(Tween::SetId(std::move(id))); }
    Sequence& OnStart(InlineAction c) { return Self(Tween::OnStart(std::move(c))); }
    Sequence& OnUpdate(InlineAction c) { return Self(Tween::OnUpdate(std::move(c))); }
    Sequence& OnComplete(InlineAction c) { return Self(Tween::OnComplete(std::move(c))); }
    Sequence& OnKill(InlineAction c) { return Self(Tween::OnKill(std::move(c))); }

private:
    friend class TweenManager;
    explicit Sequence(std::weak_ptr<TweenCore> c) : Tween(std::move(c)) {}
    Sequence& Self(Tween&) { return *this; }
    Sequence& Add(int where, float at, Tween tween);
};

} // namespace Engine
