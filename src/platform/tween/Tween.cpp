// Sections: factories · settings · control and state · Sequence
#include "platform/tween/Tween.h"

#include "platform/core/Log.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>

namespace Engine {

EnumNames EnumNamesOf(LoopType) {
    // Static, so the table outlives the call that hands out its pointer.
    static const char* names[] = {"Restart", "Yoyo", "Incremental"};
    return {names, 3};
}

namespace {
// For tweens made without a transform to look up a manager by. Callers must handle null by
// returning an empty handle.
TweenManager* DefaultManager() {
    TweenManager* m = TweenManager::Default();
    if (!m) Log::Error("Tween: no TweenManager exists; create the world's tween module first");
    return m;
}

// A value tween with its shared count fits a block of the larger small-object pool.
static_assert(sizeof(ValueTween<Vector4>) + 4 * sizeof(void*) <= 512);

// Checks the accessors first, then the manager, and adds the core only when it is fully set up. No
// target is recorded, so whatever the getter and setter capture has to stay valid while the tween
// runs.
template <class T>
Tween MakeValueTween(InlineFunction<T()> getter, InlineFunction<void(T)> setter, T endValue, float duration) {
    if (!getter || !setter) {
        Log::Error("Tween::To needs a getter and a setter");
        return {};
    }
    TweenManager* m = DefaultManager();
    if (!m) return {};
    auto core = NewTweenCore<ValueTween<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->endValue = endValue;
    core->duration = std::max(0.0f, duration);
    return m->Add(std::move(core));
}
} // namespace

// ---- factories ---------------------------------------------------------------------------
Tween Tween::To(InlineFunction<float()> g, InlineFunction<void(float)> s, float end, float duration) {
    return MakeValueTween<float>(std::move(g), std::move(s), end, duration);
}
Tween Tween::To(InlineFunction<Vector2()> g, InlineFunction<void(Vector2)> s, Vector2 end, float duration) {
    return MakeValueTween<Vector2>(std::move(g), std::move(s), end, duration);
}
Tween Tween::To(InlineFunction<Vector3()> g, InlineFunction<void(Vector3)> s, Vector3 end, float duration) {
    return MakeValueTween<Vector3>(std::move(g), std::move(s), end, duration);
}
Tween Tween::To(InlineFunction<Vector4()> g, InlineFunction<void(Vector4)> s, Vector4 end, float duration) {
    return MakeValueTween<Vector4>(std::move(g), std::move(s), end, duration);
}
Tween Tween::Value(float from, float to, float duration, InlineFunction<void(float)> onValue) {
    // The getter is just the fixed start value. An empty onValue is rejected by MakeValueTween
    // like any missing setter.
    return MakeValueTween<float>([from] { return from; }, std::move(onValue), to, duration);
}
Tween Tween::Value(Vector3 from, Vector3 to, float duration, InlineFunction<void(Vector3)> onValue) {
    return MakeValueTween<Vector3>([from] { return from; }, std::move(onValue), to, duration);
}
Tween Tween::Value(Vector4 from, Vector4 to, float duration, InlineFunction<void(Vector4)> onValue) {
    return MakeValueTween<Vector4>([from] { return from; }, std::move(onValue), to, duration);
}

// ---- settings ----------------------------------------------------------------------------
Tween& Tween::SetEase(Ease e) {
    if (auto c = Lock()) {
        c->ease = e;
        // Drops a curve set earlier, so the last SetEase call decides.
        c->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (auto c = Lock()) {
        // Evaluate returns 0 for a curve without keys, which would hold the tween at its start;
        // the previous ease is kept instead.
        if (curve.length() == 0)
            Log::Warning("Tween: an ease curve without keys was ignored");
        else
            c->curve = c->manager ? c->manager->SharedCurve(curve) : std::make_shared<const AnimationCurve>(curve);
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Ignored once the tween has started or belongs to a sequence: Sequence::Add has already
    // worked the delay into the part's start time, so a later change would not move it.
    if (auto c = Lock(); c && !c->started && !c->owner) c->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (auto c = Lock()) c->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

// Any negative count means forever and is stored as -1, while 0 becomes 1. Like the delay, it is
// fixed once the tween starts or joins a sequence, whose part length was computed from it.
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto c = Lock(); c && !c->started && !c->owner) {
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (auto c = Lock()) {
        c->target = target;
        // Null clears the flag as well, so the tween counts as having no target.
        c->hasTarget = target != nullptr;
    }
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (auto c = Lock()) c->id = std::move(id);
    return *this;
}

// Each of the four callback slots holds one callback; setting it again replaces the earlier one.
Tween& Tween::OnStart(InlineAction callback) {
    if (auto c = Lock()) c->onStart = MakeTweenCallback(std::move(callback));
    return *this;
}
Tween& Tween::OnUpdate(InlineAction callback) {
    if (auto c = Lock()) c->onUpdate = MakeTweenCallback(std::move(callback));
    return *this;
}
Tween& Tween::OnComplete(InlineAction callback) {
    if (auto c = Lock()) c->onComplete = MakeTweenCallback(std::move(callback));
    return *this;
}
Tween& Tween::OnKill(InlineAction callback) {
    if (auto c = Lock()) c->onKill = MakeTweenCallback(std::move(callback));
    return *this;
}

// ---- control and state -------------------------------------------------------------------
void Tween::Kill(bool complete) {
    // The locked pointer keeps the core alive during the call, even if the manager lets go of its
    // own.
    if (auto c = Lock(); c && c->manager) c->manager->KillCore(*c, complete);
}

void Tween::Complete() {
    if (auto c = Lock(); c && c->manager) c->manager->CompleteCore(*c);
}

void Tween::Pause() {
    if (auto c = Lock()) c->paused = true;
}

void Tween::Play() {
    // Only clears the pause flag; it does not bring back a completed or killed tween.
    if (auto c = Lock()) c->paused = false;
}

bool Tween::IsActive() const {
    auto c = Lock();
    // A killed core can still be held somewhere, so being able to lock it is not enough. Paused
    // and completed tweens still count as active.
    return c && !c->killed;
}

bool Tween::IsPlaying() const {
    auto c = Lock();
    // The started flag is not looked at, so a tween still waiting for its delay counts as playing.
    return c && !c->killed && !c->paused && !c->completed;
}

float Tween::Elapsed() const {
    auto c = Lock();
    return c ? static_cast<float>(c->position) : 0.0f;
}

float Tween::Duration() const {
    auto c = Lock();
    // The plain duration field: neither delay nor loops are added in. For a sequence it is the
    // length of the timeline built so far.
    return c ? static_cast<float>(c->duration) : 0.0f;
}

bool Tween::operator==(const Tween& other) const {
    // Compares ownership instead of addresses, so handles to the same tween stay equal after it is
    // gone. Two empty handles are equal as well.
    return !core.owner_before(other.core) && !other.core.owner_before(core);
}

// ---- Sequence ----------------------------------------------------------------------------
namespace {
// Passed to Sequence::Add as an int, since this type is known only in this file.
enum Where { APPEND, JOIN, INSERT, PREPEND };
}

Sequence Sequence::Create() {
    TweenManager* m = DefaultManager();
    if (!m) return {};
    auto core = NewTweenCore<SequenceCore>();
    core->ease = Ease::Linear; // easing a whole timeline is rarely wanted
    Tween t = m->Add(std::move(core));
    return Sequence(t.core);
}

// Shared by Append, Join, Insert and Prepend: checks both sides, takes the tween over from its
// manager, works out its start and inserts it. Each refusal leaves the sequence and the tween
// unchanged. The `at` argument matters only for INSERT.
Sequence& Sequence::Add(int where, float at, Tween tween) {
    auto c = Lock();
    // The cast gives null for an empty handle too, so one test covers both.
    auto* seq = dynamic_cast<SequenceCore*>(c.get());
    if (!seq || seq->killed) return *this;
    if (seq->started) {
        Log::Warning("Sequence: parts can only be added before the sequence starts");
        return *this;
    }
    auto child = tween.Lock();
    if (!child) return *this;
    if (child.get() == seq || child->owner || child->started || child->killed) {
        Log::Warning("Sequence: a tween can join one sequence only, before it starts");
        return *this;
    }
    // An endless part has no finite length, so this has to come before Total is asked.
    if (child->loops < 0) {
        Log::Warning("Sequence: a tween that loops forever plays one loop inside a sequence");
        child->loops = 1;
    }
    // Setting the owner also freezes delay and loops in SetDelay and SetLoops. The local pointer
    // holds the child while Adopt moves it away from the manager, until the item takes it.
    child->owner = seq;
    if (child->manager) child->manager->Adopt(*child);

    SequenceCore::Item item;
    item.span = child->Total();
    double insertAt = 0.0;
    // Picks the insertion point before the part's own delay. With a duration of 1, appending a
    // tween with delay 0.5 gives insertAt 1 and start 1.5; a Join after it uses 1 again, not 1.5,
    // and adds its own delay.
    switch (where) {
    case APPEND:
        insertAt = seq->duration;
        break;
    case JOIN:
        insertAt = seq->lastInsert;
        break;
    case INSERT:
        insertAt = std::max(0.0f, at);
        break;
    case PREPEND:
        // Makes room at the front: delay 0.5 and span 2 shift the timeline by 2.5, while the new
        // part keeps insertAt 0.
        seq->Shift(child->delay + item.span);
        break;
    }
    // Must read the delay before child is moved into the item on the next step.
    item.start = insertAt + child->delay;
    item.tween = std::move(child);
    seq->lastInsert = insertAt;
    seq->Insert(std::move(item));
    return *this;
}

Sequence& Sequence::Append(Tween tween) { return Add(APPEND, 0.0f, std::move(tween)); }
Sequence& Sequence::Join(Tween tween) { return Add(JOIN, 0.0f, std::move(tween)); }
Sequence& Sequence::Insert(float atSeconds, Tween tween) { return Add(INSERT, atSeconds, std::move(tween)); }
Sequence& Sequence::Prepend(Tween tween) { return Add(PREPEND, 0.0f, std::move(tween)); }

// Adds empty time at the end by moving the point where the next Append goes. A following Join
// still lines up with the last tween, as lastInsert is left alone. Negative times count as 0.
Sequence& Sequence::AppendInterval(float seconds) {
    auto c = Lock();
    if (auto* seq = dynamic_cast<SequenceCore*>(c.get()); seq && !seq->started)
        seq->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    auto c = Lock();
    if (auto* seq = dynamic_cast<SequenceCore*>(c.get()); seq && !seq->started) seq->Shift(std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(InlineAction callback) {
    auto c = Lock();
    if (auto* seq = dynamic_cast<SequenceCore*>(c.get()); seq && !seq->started) {
        SequenceCore::Item item;
        // The callback sits at the current end and takes no time of its own. It leaves lastInsert
        // alone, so a Join after it still starts with the last tween.
        item.start = seq->duration;
        item.callback = MakeTweenCallback(std::move(callback));
        seq->Insert(std::move(item));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, InlineAction callback) {
    auto c = Lock();
    if (auto* seq = dynamic_cast<SequenceCore*>(c.get()); seq && !seq->started) {
        SequenceCore::Item item;
        // Negative times fall back to the start of the timeline.
        item.start = std::max(0.0f, atSeconds);
        item.callback = MakeTweenCallback(std::move(callback));
        seq->Insert(std::move(item));
    }
    return *this;
}

} // namespace Engine
